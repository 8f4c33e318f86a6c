/*
 * Maps each shell destination to its key, route, French label and icon name. The four public
 * functions each read one column of a single constant table through infoOf and convert it to a
 * QString.
 */
#include "features/shell/domain/ledgra_destination.h"

namespace ledgra {

namespace {

struct DestinationInfo {
    const char *name;
    const char *route;
    // UTF-16 because labels carry accents; the other columns are plain ASCII and convert as
    // Latin-1.
    const char16_t *label;
    const char *icon;
};

// The enumerator's value is the row index, so rows must follow the enum's order: stock is 7 and
// gives the eighth row, "warehouse". A new destination needs its row at the same position.
const DestinationInfo &infoOf(LedgraDestination destination) {
    static const DestinationInfo table[] = {
        {"overview", "/", u"Aperçu", "dashboard"},
        {"invoices", "/invoices", u"Factures", "receipt_long"},
        {"brand", "/brand", u"Brand", "palette"},
        {"customers", "/customers", u"Clients", "groups"},
        {"catalog", "/catalog", u"Produits", "inventory"},
        {"categories", "/categories", u"Catégories", "category"},
        {"shops", "/shops", u"Boutiques", "storefront"},
        {"stock", "/stock", u"Stock", "warehouse"},
        {"imports", "/imports", u"Imports", "file_upload"},
        {"downloads", "/downloads", u"Téléchargements", "android"},
        {"settings", "/settings", u"Paramètres", "tune"},
    };
    return table[static_cast<int>(destination)];
}

} // namespace

QString ledgraDestinationName(LedgraDestination destination) {
    return QString::fromLatin1(infoOf(destination).name);
}

QString ledgraDestinationRoute(LedgraDestination destination) {
    return QString::fromLatin1(infoOf(destination).route);
}

QString ledgraDestinationLabel(LedgraDestination destination) {
    return QString::fromUtf16(infoOf(destination).label);
}

QString ledgraDestinationIconName(LedgraDestination destination) {
    return QString::fromLatin1(infoOf(destination).icon);
}

} // namespace ledgra

/*
 * Looks up a destination's route, label, name and icon in one static table, indexed by the
 * enumerator's integer value; the four public functions share that row lookup and each convert one
 * column to a QString.
 */
#include "navigation/ledgra_destination.h"

namespace ledgra {

namespace {

struct DestinationRow {
    const char16_t *route;
    const char16_t *label;
    const char16_t *name;
    const char16_t *icon;
};

const DestinationRow &rowOf(LedgraDestination destination) {
    // The rows must keep the order of the enum: stock has the value 7 and so reads the eighth row.
    // An enumerator added without a row at the same position makes the later ones read a
    // neighbour's texts and the last one read past the end.
    static const DestinationRow rows[] = {
        {u"/", u"Aperçu", u"overview", u"dashboard"},
        {u"/invoices", u"Factures", u"invoices", u"receipt_long"},
        {u"/brand", u"Brand", u"brand", u"palette"},
        {u"/customers", u"Clients", u"customers", u"groups"},
        {u"/catalog", u"Produits", u"catalog", u"inventory"},
        {u"/categories", u"Catégories", u"categories", u"category"},
        {u"/shops", u"Boutiques", u"shops", u"storefront"},
        {u"/stock", u"Stock", u"stock", u"warehouse"},
        {u"/imports", u"Imports", u"imports", u"file_upload"},
        {u"/downloads", u"Téléchargements", u"downloads", u"android"},
        {u"/settings", u"Paramètres", u"settings", u"tune"},
    };
    return rows[static_cast<int>(destination)];
}

} // namespace

QString ledgraDestinationRoute(LedgraDestination destination) {
    return QString::fromUtf16(rowOf(destination).route);
}

QString ledgraDestinationLabel(LedgraDestination destination) {
    return QString::fromUtf16(rowOf(destination).label);
}

QString ledgraDestinationName(LedgraDestination destination) {
    return QString::fromUtf16(rowOf(destination).name);
}

QString ledgraDestinationIconName(LedgraDestination destination) {
    return QString::fromUtf16(rowOf(destination).icon);
}

} // namespace ledgra

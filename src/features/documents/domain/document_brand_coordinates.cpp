/*
 * Reads the brand address line by line and moves a line that is nothing but a web domain into the
 * first empty website entry. The three entries are held in a local array that is updated with each
 * move, so later lines are compared with sites found earlier in the same address. The caller's
 * presentation is left unchanged and a new one is returned.
 */
#include "features/documents/domain/document_brand_coordinates.h"

#include <QRegularExpression>

#include <array>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSecureScheme = u"https://"_s;

// Lower case, without the secure scheme and one trailing slash.
QString comparable(const QString &address) {
    QString text = address.toLower();
    if (text.startsWith(kSecureScheme)) {
        text.remove(0, kSecureScheme.size());
    }
    if (text.endsWith(u'/')) {
        text.chop(1);
    }
    return text;
}

} // namespace

DocumentPresentation separateBrandWebsites(const DocumentPresentation &presentation) {
    // The whole line must match and hold at least one dot, so a line with a space, a path or an @
    // stays in the address.
    static const QRegularExpression bareDomain(u"\\A(https://)?[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)+/?\\z"_s);
    static const QRegularExpression lineBreak(u"\\r?\\n"_s);
    const std::array<QString, 3> slotKeys{u"website"_s, u"website_secondary"_s, u"website_tertiary"_s};

    DocumentTextMap brand = presentation.brand();
    std::array<QString, 3> sites;
    for (size_t i = 0; i < sites.size(); ++i) {
        sites[i] = brand.value(slotKeys[i]).trimmed();
    }

    const QString address = brand.value(u"address"_s).trimmed();
    QStringList kept;
    for (const QString &line : address.split(lineBreak)) {
        const QString trimmed = line.trimmed();
        if (!bareDomain.match(trimmed).hasMatch()) {
            kept.append(line);
            continue;
        }
        const QString web = trimmed.startsWith(kSecureScheme) ? trimmed : kSecureScheme + trimmed;
        bool known = false;
        for (const auto &slot : sites) {
            known = known || (!slot.isEmpty() && comparable(slot) == comparable(web));
        }
        // A site already listed is dropped from the address without using up a second entry.
        if (known) {
            continue;
        }
        bool stored = false;
        for (size_t i = 0; i < sites.size() && !stored; ++i) {
            if (sites[i].isEmpty()) {
                sites[i] = web;
                brand = brand.with(slotKeys[i], web);
                stored = true;
            }
        }
        // With all three entries taken, the line stays in the address so that nothing is lost.
        if (!stored) {
            kept.append(line);
        }
    }
    const QString cleaned = kept.join(u'\n');
    // The comparison is with the trimmed address, so outer spaces alone cause no rewrite. Lines
    // rejoin with a plain line feed, so an address with carriage returns is rewritten.
    if (cleaned != address) {
        brand = brand.with(u"address"_s, cleaned);
    }
    return presentation.withBrand(brand);
}

} // namespace ledgra

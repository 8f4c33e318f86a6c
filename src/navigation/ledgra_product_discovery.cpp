/*
 * Builds the https address of a product's public page from a slug, a start address and a host. The
 * constructor turns the slug into a path at once, so an unknown slug throws there and uri() never
 * meets it. uri() then joins the stored path and host with a language and currency it has checked.
 */
#include "navigation/ledgra_product_discovery.h"

#include "core/domain/ledgra_errors.h"

#include "ledgra_build_settings.h"

#include <QUrlQuery>

namespace ledgra {

namespace {

QString productPath(const QString &slug) {
    if (slug == u"ledgra") {
        return QStringLiteral("/ledgra/");
    }
    throw ArgumentException(QStringLiteral("Produit inconnu."), QStringLiteral("product"), slug);
}

bool isKnownCurrency(const QString &code) {
    static const QStringList codes{QStringLiteral("aed"), QStringLiteral("usd"), QStringLiteral("eur"),
                                   QStringLiteral("xaf"), QStringLiteral("xof"), QStringLiteral("cad"),
                                   QStringLiteral("gbp")};
    return codes.contains(code);
}

} // namespace

QString ProductDiscovery::builtInHost() {
    return QString::fromUtf8(build::kPublicProductHost);
}

ProductDiscovery::ProductDiscovery(QString productSlug, QUrl startAddress, QString host)
    : m_path(productPath(productSlug)), m_startAddress(std::move(startAddress)), m_host(std::move(host)) {}

QUrl ProductDiscovery::uri(const QString &language) const {
    const QUrlQuery start(m_startAddress);
    QString lang = start.hasQueryItem(QStringLiteral("lang"))
                       ? start.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded)
                       : language;
    // Compared with case: "FR" or "de" in the start address ends as "fr", even when the caller
    // asked for "en", because a lang that is present replaces the argument.
    if (lang != u"fr" && lang != u"en") {
        lang = QStringLiteral("fr");
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), lang);
    if (start.hasQueryItem(QStringLiteral("currency"))) {
        // Lowered before the lookup, so "EUR" passes as "eur"; an unknown code such as "jpy" is
        // left out, not replaced.
        const QString currency = start.queryItemValue(QStringLiteral("currency"), QUrl::FullyDecoded).toLower();
        if (isKnownCurrency(currency)) {
            query.addQueryItem(QStringLiteral("currency"), currency);
        }
    }
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(m_host);
    address.setPath(m_path);
    address.setQuery(query);
    return address;
}

} // namespace ledgra

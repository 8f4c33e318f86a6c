/*
 * Holds one proposal and derives display texts for its offers from the catalog rows stored with
 * it. The lookups scan the snapshot for rows whose catalog_item_id equals the offer's id and
 * tolerate rows with missing or mistyped fields, falling back to a fixed text, the id or no value.
 * A separate function formats instants down to the microsecond.
 */
#include "features/physical_offers/domain/physical_offer_proposal.h"

#include <QStringList>

namespace ledgra {

namespace {

const QString kOwnCatalog = QStringLiteral("Catalogue de cette marque");

// A row without a text id matches no offer instead of raising an error.
bool isRowOf(const Json &row, const QString &offerId) {
    if (!row.is_object()) {
        return false;
    }
    const auto id = row.find("catalog_item_id");
    return id != row.end() && id->is_string() && jsonToQString(*id) == offerId;
}

// Missing and non-text values both give no value, but an empty text is a value. offerLabel()
// therefore shows "—" for an absent SKU and nothing before the separator for an empty one.
std::optional<QString> textAt(const Json &row, const char *key) {
    const auto value = row.find(key);
    if (value == row.end() || !value->is_string()) {
        return std::nullopt;
    }
    return jsonToQString(*value);
}

} // namespace

Json PhysicalOfferSpec::toJson() const {
    // The count is written as a JSON integer, the only form the codec's offerOf() accepts.
    return Json{{"catalog_item_id", catalogItemId.toStdString()}, {"pieces_per_offer", piecesPerOffer}};
}

PhysicalOfferProposal::PhysicalOfferProposal(QString id, QString articleCatalogItemId, QString articleName,
                                             QString baseUnit, QString stockLocationLabel,
                                             std::vector<PhysicalOfferSpec> offers, std::vector<Json> catalogSnapshot,
                                             Instant proposedAt, std::optional<bool> approved,
                                             std::optional<Instant> decidedAt)
    : m_id(std::move(id)), m_articleCatalogItemId(std::move(articleCatalogItemId)),
      m_articleName(std::move(articleName)), m_baseUnit(std::move(baseUnit)),
      m_stockLocationLabel(std::move(stockLocationLabel)), m_offers(std::move(offers)),
      m_catalogSnapshot(std::move(catalogSnapshot)), m_proposedAt(proposedAt), m_approved(approved),
      m_decidedAt(decidedAt) {}

QString PhysicalOfferProposal::offerLabel(const QString &offerId) const {
    for (const Json &row : m_catalogSnapshot) {
        if (isRowOf(row, offerId)) {
            const QString name = textAt(row, "name").value_or(QString());
            return textAt(row, "sku").value_or(QStringLiteral("—")) + QStringLiteral(" · ") + name;
        }
    }
    return offerId;
}

// The first matching row settles the answer, even when a later one lists shops. Names keep the
// order in which they first appear: Nord, Sud, Nord gives "Nord, Sud".
QString PhysicalOfferProposal::offerShops(const QString &offerId) const {
    for (const Json &row : m_catalogSnapshot) {
        if (!isRowOf(row, offerId)) {
            continue;
        }
        const auto sources = row.find("sources");
        if (sources == row.end() || !sources->is_array()) {
            return kOwnCatalog;
        }
        QStringList names;
        for (const Json &source : *sources) {
            if (!source.is_object()) {
                continue;
            }
            if (const auto name = textAt(source, "shop_name"); name && !names.contains(*name)) {
                names << *name;
            }
        }
        return names.isEmpty() ? kOwnCatalog : names.join(QStringLiteral(", "));
    }
    return kOwnCatalog;
}

// Unlike the label and the shops, the search goes on past a matching row that has no text
// currency, so a later row of the same offer can supply it.
std::optional<QString> PhysicalOfferProposal::offerCurrency(const QString &offerId) const {
    for (const Json &row : m_catalogSnapshot) {
        if (isRowOf(row, offerId)) {
            if (auto code = textAt(row, "currency_code")) {
                return code;
            }
        }
    }
    return std::nullopt;
}

QString physicalOfferInstantText(const Instant &instant, const QTimeZone &zone) {
    QString text = instant.toDateTime(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const qint64 micros = instant.microsecondsSinceEpoch() % 1000;
    // In C++ the remainder keeps the sign of the dividend. Adding 1000 counts it up from the
    // millisecond below: for -250 µs it is -250, which becomes 750.
    const qint64 belowMillisecond = micros < 0 ? micros + 1000 : micros;
    if (belowMillisecond != 0) {
        // Padded to three digits, so 5 µs is appended as "005" and cannot be read as 500.
        text += QStringLiteral("%1").arg(belowMillisecond, 3, 10, QLatin1Char('0'));
    }
    return text;
}

} // namespace ledgra

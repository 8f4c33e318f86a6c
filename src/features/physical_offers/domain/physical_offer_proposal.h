#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace ledgra {

// One offer of a grouping: how many pieces of the base article one unit of
// the offer consumes.
struct PhysicalOfferSpec {
    static constexpr qint64 kMinimumPieces = 1;
    static constexpr qint64 kMaximumPieces = 1'000'000;

    QString catalogItemId;
    qint64 piecesPerOffer = 1;

    Json toJson() const;

    friend bool operator==(const PhysicalOfferSpec &, const PhysicalOfferSpec &) = default;
};

// A stock location that a proposal may name as the shared stock.
struct PhysicalStockLocation {
    QString id; // lower-case UUID
    QString label;

    friend bool operator==(const PhysicalStockLocation &, const PhysicalStockLocation &) = default;
};

// One proposal as read back. The catalog snapshot keeps the offers' rows as
// the catalog stood when the proposal was made, so the derived texts below
// describe what the owner is asked to approve, not what the catalog says now.
class PhysicalOfferProposal {
public:
    PhysicalOfferProposal(QString id, QString articleCatalogItemId, QString articleName, QString baseUnit,
                          QString stockLocationLabel, std::vector<PhysicalOfferSpec> offers,
                          std::vector<Json> catalogSnapshot, Instant proposedAt, std::optional<bool> approved,
                          std::optional<Instant> decidedAt);

    const QString &id() const noexcept { return m_id; }
    const QString &articleCatalogItemId() const noexcept { return m_articleCatalogItemId; }
    const QString &articleName() const noexcept { return m_articleName; }
    const QString &baseUnit() const noexcept { return m_baseUnit; }
    const QString &stockLocationLabel() const noexcept { return m_stockLocationLabel; }
    const std::vector<PhysicalOfferSpec> &offers() const noexcept { return m_offers; }
    // Each row a JSON object, as received.
    const std::vector<Json> &catalogSnapshot() const noexcept { return m_catalogSnapshot; }
    const Instant &proposedAt() const noexcept { return m_proposedAt; }
    // None while it awaits a decision; true: approved (active); false: refused.
    const std::optional<bool> &approved() const noexcept { return m_approved; }
    const std::optional<Instant> &decidedAt() const noexcept { return m_decidedAt; }

    // "SKU · name" of the offer's first snapshot row ("—" for a missing SKU),
    // else the offer id itself.
    QString offerLabel(const QString &offerId) const;
    // The distinct shop names of the first row's sources, joined by ", ";
    // "Catalogue de cette marque" when there are none.
    QString offerShops(const QString &offerId) const;
    // The first text currency code among the offer's rows.
    std::optional<QString> offerCurrency(const QString &offerId) const;

    friend bool operator==(const PhysicalOfferProposal &, const PhysicalOfferProposal &) = default;

private:
    QString m_id;
    QString m_articleCatalogItemId;
    QString m_articleName;
    QString m_baseUnit;
    QString m_stockLocationLabel;
    std::vector<PhysicalOfferSpec> m_offers;
    std::vector<Json> m_catalogSnapshot;
    Instant m_proposedAt;
    std::optional<bool> m_approved;
    std::optional<Instant> m_decidedAt;
};

// "2025-03-07 14:05:09.000" in `zone`, with three more digits when the
// instant has microseconds below the millisecond ("…09.000250").
QString physicalOfferInstantText(const Instant &instant, const QTimeZone &zone);

} // namespace ledgra

/*
 * Describes a stock movement as a signed quantity for one article at one location, with an
 * optional valuation beside it. The movement has no setters and its constructor checks the fields
 * against each other, while the valuation is a plain struct that checks nothing until a movement
 * is built from it. The valuation getters of the movement read straight from that struct.
 */
#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"

#include <QString>

#include <optional>

namespace ledgra {

// A new kind also needs a text in kKindTexts and a case in signMatchesKind; without the latter the
// constructor refuses every movement of that kind.
enum class StockMovementKind { receipt, saleIssue, customerReturn, supplierReturn, adjustment, transferOut, transferIn };

// The remote texts: "receipt", "sale_issue", …
QString stockMovementKindText(StockMovementKind kind);
// Matches the exact text, case included; anything else, an empty text too, gives nullopt.
std::optional<StockMovementKind> stockMovementKindFromText(const QString &text);

// How a movement changes the weighted stock value; all absent for a movement
// without valuation.
struct StockMovementValuation {
    // Required, and not negative, as soon as any other field is set.
    std::optional<qint64> unitCostMinor;
    std::optional<QString> currencyCode;
    std::optional<qint64> valuationVersion;
    // Set together with valueDeltaMinor or not at all.
    std::optional<StockValuationScopeId> valuationScopeId;
    std::optional<qint64> valueDeltaMinor;

    // Must name every field: one left out could be set alone and still pass as no valuation.
    bool isEmpty() const noexcept {
        return !unitCostMinor && !currencyCode && !valuationVersion && !valuationScopeId && !valueDeltaMinor;
    }
    friend bool operator==(const StockMovementValuation &, const StockMovementValuation &) = default;
};

// One signed change of stock at one location.
class StockMovement {
public:
    // ArgumentException, in this order: a zero quantity, a blank source or
    // key, an incomplete or inconsistent valuation, a sign against the kind.
    StockMovement(StockMovementId id, WorkspaceId workspaceId, StockLocationId locationId,
                  CatalogItemId catalogItemId, StockMovementKind kind, qint64 quantityDeltaMilliunits,
                  QString sourceType, QString sourceId, QString idempotencyKey, Instant occurredAt,
                  StockMovementValuation valuation = {});

    const StockMovementId &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const StockLocationId &locationId() const noexcept { return m_locationId; }
    const CatalogItemId &catalogItemId() const noexcept { return m_catalogItemId; }
    StockMovementKind kind() const noexcept { return m_kind; }
    // Never 0 in a newly built movement; the sign gives the direction, so -1500 takes one and a
    // half units out.
    qint64 quantityDeltaMilliunits() const noexcept { return m_quantityDeltaMilliunits; }
    const QString &sourceType() const noexcept { return m_sourceType; }
    const QString &sourceId() const noexcept { return m_sourceId; }
    const QString &idempotencyKey() const noexcept { return m_idempotencyKey; }
    const Instant &occurredAt() const noexcept { return m_occurredAt; }
    const StockMovementValuation &valuation() const noexcept { return m_valuation; }
    const std::optional<qint64> &unitCostMinor() const noexcept { return m_valuation.unitCostMinor; }
    const std::optional<QString> &currencyCode() const noexcept { return m_valuation.currencyCode; }
    const std::optional<qint64> &valuationVersion() const noexcept { return m_valuation.valuationVersion; }
    const std::optional<StockValuationScopeId> &valuationScopeId() const noexcept {
        return m_valuation.valuationScopeId;
    }
    const std::optional<qint64> &valueDeltaMinor() const noexcept { return m_valuation.valueDeltaMinor; }

    // Compares every member, id and idempotency key included, so two movements with the same
    // effect but different ids are not equal.
    friend bool operator==(const StockMovement &, const StockMovement &) = default;

private:
    StockMovementId m_id;
    WorkspaceId m_workspaceId;
    StockLocationId m_locationId;
    CatalogItemId m_catalogItemId;
    StockMovementKind m_kind;
    qint64 m_quantityDeltaMilliunits;
    QString m_sourceType;
    QString m_sourceId;
    QString m_idempotencyKey;
    Instant m_occurredAt;
    StockMovementValuation m_valuation;
};

} // namespace ledgra

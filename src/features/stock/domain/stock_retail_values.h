#pragma once

#include "core/domain/instant.h"
#include "features/stock/domain/stock_location.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace ledgra {

// Quantities are signed milliunits (1 unit = 1000); identifiers lower-case
// UUID texts; instants UTC.

// What the signed-in member may do in one shop.
struct StockRetailCapabilities {
    QString timezone; // the shop's IANA zone
    bool canRead = false;
    bool canManage = false;
    bool canViewCosts = false;
    bool canViewSummary = false;
    friend bool operator==(const StockRetailCapabilities &, const StockRetailCapabilities &) = default;
};

// The shop's sales location and the revision a change must expect.
struct StockSalesPolicy {
    std::optional<QString> locationId;
    std::optional<QString> locationName;
    qint64 revision = 0;
    bool canManage = false;
    friend bool operator==(const StockSalesPolicy &, const StockSalesPolicy &) = default;
};

// One catalog article of the shop as stock sees it.
struct StockRetailProduct {
    QString catalogItemId;
    QString name;
    std::optional<QString> sku;
    bool trackStock = false;
    QString currencyCode;
    std::optional<qint64> salePriceMinor;
    std::optional<QString> physicalStockLocationId;
    std::optional<bool> isActive; // absent counts as not active

    bool hasCode() const { return sku && !sku->trimmed().isEmpty(); }
    friend bool operator==(const StockRetailProduct &, const StockRetailProduct &) = default;
};

// Everything about one shop that the screens need besides its history.
struct StockRetailContext {
    StockRetailCapabilities capabilities;
    QList<StockLocation> locations; // the active ones
    QList<StockRetailProduct> products;
    StockSalesPolicy salesPolicy;
    friend bool operator==(const StockRetailContext &, const StockRetailContext &) = default;
};

// Where the next journal page starts.
struct StockHistoryCursor {
    Instant afterOccurredAt;
    QString afterId;
    friend bool operator==(const StockHistoryCursor &, const StockHistoryCursor &) = default;
};

// One line of the stock journal.
struct StockRetailMovement {
    QString id;
    QString catalogItemId;
    QString name;
    QString locationId;
    QString kind; // as the backend names it: "receipt", …
    QString sourceId;
    std::optional<QString> sku;
    qint64 quantityDeltaMilliunits = 0;
    Instant occurredAt;
    Instant recordedAt;
    friend bool operator==(const StockRetailMovement &, const StockRetailMovement &) = default;
};

// One product's figures over a period: opening + receipts − sold + other =
// closing, and on hand − reserved = available.
struct StockRetailSummary {
    QString catalogItemId;
    std::optional<QString> sku;
    QString name;
    bool quantityKnown = false;
    bool knownAtPeriodEnd = false;
    qint64 openingMilliunits = 0;
    qint64 receiptsMilliunits = 0;
    qint64 soldMilliunits = 0;
    qint64 otherMilliunits = 0;
    qint64 closingMilliunits = 0;
    qint64 currentOnHandMilliunits = 0;
    qint64 currentReservedMilliunits = 0;
    qint64 currentAvailableMilliunits = 0;
    friend bool operator==(const StockRetailSummary &, const StockRetailSummary &) = default;
};

// One product's present availability: on hand − reserved = available.
struct StockRetailAvailability {
    QString catalogItemId;
    QString name;
    std::optional<QString> sku;
    qint64 currentOnHandMilliunits = 0;
    qint64 currentReservedMilliunits = 0;
    qint64 currentAvailableMilliunits = 0;
    bool quantityKnown = false;
    friend bool operator==(const StockRetailAvailability &, const StockRetailAvailability &) = default;
};

// What the retail page shows for a shop, a location and a period. Its
// operations never change it: each builds a new history.
class StockRetailHistory {
public:
    StockRetailHistory(QList<StockRetailSummary> summary, QList<StockRetailMovement> movements, Instant readAt,
                       std::optional<StockHistoryCursor> nextCursor, bool summaryVisible,
                       QList<StockRetailAvailability> availability);

    const QList<StockRetailSummary> &summary() const noexcept { return m_summary; }
    const QList<StockRetailMovement> &movements() const noexcept { return m_movements; }
    const Instant &readAt() const noexcept { return m_readAt; }
    const std::optional<StockHistoryCursor> &nextCursor() const noexcept { return m_nextCursor; }
    bool summaryVisible() const noexcept { return m_summaryVisible; }
    const QList<StockRetailAvailability> &availability() const noexcept { return m_availability; }

    // The summary only when `allowed` and visible; not allowed also clears the flag.
    StockRetailHistory restrictSummary(bool allowed) const;
    // The rows of those products only; the cursor stays.
    StockRetailHistory forProducts(const QSet<QString> &catalogItemIds) const;
    // No summary, no journal and no cursor; availability stays.
    StockRetailHistory discardPrivateHistory() const;

    friend bool operator==(const StockRetailHistory &, const StockRetailHistory &) = default;

private:
    QList<StockRetailSummary> m_summary;
    QList<StockRetailMovement> m_movements;
    Instant m_readAt;
    std::optional<StockHistoryCursor> m_nextCursor;
    bool m_summaryVisible;
    QList<StockRetailAvailability> m_availability;
};

// The history as it is without a product, else that product's rows only.
StockRetailHistory forProduct(const StockRetailHistory &history, const std::optional<QString> &productId);

// A delivery typed by the user, kept so that a retry sends the same entry.
struct StockReceiptDraft {
    QString movementId; // also the source id and the end of "stock-receipt:" + id
    QString locationId;
    QString catalogItemId;
    qint64 quantityDeltaMilliunits = 0; // received, positive
    Instant occurredAt;
    std::optional<qint64> unitCostMinor;
    QString currencyCode;
    std::optional<QString> reason;
    friend bool operator==(const StockReceiptDraft &, const StockReceiptDraft &) = default;
};

} // namespace ledgra

#pragma once

#include "core/domain/instant.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/domain/stock_retail_values.h"

#include <QDate>
#include <QString>

#include <optional>

namespace ledgra {

// What a physical count is for; the backend receives the name as `p_mode`.
enum class StockInventoryEntryMode { initial, recount, rebase };

// "initial", "recount", "rebase".
QString stockInventoryEntryModeName(StockInventoryEntryMode mode);
// The label the inventory dialog shows.
QString stockInventoryEntryModeLabel(StockInventoryEntryMode mode);

// A count typed in the inventory dialog: previewed without a version, then
// recorded with the version the preview answered, under the same operation id.
struct StockInventoryEntryDraft {
    QString catalogItemId;
    QString locationId;
    QString reason; // trimmed
    QString operationId; // "inventory-entry:" + id is the idempotency key
    Instant effectiveAt;
    StockInventoryEntryMode mode = StockInventoryEntryMode::initial;
    qint64 countedMilliunits = 0; // zero is a real count
    std::optional<qint64> expectedVersion;

    StockInventoryEntryDraft withVersion(qint64 version) const;
    friend bool operator==(const StockInventoryEntryDraft &, const StockInventoryEntryDraft &) = default;
};

struct StockInventoryEntryPreview {
    qint64 expectedAtEffectiveMilliunits = 0;
    qint64 adjustmentMilliunits = 0;
    qint64 projectedCurrentMilliunits = 0;
    qint64 currentReservedMilliunits = 0;
    qint64 expectedVersion = 0;
    bool quantityKnown = false;
    bool financialApprovalRequired = false;
    bool canRebase = false;
    bool costConfigured = true;
    friend bool operator==(const StockInventoryEntryPreview &, const StockInventoryEntryPreview &) = default;
};

// A recorded count chosen as the base of the journal.
struct StockInventoryReference {
    QString catalogItemId;
    QString locationId;
    Instant effectiveAt;

    // Where the journal of the base starts: just after the count itself.
    Instant from() const;
    // The shop's calendar day of the count, the first day of the period.
    QDate day(const QString &zoneName) const;
    // The selection narrowed to the base's location; FormatException when the
    // context no longer has the product or the (active) location.
    StockPageSelection selection(const StockPageSelection &selection, const StockRetailContext &context) const;

    friend bool operator==(const StockInventoryReference &, const StockInventoryReference &) = default;
};

struct StockSalesLocationCommand {
    StockPageSelection selection;
    QString locationId;
    QString operationId; // "stock-sales:" + id is the idempotency key
    qint64 expectedRevision = 0;

    // Whether a reloaded context shows this change applied: the location
    // named and the revision moved past the one expected.
    bool verified(const StockRetailContext &context) const;
    friend bool operator==(const StockSalesLocationCommand &, const StockSalesLocationCommand &) = default;
};

// The one pending change of a shop's sales location, shared by the controllers
// that follow each other on a page, so that a retry after an unconfirmed save
// sends the same key and the same expected revision.
class StockSalesLocationCommands {
public:
    StockSalesLocationCommand prepare(const StockPageSelection &selection, const StockSalesPolicy &policy,
                                      const QString &locationId, const QString &operationId);
    void complete(const StockSalesLocationCommand &command);
    const std::optional<StockSalesLocationCommand> &pending() const noexcept { return m_pending; }

private:
    std::optional<StockSalesLocationCommand> m_pending;
};

} // namespace ledgra

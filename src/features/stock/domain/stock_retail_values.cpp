/*
 * Derives narrower copies of a stock history, by product or by what may be shown, and leaves the
 * source object unchanged. Each method builds a new history through the constructor, so the read
 * time always carries over and a new field must be passed on in each of them.
 */
#include "features/stock/domain/stock_retail_values.h"

namespace ledgra {

namespace {

// Works for any row type with a catalogItemId and keeps the order; an empty id set keeps no row.
template <typename Row>
QList<Row> ofProducts(const QList<Row> &rows, const QSet<QString> &ids) {
    QList<Row> kept;
    for (const Row &row : rows) {
        if (ids.contains(row.catalogItemId)) {
            kept.append(row);
        }
    }
    return kept;
}

} // namespace

StockRetailHistory::StockRetailHistory(QList<StockRetailSummary> summary, QList<StockRetailMovement> movements,
                                       Instant readAt, std::optional<StockHistoryCursor> nextCursor,
                                       bool summaryVisible, QList<StockRetailAvailability> availability)
    : m_summary(std::move(summary)), m_movements(std::move(movements)), m_readAt(readAt),
      m_nextCursor(std::move(nextCursor)), m_summaryVisible(summaryVisible), m_availability(std::move(availability)) {}

// Can only take away: passing true doesn't bring back a summary that was already hidden.
StockRetailHistory StockRetailHistory::restrictSummary(bool allowed) const {
    const bool keep = allowed && m_summaryVisible;
    return StockRetailHistory(keep ? m_summary : QList<StockRetailSummary>(), m_movements, m_readAt, m_nextCursor,
                              allowed ? m_summaryVisible : false, m_availability);
}

// The cursor stays as it was, even if no movement is left after filtering.
StockRetailHistory StockRetailHistory::forProducts(const QSet<QString> &catalogItemIds) const {
    return StockRetailHistory(ofProducts(m_summary, catalogItemIds), ofProducts(m_movements, catalogItemIds), m_readAt,
                              m_nextCursor, m_summaryVisible, ofProducts(m_availability, catalogItemIds));
}

// Availability survives, while the cursor goes along with the movements it continues.
StockRetailHistory StockRetailHistory::discardPrivateHistory() const {
    return StockRetailHistory({}, {}, m_readAt, std::nullopt, false, m_availability);
}

// No product means no filter, whereas an id without matching rows gives empty lists.
StockRetailHistory forProduct(const StockRetailHistory &history, const std::optional<QString> &productId) {
    if (!productId) {
        return history;
    }
    return history.forProducts({*productId});
}

} // namespace ledgra

/*
 * Builds the page data from lists it takes over and derives totals from the availability rows on
 * each call; nothing is cached.
 */
#include "features/stock/application/stock_page_data.h"

namespace ledgra {

StockPageData::StockPageData(QList<StockAvailabilityView> availability, QList<StockReservationView> reservations,
                             QList<StockMovementView> movements, QList<StockInventoryView> inventories,
                             QList<StockAlertView> alerts, QList<StockLocationView> locations, bool canViewSummary)
    : m_availability(std::move(availability)), m_reservations(std::move(reservations)),
      m_movements(std::move(movements)), m_inventories(std::move(inventories)), m_alerts(std::move(alerts)),
      m_locations(std::move(locations)), m_canViewSummary(canViewSummary) {}

Int128 StockPageData::onHandMilliunits() const {
    return wideSum(m_availability, [](const StockAvailabilityView &row) { return row.onHandMilliunits; });
}

Int128 StockPageData::reservedMilliunits() const {
    return wideSum(m_availability, [](const StockAvailabilityView &row) { return row.reservedMilliunits; });
}

// Subtracts the two totals instead of adding up row differences cut off at zero, so a shortfall in
// one row lowers the total. Rows of 5000 on hand with 2000 reserved and 1000 with 3000 give 6000 -
// 5000 = 1000; the result may be negative.
Int128 StockPageData::availableMilliunits() const {
    return onHandMilliunits() - reservedMilliunits();
}

bool StockPageData::isEmpty() const noexcept {
    return m_availability.isEmpty() && m_reservations.isEmpty() && m_movements.isEmpty() &&
           m_inventories.isEmpty() && m_alerts.isEmpty() && m_locations.isEmpty();
}

} // namespace ledgra

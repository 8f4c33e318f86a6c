#pragma once

#include "features/stock/application/stock_access_policy.h"

#include <QString>

#include <array>

namespace ledgra {

// The operations of the stock page, in the toolbar's order.
enum class StockPageAction {
    recordReceipt,
    createReservation,
    consumeReservation,
    releaseReservation,
    cancelReservation,
    expireReservation,
    recordMovement,
    acceptCustomerReturn,
    transferStock,
    createInventory,
    finalizeInventory,
    cancelInventory,
    configureThresholds,
    createLocation,
    prepareValuation,
    requestOpeningValuationApproval,
    approveOpeningValuation,
    requestValuationApproval,
    approveValuationAdjustment,
    applyValuationAdjustment,
    closeValuationSnapshot,
};

inline constexpr int kStockPageActionCount = 21;
extern const std::array<StockPageAction, kStockPageActionCount> kAllStockPageActions;

QString stockPageActionLabel(StockPageAction action);
StockApplicationCapability stockPageActionCapability(StockPageAction action);
// Every action but createLocation works on the selected location.
bool stockPageActionNeedsLocation(StockPageAction action);

// The only action handler there is: no page action performs anything.
struct DisabledStockPageActionHandler {
    friend bool operator==(const DisabledStockPageActionHandler &, const DisabledStockPageActionHandler &) = default;
};

} // namespace ledgra

#pragma once

#include "features/stock/application/stock_page_composition.h"

#include <QString>

#include <optional>

namespace ledgra {

// The gate's stock composition narrowed to the selected workspace: its
// workspace, its shops and their locations, in catalog order, with the same
// loader, policy, mode and retail repository and the disabled action handler.
// Without a workspace, the composition unchanged.
StockPageComposition scopedLedgraStock(const StockPageComposition &composition,
                                       const std::optional<QString> &workspaceId);

} // namespace ledgra

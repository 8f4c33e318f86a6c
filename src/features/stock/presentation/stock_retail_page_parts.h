#pragma once

#include "features/stock/presentation/stock_retail_page.h"

namespace ledgra {

class LedgraClock;
class LedgraPickers;
class SecureRandomSource;

// The program's own blocks and dialogs of the retail page: the figures and
// journal, the sales-location settings, the shop binding status, the product
// filter, the products dialog (with its inventory entry and inventories tab)
// and the sales-location picker. Without pickers the products dialog opens no
// inventory entry. What is given must outlive the pages.
StockRetailPageParts standardStockRetailPageParts(LedgraPickers *pickers, LedgraClock *clock,
                                                  SecureRandomSource *random);

} // namespace ledgra

#pragma once

#include "core/domain/exact_integer.h"

#include <QString>

namespace ledgra {

// A quantity held in thousandths of a unit, as people read it: whole units,
// then "." and the thousandths without trailing zeros when there are any
// ("1.5", "0.001", "2"); "-" before a negative value, "+" before a positive
// one only when `showPlus` is set; zero never has a sign; no grouping.
QString formatStockQuantity(qint64 milliunits, bool showPlus = false);
QString formatStockQuantityExact(Int128 milliunits, bool showPlus = false);

} // namespace ledgra

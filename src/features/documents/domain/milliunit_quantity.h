#pragma once

#include <QString>

namespace ledgra {

// A quantity kept in thousandths of a unit as printed: the whole part, then a
// comma and the thousandths on three digits when there are any, the sign
// written once in front (2000 → "2", 1500 → "1,500", −500 → "-0,500").
QString milliunitQuantityText(qint64 milliunits);

} // namespace ledgra

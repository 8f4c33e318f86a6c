#pragma once

#include <QString>

namespace ledgra {

// A line's description without its payment-plan suffix: "Coaching | 3 paiements
// en 30 jours" prints as "Coaching". The whole description when nothing would be left.
QString trainingProductDescription(const QString &description);

} // namespace ledgra

#pragma once

#include <QColor>
#include <QIcon>

namespace ledgra {

QIcon ledgraAccountIcon(const QColor &colour);
// An open eye when the password is shown, a crossed one when it is hidden.
QIcon ledgraVisibilityIcon(const QColor &colour, bool shown);
// One frame of the small busy spinner, its arc starting at `angle` degrees.
QIcon ledgraSpinnerIcon(const QColor &colour, int angle);

} // namespace ledgra

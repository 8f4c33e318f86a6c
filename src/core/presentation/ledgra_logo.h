#pragma once

#include <QPixmap>

namespace ledgra {

// The product logo at a size in points with rounded corners, drawn for a
// device pixel ratio; transparent where the asset is missing.
QPixmap ledgraRoundedLogo(int size, qreal cornerRadius, qreal pixelRatio);

} // namespace ledgra

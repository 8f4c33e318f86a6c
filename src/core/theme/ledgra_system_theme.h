#pragma once

#include "core/theme/ledgra_theme.h"

namespace ledgra {

// The operating system's light or dark choice, read once at start: the Windows
// app theme, else the desktop's colour-scheme hint, else the palette's lightness.
// Later calls give the first answer.
LedgraBrightness ledgraSystemBrightness();

} // namespace ledgra

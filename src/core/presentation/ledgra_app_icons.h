#pragma once

#include <QColor>
#include <QIcon>

namespace ledgra {

// The few monochrome icons of the start-up screens and the header, drawn as
// shapes so that they take any colour (action buttons tint them).
enum class LedgraAppIcon { lock, signIn, zoomIn, darkMode, lightMode, refresh };

QIcon ledgraAppIcon(LedgraAppIcon icon, const QColor &colour = Qt::black);

} // namespace ledgra

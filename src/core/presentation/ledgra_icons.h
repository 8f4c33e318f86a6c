#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace ledgra {

// The program's icons: glyphs of the bundled Material Icons font, named as
// that set names them ("dashboard", "receipt_long", …). Unless a colour is
// given, an icon paints in the application palette's button text colour
// (disabled: its disabled colour; checked or selected: the highlight colour)
// at the moment it is drawn, so it follows a change of theme.
QIcon ledgraIcon(const QString &name, const QColor &color = {});

// Whether the set knows the name.
bool hasLedgraIcon(const QString &name);

// The icon font at a pixel size, for labels that show a glyph as text.
QFont ledgraIconFont(int pixelSize);
// The glyph of a name as text (empty for an unknown name).
QString ledgraIconGlyph(const QString &name);

} // namespace ledgra

#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace ledgra {

// Every icon of the program comes from here, as a QIcon whose engine paints
// vectors: at any size and device pixel ratio the pixmap is drawn for the
// pixels it will cover, so icons stay sharp on HiDPI screens and under zoom.
//
// Unless a colour is given, an icon paints in the palette's button text colour
// at the moment it is drawn (the painted widget's palette, else the
// application's), so it follows a change of theme; disabled it takes the
// disabled colour, checked or selected the highlight colour. A given colour is
// kept, at 38 % opacity when disabled.

// Glyphs of the bundled Material Icons font, named as that set names them
// ("dashboard", "receipt_long", …). Null for an unknown name.
QIcon ledgraIcon(const QString &name, const QColor &color = {});
bool hasLedgraIcon(const QString &name);
// The icon font at a pixel size, for labels that show a glyph as text.
QFont ledgraIconFont(int pixelSize);
// The glyph of a name as text (empty for an unknown name).
QString ledgraIconGlyph(const QString &name);

// Drawn icons, for shapes the font lacks or draws too heavily.
enum class LedgraAppIcon {
    lock,
    signIn,
    zoomIn,
    darkMode,
    lightMode,
    refresh,
    back,
    openLink,
    copy,
    account,
    visibility,    // an open eye: the password is shown
    visibilityOff, // a crossed eye: the password is hidden
};
QIcon ledgraIcon(LedgraAppIcon icon, const QColor &color = {});

// One frame of the small busy spinner, its arc starting at `angle` degrees.
QIcon ledgraSpinnerIcon(int angle, const QColor &color = {});
// A phone with a downward arrow; with a dot in the corner when `badge` is set.
QIcon ledgraSystemUpdateIcon(bool badge, const QColor &badgeColor, const QColor &color = {});

} // namespace ledgra

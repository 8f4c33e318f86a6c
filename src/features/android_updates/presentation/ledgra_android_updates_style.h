#pragma once

#include <QColor>
#include <QIcon>

#include <functional>

class QPainter;
class QPalette;
class QWidget;

namespace ledgra {

// Line icons drawn on a 24 x 24 grid in one colour (the program ships no icon font).
QIcon ledgraLineIcon(const QColor &colour, const std::function<void(QPainter &)> &draw);

QIcon ledgraBackIcon(const QColor &colour);
QIcon ledgraOpenLinkIcon(const QColor &colour);
QIcon ledgraCopyIcon(const QColor &colour);
// A phone with a downward arrow; with a dot in the corner when `badge` is set.
QIcon ledgraSystemUpdateIcon(const QColor &colour, bool badge, const QColor &badgeColour);

// Gives `root` and every widget inside it the palette. A style sheet on a frame
// makes the widgets below it fall back to the application's palette, so a screen
// themed on its own frame sets the palette on each of its widgets.
void ledgraApplyPaletteToTree(QWidget *root, const QPalette &palette);

} // namespace ledgra

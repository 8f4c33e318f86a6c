#pragma once

#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace ledgra::test {

// Applies the program's light or dark theme to the whole application (palette,
// font, style sheet: the roles, the 48 px menu entries) and puts back what was
// there when it goes.
class ScopedTheme {
public:
    explicit ScopedTheme(bool dark = false);
    ~ScopedTheme();
    ScopedTheme(const ScopedTheme &) = delete;
    ScopedTheme &operator=(const ScopedTheme &) = delete;

private:
    QPalette m_palette;
    QFont m_font;
    QString m_styleSheet;
};

// The folder of $LEDGRA_SCREENSHOT_DIR (created), or empty when it is not set.
QString screenshotFolder();

// Renders what `build` makes in the light and the dark theme at 1280 and 560
// px wide into $LEDGRA_SCREENSHOT_DIR as <name>-<light|dark>-<width>.png, and
// gives the paths written (none when the folder is not set). `build` is called
// once per picture, after the theme is applied, with the width; the helper
// owns and deletes what it made. The height is the widget's own at that width
// unless `height` is given. The application's theme is put back afterwards.
//
//   test::saveScreenshots(u"kit-gallery"_s, [](int width) { return new Gallery(width); });
QStringList saveScreenshots(const QString &name, const std::function<QWidget *(int width)> &build, int height = 0);

// One picture of a widget as it is now, into the folder; empty when unset.
QString saveScreenshot(QWidget *widget, const QString &fileName);

} // namespace ledgra::test

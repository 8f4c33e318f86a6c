/*
 * Turns widgets into PNG files, and does nothing when no output folder is set. The batch helper
 * applies a theme, builds and shows a widget, lets its layout settle, then passes it to the
 * single-picture helper, which grabs and saves it.
 */
#include "screenshots.h"

#include "await_task.h"
#include "core/theme/ledgra_theme.h"

#include <QApplication>
#include <QDir>
#include <QLayout>

namespace ledgra::test {

// The initialisers copy the current look before the body replaces it; the destructor depends on
// that order.
ScopedTheme::ScopedTheme(bool dark)
    : m_palette(QApplication::palette()), m_font(QApplication::font()), m_styleSheet(qApp->styleSheet()) {
    (dark ? LedgraTheme::dark() : LedgraTheme::light()).applyToApplication();
}

ScopedTheme::~ScopedTheme() {
    QApplication::setPalette(m_palette);
    QApplication::setFont(m_font);
    qApp->setStyleSheet(m_styleSheet);
}

QString screenshotFolder() {
    const QString folder = qEnvironmentVariable("LEDGRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }
    return folder;
}

QString saveScreenshot(QWidget *widget, const QString &fileName) {
    const QString folder = screenshotFolder();
    if (folder.isEmpty() || !widget) {
        return {};
    }
    const QString path = QDir(folder).filePath(fileName);
    return widget->grab().save(path) ? path : QString();
}

QStringList saveScreenshots(const QString &name, const std::function<QWidget *(int width)> &build, int height) {
    if (screenshotFolder().isEmpty()) {
        return {};
    }
    QStringList written;
    for (const bool dark : {false, true}) {
        // Lives for one theme pass and outlasts the widgets built in it, so the dark pass starts
        // from the restored look, not from the light theme.
        const ScopedTheme applied(dark);
        for (const int width : {1280, 560}) {
            std::unique_ptr<QWidget> widget(build(width));
            widget->resize(width, height > 0 ? height : 200);
            widget->show();
            processEvents();
            // The 200 px height was provisional: the real one is measured once the shown widget
            // has its width. A natural height of 340 with a minimum hint of 400 gives 400.
            if (height <= 0) {
                const int natural = widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                                                : widget->sizeHint().height();
                widget->resize(width, qMax(natural, widget->minimumSizeHint().height()));
                processEvents();
            }
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            const QString path =
                saveScreenshot(widget.get(), QStringLiteral("%1-%2-%3.png").arg(name, theme).arg(width));
            // A failed save returns an empty path and is skipped, so the list can hold fewer than
            // four entries.
            if (!path.isEmpty()) {
                written.append(path);
            }
        }
    }
    return written;
}

} // namespace ledgra::test

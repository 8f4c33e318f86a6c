#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QApplication;

namespace ledgra {

// What the engine learned from its host.
struct LedgraLaunchOptions {
    QString assetsPath;
    QStringList arguments; // kept for the record; never read as a start address
    QSize initialSize{1280, 720};
};

// Process-wide set-up done once by the engine: French standard dialogs, the
// fonts of the first screens, the theme, the application's names. The other
// fonts follow once the root window's first frame is drawn.
void prepareLedgraApplication(QApplication &application);

// The program's top-level window.
std::unique_ptr<QWidget> createLedgraRootWindow(const LedgraLaunchOptions &options);

} // namespace ledgra

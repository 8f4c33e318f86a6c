#include "app/ledgra_launch.h"

#include "app/presentation/ledgra_runtime_bootstrap.h"
#include "app/presentation/ledgra_startup_app.h"
#include "app/runtime/ledgra_runtime_configuration.h"
#include "core/theme/ledgra_system_theme.h"
#include "core/theme/ledgra_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ledgra {

void prepareLedgraApplication(QApplication &application) {
    QApplication::setApplicationName(QStringLiteral("Ledgra"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ledgra"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/branding/ledgra.png")));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Cameroon));

    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }

    for (const char *font : {":/assets/fonts/text-regular.otf", ":/assets/fonts/text-bold.otf",
                             ":/assets/fonts/text-italic.otf", ":/assets/fonts/text-bold-italic.otf",
                             ":/assets/fonts/display-bold.otf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
    application.setStyle(QStringLiteral("Fusion"));
    LedgraTheme::forBrightness(ledgraSystemBrightness()).applyToApplication();
}

std::unique_ptr<QWidget> createLedgraRootWindow(const LedgraLaunchOptions &options) {
    LedgraEntryOptions entry;
    entry.configuration = LedgraRuntimeConfiguration::resolve();
    entry.startAddress = ledgraDesktopStartAddress();
    auto window = std::make_unique<LedgraStartupApp>(ledgraRuntimeBuilder(std::move(entry)));
    window->resize(options.initialSize);
    return window;
}

} // namespace ledgra

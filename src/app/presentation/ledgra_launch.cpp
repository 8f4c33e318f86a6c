#include "app/ledgra_launch.h"

#include "app/presentation/ledgra_runtime_bootstrap.h"
#include "app/presentation/ledgra_startup_app.h"
#include "app/presentation/ledgra_startup_trace.h"
#include "app/runtime/ledgra_runtime_configuration.h"
#include "core/async/resume_in.h"
#include "core/theme/ledgra_system_theme.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_auth_shell.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

namespace ledgra {

namespace {

void addFonts(std::initializer_list<const char *> fonts) {
    for (const char *font : fonts) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
}

// The faces the start-up screens draw with (the text face at its regular and
// medium weights, the display face of their titles); the others are added once
// the first screen is up.
void addFirstScreenFonts() {
    addFonts({":/assets/fonts/text-regular.otf", ":/assets/fonts/display-bold.otf"});
}

void addRemainingFonts() {
    static bool added = false;
    if (added) {
        return;
    }
    added = true;
    addFonts({":/assets/fonts/text-bold.otf", ":/assets/fonts/text-italic.otf", ":/assets/fonts/text-bold-italic.otf"});
    ledgraStartupMark("remaining fonts added");
}

} // namespace

void prepareLedgraApplication(QApplication &application) {
    QApplication::setApplicationName(QStringLiteral("Ledgra"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ledgra"));
    // From a pixmap: an icon named by file looks for icon engine plugins first.
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/assets/branding/ledgra.png"))));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Cameroon));

    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }

    addFirstScreenFonts();
    application.setStyle(QStringLiteral("Fusion"));
    ledgraStartupTheme(ledgraSystemBrightness()).applyToApplication();
    ledgraStartupMark("application prepared");
}

std::unique_ptr<QWidget> createLedgraRootWindow(const LedgraLaunchOptions &options) {
    LedgraEntryOptions entry;
    entry.configuration = LedgraRuntimeConfiguration::resolve();
    entry.startAddress = ledgraDesktopStartAddress();
    SharedResult<void> firstScreenUp;
    entry.startConfigurationAfter = firstScreenUp;
    auto window = std::make_unique<LedgraStartupApp>(ledgraRuntimeBuilder(std::move(entry)));
    window->resize(options.initialSize);
    // What the first screen does not need waits until it is drawn.
    ledgraAfterFirstFrame(*window, [firstScreenUp]() mutable {
        addRemainingFonts();
        firstScreenUp.setValue({});
    });
    // Closed before its first frame: the waiting start-up steps end instead of
    // staying suspended for ever.
    QObject::connect(window.get(), &QObject::destroyed, [firstScreenUp]() mutable {
        firstScreenUp.setError(std::make_exception_ptr(ResumeAbandoned()));
    });
    ledgraStartupMark("root window created");
    return window;
}

} // namespace ledgra

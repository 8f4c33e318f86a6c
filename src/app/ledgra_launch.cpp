/*
 * Sets the process-wide Qt state (names, icon, locale, translation, fonts, style) and builds a
 * plain top-level window around the scaled logo. The set-up works on an existing QApplication. The
 * window comes back hidden, owned by the caller, and its child widgets go with it.
 */
#include "app/ledgra_launch.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVBoxLayout>

namespace ledgra {

void prepareLedgraApplication(QApplication &application) {
    QApplication::setApplicationName(QStringLiteral("Ledgra"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ledgra"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/branding/ledgra.png")));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Cameroon));

    // Parented to the application because installTranslator does not take ownership, and the
    // translator must live as long as it is installed.
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        // Without the French catalogue there is nothing to install, and Qt's own texts stay
        // untranslated.
        delete translator;
    }

    for (const char *font : {":/assets/fonts/text-regular.otf", ":/assets/fonts/text-bold.otf",
                             ":/assets/fonts/text-italic.otf", ":/assets/fonts/text-bold-italic.otf",
                             ":/assets/fonts/display-bold.otf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
    application.setStyle(QStringLiteral("Fusion"));
}

std::unique_ptr<QWidget> createLedgraRootWindow(const LedgraLaunchOptions &options) {
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("ledgraRootWindow"));
    window->setWindowTitle(QStringLiteral("Ledgra"));
    auto *layout = new QVBoxLayout(window.get());
    auto *logo = new QLabel(window.get());
    // The logo is fitted inside 76 by 76 without distortion: a 152 by 76 image would become 76 by
    // 38.
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/branding/ledgra.png"))
                        .scaled(76, 76, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    window->resize(options.initialSize);
    return window;
}

} // namespace ledgra

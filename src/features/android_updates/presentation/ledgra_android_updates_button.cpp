#include "features/android_updates/presentation/ledgra_android_updates_button.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_overlay.h"
#include "features/android_updates/presentation/ledgra_android_updates_page.h"

#include <QGuiApplication>
#include <QHBoxLayout>

namespace ledgra {

namespace {

// Whether a newer Android build than the installed one is offered. Nothing is
// installed on the desktop and nothing sets it, so it stays false here.
bool updateAvailable() {
    return false;
}

} // namespace

LedgraAndroidUpdatesButton::LedgraAndroidUpdatesButton(bool show, LedgraAndroidReleaseLoader loader,
                                                       LedgraUrlLauncher &launcher, QWidget *parent)
    : QWidget(parent), m_show(show), m_loader(std::move(loader)), m_launcher(launcher) {
    setObjectName(QStringLiteral("androidUpdatesButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new LedgraActionButton(QIcon(), QString(), LedgraActionStyle::text, this);
    m_button->setObjectName(QStringLiteral("androidUpdatesOpenButton"));
    layout->addWidget(m_button);
    m_button->setOnPressed([this] { openPage(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            check();
        }
    });
    render();
    check();
    if (!m_show) {
        QWidget::setVisible(false);
    }
}

LedgraAndroidUpdatesButton::~LedgraAndroidUpdatesButton() = default;

void LedgraAndroidUpdatesButton::setVisible(bool visible) {
    QWidget::setVisible(visible && m_show);
}

void LedgraAndroidUpdatesButton::render() {
    const bool available = updateAvailable();
    m_button->content()->setIcon(ledgraSystemUpdateIcon(available, palette().color(QPalette::Link)));
    m_button->setLabel(available ? QStringLiteral("Mise à jour Ledgra disponible")
                                : QStringLiteral("Téléchargements Android"));
}

void LedgraAndroidUpdatesButton::check(bool force) {
    // There is no installed Android build to compare on the desktop.
    Q_UNUSED(force);
    render();
}

void LedgraAndroidUpdatesButton::openPage() {
    if (m_page) {
        m_page->raise();
        return;
    }
    // Inside the program's window, over the screen that opened it, in that
    // screen's theme (the sign-in screen may be drawn in another one).
    auto *page = new LedgraAndroidUpdatesPage(m_loader, m_launcher, LedgraPageTitle::own);
    const LedgraTheme theme = LedgraTheme::isDark(palette()) ? LedgraTheme::dark() : LedgraTheme::light();
    theme.applyTo(page);
    page->setStyleSheet(theme.styleSheet());
    ledgraApplyPaletteToTree(page, theme.palette());
    page->setAttribute(Qt::WA_DeleteOnClose);
    connect(page, &LedgraAndroidUpdatesPage::closeRequested, page, &QWidget::close);
    connect(page, &QObject::destroyed, this, [this] { check(true); });
    m_page = page;
    LedgraOverlay::open(this, page, LedgraOverlay::Backdrop::none, LedgraOverlay::Placement::fill);
}

} // namespace ledgra

/*
 * Shows the releases from a given loader as a scrolling column of cards, with a refresh button, a
 * progress bar and an error line. The constructor builds the fixed widgets once; after that, state
 * reaches them through render(), which reads the member fields and rebuilds the cards. reload()
 * starts load(), which raises m_loading, redraws, waits for the loader and stores the result, and
 * a closing callback lowers the flag and redraws. A failed load changes only the error text, so
 * releases from an earlier load stay on screen.
 */
#include "features/android_updates/presentation/ledgra_android_updates_page.h"
#include "core/widgets/ledgra_labels.h"

#include "core/platform/ledgra_url_launcher.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_typography.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Shown for any failed load, since reload() ignores the message it is handed.
const QString kUnavailable = QStringLiteral("Versions indisponibles. Réessayez.");

// A flat card with the theme's radius and border. The active release's card is
// tinted: the theme has no primary container colour, so a tint of its seed.
class ReleaseCard final : public QFrame {
public:
    ReleaseCard(const LedgraThemeColors &colours, bool active) : m_colours(colours), m_active(active) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen is centred on its path, so the path is moved in by half a pixel. In a
        // card 200 wide it runs from 0.5 to 199.5 and the border fills whole pixels instead of
        // being cut off at the edge.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Lightness runs from 0 to 255, so a surface in the lower half counts as dark and gets the
        // stronger tint and border.
        const bool dark = m_colours.surface.lightness() < 128;
        QColor tint = m_colours.seed;
        tint.setAlphaF(dark ? 0.42f : 0.14f);
        QColor border = m_active ? m_colours.seed : m_colours.outline;
        if (m_active) {
            border.setAlphaF(dark ? 0.8f : 0.35f);
        }
        QPainterPath shape;
        shape.addRoundedRect(area, LedgraTheme::kCardRadius, LedgraTheme::kCardRadius);
        // The tint is translucent, so an opaque base has to be painted first, and the border comes
        // last to stay on top of both.
        painter.fillPath(shape, m_active ? m_colours.window : m_colours.surface);
        if (m_active) {
            painter.fillPath(shape, tint);
        }
        painter.setPen(QPen(border, 1.0));
        painter.drawPath(shape);
    }

private:
    // A copy, so the card keeps the colours it was built with until render() replaces it.
    LedgraThemeColors m_colours;
    bool m_active;
};

} // namespace

// 33,030,144 bytes give "31.5 Mo". QString::number does not follow the system language, so the
// decimal mark is a full stop everywhere.
QString ledgraReleaseSizeText(qint64 sizeBytes) {
    return QString::number(double(sizeBytes) / 1'048'576.0, 'f', 1) + QStringLiteral(" Mo");
}

// With build 42 installed, 43 reads as an available update, 42 as installed and 41 as a previous
// version.
QString ledgraReleaseStatusText(qint64 build, qint64 installedBuild) {
    if (build == installedBuild) {
        return QStringLiteral("Installée sur cet appareil");
    }
    return build > installedBuild ? QStringLiteral("Mise à jour disponible") : QStringLiteral("Version précédente");
}

// The launcher is kept by reference and must outlive the page. The first load starts from here, so
// a new page is already loading when the constructor returns.
LedgraAndroidUpdatesPage::LedgraAndroidUpdatesPage(LedgraAndroidReleaseLoader loader, LedgraUrlLauncher &launcher,
                                                   LedgraPageTitle title, QWidget *parent)
    : QWidget(parent), m_loader(std::move(loader)), m_launcher(launcher) {
    setObjectName(QStringLiteral("androidUpdatesPage"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    if (title == LedgraPageTitle::own) {
        auto *bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("androidUpdatesAppBar"));
        auto *barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(8, 8, 16, 8);
        // Icon only: the label gives the tooltip and the accessible name.
        auto *back = new LedgraActionButton(ledgraIcon(LedgraAppIcon::back), QStringLiteral("Retour"),
                                            LedgraActionStyle::text, bar);
        back->setObjectName(QStringLiteral("androidUpdatesBackButton"));
        back->setFixedWidth(LedgraActionButton::kMinimumExtent);
        // The page only asks to leave; whoever opened it connects this signal and does the
        // closing.
        back->setOnPressed([this] { emit closeRequested(); });
        auto *heading = m_title = ledgraPlainLabel(QStringLiteral("Téléchargements Ledgra"), bar,
                                                   {.objectName = QStringLiteral("androidUpdatesTitle"),
                                                    .font = LedgraTypography::font(LedgraTextRole::titleLarge),
                                                    .wrap = false});
        barLayout->addWidget(back);
        barLayout->addWidget(heading, 1);
        root->addWidget(bar);
    }

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("androidUpdatesScroll"));
    // Lets the content follow the width of the scroll area, so labels wrap and cards stretch with
    // the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("androidUpdatesContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    m_installed = ledgraPlainLabel({}, content, {.objectName = QStringLiteral("androidUpdatesInstalled")});
    column->addWidget(m_installed);
    column->addWidget(
        ledgraPlainLabel(QStringLiteral("Ledgra vérifie les nouvelles versions à l’ouverture. Vous choisissez "
                                        "quand télécharger et confirmer leur installation."),
                         content, {.objectName = QStringLiteral("androidUpdatesIntroduction")}));
    m_progress = new QProgressBar(content);
    m_progress->setObjectName(QStringLiteral("androidUpdatesProgress"));
    // An empty range turns the bar into a moving busy indicator, as a load reports no progress to
    // measure.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    column->addWidget(m_progress);
    m_errorLabel =
        ledgraPlainLabel({}, content, {.objectName = QStringLiteral("androidUpdatesError"), .role = LedgraRole::error});
    column->addWidget(m_errorLabel);

    m_refresh = new LedgraActionButton(ledgraIcon(LedgraAppIcon::refresh), QStringLiteral("Actualiser les versions"),
                                       LedgraActionStyle::outlined, content);
    m_refresh->setObjectName(QStringLiteral("androidUpdatesRefreshButton"));
    auto *refreshRow = new QHBoxLayout();
    refreshRow->addWidget(m_refresh);
    refreshRow->addStretch(1);
    column->addLayout(refreshRow);

    // The cards have a layout of their own so that render() can empty it without touching the
    // widgets above.
    m_cards = new QVBoxLayout();
    m_cards->setSpacing(12);
    m_cards->setContentsMargins(0, 4, 0, 0);
    column->addLayout(m_cards);
    column->addStretch(1);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    // In the shell the page frame shows the page's messages; alone, the page does.
    if (title == LedgraPageTitle::own) {
        LedgraMessageArea::install(this);
    }

    // Both calls use the widgets made above, so they must stay at the end.
    render();
    reload();
}

LedgraAndroidUpdatesPage::~LedgraAndroidUpdatesPage() = default;

void LedgraAndroidUpdatesPage::reload() {
    // One load at a time: a call during a running load is dropped, not queued. The test is needed
    // although render() takes the refresh handler away, because reload() is public.
    if (m_loading) {
        return;
    }
    // load() neither lowers m_loading nor redraws when it finishes. The last callback does both,
    // and it has to come after the failure callback for the new error text to be drawn.
    spawnGuarded(
        m_alive.token(), load(), [this](const QString &) { m_error = kUnavailable; },
        [this] {
            m_loading = false;
            render();
        });
}

QCoro::Task<void> LedgraAndroidUpdatesPage::load() {
    const ResumeToken alive = m_alive.token();
    // A QCoro task runs at once up to its first wait, so the flag is up before reload() returns
    // and a second call already sees it.
    m_loading = true;
    render();
    // There is no installed Android package on this platform.
    const qint64 installedBuild = 0;
    const QString installedVersion;
    // The page may be destroyed during this wait, so the token goes along and the result stays in
    // a local until the wait is over. If the loader throws, the lines below are skipped and the
    // earlier releases remain.
    QList<LedgraAndroidRelease> releases = co_await resumeIn(alive, m_loader());
    m_installedBuild = installedBuild;
    m_installedVersion = installedVersion;
    m_releases = std::move(releases);
    // Cleared only on success, so during a retry the earlier error stays visible beside the
    // progress bar.
    m_error.clear();
}

void LedgraAndroidUpdatesPage::render() {
    m_installed->setText(QStringLiteral("Version installée : ") +
                         (m_installedVersion.isEmpty()
                              ? QStringLiteral("non applicable sur cet appareil")
                              : m_installedVersion + QStringLiteral(" (") + QString::number(m_installedBuild) + u')'));
    m_progress->setVisible(m_loading);
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    // The handler is removed while a load runs and put back by the redraw that ends it.
    if (m_loading) {
        m_refresh->setOnPressed({});
    } else {
        m_refresh->setOnPressed([this] { reload(); });
    }

    // takeAt() hands over the layout item but does not delete its widget, so each is released
    // separately. deleteLater() waits for the event loop, so the old card is hidden at once to
    // keep it from showing along with the new ones.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *card = item->widget()) {
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    // Cards are rebuilt on each redraw, so a pointer to one must not be kept beyond the next
    // render().
    for (const LedgraAndroidRelease &release : m_releases) {
        m_cards->addWidget(releaseCard(release));
    }
}

QWidget *LedgraAndroidUpdatesPage::releaseCard(const LedgraAndroidRelease &release) {
    // Created without a parent; the card gets one when render() adds it to the cards layout, which
    // also settles who deletes it.
    auto *card = new ReleaseCard(themeColours(), release.isActive());
    card->setObjectName(QStringLiteral("androidReleaseCard"));
    card->setProperty("build", release.build());
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);
    if (release.isActive()) {
        auto *badge = ledgraPlainLabel(QStringLiteral("Dernière version active"), card,
                                       {.objectName = QStringLiteral("androidReleaseActive")});
        QFont bold = badge->font();
        bold.setBold(true);
        badge->setFont(bold);
        layout->addWidget(badge);
    }
    auto *title =
        ledgraPlainLabel(release.version() + QStringLiteral(" (") + QString::number(release.build()) + u')', card,
                         {.objectName = QStringLiteral("androidReleaseTitle"),
                          .font = LedgraTypography::font(LedgraTextRole::titleMedium)});
    layout->addWidget(title);
    layout->addWidget(ledgraPlainLabel(ledgraReleaseStatusText(release.build(), m_installedBuild), card,
                                       {.objectName = QStringLiteral("androidReleaseStatus")}));
    layout->addWidget(ledgraPlainLabel(ledgraReleaseSizeText(release.sizeBytes()), card,
                                       {.objectName = QStringLiteral("androidReleaseSize")}));

    auto *open = new LedgraActionButton(ledgraIcon(LedgraAppIcon::openLink), QStringLiteral("Ouvrir le lien"),
                                        LedgraActionStyle::text, card);
    open->setObjectName(QStringLiteral("androidReleaseOpenLink"));
    auto *copy = new LedgraActionButton(ledgraIcon(LedgraAppIcon::copy), QStringLiteral("Copier le lien"),
                                        LedgraActionStyle::text, card);
    copy->setObjectName(QStringLiteral("androidReleaseCopyLink"));
    // The handlers keep their own copy of the address, because the release is a reference into
    // m_releases, which the next load replaces.
    const QUrl address = release.downloadUrl();
    open->setOnPressed([this, address] { m_launcher.openExternal(address); });
    copy->setOnPressed([this, address] {
        QGuiApplication::clipboard()->setText(address.toString(QUrl::FullyEncoded));
        ledgraShowMessage(this, QStringLiteral("Lien copié"));
    });
    auto *actions = new LedgraActionBar(card, 8);
    actions->addWidget(open);
    actions->addWidget(copy);
    layout->addWidget(actions);
    // Must follow the creation of all child widgets so that it reaches them, and must come before
    // the transparent palette below, which it would otherwise overwrite.
    ledgraApplyPaletteToTree(card, palette());
    // The bar scrolls inside the card; it shows the card's own background.
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    ledgraApplyPaletteToTree(actions, clear);
    return card;
}

const LedgraThemeColors &LedgraAndroidUpdatesPage::themeColours() const {
    // Both colour sets are built on first use and live until the program ends, so the returned
    // reference stays valid. The choice follows the page's own palette, which may differ from the
    // application's when the page was opened over a screen with another theme.
    static const LedgraThemeColors light = LedgraTheme::light().colors();
    static const LedgraThemeColors dark = LedgraTheme::dark().colors();
    return LedgraTheme::isDark(palette()) ? dark : light;
}

} // namespace ledgra

/*
 * Builds the header once, as a toolbar above a second row, then adapts it by showing, hiding and
 * moving the same widgets. The constructor creates the widgets first and ends by calling
 * applyLayout, setActionsEnabled and updateTitle, which use them without null checks except for
 * the logout button. User choices leave through the callbacks in m_actions, either from a toolbar
 * button or from an overflow entry that goes through chooseFromMenu. m_layout decides height and
 * painting, while m_actionsEnabled is shared by the menu entries and the checks made when one is
 * chosen.
 */
#include "features/shell/presentation/ledgra_app_bar.h"

#include "features/shell/presentation/ledgra_theme_cycle_button.h"
#include "features/shell/presentation/ledgra_zoom_menu.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/shell/presentation/ledgra_brand.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "features/shell/presentation/ledgra_workspace_picker.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Two fixed letters: the header does not know who is signed in.
const QString kAvatarInitials = QStringLiteral("LG");

} // namespace

// The section controller is kept by reference and must outlive the bar. The callbacks are moved
// into m_actions before the body runs, so the logout tests here and in buildMenu read the member,
// not the emptied parameter.
LedgraAppBar::LedgraAppBar(LedgraDestination destination, InvoiceSectionController &sections,
                           LedgraWorkspaceController &workspaces, LedgraThemePreference themePreference,
                           Actions actions, QWidget *parent)
    : QWidget(parent), m_destination(destination), m_sections(sections), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("ledgra-app-bar"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("ledgra-app-bar-toolbar"));
    m_toolbar->setFixedHeight(kToolbarHeight);
    m_toolbarLayout = new QHBoxLayout(m_toolbar);
    m_toolbarLayout->setContentsMargins(12, 0, 16, 0);
    m_toolbarLayout->setSpacing(6);
    outer->addWidget(m_toolbar);

    // The toggle and the drawer button share the left end and the same icon. applyLayout shows the
    // toggle on wide layouts and the drawer button on the others, so exactly one of them is
    // visible.
    m_railToggle = iconButton(QStringLiteral("ledgra-rail-toggle"), QStringLiteral("menu"),
                              QStringLiteral("Replier la barre latérale"), &Actions::toggleRail);
    m_drawerButton = iconButton(QStringLiteral("ledgra-drawer-button"), QStringLiteral("menu"),
                                QStringLiteral("Ouvrir le menu de navigation"), &Actions::openDrawer);
    m_toolbarLayout->addWidget(m_railToggle);
    m_toolbarLayout->addWidget(m_drawerButton);
    m_toolbarLayout->addSpacing(6);

    m_brand = new LedgraBrand(true, m_toolbar);
    m_toolbarLayout->addWidget(m_brand);
    m_toolbarLayout->addSpacing(14);

    m_title = new LedgraElidedLabel(QString(), m_toolbar);
    m_title->setObjectName(QStringLiteral("ledgra-app-bar-title"));
    // Ignored makes the layout disregard the width the title asks for, so a long title can't push
    // the controls apart. The stretch of 1 below then hands it the space the other items leave.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_toolbarLayout->addWidget(m_title, 1);

    m_zoom = new LedgraZoomMenu(m_toolbar);
    m_toolbarLayout->addWidget(m_zoom);

    // This nested layout holds the picker's place between the zoom menu and the refresh button.
    // When the picker comes back from the second row, addWidget on the slot puts it here again;
    // adding it to the toolbar layout itself would append it after the overflow button.
    m_pickerSlot = new QHBoxLayout();
    m_pickerSlot->setContentsMargins(0, 0, 0, 0);
    m_toolbarLayout->addLayout(m_pickerSlot);
    m_picker = new LedgraWorkspacePicker(workspaces, m_toolbar);
    m_pickerSlot->addWidget(m_picker);

    // No callback is attached here. The setActionsEnabled call at the end of the constructor
    // installs it, and later calls swap it in and out.
    m_refresh = new LedgraActionButton(ledgraIcon(LedgraAppIcon::refresh), QStringLiteral("Actualiser"),
                                       LedgraActionStyle::text, m_toolbar);
    m_refresh->setObjectName(QStringLiteral("ledgra-header-refresh"));
    m_toolbarLayout->addWidget(m_refresh);

    // Callbacks are optional. Calling an empty std::function throws std::bad_function_call, so
    // each one is tested before use.
    m_theme = new LedgraThemeCycleButton(themePreference, [this](LedgraThemePreference preference) {
        if (m_actions.selectTheme) {
            m_actions.selectTheme(preference);
        }
    }, m_toolbar);
    m_toolbarLayout->addWidget(m_theme);

    m_cache = iconButton(QStringLiteral("ledgra-header-cache"), QStringLiteral("cleaning_services"),
                         QStringLiteral("Vider le cache Ledgra et recharger"), &Actions::clearCache);
    m_toolbarLayout->addWidget(m_cache);

    m_avatar = new QLabel(kAvatarInitials, m_toolbar);
    m_avatar->setObjectName(QStringLiteral("ledgra-header-avatar"));
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setFixedSize(36, 36);
    QFont bold = m_avatar->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    m_avatar->setFont(bold);
    ledgraSetRole(m_avatar, LedgraRole::avatar);
    m_toolbarLayout->addSpacing(4);
    m_toolbarLayout->addWidget(m_avatar);

    // Without a logout callback the button is never created and m_logout keeps its null
    // initializer. applyLayout checks for that, and callers of logoutButton() have to as well.
    if (m_actions.logout) {
        m_logout = iconButton(QStringLiteral("ledgra-header-logout"), QStringLiteral("logout"),
                              QStringLiteral("Déconnexion locale"), &Actions::logout);
        m_toolbarLayout->addWidget(m_logout);
    }

    // No action is passed because pressing this button opens its menu: InstantPopup shows the menu
    // at once, without a clicked action.
    m_overflow = iconButton(QStringLiteral("ledgra-header-overflow"), QStringLiteral("more_vert"),
                            QStringLiteral("Autres actions Ledgra"));
    m_menu = new QMenu(m_overflow);
    m_menu->setObjectName(QStringLiteral("ledgra-header-overflow-menu"));
    // Must run before setActionsEnabled, which walks the entries created here.
    buildMenu();
    m_overflow->setMenu(m_menu);
    m_overflow->setPopupMode(QToolButton::InstantPopup);
    ledgraSetRole(m_overflow, LedgraRole::menuButton);
    m_toolbarLayout->addWidget(m_overflow);

    m_compactRow = new QWidget(this);
    m_compactRow->setObjectName(QStringLiteral("ledgra-app-bar-picker-row"));
    m_compactRow->setFixedHeight(kCompactRowHeight);
    m_compactRowLayout = new QHBoxLayout(m_compactRow);
    m_compactRowLayout->setContentsMargins(12, 0, 12, 4);
    // The trailing stretch keeps the picker at the left, since applyLayout inserts it at index 0,
    // ahead of the stretch.
    m_compactRowLayout->addStretch(1);
    outer->addWidget(m_compactRow);

    connect(&m_sections, &InvoiceSectionController::changed, this, &LedgraAppBar::updateTitle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Gives m_layout a first value, for a width of 1280 with the rail expanded, until a caller
    // applies another layout. It has to come after every widget above exists, because it touches
    // nearly all of them.
    applyLayout(LedgraScaffoldLayout::forWidth(1280), false);
    setActionsEnabled(true);
    updateTitle();
}

// The action is a pointer to a member of Actions, not a function. The click handler looks it up in
// m_actions at the time of the click, so an empty callback makes the click do nothing. The button
// carries no text, which is why the tooltip also serves as its accessible name.
QToolButton *LedgraAppBar::iconButton(const QString &objectName, const QString &icon, const QString &tooltip,
                                      std::function<void()> Actions::*action) {
    auto *button = new QToolButton(m_toolbar);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(ledgraIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    if (action != nullptr) {
        connect(button, &QToolButton::clicked, this, [this, action] {
            if (m_actions.*action) {
                (m_actions.*action)();
            }
        });
    }
    return button;
}

// Each entry's key is stored as its data, where setActionsEnabled finds it, and captured by the
// handler that passes it to chooseFromMenu. A new entry therefore needs a matching branch there.
// Clearing first keeps a repeated call from duplicating entries.
void LedgraAppBar::buildMenu() {
    m_menu->clear();
    const auto entry = [this](const QString &value, const QString &icon, const QString &label) {
        QAction *action = m_menu->addAction(ledgraIcon(icon), label);
        action->setObjectName(QStringLiteral("ledgra-header-menu-") + value);
        action->setData(value);
        connect(action, &QAction::triggered, this, [this, value] { chooseFromMenu(value); });
        return action;
    };
    entry(QStringLiteral("theme-light"), QStringLiteral("light_mode"), QStringLiteral("Thème clair"));
    entry(QStringLiteral("theme-dark"), QStringLiteral("dark_mode"), QStringLiteral("Thème foncé"));
    // The two entries that depend on the enabled state start from the current flag, so rebuilding
    // the menu would not re-enable them during an operation.
    entry(QStringLiteral("refresh"), QStringLiteral("refresh"), QStringLiteral("Actualiser"))
        ->setEnabled(m_actionsEnabled);
    entry(QStringLiteral("cache"), QStringLiteral("cleaning_services"), QStringLiteral("Vider le cache et recharger"))
        ->setEnabled(m_actionsEnabled);
    if (m_actions.logout) {
        entry(QStringLiteral("logout"), QStringLiteral("logout"), QStringLiteral("Déconnexion locale"));
    }
}

// Runs the choice behind a menu key; an unknown key does nothing. A theme choice also updates the
// toolbar button, which is hidden at that point but must agree when the layout widens. For
// example, "theme-dark" sets the button to dark and then calls selectTheme with dark.
void LedgraAppBar::chooseFromMenu(const QString &value) {
    if (value == QLatin1String("theme-light") || value == QLatin1String("theme-dark")) {
        const LedgraThemePreference preference =
            value == QLatin1String("theme-light") ? LedgraThemePreference::light : LedgraThemePreference::dark;
        m_theme->setPreference(preference);
        if (m_actions.selectTheme) {
            m_actions.selectTheme(preference);
        }
    } else if (value == QLatin1String("refresh")) {
        // The flag is tested here as well as on the entry itself, so a trigger that arrives while
        // actions are disabled has no effect.
        if (m_actionsEnabled && m_actions.refresh) {
            m_actions.refresh();
        }
    } else if (value == QLatin1String("cache")) {
        if (m_actionsEnabled && m_actions.clearCache) {
            m_actions.clearCache();
        }
    } else if (value == QLatin1String("logout") && m_actions.logout) {
        m_actions.logout();
    }
}

// Sets each state outright instead of toggling it, so applying the same layout twice gives the
// same result. m_layout is stored first because reportedHeight and paintEvent read it.
void LedgraAppBar::applyLayout(const LedgraScaffoldLayout &layout, bool railCollapsed) {
    m_layout = layout;
    m_railToggle->setVisible(layout.wide);
    m_railToggle->setIcon(ledgraIcon(railCollapsed ? QStringLiteral("menu_open") : QStringLiteral("menu")));
    const QString toggleTip =
        railCollapsed ? QStringLiteral("Déplier la barre latérale") : QStringLiteral("Replier la barre latérale");
    m_railToggle->setToolTip(toggleTip);
    m_railToggle->setAccessibleName(toggleTip);
    m_drawerButton->setVisible(!layout.wide);
    m_brand->setVisible(layout.wide);
    m_brand->setCompact(layout.compactBrand);

    // The large title face: the text face's cedilla is a thin stroke apart from its letter at this size.
    QFont titleFont = LedgraTypography::font(LedgraTextRole::titleLarge);
    titleFont.setBold(true);
    titleFont.setPixelSize(layout.compact ? 18 : 22);
    m_title->setFont(titleFont);

    // The picker sits in the toolbar, or alone on the second row when compact.
    if (layout.compact) {
        // Removing a widget that a layout does not hold does nothing, so this branch also works
        // when the picker is already on the second row.
        m_pickerSlot->removeWidget(m_picker);
        m_compactRowLayout->insertWidget(0, m_picker);
    } else {
        m_compactRowLayout->removeWidget(m_picker);
        m_pickerSlot->addWidget(m_picker);
    }
    // Moving the picker to the other row changes its parent, and QWidget::setParent hides a
    // widget, so it is shown again explicitly.
    m_picker->setVisible(true);
    m_compactRow->setVisible(layout.compact);
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // zoom menu is not in the list and stays in the toolbar on compact layouts too.
    for (QWidget *action : {static_cast<QWidget *>(m_refresh), static_cast<QWidget *>(m_theme),
                            static_cast<QWidget *>(m_cache), static_cast<QWidget *>(m_avatar)}) {
        action->setVisible(!layout.compact);
    }
    if (m_logout != nullptr) {
        m_logout->setVisible(!layout.compact);
    }
    m_overflow->setVisible(layout.compact);
    // The height follows the layout stored above. The repaint is requested because the bottom line
    // is drawn on non-compact layouts only.
    setFixedHeight(reportedHeight());
    update();
}

// Keeps the toolbar controls and the menu entries in the same state. The refresh button is
// switched by giving it a callback or an empty one, whereas the picker and the cache button use
// setEnabled. Theme, zoom and logout remain usable.
void LedgraAppBar::setActionsEnabled(bool enabled) {
    m_actionsEnabled = enabled;
    m_picker->setEnabled(enabled);
    m_cache->setEnabled(enabled);
    m_refresh->setOnPressed(enabled ? std::function<void()>([this] {
        if (m_actions.refresh) {
            m_actions.refresh();
        }
    })
                                    : std::function<void()>());
    // Entries are matched by the key stored in their data, so their order and their French labels
    // can change without affecting this loop.
    for (QAction *action : m_menu->actions()) {
        const QString value = action->data().toString();
        if (value == QLatin1String("refresh") || value == QLatin1String("cache")) {
            action->setEnabled(enabled);
        }
    }
}

void LedgraAppBar::setThemePreference(LedgraThemePreference preference) {
    m_theme->setPreference(preference);
}

int LedgraAppBar::reportedHeight() const {
    return m_layout.compact ? kToolbarHeight + kCompactRowHeight : kToolbarHeight;
}

// On the invoices destination the section names the page, except for history, which falls back to
// the destination's own label. Other destinations ignore the section, so a section change there
// leaves the title as it was.
QString LedgraAppBar::titleText() const {
    if (m_destination == LedgraDestination::invoices && m_sections.section() != InvoiceSection::history) {
        return invoiceSectionLabel(m_sections.section());
    }
    return ledgraDestinationLabel(m_destination);
}

void LedgraAppBar::updateTitle() {
    m_title->setText(titleText());
}

void LedgraAppBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (!m_layout.compact) {
        // A one-pixel separator on the last row: at a height of 72 it covers y = 71.
        painter.fillRect(QRect(0, height() - 1, width(), 1), palette().color(QPalette::Mid));
    }
}

} // namespace ledgra

#pragma once

#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "core/theme/ledgra_theme_controller.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "navigation/ledgra_destination.h"
#include "features/shell/domain/ledgra_scaffold_layout.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace ledgra {

class LedgraActionButton;
class LedgraBrand;
class LedgraElidedLabel;
class LedgraThemeCycleButton;
class LedgraWorkspacePicker;
class LedgraZoomMenu;

// The shell's header: the rail toggle or drawer button, the brand on wide
// layouts, the page title, then the zoom menu, the workspace picker and the
// header actions. Compact, the picker moves to a second row and the actions
// into the overflow menu.
class LedgraAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolbarHeight = 72;
    static constexpr int kCompactRowHeight = 44;

    struct Actions {
        std::function<void()> toggleRail;
        std::function<void()> openDrawer;
        std::function<void()> refresh;
        std::function<void()> clearCache;
        std::function<void(LedgraThemePreference)> selectTheme;
        std::function<void()> logout; // none: no logout control at all
    };

    LedgraAppBar(LedgraDestination destination, InvoiceSectionController &sections,
                 LedgraWorkspaceController &workspaces, LedgraThemePreference themePreference, Actions actions,
                 QWidget *parent = nullptr);

    void applyLayout(const LedgraScaffoldLayout &layout, bool railCollapsed);
    // False while an invoice operation is under way: refresh, the picker and
    // the cache action are disabled.
    void setActionsEnabled(bool enabled);
    void setThemePreference(LedgraThemePreference preference);

    // 116 when compact (the toolbar and the picker row), 72 otherwise.
    int reportedHeight() const;
    bool isCompact() const noexcept { return m_layout.compact; }
    QString titleText() const;

    LedgraWorkspacePicker *picker() const noexcept { return m_picker; }
    QToolButton *railToggle() const noexcept { return m_railToggle; }
    QToolButton *drawerButton() const noexcept { return m_drawerButton; }
    LedgraBrand *brand() const noexcept { return m_brand; }
    LedgraElidedLabel *title() const noexcept { return m_title; }
    LedgraActionButton *refreshButton() const noexcept { return m_refresh; }
    QToolButton *cacheButton() const noexcept { return m_cache; }
    QToolButton *logoutButton() const noexcept { return m_logout; }
    QToolButton *overflowButton() const noexcept { return m_overflow; }
    QMenu *overflowMenu() const noexcept { return m_menu; }
    LedgraZoomMenu *zoomMenu() const noexcept { return m_zoom; }
    LedgraThemeCycleButton *themeButton() const noexcept { return m_theme; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateTitle();
    void buildMenu();
    void chooseFromMenu(const QString &value);
    // An icon button of the toolbar; a press runs the given action when it is set.
    QToolButton *iconButton(const QString &objectName, const QString &icon, const QString &tooltip,
                            std::function<void()> Actions::*action = nullptr);

    LedgraDestination m_destination;
    InvoiceSectionController &m_sections;
    Actions m_actions;
    LedgraScaffoldLayout m_layout;
    bool m_actionsEnabled = true;

    QWidget *m_toolbar;
    QHBoxLayout *m_toolbarLayout;
    QHBoxLayout *m_pickerSlot;
    QWidget *m_compactRow;
    QHBoxLayout *m_compactRowLayout;
    QToolButton *m_railToggle;
    QToolButton *m_drawerButton;
    LedgraBrand *m_brand;
    LedgraElidedLabel *m_title;
    LedgraZoomMenu *m_zoom;
    LedgraWorkspacePicker *m_picker;
    LedgraActionButton *m_refresh;
    LedgraThemeCycleButton *m_theme;
    QToolButton *m_cache;
    QLabel *m_avatar;
    QToolButton *m_logout = nullptr;
    QToolButton *m_overflow;
    QMenu *m_menu;
};

} // namespace ledgra

#pragma once

#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "core/theme/ledgra_theme_controller.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "navigation/ledgra_destination.h"
#include "features/shell/domain/ledgra_scaffold_layout.h"
#include "features/shell/presentation/ledgra_navigation_list.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;

namespace ledgra {

class LedgraAppBar;
class LedgraDisplaySettings;
class LedgraDrawer;
class LedgraMessageArea;
class LedgraRail;

// What the shell hands the frame of one route.
struct LedgraScaffoldActions {
    // Route changes arrive after the click that asked for them has returned, so
    // the owner may replace the whole frame in them.
    std::function<void(LedgraDestination)> selectDestination;
    std::function<void(InvoiceSection)> selectSection;
    std::function<void()> logout; // none: no logout control
    LedgraThemePreference themePreference = LedgraThemePreference::system;
    std::function<void(LedgraThemePreference)> selectTheme;
    // Runs before the workspace refresh that every cache clearing ends with.
    std::function<void()> clearCache;
};

// The frame of every shell page: the interface zoom around everything, the
// header, and the destinations as a rail beside the page on wide layouts or
// as a drawer otherwise. Breakpoints read the width the zoom lays the frame
// out in. While the section controller is busy, navigation, refresh, cache
// clearing and the workspace picker are disabled, and choices still arriving
// are dropped. The page frame hosts the page's message area.
class LedgraResponsiveScaffold : public QWidget {
    Q_OBJECT
public:
    LedgraResponsiveScaffold(LedgraDestination destination, InvoiceSectionController &sections,
                             LedgraWorkspaceController &workspaces, QWidget *page, LedgraScaffoldActions actions,
                             QWidget *parent = nullptr);
    ~LedgraResponsiveScaffold() override;

    LedgraDestination destination() const noexcept { return m_destination; }
    const LedgraScaffoldLayout &currentLayout() const noexcept { return m_layout; }
    // The width the breakpoints were measured on.
    int layoutWidth() const noexcept { return m_layoutWidth; }
    bool isRailCollapsed() const noexcept { return m_railCollapsed; }
    void setRailCollapsed(bool collapsed);

    LedgraDisplaySettings *displaySettings() const noexcept { return m_display; }
    LedgraAppBar *appBar() const noexcept { return m_appBar; }
    LedgraRail *rail() const noexcept { return m_rail; }
    LedgraDrawer *drawer() const noexcept { return m_drawer; }
    QWidget *page() const noexcept { return m_page; }
    // The message area of the page frame, which the page finds through its parents.
    LedgraMessageArea *messageArea() const noexcept { return m_messages; }

    void setThemePreference(LedgraThemePreference preference);

private:
    class Frame;
    void relayout(int width);
    void refreshBusy();
    // Runs the choice once the click has returned, unless busy then or now.
    void whenNotBusy(std::function<void()> choice);
    void chooseDestination(LedgraDestination destination);
    void chooseSection(InvoiceSection section);
    void refreshNavigation();

    LedgraDestination m_destination;
    InvoiceSectionController &m_sections;
    LedgraWorkspaceController &m_workspaces;
    LedgraScaffoldActions m_actions;
    std::shared_ptr<LedgraInvoiceGroupState> m_group;
    LedgraScaffoldLayout m_layout;
    int m_layoutWidth = -1;
    bool m_railCollapsed = false;

    LedgraDisplaySettings *m_display;
    Frame *m_frame;
    LedgraAppBar *m_appBar;
    LedgraRail *m_rail;
    LedgraDrawer *m_drawer;
    QPointer<QWidget> m_page;
    LedgraMessageArea *m_messages = nullptr;
};

} // namespace ledgra

/*
 * Assembles the frame of a route and connects its parts. Width changes go from the inner frame to
 * relayout(), which switches between rail and drawer and informs the app bar. Clicks in either
 * navigation list go through whenNotBusy() to the owner's callbacks, while a group toggle
 * refreshes both lists at once. The section controller's busy state gates the header actions and
 * the route choices.
 */
#include "features/shell/presentation/ledgra_responsive_scaffold.h"

#include "features/shell/presentation/ledgra_display_settings.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_page_heading.h"
#include "features/shell/presentation/ledgra_app_bar.h"
#include "features/shell/presentation/ledgra_drawer.h"
#include "features/shell/presentation/ledgra_rail.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

// Everything inside the zoom: it is laid out in the zoomed width, so its own
// width is what the breakpoints read.
class LedgraResponsiveScaffold::Frame final : public QWidget {
public:
    explicit Frame(LedgraResponsiveScaffold &owner) : m_owner(owner) {
        setObjectName(QStringLiteral("ledgra-scaffold-frame"));
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        // relayout() uses the rail, the drawer and the app bar, so all three must exist before the
        // frame can receive a resize.
        m_owner.relayout(event->size().width());
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }

private:
    LedgraResponsiveScaffold &m_owner;
};

LedgraResponsiveScaffold::LedgraResponsiveScaffold(LedgraDestination destination, InvoiceSectionController &sections,
                                                   LedgraWorkspaceController &workspaces, QWidget *page,
                                                   LedgraScaffoldActions actions, QWidget *parent)
    : QWidget(parent), m_destination(destination), m_sections(sections), m_workspaces(workspaces),
      m_actions(std::move(actions)), m_group(std::make_shared<LedgraInvoiceGroupState>()), m_page(page) {
    setObjectName(QStringLiteral("ledgra-scaffold"));

    m_frame = new Frame(*this);
    // One set of callbacks serves both the rail and the drawer, so a choice behaves the same in
    // either.
    LedgraNavigationList::Actions navigation;
    navigation.selectDestination = [this](LedgraDestination chosen) { chooseDestination(chosen); };
    navigation.selectSection = [this](InvoiceSection chosen) { chooseSection(chosen); };
    navigation.groupToggled = [this] { refreshNavigation(); };

    LedgraAppBar::Actions header;
    header.toggleRail = [this] { setRailCollapsed(!m_railCollapsed); };
    header.openDrawer = [this] {
        // Together with the closing in relayout() this keeps the drawer shut on wide layouts,
        // where the rail is shown. m_drawer is read when the action runs, so it may be created
        // after the app bar.
        if (!m_layout.wide) {
            m_drawer->openDrawer();
        }
    };
    header.refresh = [this] {
        if (!m_sections.isBusy()) {
            m_workspaces.refresh();
        }
    };
    header.clearCache = [this] {
        if (m_sections.isBusy()) {
            return;
        }
        // The workspace refresh below follows even when the owner gave no callback.
        if (m_actions.clearCache) {
            m_actions.clearCache();
        }
        m_workspaces.refresh();
    };
    header.selectTheme = m_actions.selectTheme;
    header.logout = m_actions.logout;

    auto *column = new QVBoxLayout(m_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Reads m_actions because the actions parameter has already been moved from.
    m_appBar = new LedgraAppBar(destination, sections, workspaces, m_actions.themePreference, header, m_frame);
    column->addWidget(m_appBar);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rail = new LedgraRail(destination, sections, m_group, navigation, m_frame);
    row->addWidget(m_rail);
    // The page sits under the marker that tells it the header shows its title.
    auto *pageHost = new QWidget(m_frame);
    pageHost->setObjectName(QStringLiteral("ledgra-page-host"));
    LedgraHeaderOwnsTitle::mark(pageHost);
    auto *hostLayout = new QVBoxLayout(pageHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // A null page is allowed and leaves the host empty.
    if (m_page) {
        m_page->setParent(pageHost);
        hostLayout->addWidget(m_page);
    }
    // Every page's short messages appear at the bottom of its frame.
    m_messages = LedgraMessageArea::install(pageHost);
    // The page takes all the width that the fixed-width rail leaves.
    row->addWidget(pageHost, 1);
    column->addLayout(row, 1);
    // Shares m_group with the rail, so both show the group open or closed alike. It is a child of
    // the frame but has no place in its layouts.
    m_drawer = new LedgraDrawer(destination, sections, m_group, navigation, m_frame);

    m_display = new LedgraDisplaySettings(m_frame, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_display);

    connect(&m_sections, &InvoiceSectionController::changed, this, &LedgraResponsiveScaffold::refreshBusy);
    refreshBusy();
    // Sets the first layout explicitly, since no resize event need have arrived yet.
    relayout(m_frame->width());
}

LedgraResponsiveScaffold::~LedgraResponsiveScaffold() = default;

// Stores the layout before passing it on, because setRailCollapsed() later reuses m_layout without
// a new width.
void LedgraResponsiveScaffold::relayout(int width) {
    const LedgraScaffoldLayout layout = LedgraScaffoldLayout::forWidth(width);
    m_layoutWidth = width;
    m_layout = layout;
    m_rail->setVisible(layout.wide);
    if (layout.wide && m_drawer->isOpen()) {
        m_drawer->closeDrawer();
    }
    m_appBar->applyLayout(layout, m_railCollapsed);
}

void LedgraResponsiveScaffold::setRailCollapsed(bool collapsed) {
    if (collapsed == m_railCollapsed) {
        return;
    }
    m_railCollapsed = collapsed;
    // Rebuilds the rail's list even while the rail is hidden, so it is right when the layout turns
    // wide again.
    m_rail->setCollapsed(collapsed);
    refreshBusy();
    m_appBar->applyLayout(m_layout, m_railCollapsed);
}

void LedgraResponsiveScaffold::setThemePreference(LedgraThemePreference preference) {
    m_appBar->setThemePreference(preference);
}

void LedgraResponsiveScaffold::refreshBusy() {
    m_appBar->setActionsEnabled(!m_sections.isBusy());
}

void LedgraResponsiveScaffold::refreshNavigation() {
    // Fetched on each call, because the rail replaces its list when it collapses or opens.
    m_rail->list()->refresh();
    m_drawer->list()->refresh();
}

// Busy is tested twice: now, to drop a choice made during work, and again when the timer fires,
// since work may have begun in between. With this as the timer's context, a choice still waiting
// is dropped if the scaffold is destroyed first.
void LedgraResponsiveScaffold::whenNotBusy(std::function<void()> choice) {
    if (m_sections.isBusy()) {
        return;
    }
    // Queued: the owner may replace the route, and with it this frame.
    QTimer::singleShot(0, this, [this, choice = std::move(choice)] {
        if (!m_sections.isBusy()) {
            choice();
        }
    });
}

void LedgraResponsiveScaffold::chooseDestination(LedgraDestination destination) {
    whenNotBusy([this, destination] {
        if (m_actions.selectDestination) {
            m_actions.selectDestination(destination);
        }
    });
}

void LedgraResponsiveScaffold::chooseSection(InvoiceSection section) {
    whenNotBusy([this, section] {
        if (m_actions.selectSection) {
            m_actions.selectSection(section);
        }
    });
}

} // namespace ledgra

/*
 * Declares the rail, which keeps everything needed to build its navigation list again whenever the
 * collapsed state changes.
 */
#pragma once

#include "features/shell/presentation/ledgra_navigation_list.h"

#include <QWidget>

class QScrollArea;

namespace ledgra {

// The side rail of wide layouts: 72 wide with icons when collapsed, 228 with
// labels otherwise, on the surface colour.
class LedgraRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedWidth = 72;
    static constexpr int kOpenWidth = 228;

    LedgraRail(LedgraDestination current, InvoiceSectionController &sections,
               std::shared_ptr<LedgraInvoiceGroupState> groupState, LedgraNavigationList::Actions actions,
               QWidget *parent = nullptr);

    bool isCollapsed() const noexcept { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // The list is replaced when the collapsed state changes, so ask again rather than keep this
    // pointer.
    LedgraNavigationList *list() const noexcept { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();

    LedgraDestination m_current;
    InvoiceSectionController &m_sections;
    // Outlives each list, so the user's toggle survives a rebuild.
    std::shared_ptr<LedgraInvoiceGroupState> m_group;
    LedgraNavigationList::Actions m_actions;
    bool m_collapsed = false;
    QScrollArea *m_scroll;
    LedgraNavigationList *m_list = nullptr;
};

} // namespace ledgra

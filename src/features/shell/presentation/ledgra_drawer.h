#pragma once

#include "features/shell/presentation/ledgra_navigation_list.h"

#include <QWidget>

namespace ledgra {

class LedgraBrand;

// The navigation of narrow layouts: a panel over the frame with the full brand
// and the open navigation list. A choice first closes the drawer, then goes on.
class LedgraDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 304;

    LedgraDrawer(LedgraDestination current, InvoiceSectionController &sections,
                 std::shared_ptr<LedgraInvoiceGroupState> groupState, LedgraNavigationList::Actions actions,
                 QWidget *parent);

    bool isOpen() const { return isVisible(); }
    void openDrawer();
    void closeDrawer();
    LedgraNavigationList *list() const noexcept { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();
    QRect panelRect() const;

    QWidget *m_panel;
    LedgraNavigationList *m_list;
};

} // namespace ledgra

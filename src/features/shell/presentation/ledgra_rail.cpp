/*
 * Hosts the navigation list in a vertical scroll area and paints the surface and the dividing line
 * behind it. A change between collapsed and open replaces the whole list, since a list's mode is
 * fixed when it is built; the group state and the callbacks are kept here and handed to each new
 * list.
 */
#include "features/shell/presentation/ledgra_rail.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

LedgraRail::LedgraRail(LedgraDestination current, InvoiceSectionController &sections,
                       std::shared_ptr<LedgraInvoiceGroupState> groupState, LedgraNavigationList::Actions actions,
                       QWidget *parent)
    : QWidget(parent), m_current(current), m_sections(sections), m_group(std::move(groupState)),
      m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("ledgra-rail"));
    auto *layout = new QVBoxLayout(this);
    // The free pixel on the right is where paintEvent() draws the line; the scroll area would
    // otherwise cover it.
    layout->setContentsMargins(0, 0, 1, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    // Needs the scroll area, so it comes last.
    build();
}

void LedgraRail::setCollapsed(bool collapsed) {
    if (collapsed == m_collapsed) {
        return;
    }
    m_collapsed = collapsed;
    build();
}

void LedgraRail::build() {
    setFixedWidth(m_collapsed ? kCollapsedWidth : kOpenWidth);
    m_list = new LedgraNavigationList(
        m_collapsed ? LedgraNavigationList::Mode::collapsed : LedgraNavigationList::Mode::open, m_current, m_sections,
        m_group, m_actions);
    // Null on the first build, where delete does nothing. Later this destroys the old list and its
    // entries, so a rebuild must not be started from a click handler of one of them.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(m_list);
    // setWidget turns filling on; the rail paints the surface itself.
    m_list->setAutoFillBackground(false);
}

void LedgraRail::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.fillRect(QRect(width() - 1, 0, 1, height()), palette().color(QPalette::Mid));
}

} // namespace ledgra

/*
 * Covers the parent with a dimmed layer and a navigation panel at its left edge. A choice in the
 * list, Escape or a press outside the panel hides it. panelRect supplies the panel's bounds to
 * layout, painting and hit testing, so the three agree.
 */
#include "features/shell/presentation/ledgra_drawer.h"

#include "features/shell/presentation/ledgra_brand.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

// The parent must not be null: the event filter is installed on it.
LedgraDrawer::LedgraDrawer(LedgraDestination current, InvoiceSectionController &sections,
                           std::shared_ptr<LedgraInvoiceGroupState> groupState,
                           LedgraNavigationList::Actions actions, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ledgra-drawer"));
    setFocusPolicy(Qt::StrongFocus);
    // Closing comes first, whatever the choice.
    const auto closeThen = [this](auto action) {
        return [this, action](auto value) {
            closeDrawer();
            if (action) {
                action(value);
            }
        };
    };
    LedgraNavigationList::Actions forwarded;
    forwarded.selectDestination = closeThen(actions.selectDestination);
    forwarded.selectSection = closeThen(actions.selectSection);
    // Passed on unwrapped, so toggling a group leaves the drawer open.
    forwarded.groupToggled = actions.groupToggled;

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("ledgra-drawer-panel"));
    m_panel->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 20, 0, 0);
    layout->setSpacing(8);
    auto *brand = new LedgraBrand(false, m_panel);
    auto *brandRow = new QHBoxLayout();
    brandRow->setContentsMargins(24, 0, 16, 0);
    brandRow->addWidget(brand);
    layout->addLayout(brandRow);
    auto *scroll = new QScrollArea(m_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new LedgraNavigationList(LedgraNavigationList::Mode::open, current, sections, std::move(groupState),
                                      std::move(forwarded));
    scroll->setWidget(m_list);
    // Has to follow setWidget, which turns automatic background filling on.
    m_list->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    parent->installEventFilter(this);
    hide();
}

// Leaves at least 56 pixels uncovered to press on: a width of 320 gives a panel of 264, and 400
// gives the full 304.
QRect LedgraDrawer::panelRect() const {
    return QRect(0, 0, qMin(kWidth, qMax(0, width() - 56)), height());
}

void LedgraDrawer::place() {
    if (parentWidget() != nullptr) {
        setGeometry(parentWidget()->rect());
    }
    m_panel->setGeometry(panelRect());
}

// The filter ignores resizes while the drawer is hidden, so the geometry is refreshed before
// showing. Focus lets Escape reach keyPressEvent.
void LedgraDrawer::openDrawer() {
    place();
    show();
    raise();
    setFocus();
}

void LedgraDrawer::closeDrawer() {
    hide();
}

bool LedgraDrawer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void LedgraDrawer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 82));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    QPainterPath path;
    // Extending the shape 20 pixels to the left puts its left corners, of radius 16, out of view,
    // so only the right ones look rounded.
    path.addRoundedRect(panel.adjusted(-20, 0, 0, 0), 16, 16);
    painter.fillPath(path, palette().color(QPalette::Base));
}

void LedgraDrawer::mousePressEvent(QMouseEvent *event) {
    if (!panelRect().contains(event->position().toPoint())) {
        closeDrawer();
    }
    // Accepting the press keeps it from propagating to the parent widget.
    event->accept();
}

void LedgraDrawer::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        closeDrawer();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ledgra

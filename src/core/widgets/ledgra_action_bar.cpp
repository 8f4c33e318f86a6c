/*
 * Lays out a row of widgets on a strip inside a scroll area. Changes reach relayout() from the
 * setters, from viewport width changes and from the event filter on the strip and its children. It
 * compares the natural widths with the viewport, narrows action children if needed, places the row
 * and decides whether it scrolls. The size hints use the same child hints plus that scrolling
 * state, so a change of state has to be announced to the parent layout.
 */
#include "core/widgets/ledgra_action_bar.h"

#include "core/widgets/ledgra_action_content.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace ledgra {

LedgraActionBar::LedgraActionBar(QWidget *parent, int spacing)
    : QScrollArea(parent), m_strip(new QWidget), m_spacing(std::max(0, spacing)) {
    setLayoutDirection(Qt::LeftToRight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The buttons are the Tab stops; the scrolling strip around them is none.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    m_strip->setLayoutDirection(Qt::LeftToRight);
    // Children that change their size hint post a layout request to the strip.
    m_strip->installEventFilter(this);
    setWidget(m_strip);
    // The bar shows the surface it sits on (a tinted card, a header): setWidget()
    // turned on the strip's own fill.
    m_strip->setAutoFillBackground(false);
}

void LedgraActionBar::addWidget(QWidget *child) {
    if (!child) {
        return;
    }
    // Reparenting comes before show(), which would otherwise open a parentless widget as a window;
    // a child that should start hidden has to be hidden after it is added.
    child->setParent(m_strip);
    child->installEventFilter(this);
    child->show();
    m_children.append(child);
    relayout();
    updateGeometry();
}

void LedgraActionBar::setSpacing(int spacing) {
    m_spacing = std::max(0, spacing);
    relayout();
    updateGeometry();
}

QList<QWidget *> LedgraActionBar::items() const {
    QList<QWidget *> alive;
    // The QPointer entries turn null when a child is destroyed, so dead children drop out here
    // without being unregistered.
    for (const auto &child : m_children) {
        if (child) {
            alive.append(child);
        }
    }
    return alive;
}

QList<QWidget *> LedgraActionBar::visibleChildren() const {
    QList<QWidget *> visible;
    for (QWidget *child : items()) {
        // isHidden() asks about the child's own state, so children count even before the bar
        // itself is on screen; isVisible() would then leave the row empty.
        if (!child->isHidden()) {
            visible.append(child);
        }
    }
    return visible;
}

bool LedgraActionBar::isActionChild(const QWidget *child) {
    return child && (qobject_cast<const LedgraActionContent *>(child) ||
                     child->findChild<LedgraActionContent *>() != nullptr);
}

int LedgraActionBar::neededWidth() const {
    const auto visible = visibleChildren();
    int needed = 0;
    for (QWidget *child : visible) {
        needed += child->sizeHint().width();
    }
    // Gaps lie only between children: two hints of 100 with spacing 8 need 208.
    return visible.isEmpty() ? 0 : needed + m_spacing * int(visible.size() - 1);
}

int LedgraActionBar::stripHeight() const {
    int height = 0;
    for (QWidget *child : visibleChildren()) {
        height = std::max(height, child->sizeHint().height());
    }
    return height;
}

QSize LedgraActionBar::sizeHint() const {
    // The horizontal scroll bar takes its height from the viewport, so a scrolling bar asks for
    // that much more to keep the row uncut.
    const int scrollBar = m_scrolling ? horizontalScrollBar()->sizeHint().height() : 0;
    return {neededWidth(), stripHeight() + scrollBar};
}

QSize LedgraActionBar::minimumSizeHint() const {
    const int scrollBar = m_scrolling ? horizontalScrollBar()->sizeHint().height() : 0;
    return {std::min(neededWidth(), kCollapsedWidth), stripHeight() + scrollBar};
}

void LedgraActionBar::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    // A scroll bar appearing below changes the viewport's height but not its width, so it does not
    // set off another layout.
    if (viewport()->width() != m_recordedWidth) {
        relayout();
    }
}

bool LedgraActionBar::eventFilter(QObject *watched, QEvent *event) {
    // Of the strip's events only layout requests matter here; the base class still gets the rest.
    if (watched == m_strip && event->type() != QEvent::LayoutRequest) {
        return QScrollArea::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::FontChange:
        // Placing children can itself raise these events; the flag keeps the bar from answering
        // its own changes.
        if (!m_inLayout) {
            relayout();
            updateGeometry();
        }
        break;
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void LedgraActionBar::relayout() {
    if (m_inLayout) {
        return;
    }
    m_inLayout = true;
    m_recordedWidth = viewport()->width();
    const auto visible = visibleChildren();
    const int needed = neededWidth();
    // Always judged by natural widths, so narrowing cannot undo its own cause. With a viewport of
    // 200, two action children of 100 and spacing 8, 208 exceeds 200; each shrinks to 44 and the
    // strip becomes 96 wide, with no scrolling.
    m_collapsed = needed > m_recordedWidth;
    const int height = stripHeight();
    int x = 0;
    for (QWidget *child : visible) {
        const QSize natural = child->sizeHint();
        const int width =
            m_collapsed && isActionChild(child) ? std::min(natural.width(), kCollapsedWidth) : natural.width();
        const int childHeight = std::min(height, natural.height());
        child->setGeometry(x, (height - childHeight) / 2, width, childHeight);
        x += width + m_spacing;
    }
    // x includes a gap after the last child, which is taken off; without visible children the
    // result would be negative, hence the floor of zero.
    const int stripWidth = std::max(0, x - m_spacing);
    m_strip->resize(stripWidth, height);
    const bool scrolling = stripWidth > m_recordedWidth;
    if (scrolling != m_scrolling) {
        m_scrolling = scrolling;
        updateGeometry();
    }
    m_inLayout = false;
}

} // namespace ledgra

/*
 * A scroll area whose height follows its row of children, plus the scroll bar when there is one.
 * The height is fixed by policy, so the parent layout has to ask again whenever it changes:
 * updateGeometry() is called when the content's layout changes and when the scroll range does.
 * Both lead back to sizeHint().
 */
#include "core/widgets/ledgra_horizontal_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>

namespace ledgra {

LedgraHorizontalStrip::LedgraHorizontalStrip(QWidget *parent, int spacing, QMargins padding) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ledgraHorizontalStrip"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ledgraHorizontalStripRow"));
    content->setAutoFillBackground(false);
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(padding);
    m_row->setSpacing(spacing);
    // Children keep their natural widths; the rest of the row stays empty.
    m_row->setSizeConstraint(QLayout::SetMinimumSize);
    m_row->addStretch(1);
    setWidget(content);
    content->installEventFilter(this);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
}

void LedgraHorizontalStrip::addWidget(QWidget *child) {
    // The stretch added in the constructor must stay the last item. With only the stretch, count()
    // is 1 and the child goes to index 0; the next one goes to index 1.
    m_row->insertWidget(m_row->count() - 1, child);
}

QSize LedgraHorizontalStrip::sizeHint() const {
    const QSize content = widget()->sizeHint();
    // A range above 0 means the bar shows: a row 48 high with a bar of 12 asks for 60, and for 48
    // once everything fits.
    const int bar = horizontalScrollBar()->maximum() > 0 ? horizontalScrollBar()->sizeHint().height() : 0;
    return {content.width(), content.height() + bar};
}

// A width of 0 lets the parent make the strip narrower than its row, which is what starts the
// scrolling.
QSize LedgraHorizontalStrip::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

bool LedgraHorizontalStrip::eventFilter(QObject *watched, QEvent *event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    // QScrollArea watches its content through this same filter, so the event has to go on to it.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace ledgra

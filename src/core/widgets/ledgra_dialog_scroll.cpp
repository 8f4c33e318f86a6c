/*
 * Gives the surrounding layout the height the content needs at a given width, and asks for a new
 * layout pass whenever the content's own layout changes.
 */
#include "core/widgets/ledgra_dialog_scroll.h"

#include <QEvent>
#include <QScrollBar>

namespace ledgra {

LedgraDialogScroll::LedgraDialogScroll(QWidget *content, QWidget *parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
}

int LedgraDialogScroll::heightForWidth(int width) const {
    const QWidget *content = widget();
    // With a bar 14 wide, a width of 480 measures the content at 466; widths below the bar's count
    // as 0.
    const int inner = qMax(0, width - verticalScrollBar()->sizeHint().width());
    return content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
}

QSize LedgraDialogScroll::sizeHint() const {
    const QSize content = widget()->sizeHint();
    return {content.width(), heightForWidth(content.width())};
}

bool LedgraDialogScroll::eventFilter(QObject *watched, QEvent *event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace ledgra

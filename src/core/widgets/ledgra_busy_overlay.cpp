/*
 * Covers a pane with a half-transparent veil and keeps input from its widgets while busy. A filter
 * on the pane follows its size for the overlay's whole life; a second one, on the application,
 * exists only while busy. Input aimed at the pane's widgets is stopped in the filter, and input
 * landing on the veil is accepted there so that it does not travel up to the pane.
 */
#include "core/widgets/ledgra_busy_overlay.h"

#include "core/widgets/ledgra_busy_spinner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace ledgra {

LedgraBusyOverlay::LedgraBusyOverlay(QWidget *pane)
    : QWidget(pane), m_pane(pane), m_spinner(new LedgraBusySpinner(this)) {
    setObjectName(QStringLiteral("ledgraBusyOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Traitement en cours"));
    // An explicit hide keeps the veil hidden when the pane is shown.
    hide();
    if (pane) {
        pane->installEventFilter(this);
        setGeometry(pane->rect());
    }
}

LedgraBusyOverlay::~LedgraBusyOverlay() {
    if (m_busy) {
        qApp->removeEventFilter(this);
    }
}

void LedgraBusyOverlay::setBusy(bool busy) {
    // Calls are not counted: after two calls with true, one with false ends the busy state.
    if (busy == m_busy || !m_pane) {
        return;
    }
    m_busy = busy;
    if (busy) {
        QWidget *focus = QApplication::focusWidget();
        // Focus outside the pane is not remembered, and so is neither taken nor given back.
        m_previousFocus = insidePane(focus) ? focus : nullptr;
        setGeometry(m_pane->rect());
        // Siblings created after the overlay would otherwise lie above it.
        raise();
        show();
        // Keys and focus bound for the pane's widgets are turned away while busy.
        qApp->installEventFilter(this);
        if (m_previousFocus) {
            setFocus(Qt::OtherFocusReason);
        }
    } else {
        qApp->removeEventFilter(this);
        // Read before hide(), because hiding a focused widget takes its focus away.
        const bool hadFocus = hasFocus();
        hide();
        // If the user has moved the focus elsewhere meanwhile, it stays there. The remembered
        // widget may also have been deleted, hidden or disabled during the work.
        if (hadFocus && m_previousFocus && m_previousFocus->isVisible() && m_previousFocus->isEnabled()) {
            m_previousFocus->setFocus(Qt::OtherFocusReason);
        }
        m_previousFocus = nullptr;
    }
}

bool LedgraBusyOverlay::insidePane(const QObject *object) const {
    const auto *widget = qobject_cast<const QWidget *>(object);
    // The veil and its spinner are descendants of the pane too, and must be left out or the filter
    // would swallow their own events.
    return widget && m_pane && widget != this && m_pane->isAncestorOf(widget) && !isAncestorOf(widget);
}

bool LedgraBusyOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_pane && event->type() == QEvent::Resize) {
        setGeometry(m_pane->rect());
        return false;
    }
    if (!m_busy || !insidePane(watched)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        // After the event, so that the widget's own focus handling is done with.
        QMetaObject::invokeMethod(
            this, [this] { if (m_busy) setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        // The widget still gets its focus event; the queued call then moves the focus to the veil,
        // unless the work has ended by then.
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // Returning true ends delivery, so the target widget does not see the event.
        return true;
    default:
        return false;
    }
}

void LedgraBusyOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QColor veil = palette().color(QPalette::Window);
    veil.setAlphaF(0.55f);
    painter.fillRect(rect(), veil);
}

void LedgraBusyOverlay::mousePressEvent(QMouseEvent *event) {
    // QWidget ignores mouse events by default, which would pass them on to the pane.
    event->accept();
}

void LedgraBusyOverlay::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}

void LedgraBusyOverlay::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
}

void LedgraBusyOverlay::wheelEvent(QWheelEvent *event) {
    event->accept();
}

void LedgraBusyOverlay::keyPressEvent(QKeyEvent *event) {
    event->accept();
}

void LedgraBusyOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

} // namespace ledgra

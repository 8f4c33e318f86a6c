/*
 * Covers a window with a widget that holds one content widget and blocks what lies behind it.
 * Opening disables the window's other direct children and moves the keyboard into the content;
 * dismiss() undoes both and schedules the deletion. Hiding or destroying the content, or
 * destroying the anchor, all lead to dismiss(), which acts once. Escape and outside clicks only
 * ask the content to close, so a content that refuses its close event keeps the overlay open.
 */
#include "core/widgets/ledgra_overlay.h"

#include "core/theme/ledgra_theme.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ledgra {

QWidget *LedgraOverlay::hostWindowOf(const QWidget *anchor) {
    if (!anchor) {
        return nullptr;
    }
    QWidget *window = anchor->window();
    // A window embedded in a graphics scene is not the one on screen, so the climb goes on through
    // the scene's first view until a window has no proxy.
    while (window) {
        const QGraphicsProxyWidget *proxy = window->graphicsProxyWidget();
        if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty()) {
            break;
        }
        window = proxy->scene()->views().constFirst()->window();
    }
    return window;
}

LedgraOverlay *LedgraOverlay::of(const QWidget *content) {
    return content ? qobject_cast<LedgraOverlay *>(content->parentWidget()) : nullptr;
}

LedgraOverlay *LedgraOverlay::open(QWidget *anchor, QWidget *content, Backdrop backdrop, Placement placement) {
    QWidget *host = hostWindowOf(anchor);
    // On failure the content is left untouched and stays with the caller; on success the overlay
    // becomes its parent and deletes it.
    if (!host || !content) {
        return nullptr;
    }
    return new LedgraOverlay(anchor, host, content, backdrop, placement);
}

QImage LedgraOverlay::softened(const QImage &image) {
    if (image.isNull()) {
        return image;
    }
    // Down to an eighth and back, twice, smoothly: a wide, cheap blur.
    const QSize size = image.size();
    // At least 1 px a side, since an image under 8 px would shrink to nothing. An image of 800 by
    // 600 goes through 100 by 75.
    const QSize small(qMax(1, size.width() / 8), qMax(1, size.height() / 8));
    QImage out = image;
    for (int pass = 0; pass < 2; ++pass) {
        out = out.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return out;
}

LedgraOverlay::LedgraOverlay(QWidget *anchor, QWidget *host, QWidget *content, Backdrop backdrop,
                             Placement placement)
    : QWidget(host), m_host(host), m_content(content), m_backdrop(backdrop), m_placement(placement) {
    setObjectName(QStringLiteral("ledgraOverlay"));
    setFocusPolicy(Qt::NoFocus);
    // Read before the siblings are disabled, because disabling the focused widget takes its focus
    // away.
    m_previousFocus = QApplication::focusWidget();
    if (m_backdrop == Backdrop::glass) {
        // Taken before the overlay shows, so that only the window is in it.
        m_softened = softened(host->grab().toImage());
    }
    for (QWidget *sibling : host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only enabled siblings are recorded, so one that was already disabled stays so
        // afterwards. An overlay already open on this host is among them and wakes up when this
        // one goes.
        if (sibling != this && !sibling->isWindow() && sibling->isEnabled()) {
            sibling->setEnabled(false);
            m_disabled.append(sibling);
        }
    }
    content->setParent(this);
    // Installed after setParent(), which hides a visible widget: that Hide event would otherwise
    // dismiss the overlay while it is being built.
    content->installEventFilter(this);
    connect(content, &QObject::destroyed, this, &LedgraOverlay::dismiss);
    // The screen that opened it may be replaced while it is open.
    if (anchor != host) {
        // When the anchor is the host itself, the overlay is its child and goes with it.
        connect(anchor, &QObject::destroyed, this, &LedgraOverlay::dismiss);
    }
    host->installEventFilter(this);
    place();
    raise();
    show();
    content->show();
    // The keyboard starts inside: where the content put it, else on its first control.
    if (!content->focusWidget()) {
        QWidget *next = content->nextInFocusChain();
        // The chain is a ring, so without a match the walk ends on the content, which then takes
        // the focus itself. Keys it does not accept climb to the overlay, and Escape keeps
        // working.
        while (next != content && !(content->isAncestorOf(next) && next->isVisibleTo(content) && next->isEnabled() &&
                                    (next->focusPolicy() & Qt::TabFocus))) {
            next = next->nextInFocusChain();
        }
        next->setFocus(Qt::TabFocusReason);
    }
}

LedgraOverlay::~LedgraOverlay() {
    // The content is deleted with the overlay: it must not call back into it.
    if (m_content) {
        m_content->removeEventFilter(this);
        disconnect(m_content, nullptr, this, nullptr);
    }
    // Covers an overlay deleted without dismiss(); after dismiss() the list is empty.
    for (const QPointer<QWidget> &widget : std::as_const(m_disabled)) {
        if (widget) {
            widget->setEnabled(true);
        }
    }
}

void LedgraOverlay::place() {
    if (!m_host) {
        return;
    }
    setGeometry(m_host->rect());
    if (!m_content) {
        return;
    }
    if (m_placement == Placement::fill) {
        m_content->setGeometry(rect());
    } else {
        // Centred at the size the content has at this moment: 400 by 300 in an overlay of 1000 by
        // 700 lands at 300, 200.
        QRect box(QPoint(0, 0), m_content->size());
        box.moveCenter(rect().center());
        m_content->setGeometry(box);
    }
}

void LedgraOverlay::dismiss() {
    if (m_dismissed) {
        return;
    }
    // Set before hide(), which sends the content a Hide event that would lead back here.
    m_dismissed = true;
    // Enabled again before the focus is restored, as the earlier focus widget counts as disabled
    // while its ancestor is.
    for (const QPointer<QWidget> &widget : std::as_const(m_disabled)) {
        if (widget) {
            widget->setEnabled(true);
        }
    }
    // Emptied because the destructor runs later: by then another overlay may have disabled the
    // same widgets, and they must stay so.
    m_disabled.clear();
    hide();
    if (m_previousFocus && m_previousFocus->isVisible() && m_previousFocus->isEnabled()) {
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    }
    // Deferred, since this can run inside an event or signal of the content, which is deleted with
    // the overlay.
    deleteLater();
}

bool LedgraOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host && event->type() == QEvent::Resize) {
        place();
    } else if (watched == m_content && event->type() == QEvent::Hide && !m_dismissed) {
        dismiss();
    }
    return QWidget::eventFilter(watched, event);
}

void LedgraOverlay::paintEvent(QPaintEvent *) {
    if (m_backdrop != Backdrop::glass) {
        return;
    }
    QPainter painter(this);
    if (!m_softened.isNull()) {
        // The picture is taken once at opening and stretched to the current size after a resize.
        painter.drawImage(rect(), m_softened);
    }
    const bool dark = LedgraTheme::isDark(palette());
    // The veil is about 43 % black on a dark theme (110 of 255) and 22 % on a light one (56 of
    // 255).
    painter.fillRect(rect(), QColor(0, 0, 0, dark ? 110 : 56));
}

void LedgraOverlay::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && m_content) {
        m_content->close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LedgraOverlay::mousePressEvent(QMouseEvent *event) {
    // Presses the content does not accept climb up to here too, so the position has to be tested.
    // Both the position and the geometry are in the overlay's coordinates.
    if (m_closesOnOutsideClick && m_content && !m_content->geometry().contains(event->position().toPoint())) {
        m_content->close();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace ledgra

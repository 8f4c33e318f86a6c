/*
 * Floats one label over a host widget and hides it when a timer runs out. The area is a direct
 * child of its host, which is how install() avoids a second one and how of() finds it while
 * climbing the parents. An event filter on the host keeps the message placed and on top while it
 * shows. ledgraShowMessage() joins the search and the showing in one call.
 */
#include "core/widgets/ledgra_message_area.h"

#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_labels.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

namespace {

LedgraMessageArea *hostedBy(const QWidget *widget) {
    return widget->findChild<LedgraMessageArea *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

LedgraMessageArea *LedgraMessageArea::install(QWidget *host) {
    if (!host) {
        return nullptr;
    }
    if (LedgraMessageArea *existing = hostedBy(host)) {
        return existing;
    }
    return new LedgraMessageArea(host);
}

LedgraMessageArea *LedgraMessageArea::of(const QWidget *widget) {
    while (widget) {
        if (LedgraMessageArea *area = hostedBy(widget)) {
            return area;
        }
        // An embedded page has no parent widget, so the climb would end here without the step
        // through its scene. Of several views on the scene, the first is taken.
        const QWidget *parent = widget->parentWidget();
        if (!parent) {
            // A page in a zoomed view sits in a scene: go on from the view.
            const QGraphicsProxyWidget *proxy = widget->graphicsProxyWidget();
            if (proxy && proxy->scene() && !proxy->scene()->views().isEmpty()) {
                parent = proxy->scene()->views().constFirst();
            }
        }
        widget = parent;
    }
    return nullptr;
}

LedgraMessageArea::LedgraMessageArea(QWidget *host) : QWidget(host), m_host(host) {
    setObjectName(QStringLiteral("ledgraMessageArea"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = ledgraPlainLabel({}, this,
                               {.objectName = QStringLiteral("ledgraMessage"),
                                .alignment = Qt::AlignCenter,
                                .role = LedgraRole::snack});
    layout->addWidget(m_label);
    // An explicit hide, since a child left alone would appear together with its host.
    hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LedgraMessageArea::clearMessage);
    host->installEventFilter(this);
}

void LedgraMessageArea::showMessage(const QString &text, std::chrono::milliseconds duration) {
    m_label->setText(text);
    show();
    raise();
    // Placed after the text is set, because the size comes from the label's hint.
    place();
    // start() restarts a running timer, so a new message gets its full time whatever was left of
    // the one before.
    m_timer.start(duration);
}

void LedgraMessageArea::clearMessage() {
    m_timer.stop();
    m_label->clear();
    hide();
}

QString LedgraMessageArea::message() const {
    // isHidden() looks at the area's own state, so a message set while the host is not on screen
    // is still reported.
    return isHidden() ? QString() : m_label->text();
}

bool LedgraMessageArea::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host && event->type() == QEvent::Resize && !isHidden()) {
        place();
    } else if (watched == m_host && event->type() == QEvent::ChildAdded && !isHidden()) {
        // A page added after the message stays under it.
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void LedgraMessageArea::place() {
    if (!m_host) {
        return;
    }
    // 16 px stay free on each side, and a host narrower than 32 gives 0 instead of a negative
    // width.
    const int available = qMax(0, m_host->width() - 32);
    // At least 160 and at most kMaximumWidth, but never more than the host allows. In a host 800
    // wide, a hint of 100 gives 160 and one of 700 gives 560; in a host 400 wide, 700 gives 368.
    const int width = qMin(kMaximumWidth, qMax(qMin(available, 160), qMin(available, m_label->sizeHint().width())));
    // The height depends on the width just chosen, as the text wraps. Without a height for that
    // width, the size hint is used.
    const int wrapped = m_label->heightForWidth(width);
    const int height = qMax(40, wrapped > 0 ? wrapped : m_label->sizeHint().height());
    setGeometry((m_host->width() - width) / 2, m_host->height() - height - kBottomMargin, width, height);
}

bool ledgraShowMessage(const QWidget *from, const QString &text, std::chrono::milliseconds duration) {
    LedgraMessageArea *area = LedgraMessageArea::of(from);
    if (!area) {
        return false;
    }
    area->showMessage(text, duration);
    return true;
}

} // namespace ledgra

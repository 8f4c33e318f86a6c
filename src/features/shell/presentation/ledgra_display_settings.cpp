/*
 * Zooms one child by moving it between the plain layout and a proxy in a scaled graphics view.
 * setScale stores the clamped value and queues embed, which makes the move; placeProxy then sizes
 * the proxy, and also runs on each resize. m_proxy is set only while the child is zoomed, and
 * m_embedPending limits the queue to one move.
 */
#include "features/shell/presentation/ledgra_display_settings.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <cmath>

namespace ledgra {

// The scene's parent is this widget, which of() relies on to climb out of the zoomed view.
LedgraDisplaySettings::LedgraDisplaySettings(QWidget *child, QWidget *parent, const std::optional<QString> &storedZoom)
    : QWidget(parent), m_child(child), m_layout(new QVBoxLayout(this)), m_scene(new QGraphicsScene(this)),
      m_scale(parseScale(storedZoom)) {
    setObjectName(QStringLiteral("ledgraDisplaySettings"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    embed();
}

LedgraDisplaySettings::~LedgraDisplaySettings() {
    // The proxy owns an embedded child; the widget tree owns it otherwise.
    if (m_proxy && m_child) {
        // Detached first, the child is deleted here, before the scene and its proxy go.
        m_proxy->setWidget(nullptr);
        delete m_child;
    }
}

double LedgraDisplaySettings::clampScale(double scale) {
    if (!std::isfinite(scale)) {
        return 1.0;
    }
    return std::clamp(scale, kMinimumScale, kMaximumScale);
}

double LedgraDisplaySettings::parseScale(const std::optional<QString> &stored) {
    if (!stored) {
        return 1.0;
    }
    bool ok = false;
    const double value = stored->trimmed().toDouble(&ok);
    return ok ? clampScale(value) : 1.0;
}

// Fifteen significant digits keep 1.1 as "1.1"; seventeen would expose the binary rounding.
QString LedgraDisplaySettings::scaleText(double scale) {
    return QString::number(scale, 'g', 15);
}

void LedgraDisplaySettings::setScale(double scale) {
    scale = clampScale(scale);
    if (qFuzzyCompare(scale, m_scale)) {
        return;
    }
    m_scale = scale;
    // The change may come from inside the zoomed view (a menu entry, a button):
    // moving the child in or out of the view deletes the proxy that is still
    // delivering that event, so the move waits until the event has returned.
    if (!m_embedPending) {
        m_embedPending = true;
        QMetaObject::invokeMethod(this, &LedgraDisplaySettings::embed, Qt::QueuedConnection);
    }
    // Listeners run before the queued move, so scale() is already new while the child still sits
    // in its former place.
    emit scaleChanged(m_scale);
}

// At 1.25, an area of 1200 x 800 gives 960 x 640.
QSize LedgraDisplaySettings::layoutSize() const {
    return QSize(int(std::lround(width() / m_scale)), int(std::lround(height() / m_scale)));
}

// Reads m_scale when it runs, so several changes in one turn end in a single move to the latest
// scale.
void LedgraDisplaySettings::embed() {
    m_embedPending = false;
    if (!m_child) {
        return;
    }
    const bool zoomed = !qFuzzyCompare(m_scale, 1.0);
    if (!zoomed) {
        if (m_proxy) {
            // Clearing m_proxy first makes placeProxy return early if a resize arrives during the
            // move. Detaching the child keeps it from being deleted with the proxy.
            QGraphicsProxyWidget *proxy = std::exchange(m_proxy, nullptr);
            proxy->setWidget(nullptr);
            m_scene->removeItem(proxy);
            // A nested event loop may still hold it on its stack.
            proxy->deleteLater();
            m_view->hide();
        }
        if (m_child->parentWidget() != this) {
            m_child->setParent(this);
            m_layout->addWidget(m_child);
            m_child->show();
        }
        return;
    }
    if (!m_view) {
        m_view = new QGraphicsView(m_scene, this);
        m_view->setObjectName(QStringLiteral("ledgraDisplaySettingsView"));
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        m_view->setBackgroundBrush(palette().window());
        m_layout->addWidget(m_view);
    }
    if (!m_proxy) {
        m_layout->removeWidget(m_child);
        // A proxy can only embed a top-level widget, so the child loses its parent first. It then
        // no longer inherits from this widget, which is why the scene receives the palette and
        // font, and changeEvent keeps them current.
        m_child->setParent(nullptr);
        m_scene->setPalette(palette());
        m_scene->setFont(font());
        m_proxy = m_scene->addWidget(m_child);
        m_proxy->setPos(0, 0);
    }
    m_view->show();
    placeProxy();
}

void LedgraDisplaySettings::placeProxy() {
    if (!m_proxy || !m_view) {
        return;
    }
    const QSizeF area(width() / m_scale, height() / m_scale);
    m_view->setTransform(QTransform::fromScale(m_scale, m_scale));
    m_scene->setSceneRect(QRectF(QPointF(0, 0), area));
    m_proxy->resize(area);
}

void LedgraDisplaySettings::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeProxy();
}

void LedgraDisplaySettings::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_scene->setPalette(palette());
        if (m_view) {
            m_view->setBackgroundBrush(palette().window());
        }
    } else if (event->type() == QEvent::FontChange) {
        m_scene->setFont(font());
    }
}

LedgraDisplaySettings *LedgraDisplaySettings::of(const QWidget *widget) {
    const QWidget *current = widget;
    while (current) {
        if (auto *settings = qobject_cast<const LedgraDisplaySettings *>(current)) {
            return const_cast<LedgraDisplaySettings *>(settings);
        }
        if (current->parentWidget()) {
            current = current->parentWidget();
            continue;
        }
        // A proxied child has no parent widget, so the walk continues from the scene's parent. A
        // scene whose parent is not a widget ends it with null.
        const QGraphicsProxyWidget *proxy = current->graphicsProxyWidget();
        if (!proxy || !proxy->scene()) {
            break;
        }
        current = qobject_cast<const QWidget *>(proxy->scene()->parent());
    }
    return nullptr;
}

} // namespace ledgra

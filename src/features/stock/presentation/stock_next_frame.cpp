#include "features/stock/presentation/stock_next_frame.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace ledgra {

StockNextFrame::StockNextFrame(QWidget *widget) : QObject(widget), m_widget(widget) {}

void StockNextFrame::request(std::function<void()> callback) {
    if (m_waiting.empty()) {
        // The widget itself is seldom painted under its opaque children:
        // any paint inside it counts.
        qApp->installEventFilter(this);
    }
    m_waiting.push_back(std::move(callback));
    if (m_widget) {
        // Covered by opaque children, the widget alone would paint nothing.
        m_widget->update();
        for (QWidget *child : m_widget->findChildren<QWidget *>()) {
            if (child->isVisible()) {
                child->update();
            }
        }
    }
}

bool StockNextFrame::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Paint && !m_painted && m_widget && watched->isWidgetType()) {
        auto *painted = static_cast<QWidget *>(watched);
        if (painted == m_widget || m_widget->isAncestorOf(painted)) {
            m_painted = true;
            QTimer::singleShot(0, this, &StockNextFrame::run);
        }
    }
    return QObject::eventFilter(watched, event);
}

void StockNextFrame::run() {
    m_painted = false;
    qApp->removeEventFilter(this);
    std::vector<std::function<void()>> due;
    due.swap(m_waiting);
    for (const std::function<void()> &callback : due) {
        callback();
    }
}

} // namespace ledgra

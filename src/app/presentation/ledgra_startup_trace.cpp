/*
 * Writes start-up timing marks to stderr when an environment variable asks for them, and runs a
 * callback once after a window's first frame. The watch filters the whole application's events,
 * since paint events go to the child widgets, and deletes itself after firing. It is a child of
 * the window, so if the window is destroyed first, the callback never runs.
 */
#include "app/presentation/ledgra_startup_trace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace ledgra {

namespace {

// Watches for the first paint of anything in the window (the widgets that
// cover it are painted, not the window beneath them); the frame is complete once
// the event loop comes back after it.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget &window, std::function<void()> then, int fallbackMs)
        : QObject(&window), m_window(&window), m_then(std::move(then)) {
        QCoreApplication::instance()->installEventFilter(this);
        // Covers a window that is not painted in time, so the deferred work does not wait for
        // ever.
        QTimer::singleShot(fallbackMs, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType() && m_window &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            m_painted = true;
            // A zero timer fires only when control is back in the event loop, thus after this
            // paint event has been delivered.
            QTimer::singleShot(0, this, [this] { fire(); });
        }
        return false;
    }

private:
    void fire() {
        // Both timers can get here: after a paint at 5 ms the fallback may still be pending, and
        // the callback must run once.
        if (m_fired) {
            return;
        }
        m_fired = true;
        QCoreApplication::instance()->removeEventFilter(this);
        ledgraStartupMark(m_painted ? "first frame" : "no frame yet: deferred start-up work goes on");
        // Moved to a local because the callback may destroy the window and this watch with it; no
        // member is touched after the call.
        const auto then = std::move(m_then);
        deleteLater();
        if (then) {
            then();
        }
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_then;
    bool m_painted = false;
    bool m_fired = false;
};

} // namespace

bool ledgraStartupTraceEnabled() {
    // Read once, so later changes of the variable have no effect. Unset, empty and "0" mean off;
    // another value, such as "1", means on.
    static const bool enabled = [] {
        const QByteArray value = qgetenv("LEDGRA_STARTUP_TRACE");
        return !value.isEmpty() && value != "0";
    }();
    return enabled;
}

void ledgraStartupMark(const char *what) {
    if (!ledgraStartupTraceEnabled()) {
        return;
    }
    static QElapsedTimer sinceFirst;
    // The first mark starts the timer, so the second printed number counts milliseconds from that
    // mark: about 0 for it, then 120 for a mark made 120 ms later.
    if (!sinceFirst.isValid()) {
        sinceFirst.start();
    }
    // The monotonic clock, which a script reads too.
    const double now = double(QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs()) / 1e6;
    std::fprintf(stderr, "ledgra-startup %.3f %.3f %s\n", now, double(sinceFirst.nsecsElapsed()) / 1e6, what);
    std::fflush(stderr);
}

void ledgraAfterFirstFrame(QWidget &window, std::function<void()> then, int fallbackMs) {
    new FirstFrameWatch(window, std::move(then), fallbackMs);
}

} // namespace ledgra

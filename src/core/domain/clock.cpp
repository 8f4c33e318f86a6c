/*
 * Supplies the real clock behind LedgraClock, with timers built on QTimer that need a running
 * event loop.
 */
#include "core/domain/clock.h"

#include <QTimer>

namespace ledgra {

namespace {
class TimerCall final : public ScheduledCall {
public:
    TimerCall(std::chrono::milliseconds delay, std::function<void()> callback) {
        m_timer.setSingleShot(true);
        // The default coarse timer may be off by about 5%, half a second on a ten-second limit.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(callback));
        m_timer.start(delay);
    }

private:
    // Owned by value: destroying the handle destroys the timer, which stops it and drops the
    // connected callback.
    QTimer m_timer;
};
} // namespace

Instant SystemClock::now() const {
    return Instant(std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
}

std::chrono::nanoseconds SystemClock::monotonic() const {
    // The origin is arbitrary, so only differences between two readings mean something.
    return std::chrono::steady_clock::now().time_since_epoch();
}

std::unique_ptr<ScheduledCall> SystemClock::schedule(std::chrono::milliseconds delay,
                                                     std::function<void()> callback) {
    return std::make_unique<TimerCall>(delay, std::move(callback));
}

LedgraClock &systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace ledgra

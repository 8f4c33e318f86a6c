/*
 * Turns the Qt event loop by hand, either until a condition holds or for a fixed number of rounds.
 */
#include "await_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace ledgra::test {

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero deadline.
    while (!condition()) {
        if (elapsed.elapsed() > deadline.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void processEvents(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace ledgra::test

#pragma once

#include "core/domain/clock.h"

#include <map>
#include <memory>

namespace ledgra::test {

// Time moves only when a test calls advance(); due callbacks run in order.
class FakeClock final : public LedgraClock {
public:
    explicit FakeClock(Instant start = Instant::fromSecondsSinceEpoch(1'767'225'600)); // 2026-01-01

    Instant now() const override { return m_wall; }
    std::chrono::nanoseconds monotonic() const override { return m_monotonic; }
    std::unique_ptr<ScheduledCall> schedule(std::chrono::milliseconds delay,
                                            std::function<void()> callback) override;

    void advance(std::chrono::milliseconds step);
    // Moves the wall clock alone (a user changing the system time).
    void setWall(Instant wall) { m_wall = wall; }
    std::size_t pendingCalls() const { return m_calls->size(); }

private:
    using Calls = std::multimap<std::pair<std::chrono::nanoseconds, quint64>, std::function<void()>>;

    Instant m_wall;
    std::chrono::nanoseconds m_monotonic{std::chrono::hours(1)};
    quint64 m_sequence = 0;
    std::shared_ptr<Calls> m_calls = std::make_shared<Calls>();
};

} // namespace ledgra::test

/*
 * Keeps scheduled callbacks in a map ordered by due time, then by sequence number, so calls due at
 * the same instant run in the order they were scheduled. advance() steps both clocks to each due
 * time before running its callback. The handle from schedule() owns the registration: destroying
 * it cancels the call.
 */
#include "fake_clock.h"

namespace ledgra::test {

namespace {
class FakeCall final : public ScheduledCall {
public:
    using Calls = std::multimap<std::pair<std::chrono::nanoseconds, quint64>, std::function<void()>>;
    FakeCall(std::weak_ptr<Calls> calls, std::pair<std::chrono::nanoseconds, quint64> key)
        : m_calls(std::move(calls)), m_key(key) {}
    ~FakeCall() override {
        // The weak pointer lets a handle outlive its clock; the destructor then has nothing to
        // erase.
        if (auto calls = m_calls.lock()) {
            calls->erase(m_key);
        }
    }

private:
    std::weak_ptr<Calls> m_calls;
    std::pair<std::chrono::nanoseconds, quint64> m_key;
};
} // namespace

FakeClock::FakeClock(Instant start) : m_wall(start) {}

std::unique_ptr<ScheduledCall> FakeClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback) {
    const auto key = std::make_pair(m_monotonic + delay, m_sequence++);
    m_calls->emplace(key, std::move(callback));
    return std::make_unique<FakeCall>(m_calls, key);
}

void FakeClock::advance(std::chrono::milliseconds step) {
    const auto target = m_monotonic + step;
    while (!m_calls->empty() && m_calls->begin()->first.first <= target) {
        // Taken out of the map before it runs, so the callback may schedule calls or destroy its
        // own handle. With calls due after 30 and 70 ms, advance(100) runs them at 30 and 70 and
        // ends at 100; a call added at 30 with a 20 ms delay runs at 50, in the same advance.
        auto node = m_calls->extract(m_calls->begin());
        const auto moved = node.key().first - m_monotonic;
        m_monotonic = node.key().first;
        m_wall = m_wall.plus(std::chrono::duration_cast<std::chrono::microseconds>(moved));
        node.mapped()();
    }
    m_wall = m_wall.plus(std::chrono::duration_cast<std::chrono::microseconds>(target - m_monotonic));
    m_monotonic = target;
}

} // namespace ledgra::test

#include "features/stock/application/stock_load_attempt.h"

namespace ledgra {

std::shared_ptr<StockLoadAttempt> StockLoadAttempt::create(std::chrono::milliseconds duration, LedgraClock &clock) {
    return std::shared_ptr<StockLoadAttempt>(new StockLoadAttempt(duration, clock));
}

StockLoadAttempt::StockLoadAttempt(std::chrono::milliseconds duration, LedgraClock &clock)
    : m_duration(duration), m_clock(clock) {
    // The handle is the attempt's own: dropping it cancels the call, so the
    // callback never outlives the attempt.
    m_expiry = m_clock.schedule(m_duration, [this] { m_expired = true; });
}

void StockLoadAttempt::check() const {
    if (m_cancelled || (m_expired && !m_completed)) {
        throw TimeoutException(QStringLiteral("Chargement Stock interrompu."), m_duration);
    }
}

void StockLoadAttempt::cancel() {
    m_cancelled = true;
    m_expiry.reset();
}

void StockLoadAttempt::fail() {
    if (!m_completed) {
        cancel();
    }
}

void StockLoadAttempt::complete() {
    m_completed = true;
    m_expiry.reset();
}

} // namespace ledgra

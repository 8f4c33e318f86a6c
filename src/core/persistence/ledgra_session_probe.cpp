/*
 * Judges whether a session can still be used, and lets callers demand a valid one before they go
 * on.
 */
#include "core/persistence/ledgra_session_probe.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

LedgraSessionSnapshot LedgraSessionSnapshot::evaluate(const std::optional<Instant> &expiry, const Instant &now,
                                                      const std::optional<QString> &userId) {
    LedgraSessionSnapshot snapshot;
    if (userId) {
        snapshot.m_userId = userId->trimmed();
    }
    // With now at 12:00:00, an expiry of 12:00:30 is not valid but 12:00:31 is. A missing expiry
    // is not valid either.
    snapshot.m_isValid = snapshot.m_userId && !snapshot.m_userId->isEmpty() && expiry &&
                         *expiry > now.plus(kValidityMargin);
    return snapshot;
}

QCoro::Task<void> LedgraSessionProbe::requireValidSession() {
    const LedgraSessionSnapshot current = co_await snapshot();
    if (!current.isValid()) {
        throw StateException(QStringLiteral("Session Ledgra indisponible."));
    }
}

} // namespace ledgra

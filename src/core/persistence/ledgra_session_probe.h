#pragma once

#include "core/domain/instant.h"

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ledgra {

// Who is signed in, and whether the session is still good for more than the
// safety margin.
class LedgraSessionSnapshot {
public:
    static constexpr std::chrono::seconds kValidityMargin{30};

    LedgraSessionSnapshot() = default; // signed out

    // Valid only with a non-blank user id and an expiry strictly after
    // now + 30 s; the trimmed id is kept even when not valid.
    static LedgraSessionSnapshot evaluate(const std::optional<Instant> &expiry, const Instant &now,
                                          const std::optional<QString> &userId);

    const std::optional<QString> &userId() const noexcept { return m_userId; }
    bool isValid() const noexcept { return m_isValid; }

    friend bool operator==(const LedgraSessionSnapshot &, const LedgraSessionSnapshot &) = default;

private:
    std::optional<QString> m_userId;
    bool m_isValid = false;
};

class LedgraSessionProbe {
public:
    using Listener = std::function<void(const LedgraSessionSnapshot &)>;

    virtual ~LedgraSessionProbe() = default;

    virtual QCoro::Task<LedgraSessionSnapshot> snapshot() = 0;

    // One snapshot per authentication event, the latest state first, while
    // `context` lives and the connection holds.
    virtual QMetaObject::Connection changes(QObject *context, Listener listener) = 0;

    // Fails with StateException "Session Ledgra indisponible." without a valid session.
    virtual QCoro::Task<void> requireValidSession();
};

} // namespace ledgra

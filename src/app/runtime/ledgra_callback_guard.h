#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace ledgra {

// Refuses start addresses that carry a sign-in payload or aim at the sign-on
// callback route, which this build cannot complete.
class LedgraCallbackGuard {
public:
    // "auth_payload_rejected", "auth_handoff_not_available" or nothing.
    static std::optional<QString> blockedReason(const QUrl &address);

    // Names compared in lower case; shared with the sign-on contract.
    static const QSet<QString> &tokenKeys();
    static bool carriesTokenKey(const QUrl &address);
    // "key=" for a token key, at the start of the raw text or right after
    // "?", "&" or "#", in any case; for texts that cannot be decoded.
    static bool assignsTokenKey(const QString &raw);
};

} // namespace ledgra

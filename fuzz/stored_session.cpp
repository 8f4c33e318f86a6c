// The stored session secret and the session of an authentication reply.
#include "integrations/supabase/backend_session_codec.h"

#include "fuzz_support.h"

using namespace ledgra;

// Reads the same bytes as a stored session secret and as an authentication reply, and requires any
// session found to survive being encoded and decoded again. The time is fixed, so a given input
// behaves the same on each run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const Instant now = Instant::fromSecondsSinceEpoch(1'767'225'600);
    if (const std::optional<BackendSession> stored = decodeStoredBackendSession(bytes)) {
        // Both sides are optionals, so a secret that no longer decodes fails the check just as a
        // changed session does.
        fuzz::require(decodeStoredBackendSession(encodeStoredBackendSession(*stored)) == stored,
                      "a stored session reads back from its own secret");
        stored->isExpiredAt(now);
        stored->expiresWithin(now, std::chrono::seconds(120));
    }
    fuzz::refusing([&] {
        if (const std::optional<BackendSession> session = backendSessionOfReply(bytes, now)) {
            fuzz::require(!session->userId.trimmed().isEmpty(), "a session names its user");
            fuzz::require(decodeStoredBackendSession(encodeStoredBackendSession(*session)) == session,
                          "a session from a reply is kept as it came");
            session->isExpiredAt(now);
        }
    });
    return 0;
}

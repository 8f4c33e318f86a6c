#pragma once

#include "core/domain/instant.h"
#include "integrations/supabase/ledgra_backend_client.h"

#include <QByteArray>

#include <optional>

namespace ledgra {

// The session of an authentication reply; none when the reply carries none
// (a null or absent access token). FormatException when it carries a broken one.
// `now` turns a relative expiry into an absolute one.
std::optional<BackendSession> backendSessionOfReply(const QByteArray &body, Instant now);

// The secret kept in the credential store between runs.
QByteArray encodeStoredBackendSession(const BackendSession &session);
// The stored session, or none for anything but what the encoder writes, held
// to the same checks as a session from a reply.
std::optional<BackendSession> decodeStoredBackendSession(const QByteArray &secret);

} // namespace ledgra

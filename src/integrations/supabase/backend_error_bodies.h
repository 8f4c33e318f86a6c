#pragma once

#include "integrations/supabase/ledgra_backend_client.h"

#include <QByteArray>

namespace ledgra {

// The refusal that a backend answer outside 2xx stands for, read from its
// status, reason phrase and body. A body that is no JSON object within the
// reader's limits leaves only the status; none of these ever throws.

// A table read or remote function: the body's code, message, details and hint.
BackendRestException backendRestErrorOf(int status, const QByteArray &reason, const QByteArray &body);
// An edge function: its code ("code", else "error") and message ("message",
// else "msg"); without a code only the status counts.
BackendRestException backendFunctionErrorOf(int status, const QByteArray &reason, const QByteArray &body);
// The authentication service: its machine code and its message.
BackendAuthException backendAuthErrorOf(int status, const QByteArray &reason, const QByteArray &body);

} // namespace ledgra

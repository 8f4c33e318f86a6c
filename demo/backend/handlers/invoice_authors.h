#pragma once

#include "core/json/canonical_json.h"

#include <QString>

namespace ledgra::sample {

struct SampleCall;

// The author row of an active member of the workspace, as the author list
// gives it to the caller; null for anyone else.
Json invoiceAuthorOf(const SampleCall &call, const QString &workspaceId, const Json &membershipId);

} // namespace ledgra::sample

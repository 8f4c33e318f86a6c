#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_function.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

namespace ledgra {

// A remote function that only reads: names beginning "read_", "list_", "can_"
// or "owner_", and two fixed names. Every other name counts as a write.
bool ledgraRpcIsFreshRead(const QString &name);

// Whether the function is one of those whose replies the read cache keeps.
bool ledgraRpcIsCached(const RemoteFunction &function);

// Runs one uncached remote call and moves the write generation around it: a
// write raises it before and after (+2), or +3 when it fails; a fresh read
// changes nothing, or +1 when it fails. The failure is rethrown unchanged.
QCoro::Task<Json> ledgraCountWrites(QString name, std::function<QCoro::Task<Json>()> call);

} // namespace ledgra

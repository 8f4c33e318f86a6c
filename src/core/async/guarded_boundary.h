#pragma once

#include "core/async/alive_guard.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <functional>

namespace ledgra {

// Where a failure that reached a UI handler or a detached task goes: the French
// message, shown in place by the screen that started the work.
using ErrorSink = std::function<void(const QString &message)>;
// The same for owners that turn the failure itself into what they show (a
// code, a retry screen).
using FailureSink = std::function<void(const std::exception_ptr &failure)>;

// Runs a synchronous handler, catching everything: the message goes to `sink`.
// Returns whether the handler finished without failure.
bool runGuarded(const std::function<void()> &handler, const ErrorSink &sink);

// Starts `task` detached and owns its end. While `owner` is still live then,
// a failure goes to `sink` and `clearBusy` runs (after a success too); once
// the owner is gone or a later request has started, neither runs. An abandoned
// resumption (ResumeAbandoned) is no failure: only `clearBusy` runs. The sink
// is required: a failure always reaches the screen.
void spawnGuarded(ResumeToken owner, QCoro::Task<void> task, ErrorSink sink, std::function<void()> clearBusy = {});
void spawnGuarded(ResumeToken owner, QCoro::Task<void> task, FailureSink sink,
                  std::function<void()> clearBusy = {});

} // namespace ledgra

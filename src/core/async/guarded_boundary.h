#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace ledgra {

// Where a failure that reached a UI handler or a detached task goes: the French
// message, shown in place by the screen that started the work.
using ErrorSink = std::function<void(const QString &message)>;

// Runs a synchronous handler, catching everything: the message goes to `sink`.
// Returns whether the handler finished without failure.
bool runGuarded(const std::function<void()> &handler, const ErrorSink &sink);

// Starts `task` detached and owns its end: every failure is caught and its
// message handed to `sink`, then `clearBusy` runs. Neither runs when `context`
// has been destroyed meanwhile (a closed screen is never resumed).
void spawnGuarded(QObject *context, QCoro::Task<void> task, ErrorSink sink,
                  std::function<void()> clearBusy = {});

} // namespace ledgra

#pragma once

#include "core/persistence/remote_rest_failure.h"
#include "core/persistence/repository_errors.h"
#include "core/persistence/task_traits.h"

#include <qcoro/qcorotask.h>

#include <exception>

namespace ledgra {

// Turns whatever a remote operation throws into one of the repository kinds,
// with a French sentence naming the operation (a lower-case label such as
// "lecture des marques").
class PostgrestRepositoryErrorMapper {
public:
    PostgrestRepositoryErrorMapper() = delete;

    // Runs `action` (a callable giving a QCoro::Task) and rethrows every failure
    // as a RepositoryException; a RepositoryException passes as the same object.
    template <typename Action>
    static QCoro::Task<TaskValueOf<Action>> guard(QString label, Action action) {
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<TaskValueOf<Action>>) {
                co_await action();
                co_return;
            } else {
                co_return co_await action();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        std::rethrow_exception(translate(failure, label));
    }

    // The repository failure for one backend REST refusal.
    static std::exception_ptr map(const QString &code, const QString &message, const QString &label);
    static std::exception_ptr map(const RemoteRestFailure &error, const QString &label);

    // The guard's translation of any failure.
    static std::exception_ptr translate(std::exception_ptr failure, const QString &label);
};

} // namespace ledgra

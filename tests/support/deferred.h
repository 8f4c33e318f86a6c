#pragma once

#include "core/async/shared_result.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>

namespace ledgra::test {

// What a call still pending when its Deferred goes fails with.
struct DeferredUnanswered : std::runtime_error {
    DeferredUnanswered() : std::runtime_error("deferred call left unanswered") {}
};

// A remote operation that the test answers by hand. operation() is what the
// code under test gets (an InvoiceIssueComposition's issue, a catalog loader):
// each call is recorded with its arguments and waits until the test resolves
// or rejects it, in any order. Calls still pending when the Deferred goes fail
// with DeferredUnanswered, so that no coroutine is left suspended.
//
//   Deferred<IssueInvoiceResult, InvoiceDraft> issue;
//   composition.issue = issue.operation();
//   click(button);
//   ASSERT_EQ(issue.callCount(), 1);
//   EXPECT_EQ(std::get<0>(issue.arguments()).id(), draftId);
//   issue.resolve(result);              // or issue.rejectWith(RepositoryException(...))
template <typename T, typename... Args>
class Deferred {
public:
    using Arguments = std::tuple<std::decay_t<Args>...>;
    using Value = StoredResultType<T>;
    using Operation = std::function<QCoro::Task<T>(Args...)>;

    Deferred() : m_state(std::make_shared<State>()) {}
    Deferred(const Deferred &) = delete;
    Deferred &operator=(const Deferred &) = delete;
    ~Deferred() {
        for (Call &call : m_state->calls) {
            call.reply.setError(std::make_exception_ptr(DeferredUnanswered()));
        }
    }

    Operation operation() const {
        return [state = m_state](Args... arguments) -> QCoro::Task<T> {
            SharedResult<T> reply;
            state->calls.append(Call{Arguments(std::forward<Args>(arguments)...), reply});
            return reply.task();
        };
    }

    int callCount() const { return int(m_state->calls.size()); }
    int pendingCount() const {
        return int(std::count_if(m_state->calls.begin(), m_state->calls.end(),
                                 [](const Call &call) { return !call.reply.isDone(); }));
    }
    bool isPending(int index) const { return !m_state->calls.at(index).reply.isDone(); }
    // The arguments of call `index` (the last call by default).
    const Arguments &arguments(int index = -1) const {
        return m_state->calls.at(index < 0 ? m_state->calls.size() - 1 : index).arguments;
    }

    // Answers call `index`, or the oldest call still pending.
    void resolveAt(int index, Value value = Value{}) { m_state->calls[index].reply.setValue(std::move(value)); }
    void resolve(Value value = Value{}) { resolveAt(oldestPending(), std::move(value)); }
    void rejectAt(int index, std::exception_ptr failure) { m_state->calls[index].reply.setError(std::move(failure)); }
    void reject(std::exception_ptr failure) { rejectAt(oldestPending(), std::move(failure)); }
    template <typename E>
    void rejectWith(E failure) {
        reject(std::make_exception_ptr(std::move(failure)));
    }

private:
    struct Call {
        Arguments arguments;
        SharedResult<T> reply;
    };
    struct State {
        QList<Call> calls;
    };

    int oldestPending() const {
        for (int index = 0; index < m_state->calls.size(); ++index) {
            if (!m_state->calls.at(index).reply.isDone()) {
                return index;
            }
        }
        throw std::logic_error("no deferred call is pending");
    }

    std::shared_ptr<State> m_state;
};

} // namespace ledgra::test

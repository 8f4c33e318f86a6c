#pragma once

#include <qcoro/qcorotask.h>

#include <type_traits>

namespace ledgra {

// The value type of a QCoro::Task.
template <typename Task>
struct TaskValue;

template <typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};

template <typename Callable, typename... Args>
using TaskValueOf = typename TaskValue<std::remove_cvref_t<std::invoke_result_t<Callable &, Args...>>>::type;

} // namespace ledgra

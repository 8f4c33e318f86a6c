#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/persistence/task_traits.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <vector>

namespace ledgra {

namespace detail {
template <typename Transform, typename Item>
QCoro::Task<TaskValueOf<Transform, const Item &>> startBoundedItem(Transform &transform, const Item &item) {
    // A transform that throws while starting fails its item like any other.
    co_return co_await transform(item);
}
} // namespace detail

// The transform's results in item order, running at most `concurrency` (1..8)
// at once in batches: a batch starts only when the previous one has settled.
// A failing batch fails the call with its first failure in item order, and no
// later batch starts.
template <typename Item, typename Transform>
QCoro::Task<std::vector<TaskValueOf<Transform, const Item &>>>
boundedAsyncMap(std::vector<Item> items, Transform transform, int concurrency = 4) {
    using Result = TaskValueOf<Transform, const Item &>;
    if (concurrency < 1 || concurrency > 8) {
        throw ArgumentException(QString(), QStringLiteral("concurrency"), QString::number(concurrency));
    }
    std::vector<Result> results;
    results.reserve(items.size());
    for (std::size_t start = 0; start < items.size(); start += std::size_t(concurrency)) {
        const std::size_t end = std::min(items.size(), start + std::size_t(concurrency));
        std::vector<QCoro::Task<Result>> batch;
        batch.reserve(end - start);
        for (std::size_t i = start; i < end; ++i) {
            batch.push_back(detail::startBoundedItem(transform, items[i]));
        }
        std::exception_ptr firstFailure;
        for (auto &task : batch) {
            try {
                Result value = co_await std::move(task);
                if (!firstFailure) {
                    results.push_back(std::move(value));
                }
            } catch (...) {
                if (!firstFailure) {
                    firstFailure = std::current_exception();
                }
            }
        }
        if (firstFailure) {
            std::rethrow_exception(firstFailure);
        }
    }
    co_return results;
}

} // namespace ledgra

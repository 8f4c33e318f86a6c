#pragma once

#include "core/persistence/task_traits.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <type_traits>

namespace ledgra {

namespace detail {
// Runs `action` and rethrows its failure as `translate` gives it.
template <typename Action, typename Translate>
QCoro::Task<TaskValueOf<Action>> guardStock(Action action, Translate translate) {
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
    std::rethrow_exception(translate(failure));
}
} // namespace detail

// The member may not read a workspace's stock shop directory. A marker
// without text: the directory loader offers no shop for that workspace.
class StockShopAccessDenied final : public std::exception {
public:
    const char *what() const noexcept override { return "stock shop directory refused"; }
};

// A shop cannot be bound to the stock domain now, for a reason that leaves a
// load valid. A marker without text.
class StockShopBindingDeferred final : public std::exception {
public:
    const char *what() const noexcept override { return "stock shop binding deferred"; }

    // Permission, a business or shop choice still to make, or a configuration
    // conflict become the marker; every other failure passes unchanged.
    template <typename Action>
    static QCoro::Task<TaskValueOf<Action>> guard(Action action) {
        return detail::guardStock(std::move(action), &translate);
    }
    static std::exception_ptr translate(std::exception_ptr failure);
};

// The shop directory read: its permission refusal becomes the access marker,
// every other backend failure the repository failure labelled "annuaire
// stock"; failures that are not the backend's pass unchanged.
class StockShopDirectoryAccess {
public:
    StockShopDirectoryAccess() = delete;

    template <typename Action>
    static QCoro::Task<TaskValueOf<Action>> guard(Action action) {
        return detail::guardStock(std::move(action), &translate);
    }
    static std::exception_ptr translate(std::exception_ptr failure);
};

// The French texts of the inventory refusals, whatever their code; every
// other failure passes unchanged.
class StockInventoryServerErrorMapper {
public:
    StockInventoryServerErrorMapper() = delete;

    template <typename Action>
    static QCoro::Task<TaskValueOf<Action>> guard(Action action) {
        return detail::guardStock(std::move(action), &translate);
    }
    static std::exception_ptr translate(std::exception_ptr failure);
};

// Whether the failure is of type E.
template <typename E>
bool isFailureOf(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace ledgra

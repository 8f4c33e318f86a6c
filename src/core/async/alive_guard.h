#pragma once

#include <memory>

namespace ledgra {

// Owned by an object whose coroutines resume after co_await. A coroutine takes a
// token before it suspends and checks it after: a destroyed owner reads false.
//
//   auto alive = m_alive.token();
//   auto rows = co_await repository.load();
//   if (!alive) co_return;
class AliveGuard {
public:
    class Token {
    public:
        explicit operator bool() const noexcept { return !m_flag.expired(); }
        bool isAlive() const noexcept { return !m_flag.expired(); }

    private:
        friend class AliveGuard;
        explicit Token(std::weak_ptr<const bool> flag) : m_flag(std::move(flag)) {}
        std::weak_ptr<const bool> m_flag;
    };

    AliveGuard() : m_flag(std::make_shared<const bool>(true)) {}
    AliveGuard(const AliveGuard &) = delete;
    AliveGuard &operator=(const AliveGuard &) = delete;

    Token token() const { return Token(m_flag); }
    // Ends the life early (a screen that is being disposed).
    void invalidate() { m_flag = std::make_shared<const bool>(true); }

private:
    std::shared_ptr<const bool> m_flag;
};

} // namespace ledgra

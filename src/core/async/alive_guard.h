#pragma once

#include <QtGlobal>

#include <memory>

namespace ledgra {

// What a coroutine holds across a co_await to know whether it may still resume
// into its owner: live while the owner exists and, for a numbered request,
// while no later request of the same owner has started. Taken before the
// coroutine suspends; a default token is never live.
class ResumeToken {
public:
    ResumeToken() = default;

    bool isLive() const noexcept {
        const auto latest = m_latest.lock();
        return latest && (m_number == 0 || *latest == m_number);
    }
    explicit operator bool() const noexcept { return isLive(); }
    bool isAlive() const noexcept { return isLive(); }

private:
    friend class AliveGuard;
    friend class RequestSequence;
    ResumeToken(std::weak_ptr<const quint64> latest, quint64 number) : m_latest(std::move(latest)), m_number(number) {}

    std::weak_ptr<const quint64> m_latest;
    quint64 m_number = 0; // 0: any request of the owner
};

// Owned by an object whose coroutines resume after co_await: its tokens stay
// live exactly as long as it does (see resumeIn).
class AliveGuard {
public:
    using Token = ResumeToken;

    AliveGuard() : m_latest(std::make_shared<quint64>(0)) {}
    AliveGuard(const AliveGuard &) = delete;
    AliveGuard &operator=(const AliveGuard &) = delete;

    Token token() const { return Token(m_latest, 0); }
    // Ends the life early (an owner that is being disposed): every token taken
    // so far stops being live.
    void invalidate() { m_latest = std::make_shared<quint64>(0); }

private:
    std::shared_ptr<quint64> m_latest;
};

} // namespace ledgra

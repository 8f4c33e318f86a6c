#pragma once

#include "core/async/alive_guard.h"

namespace ledgra {

// Numbers an owner's requests so that only the latest one's answer is taken:
// starting a request makes every earlier ticket stale, and the owner's end
// makes them all stale. Await through resumeIn(ticket, …).
class RequestSequence {
public:
    RequestSequence() : m_latest(std::make_shared<quint64>(0)) {}
    RequestSequence(const RequestSequence &) = delete;
    RequestSequence &operator=(const RequestSequence &) = delete;

    // Starts a request: its ticket is the only live one.
    ResumeToken next() { return ResumeToken(m_latest, ++*m_latest); }
    // Drops the running request without starting another (the owner shows
    // something else meanwhile).
    void drop() { ++*m_latest; }
    // The owner is being disposed: no ticket is live any more.
    void invalidate() { m_latest = std::make_shared<quint64>(*m_latest + 1); }

    // How many requests were started or dropped so far.
    quint64 latest() const noexcept { return *m_latest; }

private:
    std::shared_ptr<quint64> m_latest;
};

} // namespace ledgra

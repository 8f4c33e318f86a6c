#pragma once

#include "core/domain/instant.h"

#include <chrono>
#include <functional>
#include <memory>

namespace ledgra {

// A scheduled callback; destroying the handle cancels it.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
};

// Wall time, monotonic time and timers, injectable so that tests move time by hand.
class LedgraClock {
public:
    virtual ~LedgraClock() = default;
    virtual Instant now() const = 0;
    virtual std::chrono::nanoseconds monotonic() const = 0;
    // Calls back once on the event loop after the delay, unless the handle is gone.
    virtual std::unique_ptr<ScheduledCall> schedule(std::chrono::milliseconds delay,
                                                    std::function<void()> callback) = 0;
};

class SystemClock final : public LedgraClock {
public:
    Instant now() const override;
    std::chrono::nanoseconds monotonic() const override;
    std::unique_ptr<ScheduledCall> schedule(std::chrono::milliseconds delay,
                                            std::function<void()> callback) override;
};

// The process's system clock (stateless; owned by nobody).
LedgraClock &systemClock();

} // namespace ledgra

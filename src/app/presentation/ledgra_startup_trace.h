#pragma once

#include <functional>

class QWidget;

namespace ledgra {

// With LEDGRA_STARTUP_TRACE set (to anything but 0), start-up marks go to
// standard error as "ledgra-startup <monotonic ms> <ms since the first mark>
// <what>": the monotonic clock lets a script time the start from outside.
bool ledgraStartupTraceEnabled();
void ledgraStartupMark(const char *what);

// Calls `then` once the window's first frame has been drawn, or after
// `fallbackMs` when the window is never drawn (kept hidden).
void ledgraAfterFirstFrame(QWidget &window, std::function<void()> then, int fallbackMs = 1000);

} // namespace ledgra

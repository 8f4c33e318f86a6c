#pragma once

// The host's rules that need no window system, so that they are tested on
// every platform; the Win32 code only calls them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ledgra::host {

// UTF-16 to UTF-8, strictly: an unpaired surrogate makes the whole text
// invalid, and an invalid, empty or null text gives "" (never a substitute).
std::string utf8FromUtf16(std::u16string_view text);
std::string utf8FromUtf16(const char16_t *text);

// A window rectangle in physical pixels.
struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect &) const = default;
};

// Origin and size in logical pixels times dpi / 96, each truncated toward
// zero. A DPI of 0 (the monitor's could not be read) counts as 96.
WindowRect scaledWindowRect(int left, int top, int width, int height, unsigned dpi);

// The dark title bar for the user's AppsUseLightTheme value: dark for 0,
// light for any other value, and nothing to change without a value.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

} // namespace ledgra::host

/*
 * Holds the host's plain calculations: strict UTF-16 to UTF-8 conversion, DPI scaling and the
 * title bar choice. They depend on their arguments alone and keep no state.
 */
#include "host_rules.h"

namespace ledgra::host {

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::string utf8FromUtf16(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the upper bound, since a surrogate pair spends two units on four
    // bytes.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        if (isHighSurrogate(text[i])) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1])) {
                return {};
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i then skips the low half, which would otherwise be taken as unpaired.
            point = 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (isLowSurrogate(text[i])) {
            return {};
        }
        if (point < 0x80) {
            out += char(point);
        } else if (point < 0x800) {
            // For U+00E9, 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
            out += char(0xC0 | (point >> 6));
            out += char(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += char(0xE0 | (point >> 12));
            out += char(0x80 | ((point >> 6) & 0x3F));
            out += char(0x80 | (point & 0x3F));
        } else {
            out += char(0xF0 | (point >> 18));
            out += char(0x80 | ((point >> 12) & 0x3F));
            out += char(0x80 | ((point >> 6) & 0x3F));
            out += char(0x80 | (point & 0x3F));
        }
    }
    return out;
}

std::string utf8FromUtf16(const char16_t *text) {
    return text ? utf8FromUtf16(std::u16string_view(text)) : std::string();
}

WindowRect scaledWindowRect(int left, int top, int width, int height, unsigned dpi) {
    // The 64-bit type keeps the product from overflowing before the division. At 144 DPI, 1280
    // becomes 1920 and -5 becomes -7.
    const std::int64_t scale = dpi == 0 ? 96 : dpi;
    // Integer division truncates toward zero, as the products must.
    const auto scaled = [scale](int value) { return int(std::int64_t(value) * scale / 96); };
    return {scaled(left), scaled(top), scaled(width), scaled(height)};
}

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme) {
        return std::nullopt;
    }
    return *appsUseLightTheme == 0;
}

} // namespace ledgra::host

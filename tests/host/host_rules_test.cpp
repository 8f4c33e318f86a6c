/*
 * Runs the portable host rules against tables of inputs and expected results: UTF-16 to UTF-8
 * conversion, window scaling by DPI and the choice of a dark title bar. The tests share no state,
 * so they can run in any order. Inside a loop, SCOPED_TRACE adds the case's name or DPI to a
 * failure, since the assertion line is the same for the whole table.
 */
#include "host_rules.h"

#include <gtest/gtest.h>

using namespace ledgra::host;

TEST(HostRules, ConvertsArgumentsToUtf8OrNothing) {
    struct Case {
        const char *name;
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", u"--plain", "--plain"},
        {"é", u"\u00e9", "\xC3\xA9"},
        {"three bytes", u"\u20ac", "\xE2\x82\xAC"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", std::u16string{u'a', char16_t(0xD83D), u'b'}, ""},
        {"high surrogate at the end", std::u16string{u'a', char16_t(0xD83D)}, ""},
        {"lone low surrogate", std::u16string{u'a', char16_t(0xDE00)}, ""},
        {"swapped pair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, ""},
        {"empty", u"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8FromUtf16(c.text), c.expected);
        // The pointer overload has to find the end itself, at the terminating zero, and still
        // agree with the string overload.
        EXPECT_EQ(utf8FromUtf16(c.text.c_str()), c.expected);
    }
    EXPECT_EQ(utf8FromUtf16(static_cast<const char16_t *>(nullptr)), "");
}

TEST(HostRules, ScalesTheWindowWithTheMonitorsDpi) {
    struct Case {
        unsigned dpi;
        WindowRect expected;
    };
    // 96 DPI is scale 1, so 144 turns 10 into 15 and 1280 into 1920. At 168, 10 becomes 17.5 and
    // is cut to 17. A DPI of 0 gives the same rectangle as 96.
    const Case cases[] = {
        {96, {10, 10, 1280, 720}},   {120, {12, 12, 1600, 900}},   {144, {15, 15, 1920, 1080}},
        {168, {17, 17, 2240, 1260}}, {192, {20, 20, 2560, 1440}}, {0, {10, 10, 1280, 720}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(scaledWindowRect(10, 10, 1280, 720, c.dpi), c.expected);
    }
    // Toward zero on both sides of the origin.
    EXPECT_EQ(scaledWindowRect(-10, -1, 1, 3, 120), (WindowRect{-12, -1, 1, 3}));
}

TEST(HostRules, ReadsTheThemeValue) {
    struct Case {
        const char *name;
        std::optional<std::uint32_t> value;
        std::optional<bool> dark;
    };
    const Case cases[] = {
        {"0 is dark", 0u, true},
        {"1 is light", 1u, false},
        {"any other value is light", 7u, false},
        {"no value changes nothing", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(darkTitleBarFor(c.value), c.dark);
    }
}

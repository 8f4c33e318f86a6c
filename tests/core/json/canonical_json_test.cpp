/*
 * Pins the one text form that equal JSON values must share, and the limits of the reader that
 * feeds it. canonicalJson sorts keys, drops spacing and keeps integers apart from decimals, so its
 * output can be compared byte by byte. parseJson throws a FormatException on bad text while
 * tryParseJson returns an empty optional. The reader tests then cover nesting depth and repeated
 * keys.
 */
#include "core/domain/ledgra_errors.h"
#include "core/json/canonical_json.h"

#include <gtest/gtest.h>

using namespace ledgra;

TEST(CanonicalJson, Vectors) {
    struct Case {
        const char *input;
        const char *expected;
    };
    const std::vector<Case> cases{
        {R"({"b":1,"a":[{"z":true,"y":null}],"c":"x"})", R"({"a":[{"y":null,"z":true}],"b":1,"c":"x"})"},
        {R"({"é":"ünï","e":"\u00e9"})", "{\"e\":\"é\",\"é\":\"ünï\"}"},
        {R"({"a":12,"b":12.0,"c":-0.5,"d":1e3})", R"({"a":12,"b":12.0,"c":-0.5,"d":1000.0})"},
        {R"("line\nbreak\t\"q\"\\")", R"("line\nbreak\t\"q\"\\")"},
        {R"("\u0001")", R"("\u0001")"},
        {"[]", "[]"},
        {"{}", "{}"},
        // U+FF21 sorts after U+1F600 in UTF-16 (0xFF21 > 0xD83D) but before it in UTF-8.
        {"{\"\xEF\xBC\xA1\":1,\"\xF0\x9F\x98\x80\":2}", "{\"\xF0\x9F\x98\x80\":2,\"\xEF\xBC\xA1\":1}"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(canonicalJson(Json::parse(c.input)), c.expected) << c.input;
    }
}

TEST(CanonicalJson, KeepsIntegersAndDecimalsApart) {
    const Json parsed = parseJson(QByteArrayLiteral("[12, 12.0]"), QStringLiteral("x"));
    EXPECT_TRUE(parsed[0].is_number_integer());
    EXPECT_TRUE(parsed[1].is_number_float());
    EXPECT_EQ(canonicalJson(parsed), "[12,12.0]");
    // Canonical text must come out unchanged from a second pass, or comparing stored and fresh
    // texts would fail.
    EXPECT_EQ(canonicalJson(Json::parse(canonicalJson(parsed))), "[12,12.0]");
}

TEST(CanonicalJson, RefusesBadInput) {
    // A complete value followed by anything but white space is refused as a whole.
    EXPECT_THROW(parseJson(QByteArrayLiteral("{\"a\":1} x"), QStringLiteral("Réponse invalide")), FormatException);
    EXPECT_THROW(parseJson(QByteArrayLiteral(""), QStringLiteral("Réponse invalide")), FormatException);
    // The byte 0xFF cannot occur in UTF-8, so this string has no JSON text; the failure must
    // surface as the project's own exception type.
    EXPECT_THROW(canonicalJson(Json(std::string("\xff"))), FormatException);
}

namespace {
QByteArray nested(int depth, char open = '[', char close = ']') {
    return QByteArray(depth, open) + QByteArray(depth, close);
}
} // namespace

TEST(JsonReader, RefusesNestingPastTheLimitWithoutRecursing) {
    EXPECT_TRUE(tryParseJson(nested(kJsonMaxDepth)));
    EXPECT_FALSE(tryParseJson(nested(kJsonMaxDepth + 1)));
    // Objects count as levels too, mixed with lists.
    QByteArray objects;
    // Even levels open an object and odd ones a list: four levels would read {"k":[{"k":[1]}]}.
    // The second loop walks the levels backwards with the same parity test, so each bracket meets
    // its partner.
    for (int i = 0; i < kJsonMaxDepth; ++i) {
        objects += i % 2 ? "[" : "{\"k\":";
    }
    objects += "1";
    for (int i = kJsonMaxDepth - 1; i >= 0; --i) {
        objects += i % 2 ? "]" : "}";
    }
    EXPECT_TRUE(tryParseJson(objects));
    // One more list around a text already at the limit must tip it over.
    EXPECT_FALSE(tryParseJson("[" + objects + "]"));
    // A hostile depth, complete or cut short, is refused as fast as a shallow error.
    EXPECT_FALSE(tryParseJson(nested(100'000)));
    // Never closed, so it is wrong in two ways; it must be refused without one call level per
    // bracket, which could exhaust the stack.
    EXPECT_FALSE(tryParseJson(QByteArray(100'000, '[')));
    EXPECT_THROW(parseJson(nested(100'000, '{', '}'), QStringLiteral("Réponse invalide")), FormatException);
}

TEST(JsonReader, RefusesARepeatedKeyOnlyWhenAsked) {
    struct Case {
        const char *text;
        bool repeated;
    };
    const std::vector<Case> cases{
        {R"({"a":1,"a":2})", true},
        {R"([{"id":"x","n":1},{"id":"y","n":2}])", false}, // the same key in sibling objects
        {R"({"a":{"b":1},"b":{"a":2}})", false},
        {R"({"a":[{"b":1,"c":[],"b":2}]})", true},
        {R"({"a":1,"b":{},"a":1})", true},
        {R"({"\u0061":1,"a":2})", true}, // compared after unescaping
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Json> lenient = tryParseJson(c.text);
        // By default every case parses, repeated keys included; refusing them takes the extra
        // argument.
        ASSERT_TRUE(lenient);
        EXPECT_EQ(tryParseJson(c.text, JsonDuplicateKeys::refuse).has_value(), !c.repeated);
    }
    EXPECT_EQ(parseJson(R"({"a":1,"a":2})", QStringLiteral("x")), Json({{"a", 2}})); // the last one wins
}

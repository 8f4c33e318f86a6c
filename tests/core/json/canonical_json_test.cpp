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
    EXPECT_EQ(canonicalJson(Json::parse(canonicalJson(parsed))), "[12,12.0]");
}

TEST(CanonicalJson, RefusesBadInput) {
    EXPECT_THROW(parseJson(QByteArrayLiteral("{\"a\":1} x"), QStringLiteral("Réponse invalide")), FormatException);
    EXPECT_THROW(parseJson(QByteArrayLiteral(""), QStringLiteral("Réponse invalide")), FormatException);
    EXPECT_THROW(canonicalJson(Json(std::string("\xff"))), FormatException);
}

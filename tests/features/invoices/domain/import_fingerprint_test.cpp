/*
 * Pins down the text that import fingerprints are computed from, and the digests that follow from
 * it. A JSON value becomes canonical text with sorted keys, floats written as strings and instants
 * written in UTC, and row() gives the SHA-256 of that text in hexadecimal. The tests go from key
 * order through nested values, floats and instants to a digest worked out independently. A change
 * in any of these spellings changes the fingerprint of the same data.
 */
#include "features/invoices/domain/import_fingerprint.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

const std::string kWorkspace = "aaaaaaaa-0000-4000-8000-000000000001";

Json parsed(const char *text) {
    return parseJson(QByteArray(text), u"test"_s);
}

TEST(ImportFingerprintTest, KeysAreSortedWhateverTheirOrderInTheText) {
    const Json sourceFirst = parsed(R"({"source":"quorel:f-1","workspace_id":"aaaaaaaa-0000-4000-8000-000000000001"})");
    const Json workspaceFirst =
        parsed(R"({"workspace_id":"aaaaaaaa-0000-4000-8000-000000000001","source":"quorel:f-1"})");
    EXPECT_EQ(ImportFingerprint::row(sourceFirst), ImportFingerprint::row(workspaceFirst));
    EXPECT_EQ(ImportFingerprint::canonicalJson(workspaceFirst),
              u"{\"source\":\"quorel:f-1\",\"workspace_id\":\"aaaaaaaa-0000-4000-8000-000000000001\"}"_s);
}

TEST(ImportFingerprintTest, CanonicalTextOfNestedValues) {
    struct Case {
        const char *name;
        const char *input;
        QString canonical;
    };
    // Negative zero loses its sign. In the UTF-16 case the emoji begins with the unit D83D, which
    // is below FF5E, so it comes first; sorting by UTF-8 bytes would reverse the two, as F0 is
    // above EF.
    const std::vector<Case> cases{
        {"1 stays a number, 1.0 becomes text", R"({"a":1,"b":1.0,"c":-0.0})", uR"({"a":1,"b":"1.0","c":"0.0"})"_s},
        {"maps inside lists are sorted, lists keep their order",
         R"({"z":[{"y":2,"x":[3,1]},{"b":null,"a":true}],"a":[]})",
         uR"({"a":[],"z":[{"x":[3,1],"y":2},{"a":true,"b":null}]})"_s},
        {"keys by UTF-16 code units: a surrogate pair before U+FF5E", R"({"～":1,"😀":2,"Z":3})",
         uR"({"Z":3,"😀":2,"～":1})"_s},
        {"non-ASCII as itself, control characters and quotes escaped", R"({"t":"é\n\"\\\u0001"})",
         uR"({"t":"é\n\"\\\u0001"})"_s},
        {"large integers stay exact", R"({"n":18446744073709551615,"m":-9223372036854775808})",
         uR"({"m":-9223372036854775808,"n":18446744073709551615})"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportFingerprint::canonicalJson(parsed(c.input)), c.canonical);
    }
    // The integer is written as 1 and the float as the string "1.0", so the digests differ. List
    // order counts too, whereas key order does not.
    EXPECT_NE(ImportFingerprint::row(parsed(R"({"a":1})")), ImportFingerprint::row(parsed(R"({"a":1.0})")));
    EXPECT_NE(ImportFingerprint::row(parsed(R"({"a":[1,2]})")), ImportFingerprint::row(parsed(R"({"a":[2,1]})")));
}

TEST(ImportFingerprintTest, FloatsAreWrittenAsEcmaScriptNumbersWithAWholeMark) {
    // The values sit on both sides of the points where the notation changes: 1e20 is written out
    // in full and 1e21 with an exponent, 1e-6 in full and 1e-7 with an exponent. Only whole
    // numbers written in full get the added ".0".
    const std::vector<std::pair<double, QString>> cases{
        {1.0, u"1.0"_s},
        {0.1, u"0.1"_s},
        {-2.5, u"-2.5"_s},
        {1e20, u"100000000000000000000.0"_s},
        {123456789012345680000.0, u"123456789012345680000.0"_s},
        {1e21, u"1e+21"_s},
        {-1e21, u"-1e+21"_s},
        {1e-6, u"0.000001"_s},
        {1e-7, u"1e-7"_s},
        {1.5e-10, u"1.5e-10"_s},
        {1.0 / 3.0, u"0.3333333333333333"_s},
        {5e-324, u"5e-324"_s},
        {std::numeric_limits<double>::max(), u"1.7976931348623157e+308"_s},
        {std::nan(""), u"NaN"_s},
        {std::numeric_limits<double>::infinity(), u"Infinity"_s},
        {-std::numeric_limits<double>::infinity(), u"-Infinity"_s},
    };
    for (const auto &[value, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ImportFingerprint::floatText(value), text);
        // Non-finite numbers too reach the digest as their text.
        EXPECT_EQ(ImportFingerprint::canonicalJson(Json{{"v", value}}), u"{\"v\":\""_s + text + u"\"}"_s);
    }
}

TEST(ImportFingerprintTest, InstantsAreWrittenInUtcWithMillisecondsAndSignedSixDigitYears) {
    // 10:00 at an offset of 3600 seconds is 09:00 UTC. Both values name one moment and so must
    // give one fingerprint.
    const QDateTime tenAtUtcPlusOne(QDate(2025, 3, 10), QTime(10, 0), QTimeZone(3600));
    const QDateTime nineUtc(QDate(2025, 3, 10), QTime(9, 0), QTimeZone::utc());
    EXPECT_EQ(ImportFingerprint::instantText(tenAtUtcPlusOne), u"2025-03-10T09:00:00.000Z"_s);
    EXPECT_EQ(ImportFingerprint::row(Json{{"at", ImportFingerprint::instantText(tenAtUtcPlusOne).toStdString()}}),
              ImportFingerprint::row(Json{{"at", ImportFingerprint::instantText(nineUtc).toStdString()}}));

    // The parse result is dereferenced without a check, so each text given here must be a valid
    // instant.
    const auto at = [](const char *text) { return *Instant::parseIso8601(QString::fromLatin1(text)); };
    // The type is 64-bit because the products below need it: 146,097 days times 250 is about
    // 3.2e18 microseconds, which still fits.
    constexpr qint64 microsPerDay = 86'400'000'000;
    // Three decimals are the minimum, and six appear when microseconds remain: .120 stays, .120005
    // is written whole. Years outside 0 to 9999 take a sign and six digits. The last case starts
    // at year 0 and adds 250 cycles of 400 years, each 146,097 days long, which gives year 100000.
    const std::vector<std::pair<Instant, QString>> cases{
        {at("2024-02-29T23:59:59.120Z"), u"2024-02-29T23:59:59.120Z"_s},
        {at("2024-02-29T23:59:59.120005+01:00"), u"2024-02-29T22:59:59.120005Z"_s},
        {Instant::fromMicrosecondsSinceEpoch(-1), u"1969-12-31T23:59:59.999999Z"_s},
        {at("0000-01-01T00:00:00Z"), u"0000-01-01T00:00:00.000Z"_s},
        {at("9999-12-31T23:59:59.999Z"), u"9999-12-31T23:59:59.999Z"_s},
        {at("9999-12-31T23:59:59.999Z").plus(std::chrono::milliseconds(1)), u"+010000-01-01T00:00:00.000Z"_s},
        {at("0000-01-01T00:00:00Z").plus(std::chrono::microseconds(-microsPerDay)), u"-000001-12-31T00:00:00.000Z"_s},
        // Beyond the ±32767 years of std::chrono::year.
        {Instant::fromMicrosecondsSinceEpoch(-62'167'219'200'000'000 + 146'097 * microsPerDay * 250),
         u"+100000-01-01T00:00:00.000Z"_s},
    };
    for (const auto &[instant, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ImportFingerprint::instantText(instant), text);
    }
}

TEST(ImportFingerprintTest, DigestMatchesOneComputedOutsideTheProgram) {
    // printf '%s' '{"amount":"12.5","count":3,"none":null,"ok":true,"paid_at":"2025-03-10T09:00:00.000Z",
    // "source":"quorel:form-1:sub-42","tags":[{"a":"é\n","b":1},"x"],"workspace_id":"aaaaaaaa-…0001"}' | sha256sum
    const Json values{{"workspace_id", kWorkspace},
                      {"source", "quorel:form-1:sub-42"},
                      {"amount", 12.5},
                      {"count", 3},
                      {"paid_at", ImportFingerprint::instantText(QDateTime(QDate(2025, 3, 10), QTime(10, 0),
                                                                           QTimeZone(3600)))
                                      .toStdString()},
                      {"tags", Json::array({Json{{"b", 1}, {"a", "é\n"}}, "x"})},
                      {"ok", true},
                      {"none", nullptr}};
    // The values are listed out of key order and the time is given at UTC+1, so the digest matches
    // only if sorting, nested sorting and conversion to UTC all happen before hashing. 12.5 is
    // hashed as a string, 3 as a number.
    EXPECT_EQ(ImportFingerprint::row(values), u"a36c3b71030e57348450f018fe85d5131976e7ee0c7c6abdf16eea5cb6bc8c80"_s);
}

} // namespace
} // namespace ledgra

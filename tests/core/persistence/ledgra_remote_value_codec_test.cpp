/*
 * Pins down both directions of the remote value handling: reading fields out of JSON replies, and
 * checking or formatting values before they are sent. Refusals are compared by their full French
 * message, so a reworded message breaks these tests just as a changed rule does. The last test
 * passes whole invoice replies through the result decoder and expects the same messages that the
 * field readers give on their own. The tests share no mutable state, so their order does not
 * matter.
 */
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/ledgra_rpc_result_decoder.h"

#include "failure_text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ledgra;
using Codec = LedgraRemoteValueCodec;

namespace {

using test::messageOf;
constexpr auto parsed = test::parsedJson;

} // namespace

TEST(LedgraRemoteValueCodec, ReadersRefuseWrongShapesWithTheFieldName) {
    // "big" is 2^64 - 1, which does not fit in a signed 64-bit integer, "f" is a whole number
    // written as a float, and "bad_d" names 30 February. The key "missing" used below is absent
    // from the row.
    const Json row = parsed(R"({"s":"  x ","blank":"  ","n":12,"f":12.0,"b":true,"nul":null,
        "big":18446744073709551615,"d":"2024-03-01T08:05:09.5+01:00","bad_d":"2024-02-30T00:00:00Z",
        "obj":{}})");
    struct Case {
        std::function<void()> call;
        const char *message;
    };
    // The lambdas hold row by reference and run only in the loop below, so row has to outlive this
    // table.
    const std::vector<Case> cases{
        {[&] { Codec::text(row, "blank"); }, "Champ texte invalide: blank"},
        {[&] { Codec::text(row, "n"); }, "Champ texte invalide: n"},
        {[&] { Codec::text(row, "missing"); }, "Champ texte invalide: missing"},
        {[&] { Codec::optionalText(row, "n"); }, "Texte invalide: n"},
        {[&] { Codec::boolean(row, "nul"); }, "Booléen invalide: nul"},
        {[&] { Codec::boolean(row, "s"); }, "Booléen invalide: s"},
        {[&] { Codec::integer(row, "f"); }, "Entier invalide: f"},
        {[&] { Codec::integer(row, "big"); }, "Entier invalide: big"},
        {[&] { Codec::integer(row, "s"); }, "Entier invalide: s"},
        {[&] { Codec::dateTime(row, "bad_d"); }, "Date invalide: bad_d"},
        {[&] { Codec::dateTime(row, "n"); }, "Date invalide: n"},
        {[&] { Codec::rowUuid(row, "s"); }, "UUID invalide pour s"},
        {[&] { Codec::jsonObjectText(parsed(R"({"address":[]})")); }, "Objet JSON invalide: address"},
        {[&] { Codec::jsonObjectText(parsed(R"({"address":"rue"})")); }, "Objet JSON invalide: address"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(messageOf<FormatException>(c.call), QString::fromUtf8(c.message));
    }

    // text() refuses blank values but returns the others untouched, while optionalText() trims and
    // turns blank, null and absent into nullopt. A value of another type is still an error for
    // both, as the cases for n show.
    EXPECT_EQ(Codec::text(row, "s"), QStringLiteral("  x "));
    EXPECT_EQ(Codec::optionalText(row, "s"), QStringLiteral("x"));
    EXPECT_EQ(Codec::optionalText(row, "blank"), std::nullopt);
    EXPECT_EQ(Codec::optionalText(row, "nul"), std::nullopt);
    EXPECT_EQ(Codec::optionalText(row, "missing"), std::nullopt);
    EXPECT_EQ(Codec::integer(row, "n"), 12);
    EXPECT_TRUE(Codec::boolean(row, "b"));
    // The offset is applied and the result written in UTC with three fractional digits: 08:05:09.5
    // at +01:00 becomes 07:05:09.500Z.
    EXPECT_EQ(Codec::dateTime(row, "d").toIso8601(), QStringLiteral("2024-03-01T07:05:09.500Z"));
}

TEST(LedgraRemoteValueCodec, UuidsAreTrimmedLowerCasedAndStrict) {
    EXPECT_EQ(Codec::uuid(QStringLiteral(" 0F8FAD5B-D9CB-469F-A165-70867728950E "), QStringLiteral("id")),
              QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    // Braces, missing hyphens, a letter outside the hex range and empty text are each refused.
    // Outer spaces and letter case are tolerated, as shown above.
    for (const char *bad : {"{0f8fad5b-d9cb-469f-a165-70867728950e}", "0f8fad5bd9cb469fa16570867728950e",
                            "0f8fad5b-d9cb-469f-a165-70867728950g", ""}) {
        EXPECT_EQ(messageOf<FormatException>([&] { Codec::uuid(QString::fromLatin1(bad), QStringLiteral("id")); }),
                  QStringLiteral("UUID invalide pour id"))
            << bad;
    }
}

TEST(LedgraRemoteValueCodec, AddressAndSingleRowReplies) {
    // Null, absent and empty addresses all give nullopt, so callers handle a single form of "no
    // address". An array or a string throws instead, as the first test shows.
    EXPECT_EQ(Codec::jsonObjectText(parsed(R"({"address":null})")), std::nullopt);
    EXPECT_EQ(Codec::jsonObjectText(parsed(R"({})")), std::nullopt);
    EXPECT_EQ(Codec::jsonObjectText(parsed(R"({"address":{}})")), std::nullopt);
    // The comparison is on text, so key order counts: "a" comes out before "city" although it was
    // read after it, and 1.0 must not shrink to 1.
    EXPECT_EQ(Codec::jsonObjectText(parsed(R"({"address":{"city":"Douala","a":1.0}})")),
              QStringLiteral(R"({"a":1.0,"city":"Douala"})"));

    // A reply may be the object itself or an array holding exactly one object; both give the same
    // row.
    EXPECT_EQ(Codec::row(parsed(R"([{"a":1}])")), parsed(R"({"a":1})"));
    EXPECT_EQ(Codec::row(parsed(R"({"a":1})")), parsed(R"({"a":1})"));
    for (const char *bad : {"[{\"a\":1},{\"a\":2}]", "[]", "\"x\"", "null", "3"}) {
        EXPECT_EQ(messageOf<FormatException>([&] { Codec::row(parsed(bad)); }), QStringLiteral("Réponse RPC invalide")) << bad;
    }
    // The array has the right length here, but its element is not an object, which has a message
    // of its own.
    EXPECT_EQ(messageOf<FormatException>([&] { Codec::row(parsed(R"(["x"])")); }), QStringLiteral("Ligne RPC invalide"));
}

TEST(LedgraRemoteValueCodec, RequiredTextCountsCodeUnitsAndBytes) {
    const QString label = QStringLiteral("nom");
    EXPECT_EQ(Codec::requiredText(QStringLiteral("  Ana  "), label), QStringLiteral("Ana"));
    // 150 two-byte letters: 150 code units but 300 bytes.
    EXPECT_THROW(Codec::requiredText(QString(150, QChar(0x00E9)), label), FormatException);
    // The default limit is 200 bytes: 100 of these letters make exactly 200 and pass, as do 200
    // ASCII letters, while 201 do not.
    EXPECT_EQ(Codec::requiredText(QString(100, QChar(0x00E9)), label).size(), 100);
    EXPECT_EQ(Codec::requiredText(QString(200, QLatin1Char('a')), label).size(), 200);
    EXPECT_THROW(Codec::requiredText(QString(201, QLatin1Char('a')), label), FormatException);
    // The third argument replaces the default limit, here 3 against four letters.
    EXPECT_THROW(Codec::requiredText(QStringLiteral("abcd"), label, 3), FormatException);
    EXPECT_EQ(messageOf<FormatException>([&] { Codec::requiredText(QStringLiteral(" \t "), label); }),
              QStringLiteral("Texte invalide pour nom"));
}

TEST(LedgraRemoteValueCodec, AmountLimitsAndDecimalText) {
    const Currency eur = currencyForCode(QStringLiteral("EUR"));
    const Currency xaf = currencyForCode(QStringLiteral("XAF"));
    const Currency kwd = currencyForCode(QStringLiteral("KWD"));
    // 2^53 - 1 = 9007199254740991, the top of the range in which a double holds every integer
    // exactly.
    constexpr qint64 max = (qint64(1) << 53) - 1;
    struct Case {
        qint64 units;
        bool positive;
        bool accepted;
    };
    // The limit is symmetric around zero. The smallest qint64 has no positive counterpart in the
    // same type, so a range check that negates first would overflow on it. Zero passes unless a
    // positive amount is demanded.
    for (const Case &c : std::vector<Case>{{max, true, true},
                                           {-max, false, true},
                                           {max + 1, false, false},
                                           {-max - 1, false, false},
                                           {std::numeric_limits<qint64>::min(), false, false},
                                           {0, false, true},
                                           {0, true, false},
                                           {-1, true, false},
                                           {1, true, true}}) {
        const Money money(c.units, eur);
        if (c.accepted) {
            EXPECT_EQ(Codec::minorUnits(money, c.positive), c.units) << c.units;
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { Codec::minorUnits(money, c.positive); }),
                      QStringLiteral("Montant entier invalide"))
                << c.units;
            // The text form has the same limits, so an amount refused as an integer cannot get
            // through as a decimal.
            EXPECT_THROW(Codec::decimal(money, c.positive), FormatException) << c.units;
        }
    }
    // The currency's digits place the point: 1234 with two digits is 12.34, 7 with three is 0.007,
    // and XAF gets no point. For -5 the sign has to survive a whole part of zero.
    EXPECT_EQ(Codec::decimal(Money(1234, eur), true), QStringLiteral("12.34"));
    EXPECT_EQ(Codec::decimal(Money(-5, eur), false), QStringLiteral("-0.05"));
    EXPECT_EQ(Codec::decimal(Money(0, eur), false), QStringLiteral("0.00"));
    EXPECT_EQ(Codec::decimal(Money(-1500, xaf), false), QStringLiteral("-1500"));
    EXPECT_EQ(Codec::decimal(Money(7, kwd), true), QStringLiteral("0.007"));
    // All sixteen digits of the limit must come out unrounded.
    EXPECT_EQ(Codec::decimal(Money(max, eur), true), QStringLiteral("90071992547409.91"));
}

TEST(LedgraRemoteValueCodec, RevisionsReasonCodesAndTimestamps) {
    const QString label = QStringLiteral("facture");
    // Revisions start at 1 unless the third argument admits 0; negative values are refused even
    // then.
    EXPECT_EQ(Codec::revision(1, label), 1);
    EXPECT_EQ(Codec::revision(0, label, true), 0);
    EXPECT_EQ(messageOf<FormatException>([&] { Codec::revision(0, label); }), QStringLiteral("Révision invalide pour facture"));
    EXPECT_THROW(Codec::revision(-1, label, true), FormatException);

    EXPECT_EQ(Codec::reasonCode(QStringLiteral("  customer_request ")), QStringLiteral("CUSTOMER_REQUEST"));
    // In order: too short, a leading digit, a hyphen, empty, and a letter outside ASCII, which is
    // why the text is read as UTF-8.
    for (const char *bad : {"AB", "1ABC", "AB-C", "", "ÉCHEC"}) {
        EXPECT_EQ(messageOf<FormatException>([&] { Codec::reasonCode(QString::fromUtf8(bad)); }),
                  QStringLiteral("Code motif invalide"))
            << bad;
    }
    // 1 + 64 = 65 characters, all of them permitted letters, so the length alone causes the
    // refusal.
    EXPECT_THROW(Codec::reasonCode(QStringLiteral("A") + QString(64, QLatin1Char('B'))), FormatException);

    // Three fractional digits are enough when the microseconds make whole milliseconds. A
    // remainder, 5 microseconds in the second value, switches to six digits so that nothing is
    // lost.
    EXPECT_EQ(Codec::timestamp(Instant::fromMicrosecondsSinceEpoch(1'709'280'309'120'000)),
              QStringLiteral("2024-03-01T08:05:09.120Z"));
    EXPECT_EQ(Codec::timestamp(Instant::fromMicrosecondsSinceEpoch(1'709'280'309'120'005)),
              QStringLiteral("2024-03-01T08:05:09.120005Z"));
}

TEST(LedgraRpcResultDecoder, IssueInvoiceReply) {
    const IssueInvoiceResult result = LedgraRpcResultDecoder::issueInvoice(parsed(
        R"([{"issued_invoice_id":"0F8FAD5B-D9CB-469F-A165-70867728950E","invoice_number":" F-2024-0001 ",
            "invoice_revision":1,"was_replayed":false}])"));
    // The id is normalised to lower case, but the invoice number keeps its outer spaces because it
    // is stored as received.
    EXPECT_EQ(result.invoiceId, InvoiceId(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")));
    EXPECT_EQ(result.invoiceNumber, QStringLiteral(" F-2024-0001 "));

    struct Case {
        const char *reply;
        const char *message;
    };
    // Each reply breaks one thing. A missing was_replayed is refused rather than read as false,
    // and 1.0 is not accepted as a revision although its value is whole.
    for (const Case &c : std::vector<Case>{
             {R"({"issued_invoice_id":"0f8fad5b-d9cb-469f-a165-70867728950e","invoice_number":"F1",
                  "invoice_revision":1})", "Booléen invalide: was_replayed"},
             {R"({"issued_invoice_id":"0f8fad5b-d9cb-469f-a165-70867728950e","invoice_number":"F1",
                  "invoice_revision":1.0,"was_replayed":true})", "Entier invalide: invoice_revision"},
             {R"({"issued_invoice_id":"x","invoice_number":"F1","invoice_revision":1,"was_replayed":true})",
              "UUID invalide pour issued_invoice_id"},
             {R"({"issued_invoice_id":"0f8fad5b-d9cb-469f-a165-70867728950e","invoice_number":" ",
                  "invoice_revision":1,"was_replayed":true})", "Champ texte invalide: invoice_number"},
             {"[]", "Réponse RPC invalide"},
         }) {
        EXPECT_EQ(messageOf<FormatException>([&] { LedgraRpcResultDecoder::issueInvoice(parsed(c.reply)); }),
                  QString::fromUtf8(c.message))
            << c.reply;
    }
}

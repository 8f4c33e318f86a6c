/*
 * Pins down how document operating terms are read from JSON. The tests go through decode, which
 * parses a literal and passes it to fromJson, then compare either the getters or the text of the
 * FormatException. An empty object is accepted, so no key is required, while a present but wrong
 * value is refused, except for dates. Dates come back already shifted by the UTC offset of the
 * same object.
 */
#include "features/documents/domain/document_operating_terms.h"

#include "document_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {
// Starting from text keeps 600, 600.0 and "600" apart, and the decoder treats them differently.
DocumentOperatingTerms decode(const char *json) { return DocumentOperatingTerms::fromJson(Json::parse(json)); }
} // namespace

TEST(DocumentOperatingTerms, EmptyObjectTakesDefaults) {
    const auto terms = decode("{}");
    EXPECT_EQ(terms.xafPerUsd(), 567);
    EXPECT_EQ(terms.displayCurrency(), u"XAF"_s);
    EXPECT_EQ(terms.utcOffsetMinutes(), 0);
    // The count has no default: left out it stays unset, whereas an explicit null is refused
    // further down.
    EXPECT_FALSE(terms.installmentCount().has_value());
    EXPECT_FALSE(terms.documentAt().has_value());
    EXPECT_FALSE(terms.paymentAt().has_value());
    EXPECT_EQ(terms.nextAmountMinor(), 0);
    EXPECT_EQ(terms.declaredPaidMinor(), 0);
    EXPECT_EQ(terms.declaredRemainingMinor(), 0);
    // Nulls count as absent, except for the instalment count.
    EXPECT_EQ(decode(R"({"xaf_per_usd": null, "display_currency": null, "utc_offset_minutes": null,
                         "next_amount_minor": null, "version": 1, "no_deadline": true})"),
              terms);
}

TEST(DocumentOperatingTerms, DecodesWhatIssuingWrites) {
    // Amounts and the rate arrive as digit strings here and as plain numbers in other tests; both
    // forms must decode to the same integers.
    const auto terms = decode(R"({
        "version": 1, "payment_at": "2026-03-02T09:30:00.000Z", "utc_offset_minutes": 60,
        "document_at": "2026-03-01T10:00:00Z", "due_at": null, "next_amount_minor": "25000",
        "no_deadline": false, "display_currency": "USD", "xaf_per_usd": "600",
        "declared_paid_minor": "5000", "declared_remaining_minor": "20000", "installment_count": 3
    })");
    EXPECT_EQ(terms.xafPerUsd(), 600);
    EXPECT_EQ(terms.displayCurrency(), u"USD"_s);
    EXPECT_EQ(terms.nextAmountMinor(), 25000);
    EXPECT_EQ(terms.declaredPaidMinor(), 5000);
    EXPECT_EQ(terms.declaredRemainingMinor(), 20000);
    EXPECT_EQ(terms.installmentCount(), 3);
    // Dates read in the seller's wall-clock time.
    EXPECT_EQ(terms.documentAt()->toIso8601(), u"2026-03-01T11:00:00.000Z"_s);
    // 09:30 UTC plus 60 minutes gives 10:30. The text still ends in Z, so the result is a shifted
    // clock reading and not the original instant.
    EXPECT_EQ(terms.paymentAt()->toIso8601(), u"2026-03-02T10:30:00.000Z"_s);
    // The hour added to 23:30 crosses midnight, so the day shown changes as well.
    EXPECT_EQ(terms.displayDate(*Instant::parseIso8601(u"2026-03-01T23:30:00+00:00"_s)).toIso8601(),
              u"2026-03-02T00:30:00.000Z"_s);

    const auto west = decode(R"({"utc_offset_minutes": -840, "document_at": "2026-03-01T10:00:00+01:00"})");
    // 10:00+01:00 is 09:00 UTC; taking off 840 minutes, or 14 hours, lands at 19:00 the day
    // before.
    EXPECT_EQ(west.documentAt()->toIso8601(), u"2026-02-28T19:00:00.000Z"_s);
    // An unreadable date is dropped without an exception, unlike a bad amount or offset.
    EXPECT_FALSE(decode(R"({"document_at": "hier", "payment_at": 12})").documentAt().has_value());
}

TEST(DocumentOperatingTerms, RefusesEachViolationWithItsMessage) {
    const QString currency = u"Devise documentaire invalide"_s;
    const QString zone = u"Fuseau invalide"_s;
    const QString count = u"Nombre de paiements invalide"_s;
    const QString amount = u"Montant documentaire invalide"_s;
    // The numeric rows sit just outside the limits: 841 minutes, 6 payments, or 9007199254740992,
    // which is 2^53. Numbers with a decimal point are refused even when whole, such as 600.0.
    const std::vector<std::pair<const char *, QString>> cases{
        {R"({"xaf_per_usd": 0})", currency},
        {R"({"xaf_per_usd": 1000000})", currency},
        {R"({"xaf_per_usd": 600.0})", currency},
        {R"({"xaf_per_usd": "six cents"})", currency},
        {R"({"xaf_per_usd": true})", currency},
        {R"({"display_currency": "EUR"})", currency},
        {R"({"display_currency": "usd"})", currency},
        {R"({"utc_offset_minutes": 841})", zone},
        {R"({"utc_offset_minutes": -841})", zone},
        {R"({"installment_count": null})", count},
        {R"({"installment_count": 0})", count},
        {R"({"installment_count": 6})", count},
        {R"({"declared_paid_minor": -1})", amount},
        {R"({"declared_paid_minor": 9007199254740992})", amount},
        {R"({"next_amount_minor": "12.5"})", amount},
        {R"({"declared_remaining_minor": 1.0})", amount},
        // The first failing rule wins.
        {R"({"xaf_per_usd": 0, "utc_offset_minutes": 9999})", currency},
    };
    for (const auto &[json, message] : cases) {
        EXPECT_EQ(messageOf<FormatException>([&] { decode(json); }), message) << json;
    }
    // The inner side of the same limits: rates 1 to 999999, offsets of 840 minutes either way,
    // counts 1 to 5, and amounts up to 2^53 - 1. The count may also come as text.
    const std::vector<const char *> accepted{
        R"({"xaf_per_usd": 1, "utc_offset_minutes": -840})",
        R"({"xaf_per_usd": 999999, "utc_offset_minutes": 840, "installment_count": "5"})",
        R"({"declared_paid_minor": 9007199254740991, "installment_count": 1})",
    };
    for (const char *json : accepted) {
        EXPECT_NO_THROW(decode(json)) << json;
    }
}

/*
 * Tests three small value types that an invoice draft carries: its payment terms, its author and
 * its preparation stamp. The terms are followed from construction, which refuses bad values by
 * argument name, through copyWith to the JSON form, where dates become UTC and the seller's offset
 * is stored beside them. Author and stamp are checked mainly for the text forms they accept. Since
 * failures are matched by argument name, renaming such an argument breaks these tests.
 */
#include "features/invoices/domain/invoice_author_option.h"
#include "features/invoices/domain/invoice_payment_terms.h"
#include "features/invoices/domain/invoice_preparation_stamp.h"

#include "invoice_test_support.h"

using namespace ledgra;
using namespace ledgra::invoice_testing;

TEST(InvoicePaymentTerms, CopyClearFlagsWinOverGivenValues) {
    const InvoicePaymentTerms terms({.dueAt = at(2026, 3, 17), .nextAmountMinor = 5000});
    // Each cleared field also gets a new value here, so the test fails if the value is applied
    // after the flag.
    const auto cleared = terms.copyWith({.clearDue = true, .dueAt = at(2026, 3, 20), .nextAmountMinor = 7000,
                                         .resetNext = true});
    EXPECT_FALSE(cleared.dueAt());
    EXPECT_FALSE(cleared.nextAmountMinor());

    const auto changed = terms.copyWith({.displayCurrency = u"USD"_s, .noDeadline = true, .xafPerUsd = 600});
    EXPECT_EQ(changed.dueAt(), at(2026, 3, 17));
    EXPECT_EQ(changed.nextAmountMinor(), 5000);
    EXPECT_TRUE(changed.noDeadline());
    EXPECT_EQ(changed.displayCurrency(), u"USD"_s);
    EXPECT_EQ(changed.xafPerUsd(), 600);
    EXPECT_EQ(terms.displayCurrency(), u"XAF"_s);
}

// Exchange rates run from 1 to 999999, both ends of the refusal being 0 and 1000000. A null
// QDateTime is refused as well: a missing due date is an empty optional, not an invalid date.
TEST(InvoicePaymentTerms, RefusesWhatDocumentsCannotShow) {
    const struct {
        InvoicePaymentTermsFields fields;
        QString name;
    } cases[] = {
        {{.displayCurrency = u"EUR"_s}, u"displayCurrency"_s},
        {{.xafPerUsd = 0}, u"xafPerUsd"_s},
        {{.xafPerUsd = 1000000}, u"xafPerUsd"_s},
        {{.dueAt = QDateTime()}, u"dueAt"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(argumentFailureOf([&] { InvoicePaymentTerms{c.fields}; }).name, c.name);
    }
    EXPECT_EQ(InvoicePaymentTerms({.xafPerUsd = 999999}).xafPerUsd(), 999999);
}

TEST(InvoicePaymentTerms, JsonWithoutDates) {
    // Missing dates are written as null and not left out, and with no payment date the offset is
    // 0. The rate is a string, unlike the version and the offset.
    EXPECT_EQ(InvoicePaymentTerms().toJson(), Json::parse(R"({
        "version": 1, "payment_at": null, "utc_offset_minutes": 0, "document_at": null, "due_at": null,
        "next_amount_minor": null, "no_deadline": false, "display_currency": "XAF", "xaf_per_usd": "567"})"));
}

TEST(InvoicePaymentTerms, JsonInUtcWithTheSellersOffset) {
    // The times are local at UTC+1. A document time of 00:15 on 10 March therefore falls on 9
    // March in UTC, which shows that the day may shift in the JSON.
    const InvoicePaymentTerms terms({.paymentAt = at(2026, 3, 10, 12, 30),
                                     .documentAt = at(2026, 3, 10, 0, 15),
                                     .dueAt = at(2026, 3, 31, 9, 0),
                                     .nextAmountMinor = 25000});
    const Json json = terms.toJson();
    EXPECT_EQ(json["payment_at"], "2026-03-10T11:30:00.000Z");
    EXPECT_EQ(json["utc_offset_minutes"], 60);
    EXPECT_EQ(json["document_at"], "2026-03-09T23:15:00.000Z");
    // The whole local due day counts.
    EXPECT_EQ(json["due_at"], "2026-03-31T22:59:59.999Z");
    EXPECT_EQ(json["next_amount_minor"], "25000");

    // The same moment as in the JSON, in local time: 23:59 plus 59 999 ms is 23:59:59.999. The
    // 9:00 in the stored due date plays no part.
    EXPECT_EQ(terms.collectionDueAt(), at(2026, 3, 31, 23, 59).addMSecs(59999));
    // With no deadline the JSON leaves due_at null even though the copy was made from terms with a
    // due date.
    EXPECT_EQ(terms.copyWith({.noDeadline = true}).toJson()["due_at"], nullptr);
    EXPECT_FALSE(InvoicePaymentTerms().collectionDueAt());

    // The offset comes from the zone of the payment date. 210 minutes west is UTC−3:30, so
    // half-hour zones and the sign are both covered.
    const auto west = terms.copyWith({.paymentAt = QDateTime(QDate(2026, 3, 10), QTime(8, 0), QTimeZone(-210 * 60))});
    EXPECT_EQ(west.toJson()["utc_offset_minutes"], -210);
}

TEST(InvoicePaymentTerms, NextAmountClampsTheExplicitAmount) {
    // An explicit amount is held between 0 and the remainder: 40000 of 30000 becomes 30000, and -5
    // becomes 0. Without one the share is computed, 90000 / 3 = 30000.
    const struct {
        std::optional<qint64> explicitNext;
        qint64 paid, remaining, count, expected;
    } cases[] = {
        {std::nullopt, 0, 90000, 3, 30000}, {40000, 0, 30000, 3, 30000}, {-5, 0, 30000, 3, 0},
        {12000, 0, 30000, 3, 12000},        {std::nullopt, 0, 0, 3, 0},
    };
    for (const auto &c : cases) {
        const InvoicePaymentTerms terms({.nextAmountMinor = c.explicitNext});
        EXPECT_EQ(terms.nextAmount(c.paid, c.remaining, c.count), c.expected) << c.remaining;
    }
}

TEST(InvoiceAuthorOption, CodeRule) {
    const InvoiceAuthorOptionFields base{.membershipId = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s,
                                         .workspaceId = WorkspaceId(u"w"_s),
                                         .displayName = u"Awa"_s,
                                         .role = u"owner"_s,
                                         .authorCode = u"AW"_s,
                                         .canEditCode = true};
    const InvoiceAuthorOption author(base);
    // Hyphen and underscore are accepted inside a code, but a leading hyphen is refused below.
    EXPECT_EQ(author.withCode(u"A-1_b"_s).authorCode(), u"A-1_b"_s);
    EXPECT_FALSE(author.withCode(std::nullopt).authorCode());
    EXPECT_EQ(author.authorCode(), u"AW"_s);
    // Changing the code and putting it back gives an equal author, so withCode alters no other
    // compared field.
    EXPECT_EQ(author.withCode(u"X"_s).withCode(u"AW"_s), author);
    for (const QString &bad : {u""_s, u"-A"_s, u"A B"_s, QString(33, u'A'), u"é"_s}) {
        const auto refused = argumentFailureOf([&] { (void)author.withCode(bad); });
        EXPECT_EQ(refused.message, u"Code auteur invalide"_s) << bad;
        EXPECT_EQ(refused.name, u"authorCode"_s) << bad;
    }
    // 32 characters is the longest valid code; the loop above refuses 33.
    EXPECT_TRUE(InvoiceAuthorOption::isValidAuthorCode(QString(32, u'A')));
    auto noUuid = base;
    noUuid.membershipId = u"membre"_s;
    EXPECT_THROW(InvoiceAuthorOption{noUuid}, ArgumentException);
}

TEST(InvoicePreparationStamp, ChecksItsParts) {
    const QString id = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s;
    const QString sha(64, u'a');
    EXPECT_EQ(InvoicePreparationStamp(id, u"w/b/s"_s, u"12"_s, sha).revision(), u"12"_s);
    const struct {
        // Each case spoils one part and keeps the rest valid, so the reported name must be that
        // part. A revision is a decimal text without leading zero, above 0 and shorter than 17
        // digits; the hash must be lower-case.
        QString draftId, revision;
        std::optional<QString> sha;
        QString name;
    } cases[] = {
        {u"x"_s, u"1"_s, std::nullopt, u"draftId"_s},
        {id, u"0"_s, std::nullopt, u"revision"_s},
        {id, u"01"_s, std::nullopt, u"revision"_s},
        {id, QString(17, u'1'), std::nullopt, u"revision"_s},
        {id, u"1"_s, QString(64, u'A'), u"sourceSha256"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(argumentFailureOf([&] { InvoicePreparationStamp(c.draftId, u"w/b/s"_s, c.revision, c.sha); }).name,
                  c.name);
    }
}

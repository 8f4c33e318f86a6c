/*
 * Checks how an invoice's payment terms follow from its amounts. The pure arithmetic comes first:
 * rounding, days of credit and the next share. resolveInvoiceTerms then fills missing dates and
 * keeps the due date within what the advance allows, and applyInvoiceDueAmountRule adjusts the
 * next amount when the due date moves. Finally invoiceOperatingTerms writes the result as JSON,
 * which DocumentOperatingTerms reads back. Most cases share a total of 30 000, so the expected
 * figures can be worked out by hand.
 */
#include "features/documents/domain/document_operating_terms.h"
#include "features/invoices/domain/invoice_installment_rules.h"
#include "features/invoices/domain/invoice_operating_terms.h"

#include "invoice_test_support.h"

using namespace ledgra;
using namespace ledgra::invoice_testing;

namespace {

using Rules = InvoiceInstallmentRules;

// A sourced single-line draft of 30 000 with its declared split and terms.
InvoiceDraft declared(qint64 paid, qint64 remaining, InvoicePaymentTerms terms, std::optional<qint64> count = 1,
                      InvoiceTemplateType type = InvoiceTemplateType::service,
                      const QString &source = u"quorel:sub-1"_s) {
    // The draft is rebuilt from the fields of a plain one, because the declared amounts have to be
    // set before construction. Paid and remaining are taken as given and need not add up to 30
    // 000, which the inconsistent-amounts test relies on.
    InvoiceDraftFields fields = draftOf({line(1, 1, 30000)}, type).fields();
    fields.sourceReference = source;
    fields.declaredPaidMinor = paid;
    fields.declaredRemainingMinor = remaining;
    fields.declaredInstallmentCount = count;
    fields.paymentTerms = std::move(terms);
    return InvoiceDraft(std::move(fields));
}

} // namespace

// A tie goes to the even neighbour: 5/2 = 2.5 gives 2 and 7/2 = 3.5 gives 4. The cases over 6 are
// ties in unreduced form, 15/6 = 2.5 giving 2 and 21/6 = 3.5 giving 4, so the tie test may not
// assume a denominator of 2.
TEST(InvoiceInstallmentRules, RoundRatioHalfToEven) {
    const struct {
        qint64 numerator, denominator, expected;
    } cases[] = {{5, 2, 2}, {7, 2, 4}, {1, 3, 0}, {2, 3, 1}, {0, 5, 0}, {9, 6, 2}, {15, 6, 2}, {21, 6, 4}};
    for (const auto &c : cases) {
        EXPECT_EQ(Rules::roundRatio(c.numerator, c.denominator), c.expected) << c.numerator << "/" << c.denominator;
    }
    // A negative numerator, a zero denominator and a negative denominator are refused with the
    // same message.
    for (const auto &[n, d] : {std::pair{-1, 2}, std::pair{1, 0}, std::pair{1, -3}}) {
        EXPECT_EQ(messageOf<ArgumentException>([&] { Rules::roundRatio(n, d); }), u"Ratio invalide"_s);
    }
}

TEST(InvoiceInstallmentRules, AdvanceDays) {
    // The three values fit 30 days for one payment plus 21 for each further one: 30 + 4 × 21 = 114
    // for five.
    EXPECT_EQ(Rules::maximumDays(1), 30);
    EXPECT_EQ(Rules::maximumDays(2), 51);
    EXPECT_EQ(Rules::maximumDays(5), 114);
    // The days are the maximum scaled by the share paid, held between 7 and that maximum. Two
    // payments with 1 of 3 paid give 51 / 3 = 17, and three with half paid give 72 / 2 = 36. One
    // payment with a tenth paid would give 3 and is raised to 7. Paying 200 of 100 stops at 30,
    // and a total of 0 gives 7 without a division by zero.
    const struct {
        qint64 count, paid, total, days;
    } cases[] = {
        {1, 0, 100000, 7},   {1, 50000, 100000, 15}, {5, 100000, 100000, 114}, {2, 1, 3, 17},
        {1, 10000, 100000, 7}, {1, 5, 0, 7},         {1, 200, 100, 30},         {3, 1, 2, 36},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Rules::advanceDays(c.count, c.paid, c.total), c.days) << c.count << "," << c.paid << "," << c.total;
    }
    // A count of 0, a negative paid amount and a negative total each throw. A total of exactly 0
    // is allowed, as the table above shows.
    for (const auto &[count, paid, total] : {std::tuple{0, 0, 1}, std::tuple{1, -1, 1}, std::tuple{1, 0, -1}}) {
        EXPECT_EQ(messageOf<ArgumentException>([&] { Rules::advanceDays(count, paid, total); }), u"Délai invalide"_s);
    }
}

TEST(InvoiceInstallmentRules, NextAmount) {
    // The share is the total, paid plus remaining, divided by the count. For 4 payments with 10000
    // paid of 60000 the share is 15000, so 5000 completes it. Once the advance covers a share, as
    // 40000 does for 30000, a whole share is next. With two payments and something already paid,
    // the next one is the last and takes the full 99. Shares round half to even, 2.5 to 2 and 3.5
    // to 4, and the largest case, 9007199254740991 / 5, must keep its last digit.
    const struct {
        qint64 count, paid, remaining, next;
    } cases[] = {
        {3, 0, 90000, 30000}, {3, 40000, 50000, 30000}, {2, 1, 99, 99}, {1, 500, 700, 700}, {3, 0, 0, 0},
        {4, 10000, 50000, 5000}, {2, 0, 5, 2},  {2, 0, 7, 4}, {3, 0, 10, 3}, {5, 0, 9007199254740991, 1801439850948198},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Rules::nextAmount(c.count, c.paid, c.remaining), c.next)
            << c.count << "," << c.paid << "," << c.remaining;
    }
    // A count of 0 or a negative amount on either side throws; zero amounts are valid input.
    for (const auto &[count, paid, remaining] : {std::tuple{0, 0, 1}, std::tuple{2, -1, 1}, std::tuple{2, 0, -1}}) {
        EXPECT_EQ(messageOf<ArgumentException>([&] { Rules::nextAmount(count, paid, remaining); }),
                  u"Montants ou tranches invalides"_s);
    }
}

TEST(ResolveInvoiceTerms, DueDateWithinWhatTheAdvanceAllows) {
    // Kept months away from most payment dates, so a due date counted from now and not from the
    // payment day would fail.
    const QDateTime now = at(2026, 6, 1, 8, 0);
    // A due date that is filled in or clamped lands on local midnight, while one already within
    // the limit keeps its own hour, here 9:00. For the floor case, 72 days × 1000 / 30000 is 2.4,
    // which is raised to 7 and then cuts the default gap of 14.
    const struct {
        const char *name;
        qint64 paid;
        std::optional<qint64> count;
        QDateTime paymentAt;
        std::optional<QDateTime> dueAt;
        QDateTime expected;
    } cases[] = {
        // Paid in full in one payment: 30 days allowed, 7 by default.
        {"default gap", 30000, 1, at(2026, 3, 10, 15), std::nullopt, at(2026, 3, 17, 0)},
        {"before the payment day", 30000, 1, at(2026, 3, 10, 15), at(2026, 3, 1, 9), at(2026, 3, 10, 0)},
        {"beyond the limit", 30000, 1, at(2026, 3, 10, 15), at(2026, 4, 19, 9), at(2026, 4, 9, 0)},
        {"kept when allowed", 30000, 1, at(2026, 3, 10, 15), at(2026, 3, 25, 9), at(2026, 3, 25, 9)},
        {"across a month end", 30000, 1, at(2026, 1, 28, 15), std::nullopt, at(2026, 2, 4, 0)},
        {"across a leap day", 30000, 1, at(2028, 2, 25, 15), std::nullopt, at(2028, 3, 3, 0)},
        {"across a year end", 30000, 1, at(2026, 12, 30, 23, 30), std::nullopt, at(2027, 1, 6, 0)},
        // Nothing paid: due on the payment day.
        {"unpaid", 0, 1, at(2026, 3, 10, 15), std::nullopt, at(2026, 3, 10, 0)},
        // Two payments, a third paid: 17 days allowed, 14 by default.
        {"two payments", 10000, 2, at(2026, 3, 10, 15), std::nullopt, at(2026, 3, 24, 0)},
        {"two payments limit", 10000, 2, at(2026, 3, 10, 15), at(2026, 5, 1, 0), at(2026, 3, 27, 0)},
        // Three payments, a little paid: the 7-day floor beats the 14-day gap.
        {"floor", 1000, 3, at(2026, 3, 10, 15), std::nullopt, at(2026, 3, 17, 0)},
    };
    for (const auto &c : cases) {
        // Remaining is derived from paid so the two add up to the 30 000 of the line; amounts that
        // do not add up would switch the clamping off.
        const auto draft = declared(c.paid, 30000 - c.paid,
                                    InvoicePaymentTerms({.paymentAt = c.paymentAt, .dueAt = c.dueAt}), c.count);
        const auto terms = resolveInvoiceTerms(draft, now);
        ASSERT_TRUE(terms.dueAt()) << c.name;
        EXPECT_EQ(*terms.dueAt(), c.expected) << c.name << ": " << terms.dueAt()->toString(Qt::ISODate);
        EXPECT_EQ(terms.paymentAt(), c.paymentAt) << c.name;
        // None of the cases gives a document date, so it is filled with now, while the payment
        // date passes through unchanged.
        EXPECT_EQ(terms.documentAt(), now) << c.name;
    }
}

// Guards against counting days as blocks of 24 hours. From midnight on 25 March, 14 × 24 hours end
// at 01:00 on 8 April, because one hour is skipped in between; calendar days end at 00:00.
TEST(ResolveInvoiceTerms, CalendarDaysAcrossAClockChange) {
    const QTimeZone paris("Europe/Paris");
    // Winter time on the payment day, summer time fourteen days later.
    const QDateTime paid(QDate(2026, 3, 25), QTime(10, 0), paris);
    const auto draft = declared(10000, 20000, InvoicePaymentTerms({.paymentAt = paid}), 2);
    const auto due = *resolveInvoiceTerms(draft, paid).dueAt();
    EXPECT_EQ(due.date(), QDate(2026, 4, 8));
    EXPECT_EQ(due.time(), QTime(0, 0));
    // 7200 seconds is UTC+2, the summer offset, although the payment was made at UTC+1.
    EXPECT_EQ(due.offsetFromUtc(), 7200);
}

TEST(ResolveInvoiceTerms, FillsMissingDatesWithNow) {
    const QDateTime now = at(2026, 6, 1, 8, 0);
    // No dates and nothing declared as paid: the payment day becomes today, and the due date is
    // the start of that same day.
    const auto terms = resolveInvoiceTerms(draftOf({line(1, 1, 30000)}), now);
    EXPECT_EQ(terms.paymentAt(), now);
    EXPECT_EQ(terms.documentAt(), now);
    EXPECT_EQ(terms.dueAt(), at(2026, 6, 1, 0));
    EXPECT_EQ(terms.displayCurrency(), u"XAF"_s);
}

TEST(ResolveInvoiceTerms, InconsistentAmountsAndShopOrdersKeepTheirDueDate) {
    const QDateTime now = at(2026, 6, 1, 8, 0);
    // Far beyond any limit from the table above, so a clamp would be visible at once. The next
    // amount of 3 shows in the same way whether it was recomputed.
    const InvoicePaymentTerms far({.dueAt = at(2027, 1, 1), .nextAmountMinor = 3});

    // Amounts that do not add up: the dates are filled, nothing is clamped.
    const auto wrong = resolveInvoiceTerms(declared(10000, 10000, far), now);
    EXPECT_EQ(wrong.paymentAt(), now);
    EXPECT_EQ(wrong.documentAt(), now);
    EXPECT_EQ(wrong.dueAt(), at(2027, 1, 1));
    EXPECT_EQ(wrong.nextAmountMinor(), 3);

    // Both forms of shop source reference are covered. For these drafts the payment date stays
    // empty and just the document date is filled.
    for (const QString &source : {u"vantro:order"_s, u"shop_order:youcan:a:b"_s}) {
        const auto shop = resolveInvoiceTerms(declared(10000, 10000, far, 1, InvoiceTemplateType::retail, source), now);
        EXPECT_FALSE(shop.paymentAt()) << source;
        EXPECT_EQ(shop.documentAt(), now);
        EXPECT_EQ(shop.dueAt(), at(2027, 1, 1));
        // A document date already present is kept, so for a shop order there is nothing left to
        // fill and the terms come back equal.
        const InvoicePaymentTerms dated({.documentAt = at(2026, 5, 2)});
        EXPECT_EQ(resolveInvoiceTerms(declared(0, 0, dated, 1, InvoiceTemplateType::retail, source), now), dated);
    }
}

TEST(ApplyInvoiceDueAmountRule, LastInstalmentCloseToTheRemainderTakesItAll) {
    // The draft holds these terms as the old state. The rule compares their due date, 17 March,
    // with that of the edited terms.
    const InvoicePaymentTerms current({.paymentAt = at(2026, 3, 10), .dueAt = at(2026, 3, 17)});
    const auto training = declared(0, 30000, current, 3, InvoiceTemplateType::training);
    const QDateTime moved = at(2026, 3, 20);
    // The gap between remainder and next amount decides. For 25000 of 30000 it is 5000, so the
    // payment grows to 30000; for 20000 it is exactly 10 000 and nothing changes. Without an
    // explicit amount the computed share counts: 15000 over 2 payments is 7500, leaving 7500, so
    // all 15000 is taken. Over 3 payments 30000 gives 10000, leaving 20000, and the amount stays
    // unset. The later rows each remove one condition: a deadline, a moved due date, the training
    // template or XAF.
    const struct {
        const char *name;
        InvoiceDraft draft;
        InvoicePaymentTerms terms;
        std::optional<qint64> next;
    } cases[] = {
        {"within 10 000", training, current.copyWith({.dueAt = moved, .nextAmountMinor = 25000}), 30000},
        {"exactly 10 000 short", training, current.copyWith({.dueAt = moved, .nextAmountMinor = 20000}), 20000},
        {"the whole remainder", training, current.copyWith({.dueAt = moved, .nextAmountMinor = 30000}), 30000},
        {"computed share", declared(0, 15000, current, 2, InvoiceTemplateType::training),
         current.copyWith({.dueAt = moved}), 15000},
        {"small share", training, current.copyWith({.dueAt = moved}), std::nullopt},
        {"no deadline", training, current.copyWith({.dueAt = moved, .nextAmountMinor = 25000, .noDeadline = true}),
         25000},
        {"same due date", training, current.copyWith({.nextAmountMinor = 25000}), 25000},
        {"no due date", training, current.copyWith({.clearDue = true, .nextAmountMinor = 25000}), 25000},
        {"not training", declared(0, 30000, current, 3, InvoiceTemplateType::retail),
         current.copyWith({.dueAt = moved, .nextAmountMinor = 25000}), 25000},
        {"not XAF",
         declared(0, 30000, current, 3, InvoiceTemplateType::training).copyWith({.target = target(u"EUR"_s)}),
         current.copyWith({.dueAt = moved, .nextAmountMinor = 25000}), 25000},
    };
    for (const auto &c : cases) {
        // The draft brings the amounts, template, currency and previous due date, and the second
        // argument brings the edited terms.
        EXPECT_EQ(applyInvoiceDueAmountRule(c.draft, c.terms).nextAmountMinor(), c.next) << c.name;
    }
}

TEST(InvoiceOperatingTerms, MapOfTheDraft) {
    const InvoicePaymentTerms terms({.paymentAt = at(2026, 3, 10, 9),
                                     .documentAt = at(2026, 3, 10, 9),
                                     .dueAt = at(2026, 3, 24),
                                     .xafPerUsd = 600});
    const auto training = declared(10000, 20000, terms, 3, InvoiceTemplateType::training);
    const Json json = invoiceOperatingTerms(training);
    // Starts from the JSON of the terms alone, so the comparison also proves that the map adds
    // three keys, replaces the next amount and changes nothing else.
    Json expected = terms.toJson();
    // A third of 30 000, already covered by the advance: the next share.
    expected["next_amount_minor"] = "10000";
    expected["declared_paid_minor"] = "10000";
    expected["declared_remaining_minor"] = "20000";
    expected["installment_count"] = 3;
    EXPECT_EQ(json, expected);
    // JSON equality ignores the difference between signed and unsigned integers, so the stored
    // type needs a check of its own.
    EXPECT_EQ(json["installment_count"].type(), Json::value_t::number_integer);

    // What documents read back from it.
    const auto read = DocumentOperatingTerms::fromJson(json);
    // Amounts travel as strings in the JSON and come back as integers.
    EXPECT_EQ(read.declaredPaidMinor(), 10000);
    EXPECT_EQ(read.declaredRemainingMinor(), 20000);
    EXPECT_EQ(read.installmentCount(), 3);
    EXPECT_EQ(read.xafPerUsd(), 600);
    EXPECT_EQ(read.utcOffsetMinutes(), 60);
    EXPECT_EQ(read.paymentAt(), Instant::parseIso8601(u"2026-03-10T09:00:00Z"_s));

    // Other templates leave the count out; a manual draft owes its total.
    const auto retail = invoiceOperatingTerms(draftOf({line(1, 3, 10000)}, InvoiceTemplateType::retail));
    // Nothing is declared on this draft, so paid is 0 and the whole total, 3 × 10000, is both
    // remaining and next.
    EXPECT_FALSE(retail.contains("installment_count"));
    EXPECT_EQ(retail["next_amount_minor"], "30000");
    EXPECT_EQ(retail["declared_paid_minor"], "0");
    EXPECT_EQ(retail["declared_remaining_minor"], "30000");
}

TEST(InvoiceOperatingTerms, TrainingCountStaysWithinFivePayments) {
    // Without a declared count the quantity of the training line is used: 3 stays 3 and 12 is cut
    // to 5. A declared count goes before the quantity and is capped too, so 9 with quantity 1
    // gives 5.
    const struct {
        qint64 quantity;
        std::optional<qint64> declaredCount;
        int written;
    } cases[] = {{12, std::nullopt, 5}, {3, std::nullopt, 3}, {1, 9, 5}, {1, 1, 1}};
    for (const auto &c : cases) {
        InvoiceDraftFields fields = draftOf({line(1, c.quantity, 1000)}, InvoiceTemplateType::training).fields();
        fields.declaredInstallmentCount = c.declaredCount;
        const Json json = invoiceOperatingTerms(InvoiceDraft(std::move(fields)));
        EXPECT_EQ(json["installment_count"], c.written) << c.quantity;
        // Reads the JSON back, so a count the writer accepts and the reader changes or refuses
        // would fail here.
        EXPECT_EQ(DocumentOperatingTerms::fromJson(json).installmentCount(), c.written);
    }
}

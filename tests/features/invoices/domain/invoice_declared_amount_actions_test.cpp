/*
 * Checks the edits that rewrite a draft's declared advance, remainder, installment count and
 * payment terms. The tests build a draft with declared() or draftOf(), hand it to one action and
 * read the draft that comes back. The edits that settle or reset the whole invoice first refuse a
 * draft whose advance and remainder do not fit its total. Setting only the remainder accepts such
 * a mismatch, and invoiceDeclaredAmountsError then reports it.
 */
#include "features/invoices/domain/invoice_declared_amount_actions.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_draft.h"

#include "invoice_test_support.h"

using namespace ledgra;
using namespace ledgra::invoice_testing;

namespace {

const QString kIncompatible = u"Avance et reste incompatibles avec le prix total."_s;

// Takes the declared amounts as given, without comparing them with the lines, so a test can build
// a draft that does not add up. The payment terms start with a due date and a next amount of 5000,
// which shows whether an action cleared or kept them.
InvoiceDraft declared(QList<InvoiceLineDraft> lines, qint64 paid, qint64 remaining,
                      InvoiceTemplateType type = InvoiceTemplateType::training,
                      const QString &source = u"quorel:sub-1"_s, std::optional<qint64> count = std::nullopt) {
    InvoiceDraftFields fields = draftOf(std::move(lines), type).fields();
    fields.sourceReference = source;
    fields.declaredPaidMinor = paid;
    fields.declaredRemainingMinor = remaining;
    fields.declaredInstallmentCount = count;
    fields.paymentTerms = InvoicePaymentTerms({.paymentAt = at(2026, 3, 10), .dueAt = at(2026, 3, 20),
                                               .nextAmountMinor = 5000});
    return InvoiceDraft(std::move(fields));
}

} // namespace

TEST(InvoiceDeclaredAmountActions, EveryWholeEditChecksTheDeclaredTotalFirst) {
    // 10000 + 10000 gives 20000 against a total of 30000, so all three edits must refuse.
    const auto mismatched = declared({line(1, 1, 30000)}, 10000, 10000);
    EXPECT_EQ(messageOf<StateException>([&] { InvoiceDeclaredAmountActions::totalFill(mismatched); }),
              kIncompatible);
    EXPECT_EQ(messageOf<StateException>(
                  [&] { InvoiceDeclaredAmountActions::cleanLeft(mismatched, u"Remise fidélité"_s); }),
              kIncompatible);
    EXPECT_EQ(messageOf<StateException>(
                  [&] { InvoiceDeclaredAmountActions::newInvoiceWithoutAdvance(mismatched, at(2026, 4, 1)); }),
              kIncompatible);
    // -1 + 30001 does equal 30000, so a check of the sum alone would let this through; the
    // negative advance must be refused for its sign.
    const auto negative = declared({line(1, 1, 30000)}, -1, 30001);
    EXPECT_EQ(messageOf<StateException>([&] { InvoiceDeclaredAmountActions::totalFill(negative); }),
              kIncompatible);
}

TEST(InvoiceDeclaredAmountActions, TotalFill) {
    for (const auto type : {InvoiceTemplateType::training, InvoiceTemplateType::retail}) {
        const auto filled = InvoiceDeclaredAmountActions::totalFill(
            declared({line(1, 1, 30000)}, 10000, 20000, type, u"quorel:sub-1"_s, 3));
        EXPECT_EQ(filled.declaredPaidMinor(), 30000);
        EXPECT_EQ(filled.declaredRemainingMinor(), 0);
        // Training drops to one installment once everything is paid, while retail keeps the 3 it
        // was given.
        EXPECT_EQ(filled.declaredInstallmentCount(), type == InvoiceTemplateType::training ? 1 : 3);
        // With nothing left to pay, the due date goes, the draft is marked as having no deadline
        // and the next amount becomes 0. The payment date must survive that reset.
        EXPECT_FALSE(filled.paymentTerms().dueAt());
        EXPECT_TRUE(filled.paymentTerms().noDeadline());
        EXPECT_EQ(filled.paymentTerms().nextAmountMinor(), 0);
        EXPECT_EQ(filled.paymentTerms().paymentAt(), at(2026, 3, 10));
        EXPECT_FALSE(invoiceDeclaredAmountsError(filled));
    }
    // A manual draft counts its whole total as the remainder.
    const auto manual = InvoiceDeclaredAmountActions::totalFill(draftOf({line(1, 2, 4000)}));
    // Two units at 4000 make 8000, all of which moves into the advance.
    EXPECT_EQ(manual.declaredPaidMinor(), 8000);
    EXPECT_EQ(manual.declaredRemainingMinor(), 0);
}

TEST(InvoiceDeclaredAmountActions, CleanLeftLowersThePriceToTheAdvance) {
    const auto draft = declared({line(1, 1, 30000)}, 12000, 18000);
    // The reason is measured after trimming: these six characters leave two, which is refused,
    // while the three of "abc" at the end of the test are enough.
    EXPECT_EQ(messageOf<StateException>([&] { InvoiceDeclaredAmountActions::cleanLeft(draft, u"  ab  "_s); }),
              u"Modification du prix réservée au propriétaire."_s);
    const auto cleaned = InvoiceDeclaredAmountActions::cleanLeft(draft, u"  Remise fidélité "_s);
    // The unpaid part turns into a discount, 30000 - 12000 = 18000, so the total comes down to the
    // advance and nothing remains.
    EXPECT_EQ(cleaned.discountMinor(), 18000);
    EXPECT_EQ(cleaned.totalMinor(), 12000);
    EXPECT_EQ(cleaned.priceAdjustmentReason(), u"Remise fidélité"_s);
    EXPECT_EQ(cleaned.declaredPaidMinor(), 12000);
    EXPECT_EQ(cleaned.declaredRemainingMinor(), 0);
    EXPECT_EQ(cleaned.declaredInstallmentCount(), 1);
    EXPECT_TRUE(cleaned.paymentTerms().noDeadline());
    EXPECT_FALSE(invoiceDeclaredAmountsError(cleaned));
    EXPECT_EQ(InvoiceDeclaredAmountActions::cleanLeft(draft, u"abc"_s).priceAdjustmentReason(), u"abc"_s);
}

TEST(InvoiceDeclaredAmountActions, NewInvoiceWithoutAdvance) {
    // For a single line the count follows the quantity within 2 to 5: 1 gives 2, 3 stays 3 and 9
    // gives 5. Two lines of one unit each give 2.
    const struct {
        QList<InvoiceLineDraft> lines;
        qint64 count;
    } cases[] = {
        {{line(1, 1, 30000)}, 2},
        {{line(1, 3, 10000)}, 3},
        {{line(1, 9, 10000)}, 5},
        {{line(1, 1, 10000), line(2, 1, 20000)}, 2},
    };
    const QDateTime now = at(2026, 4, 1, 9, 30);
    for (const auto &c : cases) {
        const auto type = InvoiceTemplateType::service;
        const qint64 total = draftOf(c.lines).totalMinor();
        // Starts fully paid, so the reset to a zero advance is visible. Using the lines' own total
        // keeps the draft consistent; otherwise the edit would refuse it.
        const auto draft = declared(c.lines, total, 0, type);
        const auto fresh = InvoiceDeclaredAmountActions::newInvoiceWithoutAdvance(draft, now);
        EXPECT_EQ(fresh.declaredInstallmentCount(), c.count) << c.lines.size();
        EXPECT_EQ(fresh.declaredPaidMinor(), 0);
        EXPECT_EQ(fresh.declaredRemainingMinor(), total);
        const auto &terms = fresh.paymentTerms();
        EXPECT_EQ(terms.paymentAt(), now);
        EXPECT_EQ(terms.documentAt(), now);
        // The old due date is dropped, yet the draft is not marked as having no deadline, because
        // the full total is owed again.
        EXPECT_FALSE(terms.dueAt());
        EXPECT_FALSE(terms.noDeadline());
        EXPECT_FALSE(terms.nextAmountMinor());
    }
}

TEST(InvoiceDeclaredAmountActions, SetAdvance) {
    const auto draft = declared({line(1, 1, 30000)}, 0, 30000);
    // The second value is 2^53. The casts give both list elements one type, which the braced list
    // needs for its type to be deduced.
    for (const qint64 bad : {qint64(-1), qint64(9007199254740992)}) {
        const auto refused = argumentFailureOf([&] { InvoiceDeclaredAmountActions::setAdvance(draft, bad); });
        EXPECT_EQ(refused.message, u"Montant invalide"_s) << bad;
        EXPECT_EQ(refused.name, u"amount"_s) << bad;
    }
    const struct {
        InvoiceTemplateType type;
        QString source;
        qint64 quantity;
        std::optional<qint64> count;
        qint64 amount;
        // The total of 30000 less the advance, but not below zero: 10000 leaves 20000, and 40000
        // leaves 0.
        qint64 remaining;
        // Retail keeps its count, even an absent one. Training ends up between 1 and 5, so 9
        // becomes 5 and 0 becomes 1. A "tellura:" source with money still owed needs at least 2,
        // which lifts both a missing count and a count of 1; paid in full, it stays at 1.
        std::optional<qint64> expectedCount;
    } cases[] = {
        {InvoiceTemplateType::training, u"quorel:a"_s, 1, std::nullopt, 30000, 0, 1},
        {InvoiceTemplateType::training, u"quorel:a"_s, 1, std::nullopt, 40000, 0, 1},
        {InvoiceTemplateType::training, u"quorel:a"_s, 1, std::nullopt, 10000, 20000, 1},
        {InvoiceTemplateType::training, u"tellura:B1"_s, 1, std::nullopt, 10000, 20000, 2},
        {InvoiceTemplateType::training, u"tellura:B1"_s, 1, 1, 15000, 15000, 2},
        {InvoiceTemplateType::training, u"tellura:B1"_s, 1, 1, 30000, 0, 1},
        {InvoiceTemplateType::training, u"quorel:a"_s, 1, 9, 10000, 20000, 5},
        {InvoiceTemplateType::training, u"quorel:a"_s, 1, 0, 10000, 20000, 1},
        {InvoiceTemplateType::retail, u"quorel:a"_s, 1, 4, 10000, 20000, 4},
        {InvoiceTemplateType::retail, u"quorel:a"_s, 1, std::nullopt, 30000, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto before = declared({line(1, c.quantity, 30000)}, 0, 30000, c.type, c.source, c.count);
        const auto after = InvoiceDeclaredAmountActions::setAdvance(before, c.amount);
        // The advance is stored as entered, even when 40000 exceeds the total of 30000.
        EXPECT_EQ(after.declaredPaidMinor(), c.amount);
        EXPECT_EQ(after.declaredRemainingMinor(), c.remaining);
        EXPECT_EQ(after.declaredInstallmentCount(), c.expectedCount) << c.source << c.amount;
        EXPECT_FALSE(after.paymentTerms().nextAmountMinor());
        // The deadline follows the remainder: at 0 the due date is removed and noDeadline is set,
        // otherwise a due date is still there.
        EXPECT_EQ(after.paymentTerms().noDeadline(), c.remaining == 0);
        EXPECT_EQ(after.paymentTerms().dueAt().has_value(), c.remaining != 0);
    }
}

TEST(InvoiceDeclaredAmountActions, SetRemainingKeepsTheAdvance) {
    const auto draft = declared({line(1, 1, 30000)}, 10000, 20000);
    const auto after = InvoiceDeclaredAmountActions::setRemaining(draft, 15000);
    EXPECT_EQ(after.declaredPaidMinor(), 10000);
    EXPECT_EQ(after.declaredRemainingMinor(), 15000);
    EXPECT_FALSE(after.paymentTerms().nextAmountMinor());
    EXPECT_EQ(after.paymentTerms().dueAt(), draft.paymentTerms().dueAt());
    // 10000 + 15000 is 25000, short of 30000. The edit still goes through, and the mismatch shows
    // up only in the separate check.
    EXPECT_TRUE(invoiceDeclaredAmountsError(after));
    for (const qint64 bad : {qint64(-1), qint64(9007199254740992)}) {
        // The failure also carries the refused value as text, besides the message and the argument
        // name.
        EXPECT_EQ(argumentFailureOf([&] { InvoiceDeclaredAmountActions::setRemaining(draft, bad); }),
                  (test::ArgumentFailure{u"Montant invalide"_s, u"amount"_s, QString::number(bad)}));
    }

    // A manual draft takes its advance as zero.
    const auto manual = InvoiceDeclaredAmountActions::setRemaining(draftOf({line(1, 1, 30000)}), 30000);
    EXPECT_EQ(manual.declaredPaidMinor(), 0);
    EXPECT_EQ(manual.declaredRemainingMinor(), 30000);
}

/*
 * Checks the arithmetic of invoice drafts, from line totals up to the declared advance and
 * remainder. Line totals feed the subtotal, then the discount and shipping give the total, and the
 * declared amounts are compared with that total. The two preserve functions take a draft before
 * and after an edit and bring the edited one back in step with what was declared. Most tests run a
 * table of rows through drafts rebuilt by withFields, with many rows placed right at a limit.
 */
#include "features/invoices/domain/invoice_declared_amount_actions.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_declared_total.h"
#include "features/invoices/domain/invoice_draft.h"

#include "invoice_test_support.h"

#include <limits>

using namespace ledgra;
using namespace ledgra::invoice_testing;

namespace {

// Equals 2^53 - 1, the largest amount the rows below accept; one more is refused as outside exact
// precision.
constexpr qint64 kMax = 9007199254740991;

// Copies the fields, lets the callback change the copy and builds a new draft from it, so the
// draft passed in stays as it was and can serve as the "before" side of a comparison.
InvoiceDraft withFields(const InvoiceDraft &draft, const std::function<void(InvoiceDraftFields &)> &edit) {
    InvoiceDraftFields fields = draft.fields();
    edit(fields);
    return InvoiceDraft(std::move(fields));
}

// A form draft of one catalogue line with its declared advance and remainder.
InvoiceDraft formDraft(qint64 quantity, qint64 price, qint64 paid, qint64 remaining,
                       InvoiceTemplateType type = InvoiceTemplateType::training) {
    // The callback runs before withFields returns, so capturing the parameters by reference is
    // enough. The source reference puts the draft in declared mode even when both amounts are 0.
    return withFields(draftOf({catalogLine(1, quantity, price)}, type), [&](InvoiceDraftFields &f) {
        f.sourceReference = u"quorel:sub-1"_s;
        f.declaredPaidMinor = paid;
        f.declaredRemainingMinor = remaining;
    });
}

} // namespace

TEST(InvoiceDraftAmounts, LineTotals) {
    // The rows close in on the limit. kMax / 3 * 3 is kMax - 1 and passes, while 2 * (kMax / 2 +
    // 1) is kMax + 1 and fails. 999999 x 999999999999 still fits in 64 bits but is past kMax, and
    // the row of two 64-bit maxima would overflow a plain multiplication, so the range has to be
    // checked without relying on the wrapped product.
    const struct {
        qint64 quantity, price;
        // No value means the line total must throw instead of returning a number.
        std::optional<qint64> total;
    } cases[] = {
        {2, 1500, 3000},
        {0, 5, 0},
        {5, 0, 0},
        {1, kMax, kMax},
        {3, kMax / 3, kMax / 3 * 3},
        {2, kMax / 2 + 1, std::nullopt},
        {999999, 999999999999, std::nullopt},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), std::nullopt},
        // Negative amounts leave the draft's range like overflows do.
        {-1, 5, std::nullopt},
        {4, -1, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto l = line(1, c.quantity, c.price);
        if (c.total) {
            EXPECT_EQ(l.totalMinor(), *c.total) << c.quantity << " x " << c.price;
        } else {
            EXPECT_EQ(messageOf<StateException>([&] { (void)l.totalMinor(); }),
                      u"Montant de ligne hors précision exacte."_s)
                << c.quantity << " x " << c.price;
        }
    }
}

TEST(InvoiceDraftAmounts, SubtotalDiscountAndTotal) {
    // The discount is held between 0 and the subtotal: 5000 on 1000 counts as 1000, leaving only
    // the 700 of shipping, and -300 counts as 0. Shipping is added after the discount, so kMax -
    // 10 - 5 + 15 lands exactly on kMax and passes, while kMax - 10 + 11 is one too many. In the
    // row with a line of 2 x kMax, the line's own error is reported rather than the subtotal's.
    const struct {
        QList<InvoiceLineDraft> lines;
        qint64 discount, shipping;
        qint64 subtotal, effectiveDiscount, total;
        QString error;
    } cases[] = {
        {{line(1, 2, 10000), line(2, 1, 5000)}, 0, 0, 25000, 0, 25000, {}},
        {{line(1, 2, 10000), line(2, 1, 5000)}, 4000, 1500, 25000, 4000, 22500, {}},
        {{line(1, 1, 1000)}, 5000, 700, 1000, 1000, 700, {}},
        {{line(1, 1, 1000)}, -300, 0, 1000, 0, 1000, {}},
        {{}, 100, 0, 0, 0, 0, {}},
        {{line(1, 1, kMax - 10)}, 0, 10, kMax - 10, 0, kMax, {}},
        {{line(1, 1, kMax - 10)}, 5, 15, kMax - 10, 5, kMax, {}},
        {{line(1, 1, kMax - 10), line(2, 1, 11)}, 0, 0, 0, 0, 0, u"Sous-total hors précision exacte."_s},
        {{line(1, 1, 10), line(2, 2, kMax)}, 0, 0, 0, 0, 0, u"Montant de ligne hors précision exacte."_s},
        {{line(1, 1, kMax - 10)}, 0, 11, kMax - 10, 0, 0, u"Frais de livraison hors précision exacte."_s},
        {{line(1, 1, 1000)}, 0, -1, 1000, 0, 0, u"Frais de livraison hors précision exacte."_s},
    };
    int row = 0;
    for (const auto &c : cases) {
        ++row;
        const auto draft = withFields(draftOf(c.lines), [&](InvoiceDraftFields &f) {
            f.discountMinor = c.discount;
            f.shippingMinor = c.shipping;
        });
        // A shipping failure happens after the subtotal and discount are known, so both must still
        // be readable. For the line and subtotal failures the zeros in the table are only fillers
        // and are not compared.
        if (c.error.isEmpty() || c.error.startsWith(u"Frais")) {
            EXPECT_EQ(draft.subtotalMinor(), c.subtotal) << row;
            EXPECT_EQ(draft.effectiveDiscountMinor(), c.effectiveDiscount) << row;
        }
        if (c.error.isEmpty()) {
            EXPECT_EQ(draft.totalMinor(), c.total) << row;
        } else {
            EXPECT_EQ(messageOf<StateException>([&] { (void)draft.totalMinor(); }), c.error) << row;
        }
    }
}

TEST(InvoiceDraftAmounts, DeclaredModeAndInstallmentValues) {
    const auto manual = draftOf({line(1, 1, 50000)});
    EXPECT_FALSE(manual.isDeclaredMode());
    // Outside declared mode nothing counts as paid, and the whole total counts as remaining.
    EXPECT_EQ(manual.installmentPaidMinor(), 0);
    EXPECT_EQ(manual.installmentRemainingMinor(), 50000);
    EXPECT_FALSE(invoiceDeclaredAmountsError(manual));
    // Declared values of a manual draft without declared amounts are not read.
    EXPECT_EQ(withFields(manual, [](auto &f) { f.remainingMinor = 7; }).installmentRemainingMinor(), 50000);

    // A source reference alone is enough for declared mode, and so is a single non-zero amount. In
    // that mode the declared values are returned as they are, even 0 and 0 against a total of
    // 50000.
    const struct {
        std::optional<QString> source;
        qint64 paid, remaining;
        bool declared;
    } modes[] = {{u"quorel:x"_s, 0, 0, true}, {std::nullopt, 1, 0, true}, {std::nullopt, 0, 1, true},
                 {std::nullopt, 0, 0, false}};
    for (const auto &m : modes) {
        const auto draft = withFields(manual, [&](auto &f) {
            f.sourceReference = m.source;
            f.declaredPaidMinor = m.paid;
            f.declaredRemainingMinor = m.remaining;
        });
        EXPECT_EQ(draft.isDeclaredMode(), m.declared);
        EXPECT_EQ(draft.installmentPaidMinor(), m.declared ? m.paid : 0);
        EXPECT_EQ(draft.installmentRemainingMinor(), m.declared ? m.remaining : 50000);
    }

    // A declared count wins over the defaults. Without one, a single line of training, fitness or
    // subscription gives 4, the quantity of that line; retail, service and a training draft with
    // two lines give 1.
    const struct {
        InvoiceTemplateType type;
        int lines;
        std::optional<qint64> declaredCount;
        qint64 count;
    } counts[] = {
        {InvoiceTemplateType::training, 1, std::nullopt, 4},     {InvoiceTemplateType::fitness, 1, std::nullopt, 4},
        {InvoiceTemplateType::subscription, 1, std::nullopt, 4}, {InvoiceTemplateType::retail, 1, std::nullopt, 1},
        {InvoiceTemplateType::service, 1, std::nullopt, 1},      {InvoiceTemplateType::training, 2, std::nullopt, 1},
        {InvoiceTemplateType::retail, 2, 3, 3},                  {InvoiceTemplateType::training, 1, 2, 2},
    };
    for (const auto &c : counts) {
        QList<InvoiceLineDraft> lines{line(1, 4, 100)};
        if (c.lines == 2) {
            lines.append(line(2, 4, 100));
        }
        const auto draft =
            withFields(draftOf(lines, c.type), [&](auto &f) { f.declaredInstallmentCount = c.declaredCount; });
        EXPECT_EQ(draft.installmentCount(), c.count) << invoiceTemplateTypeName(c.type) << c.lines;
    }
}

TEST(InvoiceDraftAmounts, DeclaredAmountsError) {
    const QString sum = u"L’avance + le reste doivent être égaux au total de la facture."_s;
    const QString next = u"La prochaine tranche doit être comprise entre 0 et le reste total."_s;
    // Both amounts must be non-negative as well as add up, so -1 + 30001 fails although it makes
    // 30000. The next amount may be 0 or the full remainder of 20000, but not 20001 or -1.
    const struct {
        qint64 paid, remaining;
        std::optional<qint64> nextAmount;
        std::optional<QString> error;
    } cases[] = {
        {10000, 20000, std::nullopt, std::nullopt},
        {30000, 0, std::nullopt, std::nullopt},
        {10000, 20000, 20000, std::nullopt},
        {10000, 20000, 0, std::nullopt},
        {10000, 10000, std::nullopt, sum},
        {-1, 30001, std::nullopt, sum},
        {30001, -1, std::nullopt, sum},
        {kMax, kMax, std::nullopt, sum},
        {10000, 20000, 20001, next},
        {10000, 20000, -1, next},
    };
    for (const auto &c : cases) {
        const auto draft = withFields(formDraft(1, 30000, c.paid, c.remaining), [&](auto &f) {
            f.paymentTerms = InvoicePaymentTerms({.nextAmountMinor = c.nextAmount});
        });
        EXPECT_EQ(invoiceDeclaredAmountsError(draft), c.error) << c.paid << "+" << c.remaining;
    }
}

TEST(InvoiceDraftAmounts, RemainingPaymentCount) {
    // The share still owed, counted in installments and rounded up: 34 of 100 over 3 is 1.02, so 2
    // payments, and 67 of 100 is 2.01, so 3. Nothing owed gives 0, and so does a total of 0, which
    // must not be divided by. The last row multiplies kMax - 1 by 5, past the range of exact
    // amounts, and must still round to 5.
    const struct {
        qint64 total, remaining, count, expected;
    } cases[] = {
        {100, 34, 3, 2}, {100, 100, 3, 3}, {100, 1, 3, 1}, {100, 67, 3, 3}, {100, 0, 3, 0},
        {0, 0, 3, 0},    {100, 50, 1, 1},  {kMax, kMax - 1, 5, 5},
    };
    for (const auto &c : cases) {
        // The advance is worked out as total minus remainder, so the declared amounts match the
        // invoice in each row.
        const auto draft = withFields(formDraft(1, c.total, c.total - c.remaining, c.remaining),
                                      [&](auto &f) { f.declaredInstallmentCount = c.count; });
        EXPECT_EQ(invoiceRemainingPaymentCount(draft), c.expected) << c.total << "/" << c.remaining;
    }
}

TEST(InvoiceDraftAmounts, PreserveDeclaredAdvance) {
    const auto before = withFields(formDraft(1, 15000, 10000, 5000), [](auto &f) { f.lines = {line(1, 1, 15000)}; });
    // The advance stays fixed and the remainder takes the change: 15000 - 3000 = 12000, less 10000
    // paid, leaves 2000.
    const auto discounted = preserveDeclaredAdvance(before, before.copyWith({.discountMinor = 3000}));
    EXPECT_EQ(discounted.declaredPaidMinor(), 10000);
    EXPECT_EQ(discounted.declaredRemainingMinor(), 2000);
    EXPECT_FALSE(invoiceDeclaredAmountsError(discounted));

    // 15000 - 7000 = 8000 is less than the 10000 already paid. The remainder would be negative, so
    // the edit is refused.
    EXPECT_EQ(messageOf<StateException>(
                  [&] { preserveDeclaredAdvance(before, before.copyWith({.discountMinor = 7000})); }),
              u"Un prix inférieur à l’avance exige une correction de paiement séparée."_s);

    const auto manual = draftOf({line(1, 1, 15000)});
    const auto after = manual.copyWith({.discountMinor = 3000});
    // A manual draft has no declared advance to protect, so the edited draft comes back unchanged.
    EXPECT_EQ(preserveDeclaredAdvance(manual, after), after);
}

TEST(InvoiceDraftAmounts, PreserveDeclaredTotal) {
    const auto before = formDraft(1, 30000, 10000, 20000);
    const auto &bound = before.lines().first();

    // Raised to cover the declared total when the subtotal falls below it.
    const auto doubled = before.copyWith(
        {.lines = QList<InvoiceLineDraft>{bound.copyWith({.quantity = 2, .unitPriceMinor = 10000})}});
    const auto kept = preserveDeclaredTotal(before, doubled);
    // 2 x 10000 is only 20000, so the unit price rises to 30000 / 2 = 15000. The line keeps its
    // catalogue selection.
    EXPECT_EQ(kept.lines().first().unitPriceMinor(), 15000);
    EXPECT_EQ(kept.lines().first().catalogSelectionRevision(), 1);
    EXPECT_EQ(kept.discountMinor(), 0);
    EXPECT_EQ(kept.totalMinor(), 30000);

    // Rounded up, then the discount takes off the excess.
    const auto tripled = before.copyWith(
        {.lines = QList<InvoiceLineDraft>{bound.copyWith({.quantity = 7, .unitPriceMinor = 1000})}});
    const auto rounded = preserveDeclaredTotal(before, tripled);
    // 30000 / 7 is 4285.7, rounded up to 4286. Seven of those make 30002, and a discount of 2
    // brings the total back. Rounding down would end below the declared total, which a discount
    // cannot repair.
    EXPECT_EQ(rounded.lines().first().unitPriceMinor(), 4286);
    EXPECT_EQ(rounded.discountMinor(), 2);
    EXPECT_EQ(rounded.totalMinor(), 30000);

    // Above the declared total: only a discount.
    const auto dearer = before.copyWith(
        {.lines = QList<InvoiceLineDraft>{bound.copyWith({.unitPriceMinor = 32000})}});
    const auto discounted = preserveDeclaredTotal(before, dearer);
    EXPECT_EQ(discounted.lines(), dearer.lines());
    EXPECT_EQ(discounted.discountMinor(), 2000);

    // Cases left alone.
    const auto free = before.copyWith({.lines = QList<InvoiceLineDraft>{line(1, 2, 10000)}});
    // A line that is not bound to the catalogue keeps its price, even though 2 x 10000 falls short
    // of 30000.
    EXPECT_EQ(preserveDeclaredTotal(before, free), free);
    const auto shop = withFields(before, [](auto &f) { f.sourceReference = u"shop_order:youcan:x"_s; });
    // The source is read from the draft before the edit: doubled still carries the "quorel:"
    // reference and was adjusted above, but a "shop_order:" draft on the first side leaves it
    // alone.
    EXPECT_EQ(preserveDeclaredTotal(shop, doubled), doubled);
    const auto twoLines = doubled.copyWith({.lines = QList<InvoiceLineDraft>{bound, line(2, 1, 1)}});
    // With two lines nothing is adjusted, although the total is now 30001.
    EXPECT_EQ(preserveDeclaredTotal(before, twoLines), twoLines);
    const auto undeclared = formDraft(1, 30000, 0, 0);
    EXPECT_EQ(preserveDeclaredTotal(undeclared, doubled), doubled);

    // No price of a line without quantity reaches the declared total.
    const auto none = before.copyWith({.lines = QList<InvoiceLineDraft>{bound.copyWith({.quantity = 0})}});
    EXPECT_EQ(messageOf<StateException>([&] { preserveDeclaredTotal(before, none); }),
              u"Montant de ligne hors précision exacte."_s);
}

TEST(InvoiceDraftAmounts, PriceReduction) {
    // Being static, the constant can be used inside the lambda below without a capture.
    static constexpr qint64 big = std::numeric_limits<qint64>::max();
    // A line with a reference price, the last argument of catalogLine, is reduced when it sells
    // for less; equal or higher prices do not count. Any positive discount in the table counts
    // too, even 1.
    const struct {
        QList<InvoiceLineDraft> lines;
        qint64 discount;
        bool reduced;
    } cases[] = {
        {{catalogLine(1, 2, 1500, 2000)}, 0, true},
        {{catalogLine(1, 2, 2000, 2000)}, 0, false},
        {{catalogLine(1, 2, 2500, 2000)}, 0, false},
        {{line(1, 2, 2000)}, 1, true},
        {{line(1, 2, 2000), catalogLine(2, 1, 100, 150)}, 0, true},
        // Far beyond 128 bits in total, still exact.
        {[] {
             // Each line sells for 0 against a reference of about 2^63 for about 2^63 units, so
             // one line is near 2^126 and a hundred of them pass 2^128.
             QList<InvoiceLineDraft> lines;
             for (int id = 1; id <= 100; ++id) {
                 lines.append(catalogLine(id, big, 0, big));
             }
             return lines;
         }(),
         0, true},
        {{catalogLine(1, 1, 0, -big), catalogLine(2, 1, 0, big)}, 0, false},
    };
    int row = 0;
    for (const auto &c : cases) {
        ++row;
        const auto draft = withFields(draftOf(c.lines), [&](auto &f) { f.discountMinor = c.discount; });
        EXPECT_EQ(invoiceHasPriceReduction(draft), c.reduced) << row;
    }
}

/*
 * Tests the money rules of an invoice as plain values, with no transport or storage. Small
 * builders nest into each other: refund feeds allocation, allocations go into Amounts, and stateOf
 * turns an Amounts into an InvoiceFinancialState. Most tests then walk a table of cases and
 * compare derived balances, sums and action guards with figures worked out by hand. The last test
 * checks the parameters that a full credit note command produces.
 */
#include "features/payments/domain/full_credit_note_command.h"
#include "features/payments/domain/invoice_financial_state.h"

#include "core/domain/exact_integer.h"

#include "failure_text.h"
#include "payments_test_support.h"

#include <gtest/gtest.h>

using namespace ledgra;
using namespace ledgra::payments_testing;

namespace {

// One fixed instant serves all the refunds, allocations and instalments here, so no result depends
// on the clock.
const Instant kMarch = Instant::fromSecondsSinceEpoch(1'772'000'000);

InvoiceRefundState refund(qint64 amount) {
    return InvoiceRefundState(u"44444444-0000-4000-8000-000000000001"_s, amount, kMarch, u"LEGACY_REFUND"_s);
}

// The schedule defaults to the first instalment. Passing std::nullopt gives an allocation tied to
// no instalment, and the refunds argument must then be written out, as {} if there are none.
InvoicePaymentAllocationState allocation(qint64 amount, const char *status, QList<InvoiceRefundState> refunds = {},
                                         std::optional<QString> schedule = u"55555555-0000-4000-8000-000000000001"_s) {
    std::optional<PaymentScheduleId> scheduleId;
    if (schedule) {
        scheduleId = PaymentScheduleId(*schedule);
    }
    return InvoicePaymentAllocationState(u"66666666-0000-4000-8000-000000000001"_s,
                                         PaymentId(u"77777777-0000-4000-8000-000000000001"_s), scheduleId, amount, 3,
                                         QString::fromLatin1(status), u"cash"_s, kMarch, std::move(refunds));
}

// The defaults describe an issued invoice of 10000 with nothing paid and full rights, so a case
// names only what differs. Designated initializers must follow the order of declaration here, so
// reordering these fields breaks the cases that set several of them.
struct Amounts {
    qint64 total = 10000;
    qint64 paid = 0;
    qint64 refunded = 0;
    qint64 credited = 0;
    const char *status = "issued";
    const char *type = "invoice";
    bool rights = true;
    QList<InvoicePaymentAllocationState> allocations = {};
};

// The single rights flag fills all four permission arguments. A test that needs them to differ has
// to call the constructor itself, as FullCreditNeedsBothRights does.
InvoiceFinancialState stateOf(const Amounts &a) {
    return InvoiceFinancialState(WorkspaceId(kWorkspace), InvoiceId(kInvoice), StoreId(kStore), currencyForCode(u"XAF"_s),
                                 a.total, a.paid, a.refunded, a.credited, QString::fromLatin1(a.status), 4, 0,
                                 a.rights, a.rights, a.rights, a.rights, QString::fromLatin1(a.type), {},
                                 a.allocations);
}

} // namespace

// The balance is total - paid + refunded - credited: the part refunded case gives 10000 - 4000 +
// 1000 = 7000, and an overpayment goes negative. Voided invoices and credit notes owe 0 whatever
// their amounts. A payment refunded in full still blocks voiding but allows a full credit, while a
// total of 0 can be voided but not credited.
TEST(InvoiceFinancialState, BalanceAndActionGuards) {
    const struct {
        const char *name;
        Amounts amounts;
        qint64 balance;
        bool canVoid, canFullCredit, canReplaceSchedule;
    } cases[] = {
        {"untouched invoice", {}, 10000, true, true, true},
        {"voided: nothing due", {.paid = 3000, .status = "voided"}, 0, false, false, false},
        {"credit note: nothing due", {.total = 5000, .type = "credit_note"}, 0, false, false, false},
        {"overpaid", {.paid = 12000}, -2000, false, false, true},
        {"paid then refunded", {.paid = 4000, .refunded = 4000}, 10000, false, true, true},
        {"part refunded", {.paid = 4000, .refunded = 1000}, 7000, false, false, true},
        {"total of 0", {.total = 0}, 0, true, false, false},
        {"existing credit", {.credited = 2000}, 8000, false, false, true},
        {"fully credited", {.credited = 10000}, 0, false, false, false},
        {"no rights", {.rights = false}, 10000, false, false, false},
        {"one allocation without instalment",
         {.paid = 1000, .allocations = {allocation(1000, "confirmed"), allocation(500, "confirmed", {}, std::nullopt)}},
         9000, false, false, false},
        {"allocations all tied to instalments", {.paid = 1000, .allocations = {allocation(1000, "confirmed")}}, 9000,
         false, false, true},
    };
    for (const auto &c : cases) {
        // The balance comes from the paid field, not from the allocations: the case without an
        // instalment lists 1000 and 500 but has 1000 paid, so 9000 is left. The allocations matter
        // to canReplaceSchedule, which one allocation without an instalment is enough to turn off.
        const InvoiceFinancialState state = stateOf(c.amounts);
        EXPECT_EQ(state.balanceMinor(), c.balance) << c.name;
        EXPECT_EQ(state.canVoid(), c.canVoid) << c.name;
        EXPECT_EQ(state.canFullCredit(), c.canFullCredit) << c.name;
        EXPECT_EQ(state.canReplaceSchedule(), c.canReplaceSchedule) << c.name;
    }
}

TEST(InvoiceFinancialState, FullCreditNeedsBothRights) {
    // Each right is withdrawn alone while the other arguments stay the same, so a guard that
    // looked at just one of them would fail one of the last two rows.
    for (const auto &[issue, voidRight, expected] :
         {std::tuple{true, true, true}, std::tuple{true, false, false}, std::tuple{false, true, false}}) {
        const InvoiceFinancialState state(WorkspaceId(kWorkspace), InvoiceId(kInvoice), StoreId(kStore),
                                          currencyForCode(u"XAF"_s), 10000, 0, 0, 0, u"issued"_s, 1, 0, true, true,
                                          voidRight, issue, u"invoice"_s, {}, {});
        EXPECT_EQ(state.canFullCredit(), expected) << issue << voidRight;
    }
}

// Refunds of 200 and 100 add up to 300 whatever the status. Net paid is 1000 - 300 = 700 for
// confirmed and refunded allocations and 0 for the others, and only the confirmed one can still be
// refunded.
TEST(InvoicePaymentAllocationState, NetPaidAndRefundableByStatus) {
    const struct {
        const char *status;
        qint64 netPaid, refundable;
    } cases[] = {
        {"confirmed", 700, 700}, {"refunded", 700, 0}, {"reversed", 0, 0},
        {"pending", 0, 0},       {"failed", 0, 0},
    };
    for (const auto &c : cases) {
        const InvoicePaymentAllocationState state = allocation(1000, c.status, {refund(200), refund(100)});
        EXPECT_EQ(state.refundedMinor(), 300) << c.status;
        EXPECT_EQ(state.netPaidMinor(), c.netPaid) << c.status;
        EXPECT_EQ(state.refundableMinor(), c.refundable) << c.status;
    }
}

TEST(InvoiceInstallmentState, AllocatedIsTheNetPaidOfItsAllocations) {
    const QString first = u"55555555-0000-4000-8000-000000000001"_s;
    const QString second = u"55555555-0000-4000-8000-000000000002"_s;
    const QList<InvoicePaymentAllocationState> allocations{
        allocation(1000, "confirmed", {refund(250)}, first),
        allocation(400, "refunded", {refund(100)}, first),
        allocation(900, "reversed", {}, first),
        allocation(800, "pending", {}, first),
        allocation(700, "failed", {}, first),
        allocation(600, "confirmed", {}, second),
        allocation(500, "confirmed", {}, std::nullopt),
    };
    // The first instalment gets 1000 - 250 from the confirmed allocation and 400 - 100 from the
    // refunded one. The reversed, pending and failed ones add nothing, and the 500 without an
    // instalment counts for neither.
    EXPECT_EQ(installmentAllocatedMinor(PaymentScheduleId(first), allocations), 750 + 300);
    EXPECT_EQ(installmentAllocatedMinor(PaymentScheduleId(second), allocations), 600);

    const InvoiceInstallmentState installment(PaymentScheduleId(first), 1, 2000, 1050, kMarch, u"due"_s);
    EXPECT_TRUE(installment.acceptsPayment());
    // These have 0 allocated out of 2000, so it is the status that refuses the payment and not a
    // lack of room.
    for (const char *status : {"paid", "waived", "cancelled"}) {
        EXPECT_FALSE(InvoiceInstallmentState(PaymentScheduleId(first), 1, 2000, 0, kMarch, QString::fromLatin1(status))
                         .acceptsPayment())
            << status;
    }
}

TEST(InvoiceFinancialState, RefusesAmountsOutsideTheExactRange) {
    // The two values sit just outside the accepted range, one on each side. The constructors
    // themselves must throw, so an object with such an amount never exists.
    for (const qint64 bad : {qint64(-1), kMaxExactInteger + 1}) {
        EXPECT_THROW(stateOf({.total = bad}), ArgumentException) << bad;
        EXPECT_THROW(allocation(bad, "confirmed"), ArgumentException) << bad;
        EXPECT_THROW(refund(bad), ArgumentException) << bad;
    }
    // Refunds adding up past the exact range would make every derived sum unsafe.
    EXPECT_THROW(allocation(10, "confirmed", {refund(kMaxExactInteger), refund(1)}), ArgumentException);
}

TEST(FullCreditNoteCommand, ParametersAsStored) {
    const FullCreditNoteCommand command(WorkspaceId(kWorkspace), InvoiceId(kInvoice), 7, u"ORDER_CANCELLED"_s,
                                        u"ledgra-ui:00112233445566778899aabbccddeeff"_s);
    // Comparing parsed JSON leaves the layout of the text out of the test but keeps the types: the
    // revision must be a number, not a string.
    EXPECT_EQ(command.toParameters(), test::parsedJson(R"({
        "p_workspace_id": "1111aaaa-1111-4111-8111-111111111111",
        "p_invoice_id": "3333cccc-3333-4333-8333-333333333333",
        "p_expected_revision": 7,
        "p_reason_code": "ORDER_CANCELLED",
        "p_idempotency_key": "ledgra-ui:00112233445566778899aabbccddeeff"})"));
}

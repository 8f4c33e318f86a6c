/*
 * Checks how an issued invoice and its payment state become a settlement statement, and which
 * inputs are refused with which French message. Apart from the checks on momentText, a test starts
 * from a StatementCase, whose defaults are accepted, edits some fields and calls create, which
 * builds both inputs and hands them to the factory. Refusals are compared by exact exception text,
 * while accepted cases read back the resulting snapshot and template.
 */
#include "application/payment_statement_fixture.h"
#include "failure_text.h"

#include "features/payments/application/invoice_payment_statement_factory.h"

#include <gtest/gtest.h>

namespace ledgra::statement_testing {
namespace {

// Expected messages are written out in full, so a change of wording in the factory must be
// repeated here.
const QString kOutOfScope = u"Situation de règlement hors périmètre."_s;
const QString kNotPaid = u"Un encaissement confirmé est requis, sans annulation, avoir ni remboursement."_s;
const QString kLedger = u"Registre des encaissements incompatible."_s;
const QString kUnproven = u"Le registre ne confirme pas le montant payé."_s;
// 2^53 - 1, the bound up to which a double holds every integer exactly. It is far below the qint64
// limit, so adding 1 to it does not overflow.
constexpr qint64 kMaxExact = 9007199254740991LL;

// Reads the case at the time of the call, so fields must be edited before it. The moment is fixed
// at 13:07 UTC with an offset of 3600 seconds, which is why the expected notes say 14:07
// (UTC+01:00).
BillDocumentRenderRequest create(const StatementCase &c, InvoiceDocumentFormat format = InvoiceDocumentFormat::a4) {
    return InvoicePaymentStatementFactory::create(format, momentAt("2025-03-05T13:07:00Z", 3600), c.issued(),
                                                  c.financial());
}

// Rows run from the scope of the document to its paid state, the ledger entries, the exact sum,
// its match with the paid amount and the payment method. Where a row breaks two rules with
// different messages, the expected one shows which check comes first.
TEST(PaymentStatementFactoryTest, EachRefusalInItsOrder) {
    // Declared before the array because the refund row captures it by reference.
    const InvoiceRefundState partialRefund(u"r1"_s, 1000, at("2025-03-03T10:00:00Z"), u"ERREUR"_s);
    const struct {
        const char *name;
        std::function<void(StatementCase &)> change;
        QString message;
    } cases[] = {
        {"credit note first, before a foreign scope",
         [](StatementCase &c) {
             c.snapshot.kind = BillDocumentKind::creditNote;
             c.snapshot.originalDocumentNumber = u"FAC-2025-0041"_s;
             // The template is made to support credit notes too, so the kind itself is refused and
             // not a mismatch between document and template.
             c.documentTemplate.supportedKinds = {BillDocumentKind::creditNote};
             c.state.workspace = u"1999aaaa-1111-4111-8111-111111111111"_s;
         },
         kOutOfScope},
        {"a draft number", [](StatementCase &c) { c.snapshot.documentNumber = u"BROUILLON-12"_s; }, kOutOfScope},
        {"a Tellura copy", [](StatementCase &c) { c.snapshot.documentNumber = u"COPIE-TELLURA-F12"_s; }, kOutOfScope},
        {"another provenance", [](StatementCase &c) { c.provenance = u"imported"_s; }, kOutOfScope},
        {"a standard invoice",
         [](StatementCase &c) { c.documentTemplate.presentation = DocumentPresentation::defaults(); }, kOutOfScope},
        {"no presentation", [](StatementCase &c) { c.documentTemplate.presentation.reset(); }, kOutOfScope},
        {"a template of receipts only",
         [](StatementCase &c) { c.documentTemplate.supportedKinds = {BillDocumentKind::receipt}; }, kOutOfScope},
        {"a state of another shop",
         [](StatementCase &c) { c.state.store = u"3999aaaa-3333-4333-8333-333333333333"_s; }, kOutOfScope},
        {"a state of another invoice",
         [](StatementCase &c) { c.state.invoice = u"4999aaaa-4444-4444-8444-444444444444"_s; }, kOutOfScope},
        {"a state in another currency", [](StatementCase &c) { c.state.currency = Currency(u"XOF"_s, 0); },
         kOutOfScope},
        {"a state with another total", [](StatementCase &c) { c.state.total = 44000; }, kOutOfScope},
        {"voided, even when also refunded",
         [](StatementCase &c) {
             c.state.status = u"void"_s;
             c.state.refunded = 5;
         },
         kNotPaid},
        {"refunded", [](StatementCase &c) { c.state.refunded = 1000; }, kNotPaid},
        {"credited", [](StatementCase &c) { c.state.credited = 1000; }, kNotPaid},
        {"a stale revision", [](StatementCase &c) { c.state.revision = 1; }, kNotPaid},
        {"nothing paid",
         [](StatementCase &c) {
             c.state.paid = 0;
             // Emptied together with the paid amount so that both agree on zero; the refusal then
             // comes from having nothing collected, not from a contradictory ledger.
             c.allocations.clear();
         },
         kNotPaid},
        {"a refunded status",
         [](StatementCase &c) {
             // With no confirmed entry the sum is 0 against 45000 paid, which would give kUnproven
             // if amounts were compared first. The status check must therefore run before that
             // comparison.
             c.allocations = {StatementCase::allocation(u"a1"_s, 45000, u"cash"_s, "2025-03-02T10:00:00Z",
                                                        u"refunded"_s)};
         },
         kLedger},
        {"any refund",
         [&](StatementCase &c) {
             // The payment is confirmed and matches the paid amount, so the attached refund is
             // what gets refused, whatever its own status of ERREUR suggests.
             c.allocations = {StatementCase::allocation(u"a1"_s, 45000, u"cash"_s, "2025-03-02T10:00:00Z",
                                                        u"confirmed"_s, {partialRefund})};
         },
         kLedger},
        {"a repeated id",
         [](StatementCase &c) {
             // 20000 + 25000 gives the 45000 paid, so a check on the sum alone would accept this
             // ledger.
             c.allocations = {StatementCase::allocation(u"a1"_s, 20000, u"cash"_s, "2025-03-02T10:00:00Z"),
                              StatementCase::allocation(u"a1"_s, 25000, u"card"_s, "2025-03-01T10:00:00Z")};
         },
         kLedger},
        {"a blank id",
         [](StatementCase &c) {
             // A single space is not an empty string, so a plain isEmpty test would let this id
             // through.
             c.allocations = {StatementCase::allocation(u" "_s, 45000, u"cash"_s, "2025-03-02T10:00:00Z")};
         },
         kLedger},
        {"a payment without revision",
         [](StatementCase &c) {
             // Status and refunds repeat their defaults just to reach the last argument, the
             // revision, which is 0 here instead of 1.
             c.allocations = {StatementCase::allocation(u"a1"_s, 45000, u"cash"_s, "2025-03-02T10:00:00Z",
                                                        u"confirmed"_s, {}, 0)};
         },
         kLedger},
        {"a sum past 2^53-1",
         [](StatementCase &c) {
             // State total, line and invoice amounts move together, because a state total that
             // differs from the invoice is refused as out of scope.
             c.state.total = kMaxExact;
             c.state.paid = kMaxExact;
             c.snapshot.lines = {BillDocumentLineSnapshot({.id = u"l1"_s,
                                                          .description = u"Lot"_s,
                                                          .quantityLabel = u"1"_s,
                                                          .unitPrice = Money(kMaxExact, xaf()),
                                                          .total = Money(kMaxExact, xaf())})};
             c.snapshot.amounts = BillDocumentAmounts({.subtotal = Money(kMaxExact, xaf()),
                                                       .discount = Money(0, xaf()),
                                                       .tax = Money(0, xaf()),
                                                       .shipping = Money(0, xaf()),
                                                       .adjustment = Money(0, xaf()),
                                                       .total = Money(kMaxExact, xaf()),
                                                       .paid = Money(0, xaf()),
                                                       .balance = Money(kMaxExact, xaf())});
             // The sum is 9007199254740991 + 1 = 9007199254740992, one past the bound. It also
             // differs from the paid amount, so the precision message shows that the bound is
             // tested first.
             c.allocations = {StatementCase::allocation(u"a1"_s, kMaxExact, u"cash"_s, "2025-03-02T10:00:00Z"),
                              StatementCase::allocation(u"a2"_s, 1, u"cash"_s, "2025-03-01T10:00:00Z")};
         },
         u"Montant encaissé hors précision exacte."_s},
        {"a pending payment counted as paid",
         [](StatementCase &c) {
             // The entries add up to the 45000 stated as paid, but only 20000 is confirmed.
             // Pending entries may stand in the ledger, so the sum is refused and not the status.
             c.allocations = {StatementCase::allocation(u"a2"_s, 25000, u"cash"_s, "2025-03-03T10:00:00Z",
                                                        u"pending"_s),
                              StatementCase::allocation(u"a1"_s, 20000, u"cash"_s, "2025-03-02T10:00:00Z")};
         },
         kUnproven},
        {"only failed and reversed payments",
         [](StatementCase &c) {
             // Like pending entries, and unlike refunded ones, these may stand in the ledger but
             // count for nothing: the confirmed sum is 0.
             c.allocations = {StatementCase::allocation(u"a2"_s, 25000, u"cash"_s, "2025-03-03T10:00:00Z",
                                                        u"failed"_s),
                              StatementCase::allocation(u"a1"_s, 20000, u"cash"_s, "2025-03-02T10:00:00Z",
                                                        u"reversed"_s)};
         },
         kUnproven},
        {"an unknown method",
         [](StatementCase &c) {
             c.allocations = {StatementCase::allocation(u"a1"_s, 45000, u"crypto"_s, "2025-03-02T10:00:00Z")};
         },
         u"Moyen de paiement incompatible."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StatementCase statement;
        // Runs outside the lambda below, so an exception thrown while editing the case is not
        // mistaken for a refusal.
        c.change(statement);
        EXPECT_EQ(test::messageOf<FormatException>([&] { create(statement); }), c.message);
    }
}

TEST(PaymentStatementFactoryTest, TheStatementRepeatsTheInvoiceWithWhatWasCollected) {
    StatementCase statement;
    // The payment fields hold nonzero values so that the checks below can tell clearing them from
    // copying them.
    statement.snapshot.operatingTermsV1 = DocumentOperatingTerms({.documentAt = at("2025-03-01T10:00:00Z"),
                                                                  .paymentAt = at("2025-03-02T10:00:00Z"),
                                                                  .nextAmountMinor = 5000,
                                                                  .declaredPaidMinor = 20000,
                                                                  .declaredRemainingMinor = 25000,
                                                                  .displayCurrency = u"XAF"_s,
                                                                  .xafPerUsd = 600,
                                                                  .utcOffsetMinutes = 60,
                                                                  .installmentCount = 2});
    const BillDocumentRenderRequest request = create(statement, InvoiceDocumentFormat::pos58);
    EXPECT_TRUE(request.isSettlementStatement());
    const BillDocumentSnapshot &snapshot = request.snapshot();
    // The suffix r3 comes from the payment state, since the invoice itself is at revision 2. A
    // later state of the same invoice thus gets another id.
    EXPECT_EQ(snapshot.snapshotId(), u"reglement-"_s + kInvoice + u"-r3"_s);
    EXPECT_EQ(snapshot.kind(), BillDocumentKind::receipt);
    EXPECT_EQ(snapshot.documentNumber(), u"FAC-2025-0042"_s);
    EXPECT_EQ(snapshot.originalDocumentNumber(), u"FAC-2025-0042"_s);
    EXPECT_EQ(snapshot.dueAt(), std::nullopt);
    EXPECT_EQ(snapshot.revision(), 3);
    EXPECT_EQ(snapshot.lines(), statement.snapshot.lines);
    // Taken from the payment state: the invoice still says 0 paid and 45000 due. The balance
    // becomes 45000 - 45000 = 0.
    EXPECT_EQ(snapshot.amounts().paid(), Money(45000, xaf()));
    EXPECT_EQ(snapshot.amounts().balance(), Money(0, xaf()));
    ASSERT_TRUE(snapshot.payment().has_value());
    EXPECT_EQ(snapshot.payment()->methodLabel(), u"Espèces"_s);
    EXPECT_EQ(snapshot.payment()->time(), at("2025-03-02T10:00:00Z"));
    EXPECT_EQ(snapshot.payment()->timeOrigin(), BillDocumentPaymentTimeOrigin::paidAt);
    EXPECT_EQ(snapshot.notes(), u"Situation au 05/03/2025 à 14:07 (UTC+01:00).\nMerci pour votre confiance."_s);
    ASSERT_TRUE(snapshot.operatingTermsV1().has_value());
    const DocumentOperatingTerms::Fields &terms = snapshot.operatingTermsV1()->fields();
    EXPECT_EQ(terms.documentAt, at("2025-03-01T10:00:00Z"));
    EXPECT_EQ(terms.xafPerUsd, 600);
    EXPECT_EQ(terms.utcOffsetMinutes, 60);
    EXPECT_EQ(terms.paymentAt, std::nullopt);
    EXPECT_EQ(terms.installmentCount, std::nullopt);
    // Copied unchanged, the three fields would add up to 5000 + 20000 + 25000 = 50000.
    EXPECT_EQ(terms.nextAmountMinor + terms.declaredPaidMinor + terms.declaredRemainingMinor, 0);

    const BillDocumentTemplate &documentTemplate = request.documentTemplate();
    EXPECT_EQ(documentTemplate.id(), u"reglement-pos58-v1"_s);
    EXPECT_EQ(documentTemplate.name(), u"Situation de règlement"_s);
    EXPECT_EQ(documentTemplate.supportedKinds(), QList<BillDocumentKind>{BillDocumentKind::receipt});
    // The layout follows the requested format, as the invoice's own template is A4.
    EXPECT_EQ(documentTemplate.layout(), BillDocumentLayout::pos58());
    EXPECT_EQ(documentTemplate.presentation(), statement.documentTemplate.presentation);
    EXPECT_EQ(create(statement, InvoiceDocumentFormat::a4).documentTemplate().id(), u"reglement-a4-v1"_s);
    EXPECT_EQ(create(statement, InvoiceDocumentFormat::pos80).documentTemplate().layout(), BillDocumentLayout::pos80());
}

// The latest confirmed time wins wherever it stands in the list: second in the first row, first in
// the second row. A single method gives its own label, and differing methods give a common one.
TEST(PaymentStatementFactoryTest, MethodLabelAndTimeFromTheConfirmedPaymentsOnly) {
    const struct {
        const char *name;
        QList<InvoicePaymentAllocationState> allocations;
        // Must equal the sum of the row's confirmed entries, or create throws before a label can
        // be read.
        qint64 paid;
        QString label;
        Instant time;
    } cases[] = {
        {"cash and card",
         {StatementCase::allocation(u"a2"_s, 20000, u"card"_s, "2025-03-01T10:00:00Z"),
          StatementCase::allocation(u"a1"_s, 25000, u"cash"_s, "2025-03-03T08:00:00Z")},
         45000, u"Plusieurs moyens"_s, at("2025-03-03T08:00:00Z")},
        {"two cash payments",
         {StatementCase::allocation(u"a2"_s, 20000, u"cash"_s, "2025-03-04T10:00:00Z"),
          StatementCase::allocation(u"a1"_s, 25000, u"cash"_s, "2025-03-03T08:00:00Z")},
         45000, u"Espèces"_s, at("2025-03-04T10:00:00Z")},
        {"a newer pending mobile payment is passed over",
         {StatementCase::allocation(u"a2"_s, 25000, u"mobile_money"_s, "2025-03-04T10:00:00Z", u"pending"_s),
          StatementCase::allocation(u"a1"_s, 20000, u"cheque"_s, "2025-03-03T08:00:00Z")},
         20000, u"Chèque"_s, at("2025-03-03T08:00:00Z")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StatementCase statement;
        statement.allocations = c.allocations;
        statement.state.paid = c.paid;
        // Held by value because the request returned by create is a temporary, and a reference
        // into it would not outlive this statement.
        const BillDocumentSnapshot snapshot = create(statement).snapshot();
        EXPECT_EQ(snapshot.payment()->methodLabel(), c.label);
        EXPECT_EQ(snapshot.payment()->time(), c.time);
        EXPECT_EQ(snapshot.amounts().paid(), Money(c.paid, xaf()));
        // In the last row 45000 - 20000 leaves 25000, so a partly paid invoice is accepted and the
        // pending 25000 stays due.
        EXPECT_EQ(snapshot.amounts().balance(), Money(45000 - c.paid, xaf()));
    }
}

TEST(PaymentStatementFactoryTest, NotesStayWithinTwoThousandCharactersWithoutCuttingTheInvoicesOwn) {
    StatementCase statement;
    // The dated line has 44 characters, so the joined text would be 44 + 1 + 1990 = 2035, over the
    // limit. The dated line is then left out whole and the invoice's note stays intact.
    statement.snapshot.notes = QString(1990, u'n');
    EXPECT_EQ(create(statement).snapshot().notes(), QString(1990, u'n'));
    statement.snapshot.notes.reset();
    EXPECT_EQ(create(statement).snapshot().notes(), u"Situation au 05/03/2025 à 14:07 (UTC+01:00)."_s);
    const QString dated = u"Situation au 05/03/2025 à 14:07 (UTC+01:00)."_s;
    // One is taken off for the line break: 44 + 1 + 1955 is exactly 2000, which must still fit, so
    // the limit is inclusive.
    statement.snapshot.notes = QString(2000 - dated.size() - 1, u'n');
    EXPECT_EQ(create(statement).snapshot().notes()->size(), 2000);
}

TEST(PaymentStatementFactoryTest, TheMomentNamesItsOffset) {
    // A zero offset is written as UTC alone, without +00:00.
    EXPECT_EQ(InvoicePaymentStatementFactory::momentText(momentAt("2025-03-05T13:07:00Z", 0)),
              u"05/03/2025 à 13:07 (UTC)"_s);
    EXPECT_EQ(InvoicePaymentStatementFactory::momentText(momentAt("2025-03-05T13:07:00Z", 3600)),
              u"05/03/2025 à 14:07 (UTC+01:00)"_s);
    // The offset is -12600 seconds, so 02:07 becomes 22:37 on the previous day and the date must
    // change too. The sign is written once, before the hours.
    EXPECT_EQ(InvoicePaymentStatementFactory::momentText(momentAt("2025-03-05T02:07:00Z", -(3 * 3600 + 1800))),
              u"04/03/2025 à 22:37 (UTC-03:30)"_s);
}

} // namespace
} // namespace ledgra::statement_testing

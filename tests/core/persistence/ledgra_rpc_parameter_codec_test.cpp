/*
 * Checks how commands for payments, refunds, voided invoices and payment schedules become the
 * named parameters of remote calls. Valid commands are compared with a complete JSON map, and
 * invalid ones with the exact message of the refusal. The helpers in the anonymous namespace build
 * commands with acceptable defaults, so a case needs to spell out little more than the argument it
 * tests. Amounts travel in two forms: confirmed payments use integers in minor units, while
 * refunds and schedules use decimal text.
 */
#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_rpc_parameter_codec.h"

#include "failure_text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ledgra;
using Codec = LedgraRpcParameterCodec;

namespace {

// Written in upper case so that the expected maps, which hold it in lower case, also prove that
// ids are normalised.
const QString kWorkspace = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const QString kStore = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString kInvoiceA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kInvoiceB = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000002");
const QString kSchedule = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001");
const QString kPayment = QStringLiteral("cccccccc-0000-4000-8000-000000000001");
// One digit short of a UUID: callers append the last digit to get distinct allocation ids.
const QString kAllocation = QStringLiteral("dddddddd-0000-4000-8000-00000000000");

// The digits are given by hand instead of being looked up from the code, which lets the refusal
// cases below pair a known code with the wrong precision.
const Currency kXaf(QStringLiteral("XAF"), 0);
const Currency kEur(QStringLiteral("EUR"), 2);

Money xaf(qint64 units) {
    return Money(units, kXaf);
}
Money eur(qint64 units) {
    return Money(units, kEur);
}

// The result is dereferenced straight away, so callers must pass ISO text that parses.
Instant at(const char *iso) {
    return *Instant::parseIso8601(QString::fromLatin1(iso));
}

using test::messageOf;
constexpr auto parsed = test::parsedJson;

// The default key carries outer spaces and the time carries an offset, so each map built from the
// defaults also exercises trimming and the conversion to UTC. The allocations must add up to the
// amount for the command to be accepted.
RecordConfirmedPaymentCommand payment(Money amount, QList<ConfirmedPaymentAllocationInput> allocations,
                                      QString key = QStringLiteral("  pay-key-1 "), QString store = kStore) {
    return RecordConfirmedPaymentCommand(WorkspaceId(kWorkspace), StoreId(store), std::move(amount),
                                         PaymentMethod::mobileMoney, at("2024-03-01T08:05:09.5+01:00"), std::move(key),
                                         std::move(allocations));
}

// Without a schedule the allocation goes out with a null schedule_id, not with the key left out.
ConfirmedPaymentAllocationInput allocation(const QString &invoice, Money amount,
                                           std::optional<PaymentScheduleId> schedule = std::nullopt) {
    return {InvoiceId(invoice), std::move(schedule), std::move(amount)};
}

// The default reason is padded and in lower case; the codec is expected to send it as
// CUSTOMER_RETURN. The default revision of 3 is simply a valid one, since refunds refuse 0.
RefundPaymentCommand refund(Money amount, QList<RefundAllocationInput> allocations, qint64 revision = 3,
                            QString reason = QStringLiteral(" customer_return ")) {
    return RefundPaymentCommand(WorkspaceId(kWorkspace), PaymentId(kPayment), std::move(amount), std::move(allocations),
                                revision, std::move(reason), QStringLiteral("refund-1"), at("2024-03-02T10:00:00Z"));
}

// Builds count equal parts, so the refund amount has to be count times each. The ids repeat from
// the eleventh part on, because i % 10 supplies the single missing digit; the accepted refund of
// 50 parts therefore relies on repeated ids not being refused.
QList<RefundAllocationInput> refundParts(int count, Money each) {
    QList<RefundAllocationInput> parts;
    for (int i = 0; i < count; ++i) {
        parts.append({kAllocation + QString::number(i % 10), each});
    }
    return parts;
}

// The defaults are the values the codec accepts: no override and an empty metadata object.
// Revision 0 is valid here, unlike for refunds and voided invoices.
ReplacePaymentScheduleCommand schedule(Currency currency, QList<PaymentScheduleInstallmentInput> installments,
                                       qint64 revision = 0, bool overrideLockedTotal = false,
                                       Json metadata = Json::object()) {
    return ReplacePaymentScheduleCommand(WorkspaceId(kWorkspace), InvoiceId(kInvoiceA), std::move(currency),
                                         std::move(installments), revision, QStringLiteral("sched-1"),
                                         overrideLockedTotal, std::move(metadata));
}

} // namespace

TEST(LedgraRpcParameterCodec, ConfirmedPaymentMap) {
    // 600 + 400 covers the 1000 exactly. The schedule id is passed in upper case to show that
    // optional ids are normalised too.
    const Json map = Codec::confirmedPayment(
        payment(xaf(1000), {allocation(kInvoiceA, xaf(600), PaymentScheduleId(kSchedule.toUpper())),
                            allocation(kInvoiceB, xaf(400))}));
    // The whole map is compared, so an extra or a missing parameter fails the test. Provider,
    // reference and notes, which the command does not set, must be present as null.
    EXPECT_EQ(map, parsed(R"({
        "p_workspace_id": "3f2504e0-4f89-11d3-9a0c-0305e82c3301",
        "p_store_id": "11111111-2222-4333-8444-555555555555",
        "p_amount_minor": 1000,
        "p_currency_code": "XAF",
        "p_method": "mobile_money",
        "p_received_at": "2024-03-01T07:05:09.500Z",
        "p_idempotency_key": "pay-key-1",
        "p_allocations": [
            {"invoice_id": "aaaaaaaa-0000-4000-8000-000000000001",
             "schedule_id": "bbbbbbbb-0000-4000-8000-000000000001", "amount_minor": 600},
            {"invoice_id": "aaaaaaaa-0000-4000-8000-000000000002", "schedule_id": null, "amount_minor": 400}],
        "p_provider": null,
        "p_external_reference": null,
        "p_notes": null})"));
    // JSON numbers compare by value, so the equality above would also hold for 1000.0; the integer
    // type needs its own check.
    EXPECT_TRUE(map.at("p_amount_minor").is_number_integer());
}

TEST(LedgraRpcParameterCodec, PaymentMethodWireValuesAndLabels) {
    // The wire value is what confirmedPayment sends as p_method, while the label is French text
    // for display. The loop covers only the methods listed, so a new one needs its own row.
    const struct {
        PaymentMethod method;
        const char *wire;
        const char *label;
    } cases[] = {
        {PaymentMethod::cash, "cash", "Espèces"},
        {PaymentMethod::bankTransfer, "bank_transfer", "Virement"},
        {PaymentMethod::card, "card", "Carte"},
        {PaymentMethod::mobileMoney, "mobile_money", "Mobile Money"},
        {PaymentMethod::cheque, "cheque", "Chèque"},
        {PaymentMethod::other, "other", "Autre"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(paymentMethodWireValue(c.method), QLatin1String(c.wire));
        EXPECT_EQ(paymentMethodLabel(c.method), QString::fromUtf8(c.label));
    }
}

TEST(LedgraRpcParameterCodec, ConfirmedPaymentRefusals) {
    const qint64 max = kMaxExactInteger;
    // Several cases expect the same message, so the name is what tells them apart when one fails.
    struct Case {
        const char *name;
        std::function<void()> call;
        const char *message;
    };
    const std::vector<Case> cases{
        {"partly allocated",
         [] {
             // 600 + 300 = 900 leaves 100 of the payment without an invoice.
             Codec::confirmedPayment(
                 payment(xaf(1000), {allocation(kInvoiceA, xaf(600)), allocation(kInvoiceB, xaf(300))}));
         },
         "Paiement non entièrement alloué"},
        {"over allocated",
         [] {
             // 600 + 500 = 1100 exceeds the payment. Too much is refused with the same message as
             // too little.
             Codec::confirmedPayment(
                 payment(xaf(1000), {allocation(kInvoiceA, xaf(600)), allocation(kInvoiceB, xaf(500))}));
         },
         "Paiement non entièrement alloué"},
        // The currency is checked before the sum.
        {"other currency",
         [] {
             // 600 + 300 would also fall short of 1000, so the message shows which check answered.
             Codec::confirmedPayment(
                 payment(xaf(1000), {allocation(kInvoiceA, xaf(600)),
                                     allocation(kInvoiceB, Money(300, Currency(QStringLiteral("XOF"), 0)))}));
         },
         "Devise incohérente"},
        {"same code, other digits",
         [] {
             // The amounts match at 1000 and so do the codes. Currencies are equal only if their
             // digits agree as well, since 1000 units with two digits would be worth 10.00.
             Codec::confirmedPayment(
                 payment(xaf(1000), {allocation(kInvoiceA, Money(1000, Currency(QStringLiteral("XAF"), 2)))}));
         },
         "Devise incohérente"},
        {"no allocation", [] { Codec::confirmedPayment(payment(xaf(1000), {})); }, "Allocations de paiement absentes"},
        {"zero amount", [] { Codec::confirmedPayment(payment(xaf(0), {allocation(kInvoiceA, xaf(0))})); },
         "Montant entier invalide"},
        {"zero part",
         [] {
             // 1000 + 0 still adds up, so the refusal has to come from the check on the single
             // part.
             Codec::confirmedPayment(
                 payment(xaf(1000), {allocation(kInvoiceA, xaf(1000)), allocation(kInvoiceB, xaf(0))}));
         },
         "Montant entier invalide"},
        {"negative part",
         [] {
             // 1100 - 100 = 1000 balances, which is why each part must be positive on its own and
             // a matching total is not enough.
             Codec::confirmedPayment(
                 payment(xaf(1000), {allocation(kInvoiceA, xaf(1100)), allocation(kInvoiceB, xaf(-100))}));
         },
         "Montant entier invalide"},
        {"amount beyond 2^53-1",
         [max] { Codec::confirmedPayment(payment(xaf(max + 1), {allocation(kInvoiceA, xaf(max + 1))})); },
         "Montant entier invalide"},
        // 2048 x (2^53-1) + 3048 = 2^64 + 1000: a sum that wrapped in 64 bits would match 1000.
        {"sum beyond 64 bits",
         [max] {
             // Each part stays within the limit for a single amount, so none of them is refused by
             // itself and the total has to be summed without wrapping.
             QList<ConfirmedPaymentAllocationInput> parts;
             for (int i = 0; i < 2048; ++i) {
                 parts.append(allocation(kInvoiceA, xaf(max)));
             }
             parts.append(allocation(kInvoiceB, xaf(3048)));
             Codec::confirmedPayment(payment(xaf(1000), parts));
         },
         "Paiement non entièrement alloué"},
        {"blank key",
         [] { Codec::confirmedPayment(payment(xaf(5), {allocation(kInvoiceA, xaf(5))}, QStringLiteral("  "))); },
         "Texte invalide pour idempotencyKey"},
        {"long key",
         [] {
             // One character over the limit of 200; the check after the loop covers the limit
             // itself.
             Codec::confirmedPayment(payment(xaf(5), {allocation(kInvoiceA, xaf(5))}, QString(201, QLatin1Char('k'))));
         },
         "Texte invalide pour idempotencyKey"},
        {"store not a UUID",
         [] {
             // The key is spelled out only because the store id follows it in the parameter list.
             Codec::confirmedPayment(
                 payment(xaf(5), {allocation(kInvoiceA, xaf(5))}, QStringLiteral("k"), QStringLiteral("store-1")));
         },
         "UUID invalide pour storeId"},
        {"invoice not a UUID",
         [] { Codec::confirmedPayment(payment(xaf(5), {allocation(QStringLiteral("inv-1"), xaf(5))})); },
         "UUID invalide pour invoiceId"},
        {"schedule not a UUID",
         [] {
             // The braces are the only fault: the id inside them is valid and passes in the map
             // test.
             Codec::confirmedPayment(
                 payment(xaf(5), {allocation(kInvoiceA, xaf(5), PaymentScheduleId(u'{' + kSchedule + u'}'))}));
         },
         "UUID invalide pour scheduleId"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(messageOf<FormatException>(c.call), QString::fromUtf8(c.message)) << c.name;
    }
    // 200 characters is still a key.
    EXPECT_NO_THROW(
        Codec::confirmedPayment(payment(xaf(5), {allocation(kInvoiceA, xaf(5))}, QString(200, QLatin1Char('k')))));
}

TEST(LedgraRpcParameterCodec, RefundMap) {
    // 1229 + 5 = 1234, and the smaller part shows the zero padding, since 5 minor units become
    // "0.05".
    const Json map =
        Codec::refundPayment(refund(eur(1234), {{kAllocation + u'1', eur(1229)}, {kAllocation + u'2', eur(5)}}));
    EXPECT_EQ(map, parsed(R"({
        "p_workspace_id": "3f2504e0-4f89-11d3-9a0c-0305e82c3301",
        "p_payment_id": "cccccccc-0000-4000-8000-000000000001",
        "p_amount": "12.34",
        "p_currency_code": "EUR",
        "p_allocations": [
            {"payment_allocation_id": "dddddddd-0000-4000-8000-000000000001", "amount": "12.29"},
            {"payment_allocation_id": "dddddddd-0000-4000-8000-000000000002", "amount": "0.05"}],
        "p_expected_payment_revision": 3,
        "p_reason_code": "CUSTOMER_RETURN",
        "p_idempotency_key": "refund-1",
        "p_occurred_at": "2024-03-02T10:00:00.000Z"})"));

    // The digits of the currency decide the text: 2500 GNF has no decimal point, and 1005 in KWD
    // becomes "1.005".
    const Json gnf =
        Codec::refundPayment(refund(Money(2500, Currency(QStringLiteral("GNF"), 0)),
                                    {{kAllocation + u'1', Money(2500, Currency(QStringLiteral("GNF"), 0))}}));
    EXPECT_EQ(gnf.at("p_amount"), "2500");
    const Currency kwd(QStringLiteral("KWD"), 3);
    EXPECT_EQ(Codec::refundPayment(refund(Money(1005, kwd), {{kAllocation + u'1', Money(1005, kwd)}})).at("p_amount"),
              "1.005");
    // 50 parts is the largest number accepted; the first refusal below uses 51.
    EXPECT_EQ(Codec::refundPayment(refund(eur(50), refundParts(50, eur(1)))).at("p_allocations").size(), 50u);
}

TEST(LedgraRpcParameterCodec, RefundRefusals) {
    struct Case {
        const char *name;
        std::function<void()> call;
        const char *message;
    };
    // The first case has 51 parts of 1 against an amount of 51, so the total is right and only the
    // count is wrong. An empty list gets the same message.
    const std::vector<Case> cases{
        {"51 allocations", [] { Codec::refundPayment(refund(eur(51), refundParts(51, eur(1)))); },
         "Allocations de remboursement invalides"},
        {"no allocation", [] { Codec::refundPayment(refund(eur(51), {})); }, "Allocations de remboursement invalides"},
        {"GNF with 2 digits",
         [] {
             // Amount and allocation carry the same wrong digits, so they agree with each other
             // and the currency comparison has nothing to object to. What is refused is the
             // precision for the code: with two digits, 100 units would be sent as "1.00" instead
             // of "100".
             Codec::refundPayment(refund(Money(100, Currency(QStringLiteral("GNF"), 2)),
                                         {{kAllocation + u'1', Money(100, Currency(QStringLiteral("GNF"), 2))}}));
         },
         "Précision de devise incohérente"},
        {"XAF with 2 digits",
         [] {
             Codec::refundPayment(refund(Money(100, Currency(QStringLiteral("XAF"), 2)),
                                         {{kAllocation + u'1', Money(100, Currency(QStringLiteral("XAF"), 2))}}));
         },
         "Précision de devise incohérente"},
        {"TND with 2 digits",
         [] {
             // TND has three digits, so too few are refused just as too many are.
             Codec::refundPayment(refund(Money(100, Currency(QStringLiteral("TND"), 2)),
                                         {{kAllocation + u'1', Money(100, Currency(QStringLiteral("TND"), 2))}}));
         },
         "Précision de devise incohérente"},
        {"EUR with 0 digits",
         [] {
             // Here 100 units would go out as "100" instead of "1.00", a hundred times the amount.
             Codec::refundPayment(refund(Money(100, Currency(QStringLiteral("EUR"), 0)),
                                         {{kAllocation + u'1', Money(100, Currency(QStringLiteral("EUR"), 0))}}));
         },
         "Précision de devise incohérente"},
        {"partly refunded",
         [] {
             Codec::refundPayment(refund(eur(100), {{kAllocation + u'1', eur(99)}}));
         },
         "Remboursement non entièrement alloué"},
        {"other currency",
         [] {
             // The units and digits are equal, so only the code differs.
             Codec::refundPayment(
                 refund(eur(100), {{kAllocation + u'1', Money(100, Currency(QStringLiteral("USD"), 2))}}));
         },
         "Devise incohérente"},
        {"zero part",
         [] {
             // 100 + 0 matches the refund, so the zero part is refused for itself, as with
             // payments.
             Codec::refundPayment(refund(eur(100), {{kAllocation + u'1', eur(100)}, {kAllocation + u'2', eur(0)}}));
         },
         "Montant entier invalide"},
        {"revision 0",
         [] {
             // A refund needs a revision of at least 1.
             Codec::refundPayment(refund(eur(100), {{kAllocation + u'1', eur(100)}}, 0));
         },
         "Révision invalide pour revision"},
        {"reason code",
         [] {
             // The code starts with a digit; the other arguments are valid.
             Codec::refundPayment(refund(eur(100), {{kAllocation + u'1', eur(100)}}, 1, QStringLiteral("1BAD")));
         },
         "Code motif invalide"},
        {"allocation id",
         [] {
             Codec::refundPayment(refund(eur(100), {{QStringLiteral("alloc-1"), eur(100)}}));
         },
         "UUID invalide pour paymentAllocationId"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(messageOf<FormatException>(c.call), QString::fromUtf8(c.message)) << c.name;
    }
}

TEST(LedgraRpcParameterCodec, VoidInvoiceMapAndRefusals) {
    // The id is given in upper case and the reason in lower case, and both come out normalised.
    // The command is built without a time, so p_occurred_at goes out as null.
    const Json map = Codec::voidInvoice(VoidInvoiceCommand(WorkspaceId(kWorkspace), InvoiceId(kInvoiceA.toUpper()), 7,
                                                           QStringLiteral("duplicate"), QStringLiteral("void-1")));
    EXPECT_EQ(map, parsed(R"({
        "p_workspace_id": "3f2504e0-4f89-11d3-9a0c-0305e82c3301",
        "p_invoice_id": "aaaaaaaa-0000-4000-8000-000000000001",
        "p_expected_revision": 7,
        "p_reason_code": "DUPLICATE",
        "p_idempotency_key": "void-1",
        "p_occurred_at": null})"));

    // Returns a callable, so that the command is built and encoded only when messageOf runs it.
    // The inner lambda copies the pointers and not the text, so the strings passed in must stay
    // alive until then.
    auto voiding = [](qint64 revision, const char *reason, const char *invoice) {
        return [=] {
            Codec::voidInvoice(VoidInvoiceCommand(WorkspaceId(kWorkspace), InvoiceId(QString::fromLatin1(invoice)),
                                                  revision, QString::fromLatin1(reason), QStringLiteral("void-1")));
        };
    };
    // Kept in a named string because c_str() points into it while the calls below run.
    const std::string invoice = kInvoiceA.toStdString();
    EXPECT_EQ(messageOf<FormatException>(voiding(0, "DUPLICATE", invoice.c_str())),
              QStringLiteral("Révision invalide pour expectedRevision"));
    EXPECT_EQ(messageOf<FormatException>(voiding(1, "AB", invoice.c_str())), QStringLiteral("Code motif invalide"));
    EXPECT_EQ(messageOf<FormatException>(voiding(1, "BAD-CODE", invoice.c_str())), QStringLiteral("Code motif invalide"));
    EXPECT_EQ(messageOf<FormatException>(voiding(1, "DUPLICATE", "invoice-1")), QStringLiteral("UUID invalide pour invoiceId"));
}

TEST(LedgraRpcParameterCodec, PaymentScheduleMap) {
    // The two dates are one microsecond apart. That is enough to count as increasing, and the
    // second must be written with six fractional digits, or both would read the same.
    const Json map = Codec::paymentSchedule(
        schedule(kEur, {{eur(5000), at("2024-04-01T00:00:00Z")}, {eur(5001), at("2024-04-01T00:00:00.000001Z")}}));
    // An unused override still sends its parameters: the flag as false, the reason as null and the
    // metadata as an empty object, not null.
    EXPECT_EQ(map, parsed(R"({
        "p_workspace_id": "3f2504e0-4f89-11d3-9a0c-0305e82c3301",
        "p_invoice_id": "aaaaaaaa-0000-4000-8000-000000000001",
        "p_currency_code": "EUR",
        "p_installments": [
            {"amount": "50.00", "due_at": "2024-04-01T00:00:00.000Z"},
            {"amount": "50.01", "due_at": "2024-04-01T00:00:00.000001Z"}],
        "p_expected_revision": 0,
        "p_idempotency_key": "sched-1",
        "p_override_locked_total": false,
        "p_override_reason_code": null,
        "p_override_metadata_safe": {}})"));
    EXPECT_TRUE(map.at("p_override_metadata_safe").is_object());
}

TEST(LedgraRpcParameterCodec, PaymentScheduleRefusals) {
    // Instants one day, or 86,400 seconds, apart, so a larger argument means a later date.
    auto due = [](int day) { return Instant::fromSecondsSinceEpoch(1'700'000'000 + qint64(day) * 86'400); };
    // Instalments of 100 on consecutive days, which keeps the dates rising. Count and override
    // cases built from it can therefore not fail on the date rule.
    auto parts = [&](int count) {
        QList<PaymentScheduleInstallmentInput> list;
        for (int i = 0; i < count; ++i) {
            list.append({xaf(100), due(i)});
        }
        return list;
    };
    struct Case {
        const char *name;
        std::function<void()> call;
        const char *message;
    };
    // The lambdas capture due and parts by reference and run in the loop at the end of this test.
    // The two override cases show that either the flag or non-empty metadata is enough for a
    // refusal.
    const std::vector<Case> cases{
        {"same instant",
         [&] {
             // Equal dates are refused, so the order must be strictly increasing.
             Codec::paymentSchedule(schedule(kXaf, {{xaf(100), due(1)}, {xaf(100), due(1)}}));
         },
         "Dates des tranches non croissantes"},
        {"earlier",
         [&] {
             Codec::paymentSchedule(schedule(kXaf, {{xaf(100), due(2)}, {xaf(100), due(1)}}));
         },
         "Dates des tranches non croissantes"},
        {"no instalment", [&] { Codec::paymentSchedule(schedule(kXaf, {})); }, "Nombre de tranches invalide"},
        {"six instalments", [&] { Codec::paymentSchedule(schedule(kXaf, parts(6))); }, "Nombre de tranches invalide"},
        {"zero instalment",
         [&] {
             // A single instalment is a valid count, so the zero amount is the only fault.
             Codec::paymentSchedule(schedule(kXaf, {{xaf(0), due(1)}}));
         },
         "Montant entier invalide"},
        {"other currency",
         [&] {
             // The schedule has a currency of its own, and each instalment has to match it.
             Codec::paymentSchedule(schedule(kXaf, {{eur(100), due(1)}}));
         },
         "Devise incohérente"},
        {"GNF with 2 digits",
         [&] {
             // The schedule and its instalment share the same wrong digits, so the precision rule
             // is reached and not the mismatch between currencies.
             const Currency gnf(QStringLiteral("GNF"), 2);
             Codec::paymentSchedule(schedule(gnf, {{Money(100, gnf), due(1)}}));
         },
         "Précision de devise incohérente"},
        {"negative revision", [&] { Codec::paymentSchedule(schedule(kXaf, parts(1), -1)); },
         "Révision invalide pour expectedRevision"},
        {"override metadata",
         [&] { Codec::paymentSchedule(schedule(kXaf, parts(1), 0, false, parsed(R"({"approved_by":"x"})"))); },
         "Audit override inattendu"},
        {"override flag", [&] { Codec::paymentSchedule(schedule(kXaf, parts(1), 0, true)); },
         "Audit override inattendu"},
    };
    // The message is compared as well as the exception type, because every refusal here throws the
    // same type.
    for (const Case &c : cases) {
        EXPECT_EQ(messageOf<FormatException>(c.call), QString::fromUtf8(c.message)) << c.name;
    }
    // Five instalments is the upper bound, against the six refused above.
    EXPECT_EQ(Codec::paymentSchedule(schedule(kXaf, parts(5))).at("p_installments").size(), 5u);
    const Currency gnf(QStringLiteral("GNF"), 0);
    // With its proper zero digits GNF passes, and 7 units are written without a decimal point.
    EXPECT_EQ(Codec::paymentSchedule(schedule(gnf, {{Money(7, gnf), due(1)}})).at("p_installments")[0].at("amount"),
              "7");
}

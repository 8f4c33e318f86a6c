/*
 * Tests how delivery data for an invoice is read, checked and shown. The first tests cover the
 * formatting of amounts and times, the next ones decode states built by the fixture and derive a
 * commercial status from them. The refusal tables spoil one part of a valid reply at a time and
 * expect an exact French message. The repository and author tests go through a fake transport, so
 * they also check the parameters sent and, for the repository, how a decoding error reaches the
 * caller.
 */
#include "pellik/delivery_fixture.h"

#include "await_task.h"
#include "failure_text.h"
#include "fake_ledgra_transport.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "features/pellik/data/delivery_invoice_authors.h"
#include "features/pellik/data/delivery_invoice_state_repository.h"
#include "features/pellik/domain/delivery_commercial_status.h"
#include "features/pellik/domain/delivery_invoice_state.h"
#include "features/pellik/presentation/delivery_invoice_money.h"

#include <gtest/gtest.h>

#include <functional>

namespace ledgra::pellik_testing {
namespace {

// The invoice comes before the workspace here, while deliveryAuthorsFromJson takes them the other
// way round. Both are strings, so a swap would compile and show up only as a reply out of scope.
DeliveryInvoiceState decode(const Json &reply) { return DeliveryInvoiceState::fromJson(reply, kInvoice, kWorkspace); }

QString money(const char *amount, const char *code) {
    // Amounts start as text, so the tests can use values too large for a 64-bit integer.
    return formatDeliveryInvoiceMoney(DeliveryMinor::parse(QString::fromLatin1(amount)), QString::fromLatin1(code));
}

TEST(DeliveryInvoiceMoneyTest, WritesTheProductsOwnTable) {
    // U+202F is the narrow no-break space that groups the digits and U+2212 the true minus sign.
    // Naming them by code point keeps them visible in the source.
    const QString nnbsp(QChar(0x202F));
    const QString minus(QChar(0x2212));
    struct Case {
        const char *amount;
        const char *code;
        QString expected;
    };
    // The currency decides the number of decimals: none for XAF, two for EUR, three for KWD, where
    // 7 becomes 0,007. An unknown code gets its raw digits with a plain hyphen, no grouping and a
    // note that these are minor units. Codes are put in upper case, "-0" loses its sign and
    // leading zeros disappear. The thirty-digit amount would overflow a 64-bit integer.
    const QList<Case> cases = {
        {"1234567", "XAF", u"1"_s + nnbsp + u"234"_s + nnbsp + u"567 XAF"_s},
        {"150050", "EUR", u"1"_s + nnbsp + u"500,50 EUR"_s},
        {"-5", "usd", minus + u"0,05 USD"_s},
        {"1500", "xyz", u"1500 XYZ (unités mineures)"_s},
        {"-1500", "xyz", u"-1500 XYZ (unités mineures)"_s},
        {"0", "XAF", u"0 XAF"_s},
        {"7", "KWD", u"0,007 KWD"_s},
        {"-1500", "GNF", minus + u"1"_s + nnbsp + u"500 GNF"_s},
        {"-0", "EUR", u"0,00 EUR"_s},
        {"000123", "XOF", u"123 XOF"_s},
        {"123456789012345678901234567890", "XAF",
         u"123"_s + nnbsp + u"456"_s + nnbsp + u"789"_s + nnbsp + u"012"_s + nnbsp + u"345"_s + nnbsp + u"678"_s +
             nnbsp + u"901"_s + nnbsp + u"234"_s + nnbsp + u"567"_s + nnbsp + u"890 XAF"_s},
    };
    for (const Case &c : cases) {
        // Names the failing row in the test output, since the rows share one assertion.
        SCOPED_TRACE(std::string(c.amount) + " " + c.code);
        EXPECT_EQ(money(c.amount, c.code), c.expected);
    }
    // The separators are the code points themselves, not look-alikes.
    const QString eur = money("-150050", "EUR");
    // The text starts with the minus sign, then the digit 1, then the first separator, hence
    // positions 0 and 2.
    EXPECT_EQ(eur.at(0).unicode(), 0x2212);
    EXPECT_EQ(eur.at(2).unicode(), 0x202F);
}

TEST(DeliveryInvoiceMoneyTest, TimesShowMillisecondsOrMicroseconds) {
    // A fixed offset of 3600 seconds turns 13:07 UTC into 14:07 without depending on the machine's
    // own time zone. Three decimals are the minimum, so .12 becomes .120, and six appear when the
    // instant has microseconds that three can't show.
    const QTimeZone douala(3600);
    EXPECT_EQ(formatDeliveryInvoiceTime(Instant::parseIso8601OrThrow(u"2025-03-05T13:07:09Z"_s, u"t"_s), douala),
              u"2025-03-05 14:07:09.000"_s);
    EXPECT_EQ(formatDeliveryInvoiceTime(Instant::parseIso8601OrThrow(u"2025-03-05T13:07:09.12Z"_s, u"t"_s), douala),
              u"2025-03-05 14:07:09.120"_s);
    EXPECT_EQ(
        formatDeliveryInvoiceTime(Instant::parseIso8601OrThrow(u"2025-03-05T13:07:09.123456Z"_s, u"t"_s), douala),
        u"2025-03-05 14:07:09.123456"_s);
}

TEST(DeliveryInvoiceStateTest, CommercialStatusFollowsTheDeliveryAndItsCash) {
    struct Case {
        const char *status;
        bool pending;
        const char *toDeposit;
        const char *deposited;
        std::optional<QString> expected;
    };
    // A delivered row counts as "Déposé" only if no confirmation is pending, nothing is left to
    // deposit and something was deposited. Missing one of these makes it "Vendu", as with 5000
    // still to deposit after 40000, or with 0 on both sides. Returned and lost deliveries have no
    // commercial status, which is an empty optional and not an error.
    const QList<Case> cases = {
        {"cancelled", false, "0", "0", u"Annulé"_s},
        {"planned", false, "0", "0", u"En attente"_s},
        {"in_transit", false, "0", "0", u"En attente"_s},
        {"ready_for_pickup", false, "0", "0", u"En attente"_s},
        {"delivered", false, "0", "45000", u"Déposé"_s},
        {"delivered", true, "0", "45000", u"Vendu"_s},
        {"delivered", false, "5000", "40000", u"Vendu"_s},
        {"delivered", false, "0", "0", u"Vendu"_s},
        {"returned", false, "0", "0", std::nullopt},
        {"lost", false, "0", "0", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        Json delivery = deliveryJson();
        delivery["status"] = c.status;
        delivery["delivery_confirmation_pending"] = c.pending;
        delivery["financial"]["cash_to_deposit_minor"] = c.toDeposit;
        delivery["financial"]["deposited_minor"] = c.deposited;
        // Each case goes through the full decoder, so the status is computed from a row as the
        // decoder builds it.
        const DeliveryInvoiceState state = decode(stateJson(Json::array({delivery})));
        EXPECT_EQ(deliveryCommercialStatus(state.deliveries().at(0)), c.expected);
    }
}

TEST(DeliveryInvoiceStateTest, DecodesAWholeState) {
    Json delivery = deliveryJson();
    // A negative amount is valid input and must keep its sign through decoding and formatting.
    delivery["financial"]["cancelled_minor"] = "-1500";
    // A null courier label or event time is accepted and decodes to an empty optional. A wrong
    // type is not: the refusal test below sends the number 5 as event time and expects an error.
    delivery["courier_label"] = nullptr;
    delivery["last_event_at"] = nullptr;
    // The changed delivery is put second, so the checks on positions 0 and 1 also show that the
    // order of the reply is kept.
    const DeliveryInvoiceState state = decode(stateJson(Json::array({deliveryJson("d-0"), delivery})));
    EXPECT_EQ(state.workspaceId(), kWorkspace);
    EXPECT_EQ(state.currency(), u"XAF"_s);
    EXPECT_EQ(state.paymentStatus(), u"paid"_s);
    EXPECT_TRUE(state.invoiceRemaining().isZero());
    ASSERT_EQ(state.deliveries().size(), 2);
    EXPECT_EQ(state.deliveries().at(0).id(), u"d-0"_s);
    const DeliveryInvoiceRow &row = state.deliveries().at(1);
    EXPECT_EQ(row.courierLabel(), std::nullopt);
    EXPECT_EQ(row.lastEventAt(), std::nullopt);
    EXPECT_TRUE(row.amount(u"cancelled_minor"_s).isNegative());
    EXPECT_EQ(formatDeliveryInvoiceMoney(row.amount(u"cancelled_minor"_s), state.currency()),
              QString(QChar(0x2212)) + u"1"_s + QChar(0x202F) + u"500 XAF"_s);
    // Nine is the number of "_minor" amounts under "financial" in the fixture. Those under
    // "cash_reconciliation" and "returns" are not part of this collection.
    EXPECT_EQ(row.amounts().size(), 9);
}

TEST(DeliveryInvoiceStateTest, RefusesEachMalformedPartWithItsReason) {
    struct Case {
        const char *name;
        std::function<void(Json &)> spoil;
        QString message;
    };
    // The written return type is needed: without it the lambda would return a copy, and the
    // changes made through it would be lost.
    const auto first = [](Json &r) -> Json & { return r["deliveries"][0]; };
    // The message shows which check refused the reply. A version given as the text "1" is as wrong
    // as version 2. Amounts must be strings of plain ASCII digits with at most a minus sign, so
    // "15.00", "+5", the number 1500 and an absent member all get the same message. The
    // Arabic-Indic digits are there because a test for Unicode digits would let them through.
    const QList<Case> cases = {
        {"contract 2", [](Json &r) { r["contract_version"] = 2; }, u"État Pellik hors périmètre."_s},
        {"contract as text", [](Json &r) { r["contract_version"] = "1"; }, u"État Pellik hors périmètre."_s},
        {"other workspace", [](Json &r) { r["workspace_id"] = "9999aaaa-1111-4111-8111-111111111111"; },
         u"État Pellik hors périmètre."_s},
        {"other basis", [](Json &r) { r["basis"] = "accounting_revenue"; }, u"État Pellik hors périmètre."_s},
        {"empty shop", [](Json &r) { r["store_id"] = ""; }, u"Identité de livraison invalide."_s},
        {"no currency", [](Json &r) { r.erase("currency_code"); }, u"Identité de livraison invalide."_s},
        {"decimal total", [](Json &r) { r["invoice_total_minor"] = "15.00"; }, u"Montant Pellik entier invalide."_s},
        {"number total", [](Json &r) { r["invoice_total_minor"] = 1500; }, u"Montant Pellik entier invalide."_s},
        {"deliveries object", [](Json &r) { r["deliveries"] = Json::object(); }, u"Livraisons invalides."_s},
        {"delivery not object", [](Json &r) { r["deliveries"][0] = "d-1"; }, u"État de livraison invalide."_s},
        {"other invoice", [first](Json &r) { first(r)["invoice_id"] = "x"; },
         u"Livraison hors facture ou état invalide."_s},
        {"flag as text", [first](Json &r) { first(r)["is_on_hold"] = "false"; },
         u"Livraison hors facture ou état invalide."_s},
        {"empty status", [first](Json &r) { first(r)["status"] = ""; }, u"Identité de livraison invalide."_s},
        {"other currency", [first](Json &r) { first(r)["financial"]["currency_code"] = "EUR"; },
         u"Devise Pellik incohérente."_s},
        {"number amount", [first](Json &r) { first(r)["financial"]["unsold_minor"] = 1500; },
         u"Montant Pellik entier invalide."_s},
        {"plus sign", [first](Json &r) { first(r)["financial"]["unsold_minor"] = "+5"; },
         u"Montant Pellik entier invalide."_s},
        {"missing amount", [first](Json &r) { first(r)["financial"].erase("planned_minor"); },
         u"Montant Pellik entier invalide."_s},
        {"arabic digits", [first](Json &r) { first(r)["financial"]["unsold_minor"] = "\u0661\u0662"; },
         u"Montant Pellik entier invalide."_s},
        {"returns not object", [first](Json &r) { first(r)["returns"] = "0"; }, u"État de livraison invalide."_s},
        {"bad event time", [first](Json &r) { first(r)["last_event_at"] = "hier"; }, u"Date Pellik invalide."_s},
        {"event time number", [first](Json &r) { first(r)["last_event_at"] = 5; }, u"Date Pellik invalide."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh reply for each case keeps one change from leaking into the next. The second
        // delivery stays valid, so the cases that spoil the first also show that one bad delivery
        // refuses the whole state.
        Json reply = stateJson(Json::array({deliveryJson(), deliveryJson("d-2")}));
        c.spoil(reply);
        EXPECT_EQ(test::messageOf<FormatException>([&] { (void)decode(reply); }), c.message);
    }
    // The outermost value must be an object too. An empty array gets the same message as a
    // delivery that isn't an object.
    EXPECT_EQ(test::messageOf<FormatException>([] { (void)decode(Json::array()); }),
              u"État de livraison invalide."_s);
}

TEST(DeliveryInvoiceStateTest, TheRepositorySendsWAndIAndFailsTheWholeRead) {
    auto transport = std::make_shared<test::FakeLedgraTransport>();
    const DeliveryInvoiceStateRepository repository(transport);
    transport->answer(u"ledgra.pellik_invoice_state_v1"_s, QByteArray::fromStdString(stateJson().dump()));
    // Taken before the read, so that the comparison further down sees only what this call changed.
    const qint64 before = transport->generationChanges();
    const DeliveryInvoiceState state =
        test::awaitTask(repository.read(WorkspaceId(kWorkspace), InvoiceId(kInvoice)));
    EXPECT_EQ(state.deliveries().size(), 1);
    ASSERT_EQ(transport->calls().size(), 1);
    // The whole parameter object is compared, so an additional parameter would fail the test as
    // well as a missing one.
    EXPECT_EQ(transport->calls().at(0).parameters,
              (Json{{"w", kWorkspace.toStdString()}, {"i", kInvoice.toStdString()}}));
    // No read name: the call counts as a write and empties the read caches.
    EXPECT_GT(transport->generationChanges(), before);

    // The state is in XAF and its first delivery is fine, but the second one says EUR. The good
    // delivery must not be returned alone: the read fails as a whole.
    Json mixed = stateJson(Json::array({deliveryJson(), deliveryJson("d-2")}));
    mixed["deliveries"][1]["financial"]["currency_code"] = "EUR";
    transport->answer(u"ledgra.pellik_invoice_state_v1"_s, QByteArray::fromStdString(mixed.dump()));
    // The decoder throws a FormatException when called directly. Through the repository the caller
    // sees a RepositoryException of the validation kind instead.
    EXPECT_EQ(test::failureOf<RepositoryException>(
                  [&] { (void)test::awaitTask(repository.read(WorkspaceId(kWorkspace), InvoiceId(kInvoice))); },
                  [](const RepositoryException &e) { return e.kind(); }),
              RepositoryException::Kind::validationFailure);
}

TEST(DeliveryInvoiceAuthorsTest, ReadsThePickupsOfEveryDeliveryInScope) {
    auto transport = std::make_shared<test::FakeLedgraTransport>();
    const DeliveryInvoiceAuthors authors(transport);
    // The discarded code makes the second pickup lack the key altogether, while the pickup added
    // below carries an explicit null. Both must be accepted.
    Json reply = authorsJson(Json::array({pickupJson("Awa Diallo", "2025-03-05T13:07:09.123456Z", "AUT-7"),
                                          pickupJson("Ibrahim", "2025-03-05T14:00:00Z", Json(Json::value_t::discarded))}));
    reply["deliveries"].push_back(Json{{"physical_pickups", Json::array({pickupJson("Kofi", "2025-03-06T08:00:00Z")})}});
    transport->answer(u"ledgra.pellik_invoice_authors_v1"_s, QByteArray::fromStdString(reply.dump()));
    const QList<DeliveryPhysicalAuthor> read =
        test::awaitTask(authors.read(WorkspaceId(kWorkspace), InvoiceId(kInvoice)));
    // The pickups of all deliveries come back as one flat list in reply order: two from the first
    // delivery, then Kofi from the second.
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0).authorCodeCurrent, u"AUT-7"_s);
    // The remainder is the part below one second. It proves that microseconds survive, where
    // rounding to milliseconds would give 123000.
    EXPECT_EQ(read.at(0).pickedUpAt.microsecondsSinceEpoch() % 1'000'000, 123456);
    EXPECT_EQ(read.at(1).authorCodeCurrent, std::nullopt);
    EXPECT_EQ(read.at(2).displayName, u"Kofi"_s);
    EXPECT_EQ(transport->calls().at(0).parameters,
              (Json{{"w", kWorkspace.toStdString()}, {"i", kInvoice.toStdString()}}));

    struct Case {
        const char *name;
        std::function<void(Json &)> spoil;
        QString message;
    };
    // The first three cases break the reply's scope, the fourth its structure and the rest a
    // single pickup. An author code may be absent or null, but a number is refused.
    const QList<Case> cases = {
        {"version 2", [](Json &r) { r["version"] = 2; }, u"Identité de livraison hors périmètre."_s},
        {"other invoice", [](Json &r) { r["invoice_id"] = "x"; }, u"Identité de livraison hors périmètre."_s},
        {"other provenance", [](Json &r) { r["provenance"] = "frozen"; }, u"Identité de livraison hors périmètre."_s},
        {"no pickup list", [](Json &r) { r["deliveries"][0].erase("physical_pickups"); },
         u"Historique physique invalide."_s},
        {"no membership", [](Json &r) { r["deliveries"][0]["physical_pickups"][0].erase("membership_id"); },
         u"Auteur physique invalide."_s},
        {"code number", [](Json &r) { r["deliveries"][0]["physical_pickups"][0]["author_code_current"] = 7; },
         u"Auteur physique invalide."_s},
        {"bad time", [](Json &r) { r["deliveries"][0]["physical_pickups"][0]["picked_up_at"] = "hier"; },
         u"Auteur physique invalide."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the reply built above, so each one spoils its own copy.
        Json spoiled = reply;
        c.spoil(spoiled);
        EXPECT_EQ(test::messageOf<FormatException>(
                      [&] { (void)deliveryAuthorsFromJson(spoiled, kWorkspace, kInvoice); }),
                  c.message);
    }
}

} // namespace
} // namespace ledgra::pellik_testing

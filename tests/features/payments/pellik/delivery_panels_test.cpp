// The delivery panels over the real readers and the fake transport, with time
// moved by hand; the issued-invoice detail page that will hold them is stood
// in for by a plain column.
#include "pellik/delivery_fixture.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "screenshots.h"

#include "core/widgets/ledgra_action_button.h"
#include "features/pellik/data/delivery_invoice_authors.h"
#include "features/pellik/data/delivery_invoice_state_repository.h"
#include "features/pellik/presentation/delivery_invoice_author_panel.h"
#include "features/pellik/presentation/delivery_invoice_state_panel.h"
#include "features/pellik/presentation/delivery_invoice_status_card.h"
#include "features/pellik/presentation/ledgra_original_invoice_history.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace ledgra::pellik_testing {
namespace {

// Name of the state function. The fake transport uses it to pick the canned answer, hold requests
// and count calls.
const QString kState = u"ledgra.pellik_invoice_state_v1"_s;
const QString kAuthors = u"ledgra.pellik_invoice_authors_v1"_s;
// A second invoice id, for the tests that switch a panel from kInvoice to another invoice.
const QString kOtherInvoice = u"4999aaaa-4444-4444-8444-444444444444"_s;
// Tests compare the panel's whole text with this line by equality, so a single amount left on
// screen after a failure makes them fail.
const QString kFailureLine = u"Suivi indisponible ou accès refusé. Aucun montant Pellik conservé."_s;

QByteArray text(const Json &json) { return QByteArray::fromStdString(json.dump()); }

// Everything a state panel needs, with its own transport and clock so that no test sees another's
// calls. The pause callback handed to the panel captures this rig, so the rig must outlive the
// panel; declaring the rig first does that.
struct StateRig {
    std::shared_ptr<test::FakeLedgraTransport> transport = std::make_shared<test::FakeLedgraTransport>();
    test::FakeClock clock;
    bool paused = false;

    // A good answer is registered from the start. A test that wants another one replaces it before
    // shown(), because showing the panel reads at once.
    StateRig() { transport->answer(kState, text(stateJson())); }
    // Each call builds a new repository over the same transport, so two results with the same
    // invoice id differ only in the repository pointer.
    DeliveryInvoiceStatePanel::Inputs inputs(const QString &invoice = kInvoice) const {
        return {.repository = std::make_shared<DeliveryInvoiceStateRepository>(transport),
                .workspaceId = WorkspaceId(kWorkspace),
                .invoiceId = InvoiceId(invoice),
                .refreshInterval = 15s,
                .readTimeout = 20s};
    }
    std::unique_ptr<DeliveryInvoiceStatePanel> shown() {
        // The callback reads `paused` when it is asked, not when the panel is built, so a test can
        // flip the flag on a live panel.
        auto panel = std::make_unique<DeliveryInvoiceStatePanel>(inputs(), clock, nullptr, [this] { return paused; });
        panel->show();
        // Lets the first answer reach the panel, unless the test is holding it.
        test::processEvents();
        return panel;
    }
    int reads() const { return int(transport->callsTo(kState).size()); }
    // Moves the clock first and then runs the event loop, so that whatever fell due is carried out
    // before the caller checks anything.
    void advance(std::chrono::milliseconds step) {
        clock.advance(step);
        test::processEvents();
    }
};

TEST(DeliveryInvoiceStatePanelTest, ShowsTheStateAndReadsAgainOnlyWhileSeen) {
    StateRig rig;
    auto panel = rig.shown();
    // The first read comes from showing the panel; no time has passed yet.
    EXPECT_EQ(rig.reads(), 1);
    ASSERT_NE(panel->state(), nullptr);
    EXPECT_TRUE(panel->shownText().contains(u"Facture : issued · paiement : paid"_s));
    EXPECT_TRUE(panel->shownText().contains(u"Solde Ledgra : 0 XAF"_s));
    EXPECT_TRUE(panel->shownText().contains(u" · contrôle automatique 15 s"_s));

    rig.advance(15s);
    EXPECT_EQ(rig.reads(), 2);

    // Skipped: the page covered, the program paused, the panel hidden.
    panel->setPageCurrent(false);
    // Each step below lets a full 15 s interval pass with just one condition against reading, and
    // undoes it before the next step. The count staying at 2 therefore covers all three conditions
    // separately.
    rig.advance(15s);
    panel->setPageCurrent(true);
    rig.paused = true;
    rig.advance(15s);
    rig.paused = false;
    panel->hide();
    rig.advance(15s);
    EXPECT_EQ(rig.reads(), 2);
    panel->show();
    // Showing the panel again and letting 15 s pass give one read together, from 2 to 3, not one
    // each.
    rig.advance(15s);
    EXPECT_EQ(rig.reads(), 3);

    // Skipped while a read is under way: one read at a time.
    rig.transport->hold(kState);
    // With the answer held, the read stays open between this click and the release, which makes
    // the loading state and the disabled button observable.
    panel->refreshButton()->click();
    EXPECT_TRUE(panel->isLoading());
    EXPECT_FALSE(panel->refreshButton()->isEnabled());
    rig.transport->release(0);
    test::processEvents();
    EXPECT_EQ(rig.reads(), 4);
    EXPECT_FALSE(panel->isLoading());

    // The timer stops with the panel.
    panel.reset();
    // Four intervals' worth of time: a timer that outlived the panel would raise the count above
    // 4.
    rig.advance(60s);
    EXPECT_EQ(rig.reads(), 4);
}

// Checks that a reply the reader rejects and a read that runs out of time end alike: no state
// object, and the failure line as the only text.
TEST(DeliveryInvoiceStatePanelTest, FailuresAndTheTimeBoundKeepNothing) {
    struct Case {
        const char *name;
        Json reply;
    };
    Json mixed = stateJson(Json::array({deliveryJson(), deliveryJson("d-2")}));
    // Only the second delivery is changed, so the currency has to be checked on every delivery and
    // not just on the first.
    mixed["deliveries"][1]["financial"]["currency_code"] = "EUR";
    Json version2 = stateJson();
    version2["contract_version"] = 2;
    Json decimal = stateJson();
    // Minor-unit amounts are strings of whole units, such as "12500"; a decimal point makes the
    // whole reply unreadable instead of being rounded.
    decimal["invoice_remaining_minor"] = "15.00";
    for (const Case &c : QList<Case>{{"contract 2", version2}, {"currency", mixed}, {"decimal", decimal}}) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so no state from an earlier reply can hide a failure.
        StateRig rig;
        rig.transport->answer(kState, text(c.reply));
        auto panel = rig.shown();
        EXPECT_TRUE(panel->hasFailed());
        EXPECT_EQ(panel->state(), nullptr);
        EXPECT_EQ(panel->shownText(), kFailureLine);
    }

    // A good read, then one that never answers: past 20 s the amounts go.
    StateRig rig;
    auto panel = rig.shown();
    ASSERT_NE(panel->state(), nullptr);
    rig.transport->hold(kState);
    panel->refreshButton()->click();
    // The 15 s refresh falls due within these 19 s, while the read is still open, and must not
    // disturb the 20 s bound of that read.
    rig.advance(19s);
    EXPECT_TRUE(panel->isLoading());
    // Reaches exactly 20 s, where the read already counts as failed.
    rig.advance(1s);
    EXPECT_FALSE(panel->isLoading());
    EXPECT_EQ(panel->state(), nullptr);
    EXPECT_EQ(panel->shownText(), kFailureLine);
    // Its late answer changes nothing.
    rig.transport->release(0);
    test::processEvents();
    // The released answer is the rig's good one, so the state stays null because the answer is
    // late and not because it is unreadable.
    EXPECT_EQ(panel->state(), nullptr);
}

TEST(DeliveryInvoiceStatePanelTest, AnAnswerAfterSwitchingInvoiceIsDropped) {
    StateRig rig;
    // Held before the panel is shown, so the first read is still open when the invoice changes and
    // the two requests overlap.
    rig.transport->hold(kState);
    auto panel = rig.shown();
    ASSERT_TRUE(panel->isLoading());
    Json other = stateJson();
    // The reply has to carry the id of the invoice now asked for. The empty delivery list gives it
    // a text of its own, checked below.
    other["invoice_id"] = kOtherInvoice.toStdString();
    other["deliveries"] = Json::array();
    panel->setInputs(rig.inputs(kOtherInvoice));
    // Switching sends the second request at once, without waiting for the first to end.
    ASSERT_EQ(rig.transport->heldCount(), 2);
    EXPECT_EQ(rig.transport->calls().at(1).parameters["i"], kOtherInvoice.toStdString());
    // The first invoice's answer arrives: the new panel stays empty.
    rig.transport->release(0);
    test::processEvents();
    // The stale answer is neither shown nor taken for a failure, and it does not end the loading
    // state, which now belongs to the second request.
    EXPECT_EQ(panel->state(), nullptr);
    EXPECT_FALSE(panel->hasFailed());
    EXPECT_TRUE(panel->isLoading());
    // Releasing a request removes it from the held list, so index 0 is now the second one. Its
    // body is given here because the registered answer is for the first invoice.
    rig.transport->release(0, text(other));
    test::processEvents();
    ASSERT_NE(panel->state(), nullptr);
    EXPECT_EQ(panel->state()->invoiceId(), kOtherInvoice);
    EXPECT_TRUE(panel->shownText().contains(u"Aucune livraison Pellik associée à cette facture."_s));

    // The same values again keep everything.
    panel->setInputs(rig.inputs(kOtherInvoice));
    // The inputs hold a new repository object but the same ids and durations, and that must not
    // start a third read.
    EXPECT_EQ(rig.reads(), 2);
}

TEST(DeliveryInvoiceStatusCardTest, ChipsFollowTheDelivery) {
    struct Case {
        const char *status;
        bool onHold;
        bool pending;
        QStringList chips;
    };
    // The two "delivered" rows differ only in the pending flag: with it the first chip is "Vendu"
    // and a third chip asks for validation, without it the first chip is "Déposé". A hold adds
    // "Suspendue" after the other chips, and "lost" gets the single chip that asks for a check.
    const QList<Case> cases = {
        {"returned", false, false, {u"Retournée"_s}},
        {"lost", false, false, {u"État à vérifier"_s}},
        {"in_transit", true, false, {u"En attente"_s, u"En livraison"_s, u"Suspendue"_s}},
        {"delivered", false, true, {u"Vendu"_s, u"Livraison déclarée"_s, u"Validation indépendante attendue"_s}},
        {"delivered", false, false, {u"Déposé"_s, u"Livraison déclarée"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        Json delivery = deliveryJson();
        delivery["status"] = c.status;
        delivery["is_on_hold"] = c.onHold;
        delivery["delivery_confirmation_pending"] = c.pending;
        // Goes through the real parser, with the ids the caller expects, so the chips are tested
        // from the JSON fields onwards.
        const DeliveryInvoiceState state = DeliveryInvoiceState::fromJson(stateJson(Json::array({delivery})),
                                                                          kInvoice, kWorkspace);
        const DeliveryInvoiceStatusCard card(state.deliveries().at(0), state.currency());
        EXPECT_EQ(card.chipLabels(), c.chips);
    }
}

TEST(DeliveryInvoiceAuthorPanelTest, ShowsEachPickupAndItsFailureRow) {
    auto transport = std::make_shared<test::FakeLedgraTransport>();
    test::FakeClock clock;
    // The discarded JSON value in the second pickup marks the absence of a current code; the line
    // expected for Ibrahim has no "Code actuel" part.
    transport->answer(kAuthors, text(authorsJson(Json::array(
                                    {pickupJson("Awa Diallo", "2025-03-05T13:07:09.123456Z", "AUT-7"),
                                     pickupJson("Ibrahim", "2025-03-05T14:00:00Z", Json(Json::value_t::discarded))}))));
    const DeliveryInvoiceAuthorPanel::Inputs inputs{std::make_shared<DeliveryInvoiceAuthors>(transport),
                                                    WorkspaceId(kWorkspace), InvoiceId(kInvoice)};
    DeliveryInvoiceAuthorPanel panel(inputs, clock);
    panel.show();
    test::processEvents();
    ASSERT_TRUE(panel.authors().has_value());
    const QStringList lines = panel.shownText().split(u'\n');
    // The title, one line for each of the two pickups, and the closing note.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), u"Auteur de livraison"_s);
    // Only the start and the end of the line are compared, which leaves the hour and minute open.
    // The end shows that all six fractional digits are kept.
    EXPECT_TRUE(lines.at(1).startsWith(u"Awa Diallo · Code actuel : AUT-7 · Prise en charge : 2025-03-05 "_s));
    EXPECT_TRUE(lines.at(1).endsWith(u".123456"_s));
    // No current code: the name and the time only.
    EXPECT_TRUE(lines.at(2).startsWith(u"Ibrahim · Prise en charge : "_s));
    EXPECT_EQ(lines.at(3), u"Historique physique distinct de l’auteur figé de la facture."_s);

    // A read left unanswered shows the failure row after 30 s.
    transport->hold(kAuthors);
    // The reader object stays the same and only the invoice id changes, which is enough to start a
    // new read.
    panel.setInputs({inputs.authors, WorkspaceId(kWorkspace), InvoiceId(kOtherInvoice)});
    clock.advance(29s);
    test::processEvents();
    EXPECT_TRUE(panel.isLoading());
    // Completes the 30 s; one second earlier the panel was still loading.
    clock.advance(1s);
    test::processEvents();
    EXPECT_TRUE(panel.hasFailed());
    EXPECT_EQ(panel.shownText(), u"Auteur de livraison indisponible ou accès refusé."_s);
    ASSERT_NE(panel.refreshButton(), nullptr);
    // Lets new requests through again. The one that timed out stays held until the loop at the end
    // of the test.
    transport->hold(kAuthors, false);
    // The reply names the second invoice, the one the panel is now set to, and lists no pickup.
    transport->answer(kAuthors, text([] {
                          Json empty = authorsJson(Json::array());
                          empty["invoice_id"] = kOtherInvoice.toStdString();
                          return empty;
                      }()));
    panel.refreshButton()->click();
    test::processEvents();
    EXPECT_TRUE(panel.shownText().contains(u"Aucune prise en charge physique enregistrée."_s));
    // Delivers the late answer while the panel still exists. Each release shortens the list, so
    // index 0 is always the next one.
    while (transport->heldCount() > 0) {
        transport->release(0);
    }
    test::processEvents();
}

TEST(LedgraOriginalInvoiceHistoryTest, ANewScopeBringsTheEarlierHistoryBack) {
    auto *tellura = new QLabel(u"Historique Tellura (à venir)"_s);
    auto *issued = new QLabel(u"Factures émises"_s);
    LedgraOriginalInvoiceHistory history(u"w1/t1"_s, tellura, issued, true,
                                         [](LedgraActionButton *a, LedgraActionButton *b) {
                                             auto *header = new QWidget();
                                             auto *row = new QHBoxLayout(header);
                                             row->addWidget(a);
                                             row->addWidget(b);
                                             return header;
                                         });
    EXPECT_FALSE(history.showsIssued());
    history.issuedButton()->click();
    EXPECT_TRUE(history.showsIssued());
    EXPECT_TRUE(history.issuedButton()->isChecked());
    // The same scope again keeps the user's choice; only the change from w1 to w2 below resets it.
    history.setScope(u"w1/t1"_s, true);
    EXPECT_TRUE(history.showsIssued());
    history.setScope(u"w2/t1"_s, true);
    EXPECT_FALSE(history.showsIssued());
    EXPECT_TRUE(history.telluraButton()->isChecked());
    history.issuedButton()->click();
    // The scope is unchanged here, but issued invoices are no longer available, so the view falls
    // back and its button is disabled.
    history.setScope(u"w2/t1"_s, false);
    EXPECT_FALSE(history.showsIssued());
    EXPECT_FALSE(history.issuedButton()->isEnabled());
}

// A delivery card with every figure and line, and the author panel, under a
// stand-in for the issued invoice's detail page.
TEST(DeliveryPanelsRenderTest, StateAndAuthorPanels) {
    test::saveScreenshots(u"delivery-panels"_s, [](int width) {
        // Static because the returned page outlives this call and its panels go on using the rig's
        // transport and clock. The same rig serves every width.
        static StateRig rig;
        Json delivery = deliveryJson();
        delivery["is_on_hold"] = true;
        delivery["delivery_confirmation_pending"] = true;
        delivery["financial"]["cash_to_deposit_minor"] = "12500";
        delivery["financial"]["unsold_minor"] = "3000";
        // A negative amount and, on the next line, a seven-digit one, to show the sign and the
        // widest figure in the picture.
        delivery["financial"]["cancelled_minor"] = "-1500";
        delivery["financial"]["sale_confirmation_pending_minor"] = "1234567";
        delivery["cash_reconciliation"]["received_unallocated_minor"] = "2000";
        // Thousandths of a unit: 2500 stands for 2.5 units.
        delivery["returns"]["due_milliunits"] = "2500";
        delivery["last_event_at"] = "2025-03-05T13:07:09.123456Z";
        Json state = stateJson(Json::array({delivery}));
        state["invoice_remaining_minor"] = "12500";
        rig.transport->answer(kState, text(state));
        // Both answers must be registered before the page is shown, since the panels read at that
        // moment.
        rig.transport->answer(kAuthors, text(authorsJson(Json::array(
                                            {pickupJson("Awa Diallo", "2025-03-05T13:07:09Z", "AUT-7"),
                                             pickupJson("Ibrahim", "2025-03-05T14:00:00Z")}))));
        auto *host = new QWidget();
        host->setObjectName(u"issuedInvoiceDetailStandIn"_s);
        host->resize(width, 900);
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(new DeliveryInvoiceStatePanel(rig.inputs(), rig.clock, host));
        column->addWidget(new DeliveryInvoiceAuthorPanel(
            {std::make_shared<DeliveryInvoiceAuthors>(rig.transport), WorkspaceId(kWorkspace), InvoiceId(kInvoice)},
            rig.clock, host));
        column->addStretch(1);
        host->show();
        // Brings both answers in, so that the picture shows the filled panels and not their
        // loading state.
        test::processEvents();
        return host;
    });
}

} // namespace
} // namespace ledgra::pellik_testing

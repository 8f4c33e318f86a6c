// The delivery panels of an issued invoice over the real readers, the real
// client over HTTP and the sample backend: the state of Maison Kora's invoice
// paid in part with its two deliveries, and who picked its goods up.
#include "features/pellik/data/delivery_invoice_authors.h"
#include "features/pellik/data/delivery_invoice_state_repository.h"
#include "features/pellik/domain/delivery_invoice_state.h"
#include "features/pellik/presentation/delivery_invoice_author_panel.h"
#include "features/pellik/presentation/delivery_invoice_state_panel.h"

#include "payments_e2e_fixture.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

namespace ledgra::test {
namespace {

using DeliveryPanelScenarios = PaymentsScenarios;

TEST_F(DeliveryPanelScenarios, TheInvoicesDeliveriesAndPickupsReadFromTheBackend) {
    // Declared before the window, so it is destroyed after it: the panels, children of the window,
    // are gone before the transport their readers were given.
    SignedInRun run(server.baseUrl(), journalFile());
    const WorkspaceId kora(QString::fromLatin1(kKora));
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *state = new DeliveryInvoiceStatePanel(
        {std::make_shared<DeliveryInvoiceStateRepository>(run.transport), kora, InvoiceId(kPaidInPart)},
        systemClock(), &window);
    auto *authors = new DeliveryInvoiceAuthorPanel(
        {std::make_shared<DeliveryInvoiceAuthors>(run.transport), kora, InvoiceId(kPaidInPart)}, systemClock(),
        &window);
    column->addWidget(state);
    column->addWidget(authors);
    window.resize(900, 900);
    window.show();
    // Each panel has its own reader, so the wait ends only when both have finished, in whichever
    // order.
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading() && !authors->isLoading(); }));

    // On failure the panel's own text goes into the message, which tells what it showed in place
    // of the state.
    ASSERT_NE(state->state(), nullptr) << state->shownText().toStdString();
    EXPECT_EQ(state->state()->deliveries().size(), 2);
    EXPECT_TRUE(state->shownText().contains(u"Facture : issued · paiement : partially_paid"_s));
    // The thousands are grouped with U+202F, the narrow no-break space; an ordinary space in the
    // expected text would not match.
    EXPECT_TRUE(state->shownText().contains(u"Solde Ledgra : 100\u202F000 XAF"_s)) << state->shownText().toStdString();
    EXPECT_TRUE(state->shownText().contains(u"Moto 3 · Ibrahim Njoya"_s));
    EXPECT_TRUE(state->shownText().contains(u"Aucun livreur affecté"_s));
    EXPECT_TRUE(state->shownText().contains(u"Retour physique à confirmer : 1500 milli-unités."_s));

    ASSERT_TRUE(authors->authors().has_value());
    ASSERT_EQ(authors->authors()->size(), 2);
    EXPECT_EQ(authors->authors()->at(0).authorCodeCurrent, u"LIV-03"_s);
    // The second author is expected to have no code at all, which is not the same as an empty one.
    EXPECT_EQ(authors->authors()->at(1).authorCodeCurrent, std::nullopt);

    const QList<Json> calls = callsOf(u"pellik_invoice_state_v1"_s);
    // Counted before setInputs below asks for another read, so one call means that showing and
    // laying out the panel did not repeat the request.
    ASSERT_EQ(calls.size(), 1);
    // The whole argument object is compared, so an extra or missing argument fails as well as a
    // wrong value.
    EXPECT_EQ(calls.at(0), (Json{{"w", kKora}, {"i", kPaidInPart.toStdString()}}));

    // Another workspace's invoice is refused: the panel keeps nothing.
    state->setInputs({std::make_shared<DeliveryInvoiceStateRepository>(run.transport),
                      WorkspaceId(u"3c2e8eaf-5b3d-4e4f-9a73-8d2f4c9e3003"_s), InvoiceId(kPaidInPart)});
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    EXPECT_TRUE(state->hasFailed());
    EXPECT_EQ(state->state(), nullptr);
}

} // namespace
} // namespace ledgra::test

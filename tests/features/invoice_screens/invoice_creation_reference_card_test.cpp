// The composer's number card: what it reads, what it hands on, what it shows.
#include "features/invoice_screens/presentation/invoice_creation_reference_card.h"

#include "await_task.h"
#include "deferred.h"
#include "screenshots.h"
#include "workspace_test_fixtures.h"

#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "dialog_answerer.h"
#include "fake_ledgra_transport.h"
#include "features/invoice_screens/presentation/invoice_price_adjustment_reason_dialog.h"
#include "features/invoice_screens/presentation/veyra_invoice_history_dialog.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// Only the store differs between two of these targets: target(1) has store-1 and target(2) has
// store-2, with the same workspace, brand and names. That is enough for the card to start a new
// read.
InvoiceDraftTarget target(int store) {
    return InvoiceDraftTarget(WorkspaceId(test::kWorkspaceA), BusinessProfileId(u"brand-1"_s),
                              StoreId(u"store-"_s + QString::number(store)), u"Atelier"_s, u"Marque"_s,
                              u"Boutique"_s, u"XAF"_s, std::nullopt);
}

// By default this is an owner's context with a next number and no source bill. The owner flag
// becomes canChangePrice. The hash and total of the source stay empty in all these contexts.
InvoiceCreationContext contextOf(const QString &next, bool owner = true, std::optional<QString> bill = std::nullopt,
                                 std::optional<QString> legacy = std::nullopt) {
    return InvoiceCreationContext{.nextNumber = next,
                                  .canChangePrice = owner,
                                  .sourceBill = std::move(bill),
                                  .sourceSha256 = std::nullopt,
                                  .sourceTotalMinor = std::nullopt,
                                  .legacyNextNumber = std::move(legacy)};
}

// Shows the card in a window, with reads that a test answers by hand and a list of every context
// the card hands on. The repository is null because none of the tests using this fixture opens the
// history.
struct Card {
    Card() {
        window.resize(640, 320);
        auto *column = new QVBoxLayout(&window);
        card = new InvoiceCreationReferenceCard(
            nullptr, [this](std::optional<InvoiceCreationContext> c) { published.append(c); }, reads.operation(),
            &window);
        column->addWidget(card);
        column->addStretch(1);
        window.show();
        test::processEvents();
    }
    QLabel *label(const QString &name) const { return card->findChild<QLabel *>(name); }
    // False both for a label that was not created and for one that is hidden, so a test need not
    // care which way the card leaves it out.
    bool shows(const QString &name) const { return label(name) && label(name)->isVisible(); }
    // The label must exist, since its pointer is used without a check.
    QString text(const QString &name) const { return label(name)->text(); }

    // A read takes the target, the source reference and whether the source is historical, in that
    // order. The std::get indices in the tests follow it.
    test::Deferred<InvoiceCreationContext, InvoiceDraftTarget, std::optional<QString>, bool> reads;
    QList<std::optional<InvoiceCreationContext>> published;
    // The window owns the card. It is declared after the reads and the published list, so the card
    // is gone before the things its callbacks use.
    QWidget window;
    InvoiceCreationReferenceCard *card;
};

TEST(InvoiceCreationReferenceCard, WithoutATargetItCallsNothingAndCannotRefresh) {
    Card c;
    c.card->setInputs({});
    test::processEvents();
    EXPECT_EQ(c.reads.callCount(), 0);
    EXPECT_EQ(c.text(u"invoice-number-missing"_s), InvoiceCreationReferenceCard::kNoTarget);
    EXPECT_FALSE(c.card->refreshButton()->isEnabled());
    EXPECT_EQ(c.card->refreshButton()->accessibleName(), u"Actualiser le prochain numéro"_s);
    // An empty context is published even though nothing was read, so the receiver learns that
    // there is no number to use.
    ASSERT_EQ(c.published.size(), 1);
    EXPECT_EQ(c.published.last(), std::nullopt);
}

TEST(InvoiceCreationReferenceCard, TwoQuickTargetChangesPublishOnlyTheLast) {
    Card c;
    c.card->setInputs({.target = target(1)});
    c.card->setInputs({.target = target(2)});
    // The second target does not wait for the first read: both calls are open at once, number 0
    // for store 1 and number 1 for store 2.
    ASSERT_EQ(c.reads.callCount(), 2);
    c.reads.resolveAt(1, contextOf(u"FB0002"_s));
    // The answer for the abandoned store 1 comes last. It must change neither the label nor the
    // published value.
    c.reads.resolveAt(0, contextOf(u"FA0001"_s));
    test::processEvents();
    EXPECT_EQ(c.text(u"proposed-invoice-number"_s), u"FB0002"_s);
    ASSERT_FALSE(c.published.isEmpty());
    EXPECT_EQ(c.published.last(), contextOf(u"FB0002"_s));
    // The whole list is searched and not just its end, because even a brief publication of the
    // other store's number would be wrong.
    for (const auto &context : c.published) {
        EXPECT_NE(context, contextOf(u"FA0001"_s));
    }
}

TEST(InvoiceCreationReferenceCard, AHistoricalDraftShowsItsLegacyNumberAndTheOwnersReplacement) {
    // The right to change prices decides two things: whether the replacement can be clicked and
    // which price line is shown. The button itself is visible in both cases.
    const struct {
        bool owner;
        bool replaceEnabled;
        QString priceLine;
    } cases[] = {{true, true, InvoiceCreationReferenceCard::kOwnerVerified},
                 {false, false, InvoiceCreationReferenceCard::kPriceProtected}};
    for (const auto &k : cases) {
        Card c;
        int replaced = 0;
        c.card->setInputs({.target = target(1),
                           .sourceReference = u"tellura:B-77"_s,
                           .historicalSource = true,
                           .replace = [&replaced] { ++replaced; }});
        ASSERT_EQ(c.reads.callCount(), 1);
        EXPECT_EQ(std::get<1>(c.reads.arguments()), u"tellura:B-77"_s);
        EXPECT_TRUE(std::get<2>(c.reads.arguments()));
        // The context carries both a next number, FA0009, and a legacy one, B-78. For a historical
        // draft the card must propose B-78.
        c.reads.resolve(contextOf(u"FA0009"_s, k.owner, u"B-77"_s, u"B-78"_s));
        test::processEvents();
        EXPECT_EQ(c.text(u"proposed-invoice-number"_s), u"B-78"_s);
        EXPECT_TRUE(c.shows(u"invoice-number-legacy"_s));
        EXPECT_TRUE(c.card->replaceButton()->isVisible());
        EXPECT_EQ(c.card->replaceButton()->isEnabled(), k.replaceEnabled) << k.owner;
        EXPECT_EQ(c.text(u"invoice-number-price-right"_s), k.priceLine);
        if (k.replaceEnabled) {
            c.card->replaceButton()->click();
            EXPECT_EQ(replaced, 1);
        }
    }
}

TEST(InvoiceCreationReferenceCard, AfterAnIssueItShowsTheIssuedNumberAlone) {
    Card c;
    c.card->setInputs({.target = target(1), .sourceReference = u"tellura:B-77"_s, .historicalSource = true});
    c.reads.resolve(contextOf(u"FA0009"_s, true, u"B-77"_s));
    test::processEvents();
    // Target and source are the same as before and only the issued number is new. The card can
    // show it without asking again, so the call count stays at 1.
    c.card->setInputs({.target = target(1),
                       .issuedNumber = u"FA0009"_s,
                       .sourceReference = u"tellura:B-77"_s,
                       .historicalSource = true});
    test::processEvents();
    EXPECT_EQ(c.reads.callCount(), 1);
    EXPECT_EQ(c.text(u"invoice-number-heading"_s), u"Numéro émis"_s);
    EXPECT_EQ(c.text(u"issued-number"_s), u"FA0009"_s);
    // The proposed number and the server line were there for a number still to come. Once one is
    // issued they disappear, together with the refresh and replace buttons.
    EXPECT_FALSE(c.shows(u"proposed-invoice-number"_s));
    EXPECT_FALSE(c.shows(u"invoice-number-server"_s));
    EXPECT_FALSE(c.card->refreshButton()->isVisible());
    EXPECT_FALSE(c.card->replaceButton()->isVisible());
}

TEST(InvoiceCreationReferenceCard, AFailedReadShowsOneTextAndRefreshTriesAgain) {
    Card c;
    c.card->setInputs({.target = target(1)});
    c.reads.rejectWith(RepositoryUnavailable(u"hors ligne"_s));
    test::processEvents();
    EXPECT_EQ(c.text(u"invoice-number-missing"_s), InvoiceCreationReferenceCard::kUnavailable);
    EXPECT_EQ(c.card->context(), std::nullopt);
    // The failure is published as an empty context too, so a receiver does not go on with a number
    // the card could not confirm.
    EXPECT_EQ(c.published.last(), std::nullopt);
    ASSERT_TRUE(c.card->refreshButton()->isEnabled());
    c.card->refreshButton()->click();
    EXPECT_EQ(c.reads.callCount(), 2);
    // The second read is still open here. While it runs the refresh button is disabled, so further
    // clicks cannot start more reads.
    EXPECT_TRUE(c.card->isLoading());
    EXPECT_FALSE(c.card->refreshButton()->isEnabled());
    c.reads.resolve(contextOf(u"FA0001"_s));
    test::processEvents();
    EXPECT_EQ(c.published.last(), contextOf(u"FA0001"_s));
}

// The history of a known number, and the number read again once a copy was restored.
struct CardWithHistory {
    // Unlike the fixture above, this one has a numbering repository, fed by a fake transport. The
    // answers the history dialog needs are registered up front, so opening it in a test finds them
    // ready.
    CardWithHistory() {
        window.resize(1280, 800);
        auto *column = new QVBoxLayout(&window);
        card = new InvoiceCreationReferenceCard(
            std::make_shared<SupabaseInvoiceNumberingRepository>(transport),
            [](std::optional<InvoiceCreationContext>) {}, reads.operation(), &window);
        column->addWidget(card);
        column->addStretch(1);
        // One version, revision 2 of bill B-77, which the server marks as restorable. A disabled
        // restore button therefore comes from the member's price right and not from the version.
        transport.answer(u"ledgra.read_veyra_invoice_history_v1"_s,
                         R"({"bill_ref":"B-77","retention":"indefinite","available_before_revision":null,
                             "versions":[{"revision":2,"operation":"import","field_transfers":{},
                             "paid_delta_minor":0,"remaining_delta_minor":0,"total_before_minor":null,
                             "total_after_minor":45000,"reason":null,"captured_at":"2026-02-03T09:15:00Z",
                             "owner_approved":false,"can_restore":true}]})");
        // The lineage and the list of earlier copies are empty, so the dialog holds a single tile.
        transport.answer(u"ledgra.read_veyra_invoice_lineage_v1"_s, "[]");
        transport.answer(u"ledgra.list_veyra_historical_copies_v1"_s, "[]");
        window.show();
        test::processEvents();
    }
    test::Deferred<InvoiceCreationContext, InvoiceDraftTarget, std::optional<QString>, bool> reads;
    test::FakeLedgraTransport transport;
    QWidget window;
    InvoiceCreationReferenceCard *card;
};

TEST(InvoiceCreationReferenceCard, OpensTheHistoryOfTheKnownNumberOnly) {
    // Three cases: no known number, a source bill alone, and an issued number beside a source
    // bill. In the last one the issued number FA0009 wins over B-77.
    const struct {
        std::optional<QString> issued;
        std::optional<QString> sourceBill;
        std::optional<QString> opened;
    } cases[] = {{std::nullopt, std::nullopt, std::nullopt},
                 {std::nullopt, u"B-77"_s, u"B-77"_s},
                 {u"FA0009"_s, u"B-77"_s, u"FA0009"_s}};
    for (const auto &k : cases) {
        CardWithHistory c;
        c.card->setInputs({.target = target(1), .issuedNumber = k.issued});
        c.reads.resolve(contextOf(u"FA0009"_s, false, k.sourceBill));
        test::processEvents();
        EXPECT_EQ(c.card->historyButton()->isVisible(), k.opened.has_value());
        if (!k.opened) {
            // With no number to look up, a direct call opens nothing and returns null, just as the
            // button is hidden.
            EXPECT_EQ(c.card->openHistory(), nullptr);
            continue;
        }
        c.card->historyButton()->click();
        test::processEvents();
        auto *dialog = c.window.findChild<VeyraInvoiceHistoryDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        const auto read = c.transport.callsTo(u"ledgra.read_veyra_invoice_history_v1"_s);
        ASSERT_EQ(read.size(), 1);
        // A missing parameter reads as an empty string here and so fails the comparison, since
        // each expected number is non-empty.
        EXPECT_EQ(read[0].parameters.value("p_bill_ref", ""), k.opened->toStdString());
        // The registered history describes B-77, so the tile is checked just for the case that
        // asked for that bill.
        if (k.opened == u"B-77"_s) {
            // A member who may not change prices sees the restoration refused.
            ASSERT_EQ(dialog->tiles().size(), 1);
            EXPECT_FALSE(dialog->tiles()[0]->restoreButton()->isEnabled());
        }
    }
}

TEST(InvoiceCreationReferenceCard, ARestorationInTheHistoryReadsTheNumberAgain) {
    CardWithHistory c;
    c.card->setInputs({.target = target(1), .sourceReference = u"tellura:B-77"_s, .historicalSource = true});
    c.reads.resolve(contextOf(u"FA0009"_s, true, u"B-77"_s));
    test::processEvents();
    // Read for the version about to be restored. It grants the price right and gives the source
    // hash as 64 hexadecimal digits, the length of a SHA-256.
    c.transport.answer(u"ledgra.read_veyra_invoice_version_v1"_s,
                       R"({"bill_ref":"B-77","revision":2,"can_change_price":true,
                           "restores_confirmed_payments":false,"current_source_sha256":")" +
                           QByteArray(64, 'a') + R"("})");
    // The restoration creates archive arc-9 with number FA1B9, and the read of the copy below
    // returns the same id, number and bill. Keep these answers in step when changing one of them.
    c.transport.answer(u"ledgra.restore_veyra_invoice_version_v1"_s,
                       R"({"archive_id":"arc-9","number":"FA1B9","historical_copy":true,"payable":false,
                           "obligation_created":false,"obligation_bill":"B-77"})");
    c.transport.answer(u"ledgra.read_veyra_historical_copy_v1"_s,
                       R"({"workspace_id":")" + test::kWorkspaceA.toUtf8() + R"(","id":"arc-9",
                           "source_bill":"B-77","obligation_bill":"B-77","number":"FA1B9","payable":false,
                           "obligation_created":false,"document_snapshot":{"historical_copy":true,
                           "payable":false,"number":"FA1B9","source_bill":"B-77",
                           "render_kind":"legacy_net_summary","lines":[]}})");
    VeyraInvoiceHistoryDialog *dialog = c.card->openHistory();
    ASSERT_NE(dialog, nullptr);
    test::processEvents();
    ASSERT_EQ(dialog->tiles().size(), 1);
    // Set up before the click, because it has to answer the reason dialog that the click opens. It
    // enters a reason and applies it.
    test::DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer([](InvoicePriceAdjustmentReasonDialog &d) {
        d.field()->setText(u"Copie pour le client"_s);
        d.apply();
    });
    dialog->tiles()[0]->restoreButton()->click();
    ASSERT_TRUE(answer.wait());
    test::processEvents();
    ASSERT_TRUE(dialog->restoredCopy());
    // Call 1 was the first read and call 2 follows from the restoration. Call 2 is left
    // unanswered, which is why the card is loading and has already dropped its old context.
    EXPECT_EQ(c.reads.callCount(), 2);
    EXPECT_TRUE(c.card->isLoading());
    EXPECT_EQ(c.card->context(), std::nullopt);
}

TEST(InvoiceCreationReferenceCard, Screenshots) {
    // Static, so that it is still there for every card built by the factory, after the factory
    // itself has returned.
    static test::FakeLedgraTransport transport;
    test::saveScreenshots(u"invoice-number-card"_s, [](int width) {
        auto *holder = new QWidget();
        holder->resize(width, 300);
        auto *column = new QVBoxLayout(holder);
        auto *card = new InvoiceCreationReferenceCard(
            std::make_shared<SupabaseInvoiceNumberingRepository>(transport), [](std::optional<InvoiceCreationContext>) {},
            [](InvoiceDraftTarget, std::optional<QString>, bool) -> QCoro::Task<InvoiceCreationContext> {
                // Answers without waiting, so the picture shows the number and not the loading
                // state.
                co_return contextOf(u"FA0009"_s, true, u"B-77"_s, u"B-78"_s);
            },
            holder);
        card->setInputs(
            {.target = target(1), .sourceReference = u"tellura:B-77"_s, .historicalSource = true, .replace = [] {}});
        column->addWidget(card);
        column->addStretch(1);
        test::processEvents();
        return holder;
    });
}

} // namespace
} // namespace ledgra

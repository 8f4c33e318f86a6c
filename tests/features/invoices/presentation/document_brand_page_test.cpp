/*
 * Drives the whole brand page against a fake transport and judges it by the calls recorded there
 * and by which card objects survive. The page shows one target at a time: its presentation and
 * numbering cards are made anew for another target, while the status card belongs to the workspace
 * and stays. The fixture scripts the replies first, then open() shows the page and runs the event
 * loop so that the first reads are finished before a test looks. The last test walks the Tab chain
 * with a page of its own.
 */
#include "features/invoices/presentation/document_brand_page.h"

#include "brand_page_test_support.h"
#include "await_task.h"
#include "fake_invoice_composition.h"

#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/documents/presentation/commerce_invoice_status_card.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/invoices/presentation/document_presentation_card.h"
#include "features/invoices/presentation/invoice_numbering_settings_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

using namespace test;

// All three lie in one workspace and differ in the last argument, so moving between them must not
// read the workspace status again.
const InvoiceDraftTarget kFirst = targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s);
const InvoiceDraftTarget kSecond = targetIn(kWorkspaceA, u"Atelier"_s, u"2"_s);
const InvoiceDraftTarget kThird = targetIn(kWorkspaceA, u"Atelier"_s, u"3"_s);

// Tests compare this with the recorded parameters as a whole, so an additional parameter in the
// call would fail as well as a wrong one.
Json scopeOf(const InvoiceDraftTarget &target) {
    return Json{{"p_workspace_id", target.workspaceId().value().toStdString()},
                {"p_business_profile_id", target.businessProfileId().value().toStdString()},
                {"p_store_id", target.storeId().value().toStdString()}};
}

// Members are destroyed in reverse order, so the page goes first, while the dialog and the
// composition it was given still exist.
struct PageTest : ::testing::Test {
    FakeInvoiceComposition invoices{{kFirst, kSecond}};
    NoFiles files;
    std::unique_ptr<DocumentBrandPage> page;

    PageTest() {
        // Numbering reads go through the same fake transport as the other calls, which lets the
        // tests count, fail and hold them.
        invoices.composition.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(*invoices.transport);
        answerBrandReads(*invoices.transport);
    }
    // A null composition is allowed and gives a page that sends no calls.
    void open(QList<InvoiceDraftTarget> targets, const InvoiceIssueComposition *composition) {
        page = std::make_unique<DocumentBrandPage>(
            DocumentBrandPageInputs{.targets = std::move(targets), .revision = 0, .composition = composition}, &files);
        page->resize(1100, 1400);
        page->show();
        processEvents();
    }
    FakeLedgraTransport &wire() { return *invoices.transport; }
};

TEST_F(PageTest, AnotherTargetReadsItsOwnPresentationAndNumberingButKeepsTheStatus) {
    open({kFirst, kSecond}, &invoices.composition);
    ASSERT_FALSE(page->scopeField()->isHidden());
    EXPECT_EQ(page->scopeField()->entries().size(), 2);
    EXPECT_EQ(page->scopeField()->currentValue(), kFirst.key());
    EXPECT_EQ(wire().callsTo(kPresentationRead).constFirst().parameters, scopeOf(kFirst));
    // The status call carries the workspace alone, without profile or store, so its answer holds
    // for both targets.
    EXPECT_EQ(wire().callsTo(kStatusRead).constFirst().parameters, Json({{"p_workspace_id", kWorkspaceA.toStdString()}}));
    EXPECT_EQ(wire().callCount(kNumberingRead), 1);
    CommerceInvoiceStatusCard *status = page->statusCard();
    InvoiceNumberingSettingsCard *numbering = page->numberingCard();
    DocumentPresentationCard *card = page->presentationCard();
    ASSERT_TRUE(status && numbering && card);
    EXPECT_EQ(numbering->nextNumberLabel()->text(), u"FA2C7"_s);
    EXPECT_TRUE(card->canManage());

    // As the member picks it: the scope list's second entry, by keyboard.
    QComboBox *scope = page->scopeField()->comboBox();
    scope->setFocus();
    QTest::keyClick(scope, Qt::Key_Down);
    processEvents();
    EXPECT_EQ(page->currentTarget()->key(), kSecond.key());
    EXPECT_EQ(page->scopeField()->currentValue(), kSecond.key());
    EXPECT_EQ(wire().callsTo(kPresentationRead).constLast().parameters, scopeOf(kSecond));
    // The old pointers serve for comparison only from here on; the cards behind them have been
    // replaced and must not be used.
    EXPECT_NE(page->presentationCard(), card);
    EXPECT_NE(page->numberingCard(), numbering);
    EXPECT_EQ(wire().callCount(kNumberingRead), 2);
    EXPECT_EQ(page->statusCard(), status) << "one workspace, one status card";
    EXPECT_EQ(wire().callCount(kStatusRead), 1);

    // The same target again changes nothing.
    page->chooseTarget(kSecond.key());
    processEvents();
    // One read for each of the two targets; choosing the current target again added none. The new
    // revision below makes it three.
    EXPECT_EQ(wire().callCount(kPresentationRead), 2);

    // A workspace refresh reads the clean card again, never the status.
    page->setRevision(1);
    processEvents();
    EXPECT_EQ(wire().callCount(kPresentationRead), 3);
    EXPECT_EQ(wire().callCount(kStatusRead), 1);
}

TEST_F(PageTest, NewTargetsKeepTheChoiceWhileItRemainsAndElseTakeTheFirst) {
    open({kFirst, kSecond}, &invoices.composition);
    page->chooseTarget(kSecond.key());
    processEvents();
    // The second target is still in the list, so it stays chosen although another one now comes
    // first. In the next list it is gone, and the choice falls to the first entry, the third
    // target.
    page->setInputs({.targets = {kThird, kSecond}, .revision = 1, .composition = &invoices.composition});
    processEvents();
    EXPECT_EQ(page->currentTarget()->key(), kSecond.key());
    page->setInputs({.targets = {kThird, kFirst}, .revision = 2, .composition = &invoices.composition});
    processEvents();
    EXPECT_EQ(page->currentTarget()->key(), kThird.key());
    EXPECT_EQ(wire().callsTo(kPresentationRead).constLast().parameters, scopeOf(kThird));
    // No targets at all: the choice stays.
    page->setInputs({.targets = {}, .revision = 3, .composition = &invoices.composition});
    EXPECT_EQ(page->currentTarget()->key(), kThird.key());
}

// Without a composition the card can be edited but has nowhere to save. The next test has a
// composition but no targets, and there the card is read-only. Neither case may send a call, even
// though replies are ready.
TEST_F(PageTest, WithoutCompositionTheCardIsEditableWithoutSaveAndNothingElseShows) {
    open({kFirst, kSecond}, nullptr);
    EXPECT_EQ(page->statusCard(), nullptr);
    EXPECT_EQ(page->numberingCard(), nullptr);
    EXPECT_TRUE(page->statusSlot()->isHidden());
    EXPECT_TRUE(page->numberingSlot()->isHidden());
    DocumentPresentationCard *card = page->presentationCard();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->presentation());
    EXPECT_TRUE(card->canManage());
    EXPECT_TRUE(card->saveButton()->isHidden());
    EXPECT_TRUE(wire().calls().isEmpty());
}

TEST_F(PageTest, WithoutTargetsNoScopeListAndTheDefaultPresentationReadOnly) {
    open({}, &invoices.composition);
    EXPECT_TRUE(page->scopeField()->isHidden());
    EXPECT_FALSE(page->currentTarget());
    EXPECT_EQ(page->statusCard(), nullptr);
    EXPECT_EQ(page->numberingCard(), nullptr);
    DocumentPresentationCard *card = page->presentationCard();
    ASSERT_TRUE(card && card->presentation());
    EXPECT_EQ(card->presentation()->brand(), DocumentPresentation::defaults().brand());
    EXPECT_FALSE(card->canManage());
    EXPECT_TRUE(card->saveButton()->isHidden());
    EXPECT_TRUE(wire().calls().isEmpty());
}

TEST_F(PageTest, TheNumberingCardShowsItsFailureAndDropsOlderAnswers) {
    // The failure must be set before open(), which already runs the first numbering read. It is
    // used up by that read, so later ones can succeed.
    wire().failOnce(kNumberingRead, FakeLedgraTransport::restError(u"42501"_s, u"refus"_s, 403));
    open({kFirst}, &invoices.composition);
    InvoiceNumberingSettingsCard *numbering = page->numberingCard();
    ASSERT_NE(numbering, nullptr);
    EXPECT_EQ(numbering->message(), InvoiceNumberingSettingsCard::kUnavailable);
    EXPECT_FALSE(numbering->numbering());
    EXPECT_EQ(numbering->refreshButton()->toolTip(), u"Actualiser le prochain numéro"_s);

    // From here on numbering reads stay pending until released, which lets the test choose the
    // order of the answers.
    wire().hold(kNumberingRead);
    numbering->refreshButton()->click();
    EXPECT_FALSE(numbering->refreshButton()->isEnabled());
    EXPECT_TRUE(numbering->isLoading());
    // The click has disabled the button, so the second read is started directly. Two reads now
    // wait: index 0 from the click and index 1 from this call.
    numbering->refresh();
    wire().hold(kNumberingRead, false);
    // The newer read is answered first and its number is shown. The older answer arrives
    // afterwards and must not replace AB4D2 with ZZ9Z9.
    wire().release(1, R"({"format":"compact_alphanumeric","next_number":"AB4D2"})");
    processEvents();
    EXPECT_EQ(numbering->nextNumberLabel()->text(), u"AB4D2"_s);
    wire().release(0, R"({"format":"compact_alphanumeric","next_number":"ZZ9Z9"})");
    processEvents();
    EXPECT_EQ(numbering->nextNumberLabel()->text(), u"AB4D2"_s) << "the older answer is dropped";
    EXPECT_FALSE(numbering->isLoading());
    EXPECT_FALSE(numbering->message());
}

} // namespace
} // namespace ledgra
namespace ledgra {
namespace {

// Tab from the scope list through the chips, the details, the actions and
// the cards below, in the order they are shown, also after the card was made
// again for another target.
TEST(DocumentBrandPageKeyboardTest, TabFollowsTheScreenOrder) {
    test::FakeInvoiceComposition invoices{{kFirst, kSecond}};
    invoices.composition.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(*invoices.transport);
    test::answerBrandReads(*invoices.transport);
    DocumentBrandPage page({.targets = invoices.composition.targets, .revision = 0, .composition = &invoices.composition});
    page.resize(1100, 1400);
    page.show();
    test::processEvents();
    // Starts on the scope list, notes the name of each focused widget and presses Tab until the
    // focus is back at the start. The limit of 200 ends the walk if the chain never returns there.
    const auto chain = [&page] {
        page.scopeField()->comboBox()->setFocus();
        QStringList names;
        for (int i = 0; i < 200 && names.size() < 200; ++i) {
            QWidget *focused = QApplication::focusWidget();
            names << (focused ? focused->objectName() : QString());
            QTest::keyClick(focused, Qt::Key_Tab);
            if (QApplication::focusWidget() == page.scopeField()->comboBox()) {
                break;
            }
        }
        return names;
    };
    // The second round runs after the cards were made again. Qt puts widgets created later at the
    // end of the focus chain, so without being set anew the order would no longer match the
    // screen.
    for (const bool again : {false, true}) {
        if (again) {
            page.chooseTarget(kSecond.key());
            test::processEvents();
        }
        const QStringList names = chain();
        const auto at = [&names](const QString &name) { return names.indexOf(name); };
        // A missing name has index -1, which would pass as coming before anything. Since this
        // first one must be found and each later one must lie behind the one before it, a gap
        // anywhere in the chain fails.
        ASSERT_GE(at(u"chip-fields"_s), 0) << names.join(u' ').toStdString();
        EXPECT_LT(at(u"chip-fields"_s), at(u"brand-name"_s));
        EXPECT_LT(at(u"brand-name"_s), at(u"brand-email-confirm"_s));
        EXPECT_LT(at(u"brand-email-confirm"_s), at(u"brand-save"_s));
        // Stricter than the other checks: nothing may take the focus between save and reload.
        EXPECT_EQ(at(u"brand-reload"_s), at(u"brand-save"_s) + 1);
        EXPECT_LT(at(u"brand-reload"_s), at(u"commerce-status-refresh"_s));
        EXPECT_LT(at(u"commerce-status-refresh"_s), at(u"invoice-numbering-refresh"_s));
    }
}

} // namespace
} // namespace ledgra

// The composer's issue flow and the management page's routing, over the fake
// composition with a hand-answered issue.
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"
#include "features/invoice_screens/presentation/tellura_document_page.h"

#include "await_task.h"
#include "deferred.h"
#include "fake_invoice_composition.h"
#include "workspace_test_fixtures.h"

#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/invoice_screens/application/invoice_issue_flow.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"

#include <gtest/gtest.h>

#include <QTest>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::kWorkspaceA;
using test::kWorkspaceB;
namespace t = invoice_issue_texts;

// Runs the composer and management pages against a fake composition whose issue call is answered
// by hand. Screens owns the state that outlives a page: the section lock, the remembered drafts,
// the set of held operation ids and the recorded results. A test builds a page, presses issue,
// then resolves or rejects the pending call and processes events before checking the outcome.
// Tests that need a missing number or presentation must reset it before building the page, since
// the page reads both while it opens.
InvoiceAuthorOption authorIn(const QString &workspace, const QString &member) {
    return InvoiceAuthorOption({.membershipId = member,
                                .workspaceId = WorkspaceId(workspace),
                                .displayName = u"Awa"_s,
                                .role = u"cashier"_s});
}

// Carries the same number, FA2B3, that the fixture's number context announces as next.
const IssueInvoiceResult kIssued{InvoiceId(u"e2297af5-46c1-5ade-9441-b4b456be9103"_s), u"FA2B3"_s};

// Workspace A has one shop and one author, so its composer opens ready to issue. Workspace B has
// two authors, which leaves a choice open and blocks issuing. Pages hold pointers into this
// object, so it must outlive them; tests declare it first.
struct Screens {
    Screens()
        : fake({test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s), test::targetIn(kWorkspaceB, u"Boutique"_s, u"2"_s)},
               {authorIn(kWorkspaceA, u"dddddddd-0000-4000-8000-000000000001"_s), authorIn(kWorkspaceB, u"dddddddd-0000-4000-8000-000000000002"_s), authorIn(kWorkspaceB, u"dddddddd-0000-4000-8000-000000000003"_s)}) {
        // Replaces the fake's issue operation, so that no issue ends until the test answers it.
        fake.composition.issue = issue.operation();
        // Reads the member at call time, so resetting numberContext after construction still takes
        // effect. The exception is thrown inside a coroutine and therefore reaches the page when
        // it awaits the task.
        context.readNumberContext = [this](InvoiceDraft) -> QCoro::Task<InvoiceCreationContext> {
            if (!numberContext) {
                throw RepositoryUnavailable(u"Numérotation indisponible."_s);
            }
            co_return *numberContext;
        };
        // An absent presentation is a successful read with an empty result, unlike the number
        // context, whose absence is a failure.
        context.readPresentation = [this](InvoiceDraftTarget) -> QCoro::Task<std::optional<DocumentPresentation>> {
            co_return presentation;
        };
    }

    InvoiceComposerInputs composerInputs(std::optional<InvoiceDraft> draft = std::nullopt,
                                         const QString &workspace = kWorkspaceA) {
        InvoiceComposerInputs inputs;
        inputs.initialDraft = std::move(draft);
        inputs.composition = &fake.composition;
        inputs.workspaceId = WorkspaceId(workspace);
        inputs.sections = &sections;
        // Only records the result, so a test can tell a success handed over once from one repeated
        // or lost.
        inputs.onIssued = [this](IssueInvoiceResult result, InvoiceDraft) { issuedResults.append(result); };
        // Shared by successive composers, which lets a rebuilt page know that its draft is still
        // unconfirmed.
        inputs.unconfirmedIssues = &held;
        inputs.recoverCollision = recovery.operation();
        inputs.context = context;
        return inputs;
    }

    // Returns only after events have been processed, so the number context and presentation have
    // been read and the guards can be checked at once.
    std::unique_ptr<InvoiceComposerPage> composer(std::optional<InvoiceDraft> draft = std::nullopt,
                                                  const QString &workspace = kWorkspaceA) {
        auto page = std::make_unique<InvoiceComposerPage>(composerInputs(std::move(draft), workspace));
        page->resize(1280, 700);
        page->show();
        test::processEvents();
        return page;
    }

    // Sets neither onIssued nor recoverCollision: the management page itself decides what follows
    // an issue. The remembered drafts are lent by the fixture, so a second page built from the
    // same Screens finds what the first one left.
    std::unique_ptr<InvoiceManagementPage> management(std::optional<InvoiceDraft> draft = std::nullopt) {
        InvoiceManagementInputs inputs;
        inputs.initialDraft = std::move(draft);
        inputs.composition = &fake.composition;
        inputs.workspaces = &workspaces;
        inputs.sections = &sections;
        inputs.rememberedDrafts = &remembered;
        inputs.unconfirmedIssues = &held;
        inputs.context = context;
        auto page = std::make_unique<InvoiceManagementPage>(std::move(inputs));
        page->resize(1280, 700);
        page->show();
        test::processEvents();
        return page;
    }

    // Looks up by object name and gives null when the page has no such button.
    static LedgraActionButton *button(QWidget *page, const QString &name) {
        return page->findChild<LedgraActionButton *>(name);
    }

    test::FakeInvoiceComposition fake;
    test::Deferred<IssueInvoiceResult, InvoiceDraft> issue;
    // Stands for the collision dialogue, so a test can pick its outcome without opening one.
    test::Deferred<InvoiceCollisionOutcome, QWidget *, const InvoiceIssueComposition &,
                   std::optional<InvoiceCreationContext>, InvoiceDraft>
        recovery;
    InvoiceComposerContextSource context;
    std::optional<InvoiceCreationContext> numberContext = InvoiceCreationContext{.nextNumber = u"FA2B3"_s, .canChangePrice = false, .sourceBill = std::nullopt, .sourceSha256 = std::nullopt, .sourceTotalMinor = std::nullopt, .legacyNextNumber = std::nullopt};
    std::optional<DocumentPresentation> presentation = DocumentPresentation::defaults();
    InvoiceSectionController sections{InvoiceSection::edit};
    // Built from fake.composition.targets, so fake has to be declared above it. Workspace A is
    // selected at the start.
    LedgraWorkspaceController workspaces{fake.composition.targets,
                                         {test::workspaceNamed(kWorkspaceA, u"Atelier"_s),
                                          test::workspaceNamed(kWorkspaceB, u"Boutique"_s)},
                                         kWorkspaceA};
    // One draft per workspace, which is what lets A and B keep separate work.
    QHash<WorkspaceId, InvoiceDraft> remembered;
    // Holds issue operation ids, not invoice ids: an unconfirmed issue has no known invoice yet.
    QSet<QString> held;
    QList<IssueInvoiceResult> issuedResults;
};

TEST(InvoiceComposerPage, TheWorkspacesShopAndItsOnlyAuthorArePreselectedTwoAuthorsAreNot) {
    Screens s;
    const auto one = s.composer();
    ASSERT_TRUE(one->draft().target());
    EXPECT_EQ(one->draft().target()->workspaceId(), WorkspaceId(kWorkspaceA));
    ASSERT_TRUE(one->draft().author());
    EXPECT_EQ(one->draft().author()->membershipId(), u"dddddddd-0000-4000-8000-000000000001"_s);
    // No block reason means that the shop, the author, the number and the presentation are all in
    // place.
    EXPECT_EQ(one->blockReason(), std::nullopt);
    EXPECT_TRUE(one->draft().presentation());
    ASSERT_TRUE(one->numberContext());

    const auto two = s.composer(std::nullopt, kWorkspaceB);
    EXPECT_FALSE(two->draft().author());
    // The shop is not the obstacle here; two possible authors leave the author unset, and that
    // alone is reported.
    EXPECT_EQ(two->blockReason(), t::kNoAuthor);
    EXPECT_FALSE(Screens::button(two.get(), u"issue-invoice"_s)->isEnabled());
}

TEST(InvoiceComposerPage, TheGuardsAnswerInTheErrorLineAndSendNothing) {
    {
        Screens s;
        s.numberContext.reset();
        const auto page = s.composer();
        // Called directly rather than through the button, so the guard itself is tested even where
        // the button would be disabled.
        page->requestIssue();
        EXPECT_EQ(page->issueError(), t::kNoNumberContext);
    }
    {
        Screens s;
        s.presentation.reset();
        const auto page = s.composer();
        page->requestIssue();
        EXPECT_EQ(page->issueError(), t::kNoPresentation);
        EXPECT_EQ(s.issue.callCount(), 0);
    }
    {
        Screens s;
        InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
        fields.templateType = InvoiceTemplateType::training;
        fields.lines = {InvoiceLineDraft({.id = 1, .description = u"Cours"_s, .quantity = 1, .unitPriceMinor = 30000})};
        // Declares 1000 remaining on a line worth 30000, which the declared-amounts check rejects.
        fields.declaredRemainingMinor = 1000;
        const auto page = s.composer(InvoiceDraft(fields));
        const std::optional<QString> amounts = invoiceDeclaredAmountsError(page->draft());
        ASSERT_TRUE(amounts);
        // The block reason is a general text, while pressing issue puts the precise amounts error
        // in the error line.
        EXPECT_EQ(page->blockReason(), t::kAmountsNotReady);
        page->requestIssue();
        EXPECT_EQ(page->issueError(), *amounts);
        EXPECT_EQ(s.issue.callCount(), 0);
    }
}

TEST(InvoiceComposerPage, ADoublePressSendsOneCallAndTheSuccessIsHandedOnce) {
    Screens s;
    const auto page = s.composer();
    LedgraActionButton *button = Screens::button(page.get(), u"issue-invoice"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // A third attempt that bypasses the button, showing that the page itself refuses a second call
    // while one is pending.
    page->requestIssue();
    ASSERT_EQ(s.issue.callCount(), 1);
    EXPECT_TRUE(s.sections.isBusy());
    EXPECT_EQ(button->label(), u"Émission…"_s);
    EXPECT_EQ(page->blockReason(), t::kIssuing);
    s.sections.select(InvoiceSection::history); // refused while issuing
    EXPECT_EQ(s.sections.section(), InvoiceSection::edit);

    s.issue.resolve(kIssued);
    test::processEvents();
    // Comparing the whole list proves both the value and that it was handed over once.
    EXPECT_EQ(s.issuedResults, QList<IssueInvoiceResult>{kIssued});
    EXPECT_FALSE(s.sections.isBusy());
    // Once the invoice exists the button disappears, so the same draft cannot be sent again from
    // this page.
    EXPECT_FALSE(button->isVisible());
}

TEST(InvoiceComposerPage, AnUnconfirmedIssueHoldsTheDraftForAnIdenticalRetryUntilADefiniteAnswer) {
    Screens s;
    auto page = s.composer();
    // Copied before the failure, to rebuild the page later and to compare with what the retry
    // sends.
    const InvoiceDraft draft = page->draft();
    page->requestIssue();
    // An unavailable service does not tell whether the invoice was created, so the page must not
    // treat this as a refusal.
    s.issue.rejectWith(RepositoryUnavailable(u"Service indisponible."_s));
    test::processEvents();
    EXPECT_TRUE(page->isHeld());
    EXPECT_EQ(page->issueError(), t::kUnconfirmed);
    EXPECT_EQ(Screens::button(page.get(), u"issue-invoice"_s)->label(), t::kRetry);
    EXPECT_TRUE(s.held.contains(*draft.issueOperationId()));
    // Holding the draft does not keep the sections locked; the user can still move elsewhere.
    EXPECT_FALSE(s.sections.isBusy());

    // A composer rebuilt on the remembered draft opens held.
    page.reset();
    page = s.composer(draft);
    // The new page has made no call of its own. It opens held because the draft's operation id is
    // still in the shared set.
    EXPECT_TRUE(page->isHeld());
    EXPECT_EQ(page->issueError(), t::kUnconfirmed);
    page->requestIssue();
    ASSERT_EQ(s.issue.callCount(), 2);
    // The retry must be equal to the first draft, operation id included, so that both sends name
    // the same operation.
    EXPECT_EQ(std::get<0>(s.issue.arguments()), draft);

    // A reply that cannot be read keeps it held; a refusal the backend states releases it.
    s.issue.rejectWith(InvoiceIssueReplyUnreadable(u"Réponse distante invalide pour création de facture."_s));
    test::processEvents();
    EXPECT_TRUE(page->isHeld());
    page->requestIssue();
    s.issue.rejectWith(RepositoryValidationFailure(u"Code produit absent."_s));
    test::processEvents();
    // A validation failure is a definite answer that nothing was created. The id leaves the set,
    // the backend's text is shown and the button gets its ordinary label back.
    EXPECT_FALSE(page->isHeld());
    EXPECT_TRUE(s.held.isEmpty());
    EXPECT_EQ(page->issueError(), u"Code produit absent."_s);
    EXPECT_EQ(Screens::button(page.get(), u"issue-invoice"_s)->label(), u"Émettre la facture Ledgra"_s);
}

TEST(InvoiceComposerPage, ANumberCollisionEndsAsItsRecoverySays) {
    const auto collision = [] {
        return std::make_exception_ptr(RepositoryWriteConflict(u"ledgra_invoice_number_already_exists"_s));
    };
    // One way the recovery can end, with what the page must then show: the error line, the number
    // of results handed over and the draft's source reference.
    struct Case {
        const char *name;
        std::function<void(Screens &)> answer;
        QString error;
        int issued;
        std::optional<QString> source;
    };
    // Closing the recovery changes nothing; a new number issues the invoice; replacing F-9 only
    // writes "tellura:F-9" into the draft as its source, with nothing issued yet; a failure is
    // described in the error line.
    const Case cases[] = {
        {"closed", [](Screens &s) { s.recovery.resolve({}); }, {}, 0, std::nullopt},
        {"new number", [](Screens &s) { s.recovery.resolve({.issued = kIssued, .replacedNumber = std::nullopt}); }, {}, 1, std::nullopt},
        {"replaced", [](Screens &s) { s.recovery.resolve({.issued = std::nullopt, .replacedNumber = u"F-9"_s}); }, {}, 0, u"tellura:F-9"_s},
        {"failed", [](Screens &s) { s.recovery.rejectWith(RepositoryNotFound(u"Facture historique introuvable."_s)); },
         VeyraInvoiceActionFailure::describe(std::make_exception_ptr(RepositoryNotFound(u"Facture historique introuvable."_s))),
         0, std::nullopt},
    };
    for (const Case &c : cases) {
        // A fresh fixture for each case keeps call counts and results from adding up.
        Screens s;
        const auto page = s.composer();
        page->requestIssue();
        s.issue.reject(collision());
        test::processEvents();
        // Fatal on purpose: without a pending recovery there would be nothing for the answer below
        // to settle.
        ASSERT_EQ(s.recovery.callCount(), 1) << c.name;
        c.answer(s);
        test::processEvents();
        EXPECT_EQ(page->issueError(), c.error) << c.name;
        EXPECT_EQ(s.issuedResults.size(), c.issued) << c.name;
        EXPECT_EQ(page->draft().sourceReference(), c.source) << c.name;
        // A collision is a definite refusal, so whatever the recovery's outcome, the draft is not
        // held for an identical retry.
        EXPECT_FALSE(page->isHeld()) << c.name;
        EXPECT_FALSE(s.sections.isBusy()) << c.name;
    }
}

TEST(InvoiceComposerPage, ThePageGoneMidCallStillReleasesTheSections) {
    Screens s;
    auto page = s.composer();
    page->requestIssue();
    ASSERT_TRUE(s.sections.isBusy());
    // Destroys the page while its call is still pending; the answer then arrives with no page to
    // receive it.
    page.reset();
    s.issue.resolve(kIssued);
    test::processEvents();
    // The section controller outlives the page, so a lock left behind would keep refusing
    // navigation for good.
    EXPECT_FALSE(s.sections.isBusy());
    // The result is not handed over either, since the page that would pass it on is gone.
    EXPECT_TRUE(s.issuedResults.isEmpty());
}

TEST(InvoiceManagementPage, ACopyBeatsAnIssuedInvoiceWhichBeatsTheComposerWhichBeatsTheHistory) {
    Screens s;
    const auto page = s.management();
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::composer);
    // Builds the stack from the bottom up: the composer is showing, the invoice covers it, then
    // the copy covers the invoice.
    page->openIssuedInvoice(kIssued.invoiceId);
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::issued);
    page->openHistoricalCopy(ConnectedImportSubmission(
        {.id = u"sub-1"_s, .formId = u"tellura"_s, .templateKey = u"legacy_tellura"_s, .sourceKind = u"tellura"_s}));
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::copy);
    ASSERT_NE(page->findChild<TelluraDocumentPage *>(), nullptr);
    QTest::mouseClick(Screens::button(page.get(), u"back-from-copy"_s), Qt::LeftButton);
    // The invoice stayed open beneath the copy, so closing the copy uncovers it.
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::issued);
    page->backFromIssued();
    // Leaving the invoice leads to the history, not back to the composer that was showing before
    // it.
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::history);
}

TEST(InvoiceManagementPage, ADraftSurvivesAToBToAAndATripToAnotherDestination) {
    Screens s;
    auto page = s.management();
    ASSERT_NE(page->composer(), nullptr);
    page->composer()->controller().updateCustomerName(u"Élodie"_s);
    s.workspaces.select(WorkspaceId(kWorkspaceB));
    test::processEvents();
    ASSERT_NE(page->composer(), nullptr);
    // Workspace B starts from its own empty draft; the name typed in A must not follow.
    EXPECT_EQ(page->composer()->draft().customerName(), QString());
    EXPECT_EQ(page->composer()->draft().target()->workspaceId(), WorkspaceId(kWorkspaceB));
    s.workspaces.select(WorkspaceId(kWorkspaceA));
    test::processEvents();
    EXPECT_EQ(page->composer()->draft().customerName(), u"Élodie"_s);

    // The old page is destroyed before the next is built, so the name can only come back through
    // the remembered drafts.
    page.reset(); // another destination
    page = s.management();
    EXPECT_EQ(page->composer()->draft().customerName(), u"Élodie"_s);
}

TEST(InvoiceManagementPage, ClicksWhileBusyChangeNothingAndARepeatedClickClosesAnOpenInvoice) {
    Screens s;
    const auto page = s.management();
    page->openIssuedInvoice(kIssued.invoiceId);
    s.sections.setBusy(true);
    s.sections.select(InvoiceSection::history);
    // The busy lock refuses the selection, so the open invoice stays.
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::issued);
    s.sections.setBusy(false);
    // Selecting the current section must still reach the page, otherwise a second click on the tab
    // could not close the invoice.
    s.sections.select(InvoiceSection::edit); // the section already shown
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::composer);
    const int reloads = page->historyReloadCount();
    s.sections.select(InvoiceSection::history);
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::history);
    // Counted as a difference, because earlier steps may already have loaded the history.
    EXPECT_EQ(page->historyReloadCount(), reloads + 1);
}

TEST(InvoiceManagementPage, AnIssueOpensTheInvoiceAndBackShowsTheReloadedHistoryThenAFreshDraft) {
    Screens s;
    const Json retail{{"presentation", DocumentPresentation::defaults().withModel(u"retail"_s).toJson()}};
    // Set before the page is built, because management() already processes events and a read
    // started by the page could be answered there.
    s.fake.transport->answer(u"ledgra.read_document_presentation_settings_v1"_s,
                             QByteArray::fromStdString(retail.dump()));
    const auto page = s.management();
    // Kept to prove at the end that the new draft is a different operation.
    const QString operation = *page->composer()->draft().issueOperationId();
    ASSERT_TRUE(s.remembered.contains(WorkspaceId(kWorkspaceA)));
    QTest::mouseClick(Screens::button(page.get(), u"issue-invoice"_s), Qt::LeftButton);
    s.issue.resolve(kIssued);
    test::processEvents();
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::issued);
    EXPECT_EQ(page->openInvoiceId(), kIssued.invoiceId);
    // The issued draft is forgotten; if it stayed, the next composer would reopen it with its used
    // operation id.
    EXPECT_FALSE(s.remembered.contains(WorkspaceId(kWorkspaceA)));
    EXPECT_FALSE(s.sections.isBusy());

    const int reloads = page->historyReloadCount();
    QTest::mouseClick(Screens::button(page.get(), u"back-from-issued"_s), Qt::LeftButton);
    test::processEvents();
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::history);
    EXPECT_EQ(page->historyReloadCount(), reloads + 1);
    // processEvents() does not run deletions deferred with deleteLater() here, so they are flushed
    // by hand. Otherwise the old composer could still be found and counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the composer that issued
    QTest::mouseClick(Screens::button(page.get(), u"new-invoice"_s), Qt::LeftButton);
    ASSERT_NE(page->composer(), nullptr);
    EXPECT_EQ(page->findChildren<InvoiceComposerPage *>().size(), 1); // built once
    // A new operation id makes the next issue a separate invoice and not a retry of the previous
    // one.
    EXPECT_NE(page->composer()->draft().issueOperationId(), operation);
    EXPECT_EQ(s.sections.section(), InvoiceSection::edit);
}

} // namespace
} // namespace ledgra

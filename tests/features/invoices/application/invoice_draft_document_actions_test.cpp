/*
 * Checks how drafts of invoices become PDF bytes for preview, print and export, and above all how
 * often a render happens. Each behavioural test builds a fixture that wires the real action object
 * to a counting renderer, a recording output and coroutines standing in for the catalogue and the
 * document context. The tests then compare call counters after each step, so the order of calls
 * inside a test is part of what it checks. The counts describe one remembered render: an equal
 * request reuses it, while a request of another kind or content replaces it. The last test checks
 * the text form of the failure codes and outcomes.
 */
#include "../domain/invoice_test_support.h"
#include "draft_document_test_support.h"

#include "await_task.h"
#include "fake_clock.h"

#include "core/persistence/repository_errors.h"
#include "features/documents/application/printing_output_failure.h"
#include "features/invoices/application/invoice_draft_document_actions.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace invoice_testing;
using test::awaitTask;
using test::FakeClock;

// Keeps the three ids of target() and varies the shop name, so a test can tell equality of the
// whole target from equality of its ids.
InvoiceDraftTarget shopNamed(const QString &storeName) {
    return InvoiceDraftTarget(target().workspaceId(), target().businessProfileId(), target().storeId(), u"Espace"_s,
                              u"Marque"_s, storeName, u"XAF"_s, std::nullopt);
}

// Starts from the default draft and replaces customer, lines and target. Passing std::nullopt for
// the last argument gives a draft with no target, which differs from leaving it out.
InvoiceDraft draftOf(QList<InvoiceLineDraft> lines, std::optional<InvoiceDraftTarget> on = target()) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.customerName = u"Awa Mballa"_s;
    fields.lines = std::move(lines);
    fields.target = std::move(on);
    return InvoiceDraft(fields);
}

// The callbacks set in the constructor capture this, so an instance must stay where it was built:
// a copied or moved one would still call back into the old object.
struct Actions {
    Actions() {
        InvoiceDraftDocumentActions::Parts parts;
        // The fixture keeps its own shared pointers to the renderer and the output, so tests can
        // change flags and read counters after the actions object has taken the parts.
        parts.renderer = renderer;
        parts.printPort = output;
        parts.exportPort = output;
        parts.skuValidation = InvoiceDraftSkuValidation([this](InvoiceDraftTarget on) { return catalog(on); });
        parts.localContext = local;
        parts.documentContext = [this](InvoiceDraft draft) { return context(std::move(draft)); };
        actions = std::make_unique<InvoiceDraftDocumentActions>(std::move(parts));
    }

    // Reads catalogSku at the time of the call, which lets a test change the article's code
    // between two actions. The target comes by value, so the coroutine frame owns it across any
    // suspension.
    QCoro::Task<QList<ConnectedImportCatalogItem>> catalog(InvoiceDraftTarget on) {
        ++catalogReads;
        co_return QList<ConnectedImportCatalogItem>{catalogArticle(on, catalogSku)};
    }
    // Delegates to the same local provider that is passed as localContext, but with
    // proposedNumber. This is why the exported file name in the print and export test carries
    // fa1b2.
    QCoro::Task<InvoiceDraftDocumentContext> context(InvoiceDraft draft) {
        ++contextReads;
        co_return (*local)(draft, proposedNumber);
    }

    QByteArray preview(const InvoiceDraft &draft, std::optional<QString> number = std::nullopt) {
        return awaitTask(actions->previewPdf(draft, std::move(number)));
    }

    // Members are initialised in declaration order, so clock and random must stay above local,
    // whose initialiser uses both.
    FakeClock clock;
    std::shared_ptr<FixedRandom> random = std::make_shared<FixedRandom>();
    std::shared_ptr<LocalInvoiceDraftDocumentContextProvider> local =
        std::make_shared<LocalInvoiceDraftDocumentContextProvider>(clock, random);
    std::shared_ptr<CountingRenderer> renderer = std::make_shared<CountingRenderer>();
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    QString catalogSku = u"SKU-1"_s;
    std::optional<QString> proposedNumber = u"FA1B2"_s;
    int catalogReads = 0;
    int contextReads = 0;
    // Declared last so that it is destroyed first, while the members its callbacks reach through
    // this still exist.
    std::unique_ptr<InvoiceDraftDocumentActions> actions;
};

// The first half repeats a finished request, the second half overlaps two unfinished ones. Both
// must end with one render for equal drafts.
TEST(InvoiceDraftDocumentActions, TheSameDraftRendersOnceAndAConcurrentPreviewAwaitsThatRender) {
    Actions a;
    const InvoiceDraft draft = draftOf({catalogLine(1, 2, 500)});
    const QByteArray first = a.preview(draft);
    EXPECT_TRUE(first.startsWith("%PDF-"));
    EXPECT_EQ(a.preview(draft), first);
    // Equal by value is the same draft.
    EXPECT_EQ(a.preview(draft.copyWith({})), first);
    EXPECT_EQ(a.renderer->renders, 1);
    // The same target key with another shop name is another draft.
    a.preview(draft.copyWith({.target = shopNamed(u"Kora Akwa"_s)}));
    EXPECT_EQ(a.renderer->renders, 2);

    Actions held;
    held.renderer->held = true;
    // Starting both tasks without waiting leaves them pending on the held renderer, so the second
    // request arrives while the first render is still running.
    SharedResult<QByteArray> one = SharedResult<QByteArray>::start(held.actions->previewPdf(draft));
    SharedResult<QByteArray> two = SharedResult<QByteArray>::start(held.actions->previewPdf(draft));
    EXPECT_FALSE(one.isDone());
    EXPECT_FALSE(two.isDone());
    held.renderer->releaseAll();
    // ASSERT ends the test here if either task is still pending, before get() is called on it.
    ASSERT_TRUE(one.isDone() && two.isDone());
    EXPECT_EQ(one.get(), two.get());
    EXPECT_EQ(held.renderer->renders, 1);
}

// Follows the running render count from 1 to 7 on one fixture, so inserting or reordering a call
// shifts the later expectations.
TEST(InvoiceDraftDocumentActions, AnotherCodePreviewOrPrintOrProposedNumberRendersAgain) {
    Actions a;
    const InvoiceDraft draft = draftOf({catalogLine(1, 2, 500)});
    a.preview(draft);
    a.preview(draftOf({catalogLine(1, 2, 500).copyWith({.sku = u"SKU-2"_s})}));
    EXPECT_EQ(a.renderer->renders, 2);

    // The explicit number differs from the state left by the earlier previews and adds one render,
    // 2 to 3. The identical second call adds none.
    a.preview(draft, u"FA1B2"_s);
    a.preview(draft, u"FA1B2"_s);
    EXPECT_EQ(a.renderer->renders, 3);
    a.preview(draft, u"FA1B3"_s);
    EXPECT_EQ(a.renderer->renders, 4);
    // A preview without a number takes the one remembered.
    a.preview(draft);
    EXPECT_EQ(a.renderer->renders, 4);
    EXPECT_EQ(a.renderer->requests.constLast().snapshot().documentNumber(), u"BROUILLON-PROPOSE-FA1B3"_s);

    // The draft was just previewed, yet printing renders again: a preview's render does not serve
    // as the printed document.
    EXPECT_EQ(awaitTask(a.actions->printDraft(draft)), InvoiceDraftDocumentActionOutcome::printPrepared);
    EXPECT_EQ(a.renderer->renders, 5);
    // The catalogue's code of the article changed: the checked draft is another one.
    a.catalogSku = u"SKU-9"_s;
    awaitTask(a.actions->printDraft(draft));
    EXPECT_EQ(a.renderer->renders, 6);
    EXPECT_EQ(a.renderer->requests.constLast().snapshot().lines().at(0).sku(), u"SKU-9"_s);

    // Draft and catalogue code are unchanged since the last print, so only the invalidation
    // explains the seventh render. It drops a render made for printing too, despite its name.
    a.actions->invalidatePreview();
    awaitTask(a.actions->printDraft(draft));
    EXPECT_EQ(a.renderer->renders, 7);
}

TEST(InvoiceDraftDocumentActions, PrintThenExportShareOneRenderAndAPreviewBetweenRendersAgain) {
    Actions a;
    const InvoiceDraft draft = draftOf({catalogLine(1, 2, 500)});
    EXPECT_EQ(awaitTask(a.actions->printDraft(draft)), InvoiceDraftDocumentActionOutcome::printPrepared);
    EXPECT_EQ(awaitTask(a.actions->exportPdf(draft)), InvoiceDraftDocumentActionOutcome::pdfSaved);
    EXPECT_EQ(a.renderer->renders, 1);
    // The export reuses the context along with the render, so the document number stays the one
    // that was printed.
    EXPECT_EQ(a.contextReads, 1);
    EXPECT_EQ(a.catalogReads, 2); // the codes are checked at every call
    ASSERT_EQ(a.output->printed.size(), 1);
    ASSERT_EQ(a.output->exported.size(), 1);
    EXPECT_EQ(a.output->printed.at(0).bytes(), a.output->exported.at(0).bytes());
    EXPECT_EQ(a.output->profiles.at(0),
              BillDocumentPrintProfile(u"local-draft-dialog"_s, target().workspaceId(), target().storeId(),
                                       BillDocumentLayout::a4()));
    EXPECT_EQ(a.output->names, QStringList{u"facture-brouillon-propose-fa1b2.pdf"_s});

    // The preview displaces the shared print render, giving 2, and the next print must render
    // anew, giving 3.
    a.preview(draft);
    awaitTask(a.actions->printDraft(draft));
    EXPECT_EQ(a.renderer->renders, 3);

    a.output->disposition = PdfExportDisposition::shareRequested;
    EXPECT_EQ(awaitTask(a.actions->exportPdf(draft)), InvoiceDraftDocumentActionOutcome::pdfShareRequested);
}

// All three actions must refuse with the same message. The zero counters show that the check on
// the draft's own lines comes before the catalogue, context and renderer are used.
TEST(InvoiceDraftDocumentActions, ALineWithoutProductCodeFailsBeforeAnyRender) {
    const QString missing = u"Code produit (SKU) obligatoire : Séance libre. Renseignez le code dans Produits puis "
                            u"sélectionnez l’article du catalogue."_s;
    const InvoiceLineDraft free({.id = 1, .description = u"Séance libre"_s, .quantity = 1, .unitPriceMinor = 500});
    Actions a;
    // This draft also has no target, so the missing code is reported even where there is no shop
    // to look it up in.
    EXPECT_EQ(test::messageOf<RepositoryValidationFailure>([&] { a.preview(draftOf({free}, std::nullopt)); }), missing);
    EXPECT_EQ(test::messageOf<RepositoryValidationFailure>([&] { awaitTask(a.actions->printDraft(draftOf({free}))); }),
              missing);
    EXPECT_EQ(test::messageOf<RepositoryValidationFailure>([&] { awaitTask(a.actions->exportPdf(draftOf({free}))); }),
              missing);
    EXPECT_EQ(a.renderer->renders, 0);
    EXPECT_EQ(a.catalogReads, 0);
    EXPECT_EQ(a.contextReads, 0);
    EXPECT_TRUE(a.output->printed.isEmpty());
}

TEST(InvoiceDraftDocumentActions, FailuresReachTheCallerAndAFailedRenderIsNotKept) {
    Actions a;
    const InvoiceDraft draft = draftOf({catalogLine(1, 2, 500)});
    a.renderer->failNext = true;
    EXPECT_THROW(a.preview(draft), BillDocumentRenderFailure);
    EXPECT_TRUE(a.preview(draft).startsWith("%PDF-"));
    // The failed attempt counts as well: one failure plus one successful retry makes 2. Had the
    // failure been remembered, the second preview would have thrown again.
    EXPECT_EQ(a.renderer->renders, 2);

    // An unfinished draft previews, but is neither printed nor saved.
    const InvoiceDraft unfinished = draftOf({catalogLine(1, 2, 500).copyWith({.description = u" "_s})});
    EXPECT_TRUE(a.preview(unfinished).startsWith("%PDF-"));
    EXPECT_EQ(a.renderer->requests.constLast().snapshot().lines().at(0).description(), u"Produit à renseigner"_s);
    const int before = a.renderer->renders;
    EXPECT_EQ(test::messageOf<InvoiceDraftDocumentFailure>([&] { awaitTask(a.actions->printDraft(unfinished)); }),
              u"Une ligne de la facture est incomplète ou invalide."_s);
    EXPECT_EQ(a.renderer->renders, before);
    EXPECT_TRUE(a.output->printed.isEmpty());

    // The output's own failures, a cancelled dialog included, pass unchanged.
    a.output->printFailure = std::make_exception_ptr(PrintingOutputFailure(
        PrintingOutputFailureKind::cancelled, PrintingOutputOperation::printPdf, u"print_0123456789abcdef"_s));
    // A print that succeeds reaches ADD_FAILURE, and an exception of another type escapes the
    // handler and fails the test.
    try {
        awaitTask(a.actions->printDraft(draft));
        ADD_FAILURE() << "printed";
    } catch (const PrintingOutputFailure &failure) {
        EXPECT_EQ(failure.kind(), PrintingOutputFailureKind::cancelled);
    }
}

TEST(InvoiceDraftDocumentActions, EachExportDispositionIsItsOutcomeAndAClosedSaveDialogStaysAFailure) {
    using Outcome = InvoiceDraftDocumentActionOutcome;
    const struct {
        PdfExportDisposition disposition;
        Outcome outcome;
    } cases[] = {{PdfExportDisposition::saved, Outcome::pdfSaved},
                 {PdfExportDisposition::downloadStarted, Outcome::pdfDownloadStarted},
                 {PdfExportDisposition::shareRequested, Outcome::pdfShareRequested}};
    const InvoiceDraft draft = draftOf({catalogLine(1, 2, 500)});
    // One fixture serves all the cases, so the render made by the first export is there for the
    // later ones.
    Actions a;
    for (const auto &c : cases) {
        // Adds the outcome's name to any failure message, since the assertion in the loop has the
        // same line for every case.
        SCOPED_TRACE(toString(c.outcome).toStdString());
        a.output->disposition = c.disposition;
        EXPECT_EQ(awaitTask(a.actions->exportPdf(draft)), c.outcome);
    }
    a.output->exportFailure = std::make_exception_ptr(
        PrintingOutputFailure(PrintingOutputFailureKind::cancelled, PrintingOutputOperation::exportPdf));
    const QString cancelled = test::failureOf<PrintingOutputFailure>(
        [&] { awaitTask(a.actions->exportPdf(draft)); }, [](const PrintingOutputFailure &e) { return e.toString(); });
    EXPECT_EQ(cancelled, u"PrintingOutputFailure(kind: cancelled, operation: exportPdf)"_s);
    // Three successful exports and one cancelled export all used a single render: neither the
    // disposition nor the output's failure makes the document render again.
    EXPECT_EQ(a.renderer->renders, 1);
}

TEST(InvoiceDraftDocumentActions, APreviewBetweenPrintAndExportMakesTheExportRenderAgain) {
    Actions a;
    const InvoiceDraft draft = draftOf({catalogLine(1, 2, 500)});
    awaitTask(a.actions->printDraft(draft));
    a.preview(draft);
    awaitTask(a.actions->exportPdf(draft));
    // Print, preview and export each render once, because each finds the other kind of render in
    // place.
    EXPECT_EQ(a.renderer->renders, 3);
    ASSERT_EQ(a.output->exported.size(), 1);
    // Relies on the test renderer giving different bytes for each render, so unequal bytes prove
    // that the export did not reuse the printed document.
    EXPECT_NE(a.output->exported.at(0).bytes(), a.output->printed.at(0).bytes());
}

// The expected texts are written out in full, so renaming a value or its type's prefix in toString
// fails here.
TEST(InvoiceDraftDocumentModels, CodesAndOutcomesAreWrittenTypeDotValue) {
    using Code = InvoiceDraftDocumentFailureCode;
    using Outcome = InvoiceDraftDocumentActionOutcome;
    const std::pair<Code, const char *> codes[] = {{Code::invalidAmounts, "InvoiceDraftDocumentFailureCode.invalidAmounts"},
                                                   {Code::invalidCustomer, "InvoiceDraftDocumentFailureCode.invalidCustomer"},
                                                   {Code::emptyLines, "InvoiceDraftDocumentFailureCode.emptyLines"},
                                                   {Code::invalidLine, "InvoiceDraftDocumentFailureCode.invalidLine"},
                                                   {Code::invalidContext, "InvoiceDraftDocumentFailureCode.invalidContext"}};
    for (const auto &[code, text] : codes) {
        EXPECT_EQ(toString(code), QString::fromLatin1(text));
    }
    const std::pair<Outcome, const char *> outcomes[] = {
        {Outcome::printPrepared, "InvoiceDraftDocumentActionOutcome.printPrepared"},
        {Outcome::pdfSaved, "InvoiceDraftDocumentActionOutcome.pdfSaved"},
        {Outcome::pdfDownloadStarted, "InvoiceDraftDocumentActionOutcome.pdfDownloadStarted"},
        {Outcome::pdfShareRequested, "InvoiceDraftDocumentActionOutcome.pdfShareRequested"}};
    for (const auto &[outcome, text] : outcomes) {
        EXPECT_EQ(toString(outcome), QString::fromLatin1(text));
    }
}

} // namespace
} // namespace ledgra

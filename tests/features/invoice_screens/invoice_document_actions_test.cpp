// The draft's output buttons: one output at a time, results of an older draft
// said to be so, cancellations, the thermal copy and the marks that last until
// the next edit.
#include "await_task.h"
#include "deferred.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoice_screens/presentation/invoice_document_actions.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using Outcome = std::optional<InvoiceDraftDocumentActionOutcome>;
using Output = test::Deferred<Outcome, InvoiceDraft>;
using Kind = InvoiceDocumentActions::Kind;
using Status = InvoiceDocumentActionStatus;

// Starts from the default draft's fields and swaps the customer name alone, so two results differ
// in that one field. Everything else, the A4 format included, stays at its default.
InvoiceDraft edited(const QString &name) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.customerName = name;
    return InvoiceDraft(fields);
}

// The bar under test hangs in a bare window with one Deferred per output. Nothing finishes until a
// test resolves or rejects that Deferred, so a test can look at the busy state for as long as it
// likes. The window is the parent of the actions widget and deletes it, which is why a raw pointer
// is enough.
struct Bar {
    QWidget window;
    Output exporting;
    Output printing;
    int previews = 0;
    InvoiceDocumentActions *actions;

    Bar() {
        window.resize(1000, 200);
        // message() looks this area up from the actions widget, so the text a test reads is what
        // the bar posted to this window.
        LedgraMessageArea::install(&window);
        actions = new InvoiceDocumentActions({.exportPdf = exporting.operation(),
                                              .print = printing.operation(),
                                              .showPreview = [this] { ++previews; }},
                                             edited(u"Awa"_s), &window);
        // The window has no layout, so the bar gets its size by hand.
        actions->setGeometry(0, 0, 1000, 60);
        window.show();
        test::processEvents();
    }
    LedgraActionButton *button(const QString &name) const {
        return actions->findChild<LedgraActionButton *>(name);
    }
    QString message() const { return LedgraMessageArea::of(actions)->message(); }
};

// Swaps the draft while an export is pending. The file that then arrives belongs to the old draft,
// so it earns the stale notice instead of a success mark.
TEST(InvoiceDocumentActions, AnEditDuringAnOutputReportsThePreviousVersionAndNoMark) {
    Bar b;
    b.button(u"export-draft-pdf"_s)->click();
    EXPECT_EQ(b.actions->status(Kind::exportPdf), Status::busy);
    // One output at a time: the others wait, "Aperçu" too.
    for (const QString &other : {u"print-draft"_s, u"show-invoice-preview"_s, u"print-thermal-draft"_s}) {
        EXPECT_FALSE(b.button(other)->isEnabled()) << other.toStdString();
    }
    // A click on a waiting button must start nothing. The call count of zero proves it, beyond the
    // disabled look checked above.
    b.button(u"print-draft"_s)->click();
    EXPECT_EQ(b.printing.callCount(), 0);
    // The export was handed the draft as it stood at the click. The name is still "Awa" here, and
    // the sync below comes too late to reach this run.
    EXPECT_EQ(std::get<0>(b.exporting.arguments()).customerName(), u"Awa"_s);

    // A new draft does not end the run in progress: the status stays busy until the pending
    // operation itself answers.
    b.actions->sync(edited(u"Awa Mballa"_s));
    EXPECT_EQ(b.actions->status(Kind::exportPdf), Status::busy);
    b.exporting.resolve(InvoiceDraftDocumentActionOutcome::pdfSaved);
    // The code waiting on the Deferred resumes through the event loop, so the result is read after
    // the events have run.
    test::processEvents();
    EXPECT_EQ(b.actions->status(Kind::exportPdf), Status::idle);
    EXPECT_EQ(b.message(), InvoiceDocumentActions::kStale);
    EXPECT_TRUE(b.button(u"print-draft"_s)->isEnabled());
}

TEST(InvoiceDocumentActions, OutcomesCancellationsAndFailuresSayTheirOwnText) {
    // Each row answers one run in its own way. An empty outcome means the user cancelled: the
    // status returns to idle, yet a message is still shown. An outcome must also fit its kind, so
    // a print answered with pdfSaved ends in the print error. A validation failure shows its own
    // text, while another exception such as the "disque" one is replaced by the general text for
    // that output.
    const struct {
        const char *name;
        Kind kind;
        // A function and not a ready value, because the Deferred it has to answer is created
        // later, with the Bar of each case.
        std::function<void(Output &)> answer;
        Status status;
        QString message;
    } cases[] = {
        {"saved", Kind::exportPdf, [](Output &o) { o.resolve(InvoiceDraftDocumentActionOutcome::pdfSaved); },
         Status::success, u"Aperçu PDF enregistré."_s},
        {"download", Kind::exportPdf,
         [](Output &o) { o.resolve(InvoiceDraftDocumentActionOutcome::pdfDownloadStarted); }, Status::success,
         u"Téléchargement de l’aperçu PDF lancé."_s},
        {"printed", Kind::printDraft, [](Output &o) { o.resolve(InvoiceDraftDocumentActionOutcome::printPrepared); },
         Status::success, u"Impression de l’aperçu préparée."_s},
        {"save cancelled", Kind::exportPdf, [](Output &o) { o.resolve(std::nullopt); }, Status::idle,
         u"Export PDF annulé."_s},
        {"print cancelled", Kind::printDraft, [](Output &o) { o.resolve(std::nullopt); }, Status::idle,
         u"Impression annulée."_s},
        {"a print reported as a save", Kind::printDraft,
         [](Output &o) { o.resolve(InvoiceDraftDocumentActionOutcome::pdfSaved); }, Status::error,
         u"Impossible d’imprimer l’aperçu."_s},
        {"the draft's own fault", Kind::printDraft,
         [](Output &o) { o.rejectWith(RepositoryValidationFailure(u"Client obligatoire."_s)); }, Status::error,
         u"Client obligatoire."_s},
        {"any other failure", Kind::exportPdf, [](Output &o) { o.rejectWith(StateException(u"disque"_s)); },
         Status::error, u"Impossible d’exporter l’aperçu PDF."_s},
    };
    for (const auto &c : cases) {
        // A fresh bar for each case keeps the mark and message of one row out of the next.
        Bar b;
        b.actions->run(c.kind);
        // The answer must go to the Deferred of the kind that was run, since the other one has no
        // call waiting.
        c.answer(c.kind == Kind::exportPdf ? b.exporting : b.printing);
        test::processEvents();
        EXPECT_EQ(b.actions->status(c.kind), c.status) << c.name;
        EXPECT_EQ(b.message(), c.message) << c.name;
        EXPECT_FALSE(b.actions->running()) << c.name;
        // A mark lasts until the next edit.
        b.actions->sync(edited(u"Autre"_s));
        EXPECT_EQ(b.actions->status(c.kind), Status::idle) << c.name;
    }
}

TEST(InvoiceDocumentActions, AThermalTicketPrintsACopyOnTheRollAndKeepsTheDraftsFormat) {
    Bar b;
    QMenu *menu = b.actions->findChild<QMenu *>(u"print-thermal-draft-menu"_s);
    ASSERT_TRUE(menu);
    QStringList entries;
    for (QAction *entry : menu->actions()) {
        // Joining object name and text lets one list comparison check the identifiers, the labels
        // and their order together.
        entries << entry->objectName() + u" "_s + entry->text();
    }
    EXPECT_EQ(entries, (QStringList{u"thermal-pos80 Ticket thermique 80 mm"_s, u"thermal-pos58 Ticket thermique 58 mm"_s}));
    // Index 1 is the 58 mm entry. Triggering the action runs it without opening the menu, which
    // would need a user to close it.
    menu->actions().at(1)->trigger();
    ASSERT_EQ(b.printing.callCount(), 1);
    EXPECT_EQ(std::get<0>(b.printing.arguments()).documentFormat(), InvoiceDocumentFormat::pos58);
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    b.printing.resolve(InvoiceDraftDocumentActionOutcome::printPrepared);
    test::processEvents();
    // The bar's draft is still the A4 one: the ticket is no older version.
    EXPECT_EQ(b.message(), u"Impression de l’aperçu préparée."_s);
    // The ticket shares the status of the normal print. Its draft differs from the bar's in format
    // alone, and that must not count as an edit, or the stale notice would replace this success.
    EXPECT_EQ(b.actions->status(Kind::printDraft), Status::success);
    EXPECT_TRUE(menu->actions().at(0)->isEnabled());
    b.button(u"print-draft"_s)->click();
    // The second print goes out as A4. Had the menu choice been written into the bar's draft,
    // pos58 would show up here again.
    EXPECT_EQ(std::get<0>(b.printing.arguments()).documentFormat(), InvoiceDocumentFormat::a4);
}

TEST(InvoiceDocumentActions, WithoutAPreviewOperationThereIsNoPreviewButtonAndLeavingMidRunChangesNothing) {
    QWidget window;
    Output exporting;
    // A QPointer becomes null when its object is destroyed, so the last check can ask for the
    // widget after the delete. Both outputs share one Deferred, as this test runs the export
    // alone.
    QPointer<InvoiceDocumentActions> actions = new InvoiceDocumentActions(
        {.exportPdf = exporting.operation(), .print = exporting.operation()}, edited(u"Awa"_s), &window);
    EXPECT_FALSE(actions->findChild<LedgraActionButton *>(u"show-invoice-preview"_s));
    actions->run(Kind::exportPdf);
    delete actions;
    // The answer arrives after the widget is gone. Whatever waited for it must not touch the
    // deleted bar, and reaching the end of the test without a crash is the proof.
    exporting.resolve(InvoiceDraftDocumentActionOutcome::pdfSaved);
    test::processEvents();
    EXPECT_FALSE(actions);
}

} // namespace
} // namespace ledgra

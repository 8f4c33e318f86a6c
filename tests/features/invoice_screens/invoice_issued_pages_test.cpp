/*
 * Drives the issued invoice's detail page, the history browser and the history pane through their
 * widgets, with a fake transport, a stub renderer and an output that records what it is given.
 * Detail wires these together and its page() returns once the document has loaded. A test then
 * starts an action, waits with idle() and reads the status line and the recorded output. Output
 * takes two steps: the first export prepares and archives a PDF, and later exports or prints use
 * that preparation until the format changes. The history tests script list replies by call name
 * and check which call the browser makes and with what cursor or dates.
 */
#include "../invoices/application/draft_document_test_support.h"
#include "../invoices/application/issued_document_test_support.h"

#include "await_task.h"
#include "fake_pickers.h"
#include "screenshots.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/documents/application/printing_output_failure.h"
#include "features/invoice_screens/presentation/invoice_history_pane.h"
#include "features/invoice_screens/presentation/invoice_issued_detail_page.h"
#include "features/invoices/application/issued_invoice_document_actions.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "features/payments/application/invoice_financial_repository.h"
#include "features/payments/application/invoice_payment_statement_actions.h"
#include "features/payments/presentation/invoice_payment_statement_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimeZone>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::FakeLedgraTransport;
using test::waitUntil;

// The browser lists through the first call while no filter is set and goes over to the second once
// a period has been chosen.
const QString kPlain = u"ledgra.list_invoice_history_v1"_s;
const QString kSearch = u"ledgra.search_invoice_history_v2"_s;

// ASSERT_NE needs a function that returns nothing, so a missing button is recorded here with its
// name and the null pointer goes back to the caller.
LedgraActionButton *button(QWidget *root, const QString &name) {
    auto *found = root->findChild<LedgraActionButton *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// A missing line and a hidden one both give an empty string, so old text left in a hidden line is
// not taken for a message. Asking for visibility relative to root keeps the answer independent of
// whether root itself is on screen.
QString messageOf(QWidget *root) {
    auto *line = root->findChild<LedgraStatusLine *>(u"issuedDocumentMessage"_s);
    return line && line->isVisibleTo(root) ? line->text() : QString();
}

// The doubles are members so that a test can change them or read them after the page has used
// them. The same output object is passed for both saving and printing, which is why names and
// printed are found in one place. Tests create the Detail before the page, so it also outlives it.
struct Detail {
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    std::shared_ptr<PdfStubRenderer> renderer = std::make_shared<PdfStubRenderer>();
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    // One archive store for A4 and one for thermal formats, both working on the same transport and
    // kept alive as long as a page may archive.
    std::unique_ptr<FakeArchiveStore> a4;
    std::unique_ptr<FakeArchiveStore> pos;
    InvoiceIssueComposition composition;

    explicit Detail(const IssuedReplies &replies = IssuedReplies()) {
        // The replies are copied onto the transport here, so a test has to edit its IssuedReplies
        // before it builds the Detail.
        replies.answerOn(*transport);
        a4 = std::make_unique<FakeArchiveStore>(*transport, false);
        pos = std::make_unique<FakeArchiveStore>(*transport, true);
        composition.issuedInvoices = std::make_shared<SupabaseIssuedInvoiceRepository>(transport);
        composition.issuedDocumentActions = std::make_shared<IssuedInvoiceDocumentActions>(
            composition.issuedInvoices, transport, renderer, output, output);
    }

    std::unique_ptr<InvoiceIssuedDetailPage> page() {
        auto made = std::make_unique<InvoiceIssuedDetailPage>(composition, WorkspaceId(kIssuedWorkspace),
                                                              InvoiceId(kIssuedInvoice), [] {});
        made->resize(900, 900);
        made->show();
        // A document that never loads is reported at this point, before a test goes on to look for
        // buttons that do not exist yet.
        EXPECT_TRUE(waitUntil([&] { return made->document().has_value(); }));
        return made;
    }
};

// Returns false if the page is still busy when the wait runs out. Callers assert on it, so they do
// not go on to judge a half-finished action.
bool idle(InvoiceIssuedDetailPage &page) {
    return waitUntil([&] { return !page.isBusy(); });
}

TEST(InvoiceIssuedDetailPage, TheFirstExportPreparesTheNextSavesAndPrintingWaitsForAPreparation) {
    Detail d;
    const auto page = d.page();
    // There is nothing to print before a PDF has been prepared, so the button starts disabled.
    EXPECT_FALSE(button(page.get(), u"print-issued-invoice"_s)->isEnabled());
    EXPECT_TRUE(page->shownText().contains(u"Facture FAC-2026/0042"_s));

    QTest::mouseClick(button(page.get(), u"export-issued-invoice"_s), Qt::LeftButton);
    ASSERT_TRUE(idle(*page));
    // The first export archives the PDF and asks the user to choose. An empty list of names proves
    // that no file was handed out yet.
    EXPECT_TRUE(d.output->names.isEmpty());
    EXPECT_EQ(messageOf(page.get()), u"PDF définitif archivé. Choisissez Télécharger ou Imprimer."_s);
    EXPECT_TRUE(button(page.get(), u"print-issued-invoice"_s)->isEnabled());

    QTest::mouseClick(button(page.get(), u"export-issued-invoice"_s), Qt::LeftButton);
    ASSERT_TRUE(idle(*page));
    // The file name is derived from the invoice number in lower case, with the slash turned into a
    // hyphen: FAC-2026/0042 becomes facture-fac-2026-0042.pdf.
    EXPECT_EQ(d.output->names, QStringList{u"facture-fac-2026-0042.pdf"_s});
    EXPECT_EQ(messageOf(page.get()), u"PDF enregistré."_s);
    EXPECT_TRUE(page->hasPrepared());

    // A cancelled save leaves the preparation in place.
    d.output->exportFailure = std::make_exception_ptr(
        PrintingOutputFailure(PrintingOutputFailureKind::cancelled, PrintingOutputOperation::exportPdf));
    // The output now fails with the cancelled kind, which must read as a cancellation and not as
    // an error.
    page->exportDocument();
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(messageOf(page.get()), u"Opération annulée."_s);
    EXPECT_TRUE(page->hasPrepared());

    // Printing takes the preparation that survived the cancelled save, without another export
    // first.
    page->print();
    ASSERT_TRUE(idle(*page));
    EXPECT_EQ(d.output->printed.size(), 1);
    EXPECT_EQ(messageOf(page.get()), u"Demande d’impression transmise au système."_s);
}

TEST(InvoiceIssuedDetailPage, AFormatChangeDropsThePreparationAndTheNextExportPreparesThatFormat) {
    Detail d;
    const auto page = d.page();
    page->exportDocument();
    ASSERT_TRUE(idle(*page));
    ASSERT_TRUE(page->hasPrepared());
    auto *choice = page->findChild<QComboBox *>(u"issued-invoice-format"_s);
    choice->setCurrentIndex(1);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand to stand for the click.
    emit choice->activated(1);
    EXPECT_EQ(page->format(), InvoiceDocumentFormat::pos80);
    // The prepared PDF is an A4 one and must not be printed on a roll. Dropping it disables
    // printing again and clears the message that spoke of it.
    EXPECT_FALSE(page->hasPrepared());
    EXPECT_FALSE(button(page.get(), u"print-issued-invoice"_s)->isEnabled());
    EXPECT_EQ(button(page.get(), u"print-issued-invoice"_s)->label(), u"Impression thermique"_s);
    EXPECT_EQ(messageOf(page.get()), QString());

    page->exportDocument();
    ASSERT_TRUE(idle(*page));
    // The export after a format change is a first export again: it archives through the thermal
    // call, once, and saves no file.
    EXPECT_TRUE(d.output->names.isEmpty());
    EXPECT_EQ(d.transport->callCount(u"ledgra.archive_invoice_pos_v1"_s), 1);
}

TEST(InvoiceIssuedDetailPage, PreviewPreparesFirstAndClosingItKeepsThePreparedPdf) {
    Detail d;
    const auto page = d.page();
    // One click does both steps here, since there is no PDF to view until one has been prepared.
    QTest::mouseClick(button(page.get(), u"preview-issued-invoice"_s), Qt::LeftButton);
    ASSERT_TRUE(idle(*page));
    EXPECT_TRUE(page->isPreviewOpen());
    EXPECT_NE(page->findChild<QWidget *>(u"issuedDocumentViewer"_s), nullptr);
    // The pictures use pages of their own, so the preview open on the tested page stays as it was.
    // Each new page has to load its document before preview() is called.
    test::saveScreenshots(u"invoice-issued-detail-prepared"_s, [&d](int width) {
        auto *shown = new InvoiceIssuedDetailPage(d.composition, WorkspaceId(kIssuedWorkspace),
                                                  InvoiceId(kIssuedInvoice), [] {});
        shown->resize(width, 1400);
        waitUntil([shown] { return shown->document().has_value(); });
        shown->preview();
        waitUntil([shown] { return shown->isPreviewOpen() && !shown->isBusy(); });
        return shown;
    }, 1400);
    QTest::mouseClick(button(page.get(), u"close-issued-preview"_s), Qt::LeftButton);
    EXPECT_FALSE(page->isPreviewOpen());
    // Closing removes the viewer but not the PDF, so the user can export or print next without
    // preparing again.
    EXPECT_TRUE(page->hasPrepared());
}

TEST(InvoiceIssuedDetailPage, TheKeyboardStartsOnBackAndReachesTheOutputsWhichSpaceRuns) {
    Detail d;
    const auto page = d.page();
    page->activateWindow();
    // Keyboard focus exists in an active window only. Without this wait focusWidget() could be
    // null and the key presses below would have no receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Focus given to the page itself is expected to land on the back button, the first stop for a
    // keyboard user.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), u"back-from-issued"_s);
    QStringList order;
    for (int step = 0; step < 4; ++step) {
        // The key goes to whichever widget has the focus at that moment, so every step follows on
        // from the last.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // The fourth entry is compared with itself, which leaves that stop open. Printing is still
    // disabled at this point, so Tab does not stop on it after the export button.
    EXPECT_EQ(order, (QStringList{u"issued-invoice-format"_s, u"preview-issued-invoice"_s, u"export-issued-invoice"_s,
                                  order.value(3)}));
    button(page.get(), u"export-issued-invoice"_s)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(idle(*page));
    EXPECT_TRUE(page->hasPrepared());
}

TEST(InvoiceIssuedDetailPage, ADocumentOfAnotherInvoiceShowsOnlyTheMismatch) {
    IssuedReplies replies;
    // The snapshot now names another invoice than the one the page asks for. The mismatch can be
    // caught while the reply is decoded or later by the page.
    replies.document["snapshot"]["invoice_id"] = "60000000-0000-4000-8000-000000000099";
    Detail d(replies);
    // Built without Detail::page(), which expects a document to arrive. Here it may be turned down
    // before the page ever gets it.
    auto page = std::make_unique<InvoiceIssuedDetailPage>(d.composition, WorkspaceId(kIssuedWorkspace),
                                                          InvoiceId(kIssuedInvoice), [] {});
    page->show();
    ASSERT_TRUE(waitUntil([&] { return page->shownText().contains(u"correspond"_s) || page->shownText().contains(u"chargé"_s); }));
    // The expected text depends on who caught the mismatch: the page, if it holds a document, or
    // the loading step, if it does not. Comparing the whole shown text also proves that nothing of
    // the foreign invoice is displayed.
    EXPECT_EQ(page->shownText(), page->document() ? u"Le document ne correspond pas à cette facture."_s
                                                  : u"Le document définitif ne peut pas être chargé."_s);
    EXPECT_EQ(page->findChild<QWidget *>(u"export-issued-invoice"_s), nullptr);
}

TEST(InvoiceIssuedDetailPage, TheDollarLineShowsTheRecordedRate) {
    IssuedReplies replies;
    // The rate is taken from the invoice's own snapshot, so 600 here has to come out as "1 USD =
    // 600 FCFA".
    replies.document["snapshot"]["operating_terms_v1"] = Json{{"display_currency", "USD"}, {"xaf_per_usd", 600}};
    Detail d(replies);
    const auto page = d.page();
    EXPECT_TRUE(page->shownText().contains(u"Taux enregistré : 1 USD = 600 FCFA."_s)) << page->shownText().toStdString();
}

// Money that cannot be read: the statement panel only has to be placed.
class UnreadableMoney final : public InvoiceFinancialRepository {
public:
    // None of these overrides uses a co_ keyword, so they are plain functions and throw at the
    // call itself, before a task exists to be awaited.
    QCoro::Task<InvoiceFinancialState> read(WorkspaceId, InvoiceId) override { throw unread(); }
    QCoro::Task<void> recordPayment(RecordConfirmedPaymentCommand) override { throw unread(); }
    QCoro::Task<void> refundPayment(RefundPaymentCommand) override { throw unread(); }
    QCoro::Task<void> voidInvoice(VoidInvoiceCommand) override { throw unread(); }
    QCoro::Task<void> issueFullCredit(FullCreditNoteCommand) override { throw unread(); }
    QCoro::Task<void> replaceSchedule(ReplacePaymentScheduleCommand) override { throw unread(); }

private:
    // Returns the exception and leaves the throw to each override, so the compiler sees that they
    // cannot run past their end without a value.
    static StateException unread() { return StateException(u"hors ligne"_s); }
};

TEST(InvoiceIssuedDetailPage, TheStatementPanelBelongsToRetailInvoicesOnly) {
    struct Case {
        const char *name;
        bool retail;
        bool creditNote;
        bool statement;
    };
    // Three of the four combinations are enough: the panel needs a retail invoice and is refused
    // to a credit note, even a retail one.
    for (const Case &c : {Case{"retail invoice", true, false, true}, Case{"retail credit note", true, true, false},
                          Case{"training invoice", false, false, false}}) {
        IssuedReplies replies(c.retail);
        if (c.creditNote) {
            // The standard replies describe an invoice. Changing the type and the source reference
            // turns the same snapshot into a credit note, so the rows differ in little else.
            replies.document["snapshot"]["document_type"] = "credit_note";
            replies.document["snapshot"]["source_reference"] = "credit:FAC-2026/0041";
        }
        Detail d(replies);
        LedgraClock &clock = systemClock();
        // Every case gets the statement actions, so a missing panel can be put down to the kind of
        // document. They are set before page() because the page is built from the composition.
        d.composition.paymentStatementActions = std::make_shared<InvoicePaymentStatementActions>(
            [](WorkspaceId, InvoiceId) -> QCoro::Task<IssuedInvoiceDocument> {
                throw StateException(u"hors ligne"_s);
                // The throw above comes first, so this line does not run. It is what makes the
                // lambda a coroutine, so the exception travels inside the task and appears when
                // that is awaited.
                co_return IssuedReplies().decode();
            },
            std::make_shared<UnreadableMoney>(), d.renderer, d.output, d.output, clock);
        const auto page = d.page();
        EXPECT_EQ(page->findChild<InvoicePaymentStatementPanel *>() != nullptr, c.statement) << c.name;
        // A credit note keeps the number format of an invoice and is told apart by its title,
        // "Avoir" instead of "Facture".
        if (c.creditNote) {
            EXPECT_TRUE(page->shownText().contains(u"Avoir FAC-2026/0042"_s)) << page->shownText().toStdString();
        }
        if (c.statement) {
            test::saveScreenshots(u"invoice-issued-detail-retail"_s, [&d](int width) {
                auto *shown = new InvoiceIssuedDetailPage(d.composition, WorkspaceId(kIssuedWorkspace),
                                                          InvoiceId(kIssuedInvoice), [] {});
                shown->resize(width, 1400);
                waitUntil([shown] { return shown->document().has_value(); });
                // Gives the panel's failing money read a chance to settle before the picture is
                // taken.
                test::processEvents();
                return shown;
            }, 1400);
        }
    }
}

// A history row as the backend lists it. The number is padded to twelve digits in the id, so row
// 50 ends in 000000000050. The total is a JSON number and the remainder a string, so a reader has
// to accept both forms.
Json historyRow(int n) {
    return Json{{"workspace_id", kIssuedWorkspace.toStdString()},
                {"invoice_id", "60000000-0000-4000-8000-" + QString::number(n).rightJustified(12, u'0').toStdString()},
                {"number", "F0A" + std::to_string(n)},
                {"customer_display_name", "Awa Mballa"},
                {"currency_code", "XAF"},
                {"total_minor", 45000},
                {"remaining_minor", "25000"},
                {"document_type", "invoice"},
                {"document_status", "issued"},
                {"payment_status", "partial"}};
}

// Starts at first and holds count rows: rows(1, 50) runs from 1 to 50 inclusive.
QByteArray rows(int first, int count) {
    Json page = Json::array();
    for (int n = first; n < first + count; ++n) {
        page.push_back(historyRow(n));
    }
    return QByteArray::fromStdString(page.dump());
}

TEST(InvoiceHistoryBrowser, AFullPageOffersMoreAndAnEmptyNextPageKeepsTheRowsWithoutTheButton) {
    auto transport = std::make_shared<FakeLedgraTransport>();
    // The first read gets 50 rows and every later one an empty list. Fifty is a full page, after
    // which the browser cannot know whether more exist and so offers the button.
    transport->answerOnce(kPlain, rows(1, 50));
    transport->answer(kPlain, "[]");
    InvoiceHistoryBrowser browser(std::make_shared<SupabaseIssuedInvoiceRepository>(transport),
                                  WorkspaceId(kIssuedWorkspace), nullptr, {});
    browser.show();
    ASSERT_TRUE(waitUntil([&] { return !browser.isLoading(); }));
    EXPECT_EQ(browser.shownEntries().size(), 50);
    QTest::mouseClick(button(&browser, u"invoice-history-more"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !browser.isLoading(); }));
    // The next page is asked for by the id of the last row shown, number 50 here, and not by an
    // offset.
    EXPECT_EQ(transport->lastCall().parameters.at("p_after_id"), historyRow(50).at("invoice_id"));
    EXPECT_EQ(browser.shownEntries().size(), 50);
    // A widget removed with deleteLater survives ordinary event processing inside a test. Sending
    // the deferred deletes by hand makes the button really go before it is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(browser.findChild<QWidget *>(u"invoice-history-more"_s), nullptr);
    EXPECT_FALSE(browser.offersMore());
}

TEST(InvoiceHistoryBrowser, AOneDayPeriodSearchesUntilTheNextDay) {
    auto transport = std::make_shared<FakeLedgraTransport>();
    transport->answer(kPlain, "[]");
    transport->answer(kSearch, "[]");
    test::FakePickers pickers;
    // The picker answers with the same first and last day, the shortest period a user can choose.
    pickers.ranges.append(LedgraDateRange{QDate(2026, 3, 2), QDate(2026, 3, 2)});
    InvoiceHistoryBrowser browser(std::make_shared<SupabaseIssuedInvoiceRepository>(transport),
                                  WorkspaceId(kIssuedWorkspace), &pickers, {});
    // The plain list has to finish first, so that the search counted below is the one started by
    // the period.
    ASSERT_TRUE(waitUntil([&] { return !browser.isLoading(); }));
    QTest::mouseClick(button(&browser, u"invoice-history-period"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return transport->callCount(kSearch) == 1; }));
    EXPECT_EQ(pickers.rangeRequests.at(0).firstDate, QDate(1900, 1, 1));
    EXPECT_EQ(pickers.rangeRequests.at(0).lastDate, QDate(2200, 1, 1));
    // The upper limit is exclusive: choosing 2 March searches until midnight at the start of 3
    // March, local time. A limit at the start of 2 March would leave the chosen day empty.
    EXPECT_EQ(browser.filter().until,
              Instant::fromDateTime(QDate(2026, 3, 3).startOfDay(QTimeZone::systemTimeZone())));
    // The label keeps the days the user picked and does not show the exclusive limit. Day and
    // month carry no leading zero.
    EXPECT_EQ(button(&browser, u"invoice-history-period"_s)->label(), u"2/3/2026 – 2/3/2026"_s);
}

TEST(InvoiceHistoryWorkspacePane, WithoutATargetTheHintShowsTheActionsAreDisabledAndInvoicesAreStillListed) {
    auto transport = std::make_shared<FakeLedgraTransport>();
    transport->answer(kPlain, rows(1, 3));
    InvoiceIssueComposition composition;
    composition.issuedInvoices = std::make_shared<SupabaseIssuedInvoiceRepository>(transport);
    // The callbacks are set and Quorel is available, so the lack of a target is what remains to
    // explain the disabled buttons. The composition's target list was left empty.
    InvoiceHistoryWorkspacePane pane({.onCreateFromShop = [] {},
                                      .composition = &composition,
                                      .workspaceId = WorkspaceId(kIssuedWorkspace),
                                      .quorelAvailable = true,
                                      .onNewInvoice = [] {}});
    ASSERT_TRUE(waitUntil([&] { return !pane.browser()->isLoading(); }));
    EXPECT_NE(pane.findChild<QLabel *>(u"invoiceHistoryNoTarget"_s), nullptr);
    for (const QString &name : {u"new-invoice"_s, u"create-from-quorel"_s, u"create-from-shop"_s}) {
        EXPECT_FALSE(button(&pane, name)->isEnabled()) << name.toStdString();
    }
    // Listing needs a workspace and a repository but no target, so past invoices stay readable
    // while new ones cannot be started.
    EXPECT_EQ(pane.browser()->shownEntries().size(), 3);
    test::saveScreenshots(u"invoice-history-pane"_s, [&composition](int width) {
        auto *shown = new InvoiceHistoryWorkspacePane(
            {.composition = &composition, .workspaceId = WorkspaceId(kIssuedWorkspace)});
        shown->resize(width, 700);
        waitUntil([shown] { return !shown->browser()->isLoading(); });
        return shown;
    }, 700);
}

TEST(InvoiceHistoryWorkspacePane, WithoutARepositoryTheListSaysTheHistoryIsUnavailable) {
    InvoiceHistoryWorkspacePane pane({.workspaceId = WorkspaceId(kIssuedWorkspace)});
    // Checked straight after construction: with no repository there is no read to wait for, and
    // the browser counts as failed at once.
    EXPECT_TRUE(pane.browser()->hasFailed());
    auto *failure = pane.findChild<QLabel *>(u"invoiceHistoryFailure"_s);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), u"Historique indisponible. Actualisez pour réessayer."_s);
}

} // namespace
} // namespace ledgra::invoice_testing

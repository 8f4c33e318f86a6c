// The statement panel over the real statement actions: the issued invoice's
// read is held by the test, the renderer draws a one-page PDF, and the save
// and print ports answer as each test scripts them.
#include "application/fake_invoice_financial_repository.h"
#include "application/payment_statement_fixture.h"
#include "await_task.h"
#include "deferred.h"
#include "fake_clock.h"
#include "screenshots.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "core/persistence/repository_errors.h"
#include "features/documents/application/printing_output_failure.h"
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"
#include "features/payments/application/invoice_payment_statement_actions.h"
#include "features/payments/presentation/invoice_payment_statement_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QVBoxLayout>

#include <variant>

namespace ledgra::statement_testing {
namespace {

using payments_testing::FakeFinancialRepository;

// Builds the page in memory. The buffer is declared before the writer and the painter because both
// write into it and must be gone first.
QByteArray onePagePdf() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one drawing unit is one PDF point, so the text positions below are in
    // points; text at (60, 80) starts 60 points from the left of the drawing area.
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.setFont(QFont(u"DejaVu Sans"_s, 18));
    painter.drawText(QPointF(60, 80), u"SITUATION DE RÈGLEMENT"_s);
    painter.drawText(QPointF(60, 120), u"FAC-2025-0042 · Payé confirmé 45 000 XAF"_s);
    // The document is completed when painting ends. Reading the buffer before this would give a
    // PDF cut short, which the viewer test could not load.
    painter.end();
    return buffer.data();
}

// Answers with the identifiers of the request it was given, so the document passes as the one
// asked for. Setting `invoice` breaks that match on purpose, with the rest left as it is.
class PageRenderer final : public BillDocumentRenderer {
public:
    std::optional<QString> invoice; // another invoice's document when set
    QCoro::Task<RenderedPdfDocument> renderPdf(BillDocumentRenderRequest request) override {
        const BillDocumentSnapshot &snapshot = request.snapshot();
        // Drawn on the first render and shared by the later ones. A local static waits until the
        // application exists, which fonts and painting need; a static at namespace scope would be
        // drawn too early.
        static const QByteArray bytes = onePagePdf();
        co_return RenderedPdfDocument({.workspaceId = snapshot.workspaceId(),
                                       .storeId = snapshot.storeId(),
                                       .invoiceId = invoice ? InvoiceId(*invoice) : snapshot.invoiceId(),
                                       .snapshotId = snapshot.snapshotId(),
                                       .templateId = request.documentTemplate().id(),
                                       .layout = request.documentTemplate().layout(),
                                       .pageWidthPoints = 595,
                                       .pageHeightPoints = 842,
                                       .bytes = bytes,
                                       .sha256Hex = QString(64, u'0'),
                                       .pageCount = 1});
    }
};

// Saves and prints at once, or fails with the kind the test sets.
class ScriptedOutput final : public BillDocumentPrintPort, public BillDocumentLocalPdfExportPort {
public:
    // Unset means success. When set, it decides for both ports, and `disposition` is then never
    // reached.
    std::optional<PrintingOutputFailureKind> failure;
    PdfExportDisposition disposition = PdfExportDisposition::saved;
    int prints = 0;
    int saves = 0;
    // The count goes up before the failure is thrown, so it counts attempts and not successes. As
    // the body is a coroutine, the exception is kept in the task and comes out where the task is
    // awaited, like a failure of a real port.
    QCoro::Task<BillDocumentPrintResult> printPdf(BillDocumentPrintRequest) override {
        ++prints;
        if (failure) {
            throw PrintingOutputFailure(*failure, PrintingOutputOperation::printPdf);
        }
        co_return BillDocumentPrintResult(u"job-1"_s);
    }
    // Returns the workspace and file name of the request along with the scripted disposition,
    // which is what selects the message in the panel.
    QCoro::Task<LocalPdfExportResult> exportLocalPdf(PdfExportRequest request) override {
        ++saves;
        if (failure) {
            throw PrintingOutputFailure(*failure, PrintingOutputOperation::exportPdf);
        }
        co_return LocalPdfExportResult(request.document().workspaceId(), request.fileName(), disposition, 1200,
                                       at("2025-03-05T13:07:00Z"), QString(64, u'b'));
    }
};

// The statement panel's inputs with the ends left open for a test: it answers the invoice read
// itself and scripts the money read, the renderer and the output. Member order matters, because
// `financial` is initialised from `statement` and has to be declared after it.
struct StatementPanelRig {
    StatementCase statement;
    test::FakeClock clock;
    std::shared_ptr<FakeFinancialRepository> financial =
        std::make_shared<FakeFinancialRepository>(statement.financial());
    std::shared_ptr<PageRenderer> renderer = std::make_shared<PageRenderer>();
    std::shared_ptr<ScriptedOutput> output = std::make_shared<ScriptedOutput>();
    // Calls wait here until a test resolves them, so the panel can be looked at while it is busy,
    // reloaded or even deleted in the middle of a preparation.
    test::Deferred<IssuedInvoiceDocument, WorkspaceId, InvoiceId> reads;
    std::shared_ptr<const InvoicePaymentStatementActions> actions;

    StatementPanelRig() {
        // 13:07 UTC, which the one-hour offset given to the actions below makes 14:07 local time.
        clock.setWall(at("2025-03-05T13:07:00Z"));
        // The one output object is passed twice, as print port and as export port, so both counts
        // and the scripted failure sit in one place.
        actions = std::make_shared<const InvoicePaymentStatementActions>(reads.operation(), financial, renderer,
                                                                         output, output, clock, QTimeZone(3600));
    }
    // Two calls with the same number describe the same statement; raising it is how a test tells
    // the panel that the payments have changed.
    InvoicePaymentStatementPanel::Inputs inputs(int reload = 0) const {
        return {.actions = actions,
                .workspaceId = WorkspaceId(kWorkspace),
                .invoiceId = InvoiceId(kInvoice),
                .format = InvoiceDocumentFormat::a4,
                .statementReload = reload};
    }
    // Answers the oldest read still waiting with the statement's invoice.
    void answerRead() {
        // The document is made at the moment of answering, so changes a test has made to
        // `statement` in the meantime are in it. The events processed next carry the result
        // through rendering to the panel.
        reads.resolve(statement.issued());
        test::processEvents();
    }
};

QString messageOf(const InvoicePaymentStatementPanel &panel) {
    // isHidden is asked instead of isVisible because most of these panels are never shown, and a
    // child of a window that is not shown is not visible whatever its own state. A hidden line
    // reads as an empty text.
    return panel.messageLine()->isHidden() ? QString() : panel.messageLine()->text();
}

bool enabled(const LedgraActionButton *button) { return button->isEnabled(); }

// Follows one PDF through its life: prepared, saved and used up, then prepared again and printed.
// Each output button is open only while a prepared PDF is there.
TEST(InvoicePaymentStatementPanelTest, PreparingKeepsOnePdfForOneOutput) {
    StatementPanelRig s;
    InvoicePaymentStatementPanel panel(s.inputs());
    EXPECT_EQ(panel.title(), u"Situation de règlement \u00B7 A4"_s);
    EXPECT_EQ(panel.prepareButton()->label(), u"Préparer le PDF"_s);
    EXPECT_FALSE(enabled(panel.downloadButton()));
    EXPECT_FALSE(enabled(panel.printButton()));

    panel.prepareButton()->click();
    // True right after the click, with no events processed: the preparation runs up to the waiting
    // read at once. That closes the gap in which a second click could start another one.
    EXPECT_TRUE(panel.isBusy());
    EXPECT_FALSE(panel.busyBar()->isHidden());
    EXPECT_FALSE(enabled(panel.prepareButton()));
    EXPECT_FALSE(enabled(panel.previewButton()));
    s.answerRead();
    EXPECT_FALSE(panel.isBusy());
    EXPECT_EQ(messageOf(panel), u"Règlements actualisés. Le PDF est prêt."_s);
    EXPECT_EQ(panel.prepareButton()->label(), u"Actualiser le PDF"_s);
    // Preparing alone does not open the preview; that takes the preview button.
    EXPECT_FALSE(panel.isPreviewOpen());
    EXPECT_EQ(panel.viewer(), nullptr);
    ASSERT_TRUE(enabled(panel.downloadButton()));

    panel.downloadButton()->click();
    test::processEvents();
    EXPECT_EQ(s.output->saves, 1);
    EXPECT_EQ(messageOf(panel), u"PDF de règlement enregistré."_s);
    // The save used the PDF up: printing needs another preparation.
    EXPECT_FALSE(panel.hasPrepared());
    EXPECT_EQ(panel.prepareButton()->label(), u"Préparer le PDF"_s);
    EXPECT_FALSE(enabled(panel.printButton()));
    EXPECT_FALSE(enabled(panel.downloadButton()));

    panel.prepareButton()->click();
    s.answerRead();
    ASSERT_TRUE(enabled(panel.printButton()));
    panel.printButton()->click();
    test::processEvents();
    EXPECT_EQ(s.output->prints, 1);
    EXPECT_EQ(messageOf(panel), u"Demande d’impression transmise au système."_s);
    // One read for each preparation. Saving and printing work from the PDF already made and do not
    // read the invoice again.
    EXPECT_EQ(s.reads.callCount(), 2);
}

// The texts depend on the disposition when the output succeeds and on the kind of failure when it
// does not. In the two failing rows the disposition is there to fill the field; the port throws
// before using it.
TEST(InvoicePaymentStatementPanelTest, OutputOutcomesAndFailuresShowTheFixedTexts) {
    struct Case {
        std::optional<PrintingOutputFailureKind> failure;
        PdfExportDisposition disposition;
        QString message;
    };
    const QList<Case> cases = {
        {std::nullopt, PdfExportDisposition::downloadStarted,
         u"Téléchargement demandé. Vérifiez vos téléchargements."_s},
        {std::nullopt, PdfExportDisposition::shareRequested, u"Partage du PDF demandé."_s},
        {PrintingOutputFailureKind::cancelled, PdfExportDisposition::saved, u"Opération annulée."_s},
        {PrintingOutputFailureKind::platformFailure, PdfExportDisposition::saved,
         u"La sortie PDF a échoué. Préparez à nouveau le document."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        StatementPanelRig s;
        s.output->failure = c.failure;
        s.output->disposition = c.disposition;
        InvoicePaymentStatementPanel panel(s.inputs());
        panel.prepareButton()->click();
        s.answerRead();
        panel.downloadButton()->click();
        test::processEvents();
        EXPECT_EQ(messageOf(panel), c.message);
        // The PDF is used up by the attempt, even a cancelled or failed one, so the user has to
        // prepare again before a second try, and the button for it must be open.
        EXPECT_FALSE(panel.hasPrepared());
        EXPECT_FALSE(panel.isBusy());
        EXPECT_TRUE(enabled(panel.prepareButton()));
    }
}

// Each row fails at another step, yet the user reads the same text: the statement factory refuses,
// the rendered document belongs to another invoice, or the payments cannot be read.
TEST(InvoicePaymentStatementPanelTest, AnyFailedPreparationShowsOneTextAndKeepsNothing) {
    struct Case {
        const char *name;
        std::function<void(StatementPanelRig &)> arrange;
    };
    const QList<Case> cases = {
        // A voided invoice is refused by the statement factory.
        {"voided", [](StatementPanelRig &s) { s.statement.state.status = u"void"_s; }},
        {"another invoice rendered", [](StatementPanelRig &s) { s.renderer->invoice = u"4999aaaa-4444-4444-8444-444444444444"_s; }},
        {"money unreadable",
         [](StatementPanelRig &s) {
             // One scripted answer for the next read of the payments. The standing state set in
             // the loop does not take it away.
             s.financial->reads = {
                 RepositoryException::make(RepositoryException::Kind::unavailable, u"Réseau indisponible."_s)};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StatementPanelRig s;
        // Has to run before the panel is made and the read answered, since it changes what those
        // steps will meet.
        c.arrange(s);
        // The fake took its state when the rig was built, before `arrange` ran. Without this line
        // the voided row would still read its payments from the invoice as it was before the
        // change.
        s.financial->standingState = s.statement.financial();
        InvoicePaymentStatementPanel panel(s.inputs());
        // Goes through the preview and not the plain preparation, so the test also shows that a
        // failure opens no viewer.
        panel.previewButton()->click();
        s.answerRead();
        EXPECT_EQ(messageOf(panel), u"Impossible de vérifier les règlements. Réessayez."_s);
        EXPECT_EQ(panel.messageLine()->kind(), LedgraStatusLine::Kind::error);
        EXPECT_FALSE(panel.hasPrepared());
        EXPECT_EQ(panel.viewer(), nullptr);
        EXPECT_FALSE(panel.isBusy());
        EXPECT_FALSE(enabled(panel.downloadButton()));
    }
}

// Covers a reload in both positions: with a PDF ready, and with a read still on its way. In the
// second the old answer does arrive, and it must be ignored.
TEST(InvoicePaymentStatementPanelTest, AReloadDuringAPreparationResetsAndTheLateResultChangesNothing) {
    StatementPanelRig s;
    InvoicePaymentStatementPanel panel(s.inputs());
    panel.prepareButton()->click();
    s.answerRead();
    ASSERT_TRUE(panel.hasPrepared());

    // A payment recorded while a statement is prepared drops it and its message.
    panel.setInputs(s.inputs(1));
    EXPECT_FALSE(panel.hasPrepared());
    EXPECT_EQ(messageOf(panel), QString());

    panel.previewButton()->click();
    // Without a waiting read the late answer below would answer nothing and the test would pass
    // for the wrong reason.
    ASSERT_EQ(s.reads.pendingCount(), 1);
    panel.setInputs(s.inputs(2));
    // The panel is free at once, without waiting for the read it has given up, so the user can
    // start again straight away.
    EXPECT_FALSE(panel.isBusy());
    EXPECT_TRUE(panel.busyBar()->isHidden());
    EXPECT_TRUE(enabled(panel.prepareButton()));
    // Answers the read made before the reload. Its result belongs to inputs that no longer apply,
    // so neither a PDF, a preview nor a message may come of it.
    s.answerRead();
    EXPECT_FALSE(panel.hasPrepared());
    EXPECT_FALSE(panel.isPreviewOpen());
    EXPECT_EQ(messageOf(panel), QString());

    // The same values again change nothing; another format resets and retitles.
    panel.prepareButton()->click();
    s.answerRead();
    panel.setInputs(s.inputs(2));
    EXPECT_TRUE(panel.hasPrepared());
    // The reload number stays at 2, so the format is the single difference and must be what causes
    // the reset.
    InvoicePaymentStatementPanel::Inputs roll = s.inputs(2);
    roll.format = InvoiceDocumentFormat::pos58;
    panel.setInputs(roll);
    EXPECT_FALSE(panel.hasPrepared());
    EXPECT_EQ(panel.title(), u"Situation de règlement \u00B7 POS 58 mm"_s);
}

// A preview never shows a PDF prepared earlier: the click drops it and reads again, so that the
// payments on the page are current. Closing the preview keeps the new PDF for saving or printing.
TEST(InvoicePaymentStatementPanelTest, PreviewPreparesAfreshAndShowsThePage) {
    StatementPanelRig s;
    InvoicePaymentStatementPanel panel(s.inputs());
    panel.prepareButton()->click();
    s.answerRead();
    ASSERT_TRUE(panel.hasPrepared());

    panel.previewButton()->click();
    // Checked before the read is answered: the old PDF is gone from the click on, not from the
    // moment the new one is ready.
    EXPECT_FALSE(panel.hasPrepared());
    EXPECT_EQ(s.reads.callCount(), 2);
    s.answerRead();
    ASSERT_TRUE(panel.isPreviewOpen());
    ASSERT_NE(panel.viewer(), nullptr);
    // The viewer keeps the panel's own constant height, whatever the page measures.
    EXPECT_EQ(panel.viewer()->height(), InvoicePaymentStatementPanel::kPreviewHeight);
    EXPECT_TRUE(panel.viewer()->isLoaded());
    EXPECT_EQ(panel.viewer()->pageCount(), 1);
    EXPECT_FALSE(panel.closePreviewButton()->isHidden());

    panel.closePreviewButton()->click();
    test::processEvents();
    EXPECT_FALSE(panel.isPreviewOpen());
    EXPECT_EQ(panel.viewer(), nullptr);
    EXPECT_TRUE(panel.hasPrepared());
    EXPECT_TRUE(panel.closePreviewButton()->isHidden());
}

// Focus needs a window that is shown, hence the host window here. The walk goes prepare, preview,
// download, print, close.
TEST(InvoicePaymentStatementPanelTest, TheButtonsAreReachedAndPressedFromTheKeyboard) {
    StatementPanelRig s;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *panel = new InvoicePaymentStatementPanel(s.inputs(), &window);
    column->addWidget(panel);
    window.show();
    test::processEvents();
    panel->prepareButton()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), panel->previewButton());
    // The preview is opened halfway through the walk because Tab skips disabled and hidden
    // buttons: download and print are open only with a PDF, and close appears only with the
    // preview.
    QTest::keyClick(panel->previewButton(), Qt::Key_Space);
    s.answerRead();
    EXPECT_TRUE(panel->isPreviewOpen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), panel->downloadButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), panel->printButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), panel->closePreviewButton());
}

// The read is still waiting when the panel is deleted, and the rig outlives it, so the answer
// arrives with no panel to receive it. Getting to the end without touching the deleted panel is
// the whole check.
TEST(InvoicePaymentStatementPanelTest, AnAnswerAfterThePanelWentChangesNothing) {
    StatementPanelRig s;
    auto *panel = new InvoicePaymentStatementPanel(s.inputs());
    panel->prepareButton()->click();
    delete panel;
    s.answerRead();
    SUCCEED();
}

// The statement panel with its preview open, under a stand-in for the issued
// invoice's detail page, when LEDGRA_SCREENSHOT_DIR is set.
TEST(InvoicePaymentStatementPanelTest, RendersWithItsPreview) {
    StatementPanelRig s;
    // One rig serves every picture, so each builder call has to answer the read it started; one
    // left waiting would be the oldest and would take the next picture's answer.
    test::saveScreenshots(u"payment-statement-panel"_s, [&s](int width) {
        auto *host = new QWidget();
        host->setObjectName(u"issuedInvoiceDetailStandIn"_s);
        host->resize(width, 900);
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(24, 24, 24, 24);
        auto *panel = new InvoicePaymentStatementPanel(s.inputs(), host);
        column->addWidget(panel);
        column->addStretch(1);
        // The click comes first because it starts the read that the next line answers; by the time
        // the host is returned, the preview is open.
        panel->previewButton()->click();
        s.answerRead();
        return host;
    });
}

} // namespace
} // namespace ledgra::statement_testing

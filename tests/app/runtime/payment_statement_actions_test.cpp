/*
 * Runs the payment statement actions from an issued invoice and its financial state to a prepared
 * PDF, then to a save or a print. The first test uses the composed renderer and output adapter
 * with scripted dialogs, and reads the text back out of the PDF. The second swaps in a renderer
 * that can mislabel its document, so that the scope checks can be seen refusing it. Both share a
 * fixture that supplies the invoice read, the financial repository and a fixed clock.
 */
#include "../../features/payments/application/fake_invoice_financial_repository.h"
#include "../../features/payments/application/payment_statement_fixture.h"
#include "../root/document_dialog_fakes.h"
#include "await_task.h"
#include "failure_text.h"
#include "fake_clock.h"

#include "app/root/ledgra_document_composition.h"
#include "features/documents/infrastructure/printing/printing_bill_document_output_adapter.h"
#include "features/payments/application/invoice_payment_statement_actions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace ledgra::statement_testing {
namespace {

using payments_testing::FakeFinancialRepository;

// Renders nothing: hands back a document of the scope the test sets.
class ScopedRenderer final : public BillDocumentRenderer {
public:
    // An empty override repeats the id of the request, so a renderer left untouched returns a
    // document that matches its request. Setting one override makes that id the single mismatch.
    std::optional<QString> snapshotId;
    std::optional<QString> store;
    QCoro::Task<RenderedPdfDocument> renderPdf(BillDocumentRenderRequest request) override {
        const BillDocumentSnapshot &snapshot = request.snapshot();
        co_return RenderedPdfDocument({.workspaceId = snapshot.workspaceId(),
                                       .storeId = StoreId(store.value_or(snapshot.storeId().value())),
                                       .invoiceId = snapshot.invoiceId(),
                                       .snapshotId = snapshotId.value_or(snapshot.snapshotId()),
                                       .templateId = request.documentTemplate().id(),
                                       .layout = request.documentTemplate().layout(),
                                       .pageWidthPoints = 595,
                                       .pageHeightPoints = 842,
                                       .bytes = QByteArray("%PDF-1.4"),
                                       .sha256Hex = QString(64, u'0'),
                                       .pageCount = 1});
    }
};

// Implements both output ports, so one instance can stand in for the printer and for the local
// export. Requests are kept by value for inspection after the task has ended.
class RecordingPrinter final : public BillDocumentPrintPort, public BillDocumentLocalPdfExportPort {
public:
    QList<BillDocumentPrintRequest> prints;
    QCoro::Task<BillDocumentPrintResult> printPdf(BillDocumentPrintRequest request) override {
        prints.append(request);
        co_return BillDocumentPrintResult(u"job-1"_s);
    }
    // Printing must not reach the export port: a call here throws and fails the test.
    QCoro::Task<LocalPdfExportResult> exportLocalPdf(PdfExportRequest) override {
        throw StateException(u"unused"_s);
    }
};

// The callback from read() captures this object, so it has to outlive the actions built on it.
// Declaration order matters too, because the repository is initialised from the statement above
// it.
struct Actions {
    StatementCase statement;
    test::FakeClock clock;
    // Takes the financial state as it is at construction. A test that changes the statement
    // afterwards must assign standingState again, or the repository still answers with the old
    // amounts.
    std::shared_ptr<FakeFinancialRepository> financial = std::make_shared<FakeFinancialRepository>(statement.financial());
    std::optional<StatementCase> readAnswer; // none: the statement's own invoice
    int issuedReads = 0;

    // The answer is chosen when the read runs, not when the callback is made. A test can therefore
    // change or clear readAnswer between two calls on the same actions.
    InvoicePaymentStatementActions::IssuedInvoiceRead read() {
        return [this](WorkspaceId, InvoiceId) -> QCoro::Task<IssuedInvoiceDocument> {
            ++issuedReads;
            co_return readAnswer.value_or(statement).issued();
        };
    }
    // The wall time is given in UTC; the statement prints it in the zone passed to the actions.
    Actions() { clock.setWall(at("2025-03-05T13:07:00Z")); }
};

// The offset is in seconds east of UTC: 3600 is one hour, so 13:07 UTC reads 14:07 here.
const QTimeZone kDouala(3600);

TEST(PaymentStatementActionsTest, APreparedStatementIsTheRenderedReceiptOfThePaidInvoice) {
    QTemporaryDir folder;
    Actions a;
    // Paid in part: 20 000 of 45 000 collected, 25 000 remaining.
    a.statement.allocations = {StatementCase::allocation(u"a1"_s, 20000, u"cash"_s, "2025-03-02T10:00:00Z")};
    // The paid total is set by hand alongside the allocation of 20000, and the two have to agree.
    a.statement.state.paid = 20000;
    // Hands the part payment to the repository, which was built while the statement was still in
    // its initial state.
    a.financial->standingState = a.statement.financial();
    auto printDialog = std::make_shared<test::AnsweringPrintDialog>();
    auto saveDialog = std::make_shared<test::AnsweringSaveDialog>();
    // The dialog answers with this path, so the save at the end runs without a user and stays in
    // the temporary folder.
    saveDialog->path = folder.filePath(u"saved.pdf"_s);
    LedgraDocumentComposition::Platform platform;
    platform.printDialog = printDialog;
    platform.saveDialog = saveDialog;
    platform.clock = &a.clock;
    const LedgraDocumentOutput output = ledgraDocumentOutput(platform);
    // The same adapter is passed twice, once for each output port: printing and local PDF export.
    const InvoicePaymentStatementActions actions(a.read(), a.financial, output.renderer, output.adapter,
                                                 output.adapter, a.clock, kDouala);

    const PdfExportRequest prepared = test::awaitTask(
        actions.prepareExport(WorkspaceId(kWorkspace), InvoiceId(kInvoice), InvoiceDocumentFormat::a4));
    // The file name carries the invoice number in lower case and the same r3 suffix as the
    // snapshot id below.
    EXPECT_EQ(prepared.fileName().value(), u"recu-reglement-fac-2025-0042-r3.pdf"_s);
    EXPECT_EQ(prepared.document().snapshotId(), u"reglement-"_s + kInvoice + u"-r3"_s);
    EXPECT_EQ(prepared.document().templateId(), u"reglement-a4-v1"_s);

    const QString path = folder.filePath(u"statement.pdf"_s);
    QFile file(path);
    // The bytes go through a real file because the PDF reader and the optional image tool both
    // take a path. It is closed before either opens it, so that buffered bytes are on disk.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(prepared.document().bytes());
    file.close();
    const QString shots = qEnvironmentVariable("LEDGRA_PDF_SHOTS");
    // Runs when the variable names a folder, to leave a copy and page images for a person to look
    // at. The results of the copy and of the tool are ignored, so a machine without pdftoppm still
    // passes.
    if (!shots.isEmpty()) {
        QFile::copy(path, QDir(shots).filePath(u"payment-statement.pdf"_s));
        QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, path, QDir(shots).filePath(u"payment-statement"_s)});
    }
    QPdfDocument document;
    ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
    QString text;
    for (int page = 0; page < document.pageCount(); ++page) {
        text += document.getAllText(page).text() + u'\n';
    }
    // Text extracted from a PDF can break lines and space words differently from the page.
    // Dropping all white space, including the spaces that group thousands, makes the match
    // independent of layout: "25 000 XAF" becomes "25000XAF".
    QString compact;
    for (const QChar c : std::as_const(text)) {
        if (!c.isSpace()) {
            compact += c;
        }
    }
    EXPECT_TRUE(compact.contains(u"SITUATIONDERÈGLEMENT"_s, Qt::CaseInsensitive)) << text.toStdString();
    // 13:07 UTC on the fake clock plus the one hour offset gives 14:07, and the offset itself is
    // printed.
    EXPECT_TRUE(compact.contains(u"Situationau05/03/2025à14:07(UTC+01:00)."_s)) << text.toStdString();
    EXPECT_TRUE(compact.contains(u"FAC-2025-0042"_s)) << text.toStdString();
    EXPECT_TRUE(compact.contains(u"Payéconfirmé20000XAF"_s)) << text.toStdString();
    // The remainder follows from the two amounts: 45000 due less 20000 paid leaves 25000.
    EXPECT_TRUE(compact.contains(u"Resteàpayer25000XAF"_s)) << text.toStdString();
    EXPECT_TRUE(compact.contains(u"Espèces"_s)) << text.toStdString();

    const LocalPdfExportResult saved = test::awaitTask(actions.exportPrepared(prepared));
    EXPECT_EQ(saved.fileName().value(), u"recu-reglement-fac-2025-0042-r3.pdf"_s);
    // The file must be at the path the dialog answered, while the suggested name stays that of the
    // prepared request.
    EXPECT_TRUE(QFile::exists(*saveDialog->path));
}

TEST(PaymentStatementActionsTest, ScopeChecksOfTheReadAndOfTheRenderedDocument) {
    Actions a;
    auto renderer = std::make_shared<ScopedRenderer>();
    auto printer = std::make_shared<RecordingPrinter>();
    const InvoicePaymentStatementActions actions(a.read(), a.financial, renderer, printer, printer, a.clock, kDouala);
    // Kept as a callable so that messageOf can run it and catch what it throws. Each call prepares
    // afresh and picks up the overrides set just before it.
    const auto prepare = [&] {
        return test::awaitTask(
            actions.prepareExport(WorkspaceId(kWorkspace), InvoiceId(kInvoice), InvoiceDocumentFormat::pos80));
    };

    // The read answers with another invoice than the one asked for. The repository count of zero
    // shows that this is refused before any financial state is read.
    StatementCase other;
    other.snapshot.invoiceId = InvoiceId(u"4999aaaa-4444-4444-8444-444444444444"_s);
    a.readAnswer = other;
    EXPECT_EQ(test::messageOf<FormatException>(prepare), u"Facture hors périmètre demandé."_s);
    EXPECT_EQ(a.financial->readCount, 0);
    a.readAnswer.reset();

    // The invoice read is right again, so this refusal comes from comparing the rendered document.
    // The snapshot id and the store are falsified one at a time, to show that either mismatch is
    // enough.
    renderer->snapshotId = u"reglement-autre-r3"_s;
    EXPECT_EQ(test::messageOf<FormatException>(prepare), u"Document de règlement hors périmètre."_s);
    renderer->snapshotId.reset();
    renderer->store = u"3999aaaa-3333-4333-8333-333333333333"_s;
    EXPECT_EQ(test::messageOf<FormatException>(prepare), u"Document de règlement hors périmètre."_s);
    renderer->store.reset();

    // With the overrides cleared the same call succeeds, which ties the refusals above to the
    // altered ids.
    const PdfExportRequest prepared = prepare();
    EXPECT_EQ(test::awaitTask(actions.printPrepared(prepared.document())).jobId(), u"job-1"_s);
    ASSERT_EQ(printer->prints.size(), 1);
    // Printing is given just the document, yet the profile carries its workspace and store and the
    // pos80 layout chosen when it was prepared.
    const BillDocumentPrintProfile &profile = printer->prints[0].profile();
    EXPECT_EQ(profile.id(), u"reglement-print-dialog"_s);
    EXPECT_EQ(profile.workspaceId(), WorkspaceId(kWorkspace));
    EXPECT_EQ(profile.storeId(), StoreId(kStore));
    EXPECT_EQ(profile.layout(), BillDocumentLayout::pos80());
}

} // namespace
} // namespace ledgra::statement_testing

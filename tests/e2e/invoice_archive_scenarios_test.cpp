// The stored PDF of an issued invoice, end to end below the screens (the
// issued-invoice detail that shows these actions comes with the invoice
// screens): the real client and transport against the sample backend, the
// program's PDF renderer and its printing stack with answering dialogs.
#include "app/root/document_dialog_fakes.h"
#include "await_task.h"
#include "fake_clock.h"
#include "sample_backend_fixture.h"

#include "features/documents/infrastructure/printing/printing_bill_document_output_adapter.h"
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"
#include "features/invoices/application/issued_invoice_document_actions.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// An invoice of the sample seed that is already issued; prepare() asks for this one each time, so
// the tests differ by user and format alone.
const QString kIssuedInvoice = u"6f2a9c1e-3333-4d4e-9f5a-0b1c2d3e6001"_s;

// The program's renderer, counted.
class CountedRenderer final : public BillDocumentRenderer {
public:
    QCoro::Task<RenderedPdfDocument> renderPdf(BillDocumentRenderRequest request) override {
        // Counted when a render begins, so one that fails would count as well.
        ++renders;
        // The inner task is a local of this coroutine and therefore lives in its frame until the
        // rendering has finished.
        QCoro::Task<RenderedPdfDocument> rendering = m_pdf.renderPdf(std::move(request));
        co_return co_await std::move(rendering);
    }
    int renders = 0;

private:
    PdfDocumentRenderer m_pdf{std::make_shared<AssetPdfFontLoader>()};
};

// The backend, the renderer and the dialogs belong to the fixture and are shared, while each
// signed-in user gets a Session of their own. The render count and the backend's record of calls
// therefore add up over all users, which is how a test can tell that a second user's output came
// from the archive.
class InvoiceArchiveScenarios : public ::testing::Test {
protected:
    void SetUp() override {
        sample::SampleBackendOptions options;
        options.seed = sampleSeed();
        options.publicKey = QString::fromLatin1(kSamplePublicKey);
        options.console = [](const QString &) {};
        backend = std::make_unique<sample::SampleBackend>(std::move(options), clock);
        QString problem;
        ASSERT_TRUE(backend->listen(QHostAddress::LocalHost, 0, &problem)) << problem.toStdString();
        // The print dialog answers with this path, so a print ends up as a file in the temporary
        // folder, which is removed together with the fixture.
        printDialog->outputPath = folder.filePath(u"imprime.pdf"_s);
    }

    // The actions as one signed-in user's program builds them.
    struct Session {
        // Held by pointer so that its address stays the same when the Session is returned or
        // moved, since the transport is built on a reference to it. Declared first, it is also
        // destroyed last, after the transport and the actions.
        std::unique_ptr<SupabaseBackendClient> client;
        std::shared_ptr<SupabaseLedgraTransport> transport;
        std::unique_ptr<IssuedInvoiceDocumentActions> actions;
    };

    // Each call makes its own client with its own session store, so an owner and a cashier can be
    // signed in side by side. It returns a value, so a failed sign-in is checked with EXPECT and
    // not ASSERT.
    Session signIn(const char *email, const char *password) {
        Session session;
        session.client = std::make_unique<SupabaseBackendClient>(
            backend->baseUrl(), QString::fromLatin1(kSamplePublicKey), std::make_shared<InMemorySessionStore>(), clock);
        awaitTask(session.client->start());
        EXPECT_TRUE(
            awaitTask(session.client->signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password))));
        session.transport = std::make_shared<SupabaseLedgraTransport>(*session.client, clock);
        // The platform is fixed to Windows so that the same output path is taken on whatever
        // machine runs the test.
        const auto gateway = std::make_shared<PrintingPluginGateway>(
            std::make_shared<FileSelectorPdfSaveDialog>(pdfSaveLocationPicker(saveDialog)),
            [] { return PrintingRuntimePlatform::windows; }, std::make_shared<QtPdfPrintingService>(printDialog));
        // The fixed job id replaces a generated one, which lets the test compare the id a print
        // returns.
        const auto output = std::make_shared<PrintingBillDocumentOutputAdapter>(
            gateway, PrintingPageFormatMapper(), clock, [] { return u"print_0123456789abcdef"_s; });
        // The same adapter is passed twice because it fills both output roles of the actions. The
        // transport goes in directly as well as through the repository.
        session.actions = std::make_unique<IssuedInvoiceDocumentActions>(
            std::make_shared<SupabaseIssuedInvoiceRepository>(session.transport), session.transport, renderer, output,
            output);
        return session;
    }

    // The explicit limit of 30 seconds leaves time for a render, which the first request for a
    // format needs.
    PdfExportRequest prepare(Session &session, InvoiceDocumentFormat format) {
        return awaitTask(session.actions->prepareExport(WorkspaceId(QString::fromLatin1(kKora)),
                                                        InvoiceId(kIssuedInvoice), format),
                         std::chrono::seconds(30));
    }

    // Counts calls to one backend function by its exact path, from the start of the test and over
    // all sessions. A number that stays the same between two checks therefore means that no new
    // call was made.
    qsizetype calls(const QByteArray &function) const {
        qsizetype count = 0;
        for (const sample::SampleExchange &exchange : backend->exchanges()) {
            count += exchange.path == "/rest/v1/rpc/" + function ? 1 : 0;
        }
        return count;
    }

    FakeClock clock{Instant::parseIso8601OrThrow(u"2026-03-10T10:00:00Z"_s, u"test"_s)};
    std::unique_ptr<sample::SampleBackend> backend;
    std::shared_ptr<CountedRenderer> renderer = std::make_shared<CountedRenderer>();
    std::shared_ptr<AnsweringPrintDialog> printDialog = std::make_shared<AnsweringPrintDialog>();
    std::shared_ptr<AnsweringSaveDialog> saveDialog = std::make_shared<AnsweringSaveDialog>();
    QTemporaryDir folder;
};

TEST_F(InvoiceArchiveScenarios, TheFirstPrintStoresTheInvoicesPdfAndEveryLaterOutputHandsOutThoseBytes) {
    Session owner = signIn(kOwnerEmail, kOwnerPassword);
    const PdfExportRequest first = prepare(owner, InvoiceDocumentFormat::a4);
    // The first request costs one render, one storing call and two reads of the archive; the later
    // checks build on these numbers.
    EXPECT_EQ(renderer->renders, 1);
    EXPECT_EQ(calls("archive_invoice_document_v1"), 1);
    EXPECT_EQ(calls("read_invoice_document_archive_v1"), 2);
    EXPECT_EQ(first.fileName().value(), u"facture-kor-akw-2026-0001.pdf"_s);
    QPdfDocument pages;
    QBuffer buffer;
    // Opens the bytes with Qt's own PDF reader, so the page count is checked against the file
    // itself and not just against what the document says about itself.
    buffer.setData(first.document().bytes());
    buffer.open(QIODevice::ReadOnly);
    pages.load(&buffer);
    EXPECT_EQ(pages.pageCount(), first.document().pageCount());
    // A4 is 210 mm wide: 210 * 72 / 25.4 = 595.28 points.
    EXPECT_NEAR(pages.pagePointSize(0).width(), 595.28, 0.01);

    EXPECT_EQ(awaitTask(owner.actions->printPrepared(first.document())).jobId(), u"print_0123456789abcdef"_s);
    EXPECT_EQ(printDialog->asked, 1);
    EXPECT_TRUE(QFile::exists(*printDialog->outputPath));

    // The second print reads the archive only, and so does another member's.
    const PdfExportRequest again = prepare(owner, InvoiceDocumentFormat::a4);
    // Signed in while the owner's session is still open, against the same backend, so the archive
    // written for the owner is what the cashier reads.
    Session cashier = signIn(kCashierEmail, kCashierPassword);
    const PdfExportRequest theirs = prepare(cashier, InvoiceDocumentFormat::a4);
    // Still one render and one storing call after three requests: the second and third were served
    // from the archive.
    EXPECT_EQ(renderer->renders, 1);
    EXPECT_EQ(calls("archive_invoice_document_v1"), 1);
    EXPECT_EQ(again.document(), first.document());
    EXPECT_EQ(theirs.document().bytes(), first.document().bytes());
    awaitTask(cashier.actions->printPrepared(theirs.document()));
    EXPECT_EQ(printDialog->asked, 2);

    // Each roll width is stored on its own, at its measured length.
    const PdfExportRequest roll = prepare(owner, InvoiceDocumentFormat::pos80);
    // The second request for the roll comes from the other user and must give an equal document,
    // without a further render.
    EXPECT_EQ(prepare(cashier, InvoiceDocumentFormat::pos80).document(), roll.document());
    // One render for A4 and one for the roll.
    EXPECT_EQ(renderer->renders, 2);
    // Rolls are stored through a backend function of their own, so the A4 counter above does not
    // include them.
    EXPECT_EQ(calls("archive_invoice_pos_v1"), 1);
    EXPECT_EQ(roll.document().templateId(), u"issued-pos80-v1"_s);
    // 80 * 72 / 25.4 = 226.77 points for an 80 mm roll.
    EXPECT_NEAR(roll.document().pageWidthPoints(), 80 * 72 / 25.4, 0.01);
    // Just a lower bound, because the length follows from the invoice's content.
    EXPECT_GT(roll.document().pageHeightPoints(), 200);
    EXPECT_NE(roll.document().bytes(), first.document().bytes());

    // Must be set before the export, since the save dialog answers with it.
    saveDialog->path = folder.filePath(u"facture.pdf"_s);
    EXPECT_EQ(awaitTask(owner.actions->exportPrepared(roll)).disposition(), PdfExportDisposition::saved);
    QFile saved(*saveDialog->path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file is compared byte for byte: exporting must write the prepared document as it
    // is.
    EXPECT_EQ(saved.readAll(), roll.document().bytes());
}

} // namespace
} // namespace ledgra::test

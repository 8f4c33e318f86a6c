/*
 * Runs the first export and print of an issued invoice through the real Supabase client and
 * transport, against a loopback server. The server starts with no archived PDF, so preparing the
 * export renders one, uploads it and reads the archive again. The handler in SetUp keeps the
 * upload in `stored`, which turns the answer to that second read from null into a full archive. A
 * recorder replaces the print gateway, so the bytes rendered, uploaded, prepared and printed can
 * be compared.
 */
#include "integrations/supabase/supabase_client_fixture.h"
#include "../application/issued_document_test_support.h"

#include "features/documents/infrastructure/printing/printing_bill_document_output_adapter.h"
#include "features/invoices/application/issued_invoice_document_actions.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ScriptedReply;

// The print dialog and the save dialog: every job printed.
class RecordingGateway final : public PrintingGateway {
public:
    QCoro::Task<bool> printPdf(QByteArray bytes, QString, bool customPaper, PrintingPageFormat format) override {
        printed.append(bytes);
        formats.append(format);
        rolls.append(customPaper);
        co_return true;
    }
    // Reports the export as saved but records nothing, so the lists below tell about print jobs
    // alone.
    QCoro::Task<std::optional<PdfExportDisposition>> exportPdf(QByteArray, QString) override {
        co_return PdfExportDisposition::saved;
    }
    bool supportsPosPrinting() const override { return true; }

    // The three lists grow together in printPdf: the same index in each describes the same job.
    QList<QByteArray> printed;
    QList<PrintingPageFormat> formats;
    QList<bool> rolls;
};

// The A4 archive of the issued invoice over the real client and transport:
// the loopback server answers the four reads, keeps what is uploaded and
// answers it on the next archive read.
struct IssuedArchiveWireTest : test::SupabaseClientTest {
    void SetUp() override {
        // The client has to exist before the transport further down is built on it.
        makeClient();
        signIn();
        const IssuedReplies replies;
        const auto reply = [](const Json &value) { return ScriptedReply::json(200, QByteArray::fromStdString(value.dump())); };
        server.route("POST", "/rest/v1/rpc/read_invoice_document_v1", reply(replies.document));
        server.route("POST", "/rest/v1/rpc/read_invoice_author_v1", reply(replies.author));
        server.route("POST", "/rest/v1/rpc/read_invoice_presentation_v1", reply(replies.presentation));
        server.route("POST", "/rest/v1/rpc/read_invoice_shop_identity_v1", reply(replies.shop));
        // The answers to these two paths depend on what was uploaded, so they come from a handler
        // and not from a fixed route.
        server.setHandler([this](const test::RecordedRequest &request) -> std::optional<ScriptedReply> {
            if (request.path == "/rest/v1/rpc/read_invoice_document_archive_v1") {
                // Until an upload arrives the body is the JSON null, which stands for an invoice
                // with no archive yet.
                return ScriptedReply::json(200, stored ? QByteArray::fromStdString(stored->dump()) : "null");
            }
            if (request.path == "/rest/v1/rpc/archive_invoice_document_v1") {
                const Json upload = parseJson(request.body, u"corps"_s);
                // The text is decoded as strict base64, and the digest below is computed from the
                // decoded bytes instead of being taken from the request.
                uploaded = IssuedInvoiceArchiveDecoder::strictBase64(jsonToQString(upload.at("p_pdf_base64"))).value();
                stored = Json{{"workspace_id", upload.at("p_workspace_id")},
                              {"invoice_id", upload.at("p_invoice_id")},
                              {"snapshot_sha256", upload.at("p_snapshot_sha256")},
                              {"renderer_version", upload.at("p_renderer_version")},
                              {"pdf_base64", upload.at("p_pdf_base64")},
                              {"sha256", sha256Of(uploaded).toStdString()},
                              {"page_count", upload.at("p_page_count")}};
                return ScriptedReply{204, "No Content", {}, {}};
            }
            return std::nullopt;
        });
        transport = std::make_shared<SupabaseLedgraTransport>(*client, clock);
        // The fixed id generator lets the test expect an exact job id.
        output = std::make_shared<PrintingBillDocumentOutputAdapter>(
            gateway, PrintingPageFormatMapper(), clock, [] { return u"print_0123456789abcdef"_s; });
    }

    std::optional<Json> stored;
    QByteArray uploaded;
    std::shared_ptr<SupabaseLedgraTransport> transport;
    std::shared_ptr<PdfStubRenderer> renderer = std::make_shared<PdfStubRenderer>();
    std::shared_ptr<RecordingGateway> gateway = std::make_shared<RecordingGateway>();
    std::shared_ptr<PrintingBillDocumentOutputAdapter> output;
};

TEST_F(IssuedArchiveWireTest, TheFirstOutputUploadsItsRenderingAndPrintsWhatTheBackendThenHolds) {
    const IssuedInvoiceDocumentActions actions(std::make_shared<SupabaseIssuedInvoiceRepository>(transport), transport,
                                               renderer, output, output);
    const PdfExportRequest prepared = test::awaitTask(
        actions.prepareExport(WorkspaceId(kIssuedWorkspace), InvoiceId(kIssuedInvoice), InvoiceDocumentFormat::a4));

    QList<QByteArray> paths;
    for (const test::RecordedRequest &request : server.requests()) {
        paths.append(request.path);
        // PostgREST takes the schema of a POST from this header; without it the call would go to
        // the default schema.
        EXPECT_EQ(request.header("Content-Profile"), "ledgra");
    }
    // Four reads, an archive read, an upload and a second archive read make 7. Stopping here on
    // another count protects the sort and the indexed reads further down.
    ASSERT_EQ(paths.size(), 7);
    // Sorting just these four leaves the order of the last three under test: look, upload, look
    // again.
    std::sort(paths.begin(), paths.begin() + 4); // the four reads go out together
    EXPECT_EQ(paths, (QList<QByteArray>{"/rest/v1/rpc/read_invoice_author_v1", "/rest/v1/rpc/read_invoice_document_v1",
                                        "/rest/v1/rpc/read_invoice_presentation_v1",
                                        "/rest/v1/rpc/read_invoice_shop_identity_v1",
                                        "/rest/v1/rpc/read_invoice_document_archive_v1",
                                        "/rest/v1/rpc/archive_invoice_document_v1",
                                        "/rest/v1/rpc/read_invoice_document_archive_v1"}));
    // Index 5 is the upload and index 4 the archive read before it. The sort changed the local
    // list of paths, not the server's record.
    const Json upload = parseJson(server.requests().at(5).body, u"corps"_s);
    EXPECT_EQ(upload.at("p_workspace_id"), kIssuedWorkspace.toStdString());
    EXPECT_EQ(upload.at("p_invoice_id"), kIssuedInvoice.toStdString());
    EXPECT_EQ(upload.at("p_renderer_version"), "ledgra-a4-v1");
    EXPECT_EQ(parseJson(server.requests().at(4).body, u"corps"_s),
              (Json{{"p_workspace_id", kIssuedWorkspace.toStdString()}, {"p_invoice_id", kIssuedInvoice.toStdString()}}));

    // One rendering has to serve the upload, the export and the print, so its bytes are the
    // reference for all three.
    ASSERT_EQ(renderer->outputs.size(), 1);
    EXPECT_EQ(uploaded, renderer->outputs.at(0));
    EXPECT_EQ(prepared.document().bytes(), uploaded);
    EXPECT_EQ(prepared.fileName().value(), u"facture-fac-2026-0042.pdf"_s);

    EXPECT_EQ(test::awaitTask(actions.printPrepared(prepared.document())).jobId(), u"print_0123456789abcdef"_s);
    ASSERT_EQ(gateway->printed.size(), 1);
    EXPECT_EQ(gateway->printed.at(0), uploaded);
    // The job has the A4 width and asks for no custom paper, so it goes out as a page and not as a
    // roll.
    EXPECT_EQ(gateway->formats.at(0).widthPoints, IssuedInvoiceArchiveDecoder::kA4WidthPoints);
    EXPECT_FALSE(gateway->rolls.at(0));
}

} // namespace
} // namespace ledgra::invoice_testing

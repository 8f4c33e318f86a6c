/*
 * Gives draft document tests a catalogue article and fakes for random bytes, rendering, printing
 * and saving. The fakes record what they receive and can be told to fail, and the renderer can
 * also be made to wait, so a test can look at a state between request and answer. Nothing is
 * rendered, printed or written to disk.
 */
#pragma once

#include "core/async/shared_result.h"
#include "core/domain/secure_random.h"
#include "features/documents/application/document_output_ports.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/invoices/domain/connected_import_catalog_item.h"

#include <QCryptographicHash>
#include <QList>

#include <optional>

namespace ledgra::invoice_testing {

// The one catalogue article of the draft tests' lines, on the target.
inline ConnectedImportCatalogItem catalogArticle(const InvoiceDraftTarget &on, const QString &sku,
                                                 qint64 priceMinor = 500, const QString &name = QStringLiteral("Article")) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(QStringLiteral("11111111-1111-4111-8111-111111111111")),
                                       .workspaceId = on.workspaceId(),
                                       .businessProfileId = on.businessProfileId(),
                                       .name = name,
                                       .unitPriceMinor = priceMinor,
                                       .currencyCode = on.currencyCode(),
                                       .sku = sku});
}

// The same bytes every time: 00 01 02 …
class FixedRandom final : public SecureRandomSource {
public:
    // The content never varies with the draw, so the counter is what shows that a second draw took
    // place.
    QByteArray bytes(int count) override {
        ++draws;
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            out.append(char(i));
        }
        return out;
    }
    int draws = 0;
};

// Counts renders and answers a small stand-in PDF naming the render; a held
// renderer answers only when the test releases it.
class CountingRenderer final : public BillDocumentRenderer {
public:
    QCoro::Task<RenderedPdfDocument> renderPdf(BillDocumentRenderRequest request) override {
        ++renders;
        requests.append(request);
        // One failure per request from the test: the flag is cleared before the throw, so the next
        // render succeeds. The failed render is already counted and its request recorded.
        if (failNext) {
            failNext = false;
            throw BillDocumentRenderFailure::pdfGenerationFailed();
        }
        // Built before any wait, so the number is fixed at the call. If a second render starts
        // while the first is held, the first still answers with render 1.
        const RenderedPdfDocument document = documentFor(request, renders);
        if (!held) {
            co_return document;
        }
        // The list keeps a copy of the gate, and releasing through that copy relies on copies
        // sharing one result.
        SharedResult<bool> gate;
        gates.append(gate);
        co_await gate;
        co_return document;
    }

    void releaseAll() {
        // The list is copied and emptied before any release, since a resumed render may lead to
        // another one that adds its own gate. That gate then waits for the next call; held itself
        // is not changed.
        const QList<SharedResult<bool>> open = gates;
        gates.clear();
        for (SharedResult<bool> gate : open) {
            gate.setValue(true);
        }
    }

    static RenderedPdfDocument documentFor(const BillDocumentRenderRequest &request, int number) {
        // The bytes depend on the number alone, so two renders of one request differ in content
        // and hash.
        const QByteArray bytes = "%PDF-1.7 render " + QByteArray::number(number);
        const BillDocumentSnapshot &snapshot = request.snapshot();
        const BillDocumentLayout &layout = request.documentTemplate().layout();
        return RenderedPdfDocument(
            {.workspaceId = snapshot.workspaceId(),
             .storeId = snapshot.storeId(),
             .invoiceId = snapshot.invoiceId(),
             .snapshotId = snapshot.snapshotId(),
             .templateId = request.documentTemplate().id(),
             .layout = layout,
             .pageWidthPoints = layout.widthMm() * 72 / 25.4,
             .pageHeightPoints = layout.heightMm().value_or(110) * 72 / 25.4,
             .bytes = bytes,
             .sha256Hex = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
             .pageCount = 1});
    }

    int renders = 0;
    bool held = false;
    bool failNext = false;
    QList<BillDocumentRenderRequest> requests;
    QList<SharedResult<bool>> gates;
};

// Records what is printed and saved; answers a print and a save.
class RecordingOutput final : public BillDocumentPrintPort, public BillDocumentLocalPdfExportPort {
public:
    // The request is recorded before the failure check, so a failed print also appears in the
    // lists. Unlike failNext, printFailure stays set until the test clears it.
    QCoro::Task<BillDocumentPrintResult> printPdf(BillDocumentPrintRequest request) override {
        printed.append(request.document());
        profiles.append(request.profile());
        if (printFailure) {
            std::rethrow_exception(printFailure);
        }
        co_return BillDocumentPrintResult(QStringLiteral("print_0123456789abcdef"));
    }
    // Fails and records as printPdf does; exported and names share their indexes.
    QCoro::Task<LocalPdfExportResult> exportLocalPdf(PdfExportRequest request) override {
        exported.append(request.document());
        names.append(request.fileName().value());
        if (exportFailure) {
            std::rethrow_exception(exportFailure);
        }
        co_return LocalPdfExportResult(request.document().workspaceId(), request.fileName(), disposition,
                                       request.document().bytes().size(), Instant::fromSecondsSinceEpoch(1),
                                       request.document().sha256Hex());
    }

    QList<RenderedPdfDocument> printed;
    QList<BillDocumentPrintProfile> profiles;
    QList<RenderedPdfDocument> exported;
    QStringList names;
    std::exception_ptr printFailure;
    std::exception_ptr exportFailure;
    // Reported as it stands in the result, so a test sets it to play another ending of the save.
    PdfExportDisposition disposition = PdfExportDisposition::saved;
};

} // namespace ledgra::invoice_testing

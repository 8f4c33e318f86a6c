#pragma once

#include "core/json/canonical_json.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/domain/bill_document_template.h"
#include "features/invoices/domain/invoice_draft_format.h"
#include "features/invoices/domain/issued_invoice_document.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ledgra {

// Reads the stored PDF of an issued invoice back from its archive record.
// The record's digest comes with its bytes, so it tells a damaged archive, not
// a forged one: the backend is trusted with both.
class IssuedInvoiceArchiveDecoder {
public:
    IssuedInvoiceArchiveDecoder() = delete;

    // Longest pdf_base64 text read, counted before anything is decoded.
    static constexpr qsizetype kMaxBase64Length = 8'388'608;
    // The archived A4 page, whatever the record says.
    static constexpr double kA4WidthPoints = 595.2755905511812;
    static constexpr double kA4HeightPoints = 841.8897637795276;

    // "ledgra-brand-v1" for a template with a brand presentation, else "ledgra-a4-v1".
    static QString rendererVersion(const BillDocumentTemplate &documentTemplate);

    // The A4 archive of the document: "Objet documentaire invalide" for no
    // record, "Archive documentaire incompatible" for another workspace,
    // invoice, snapshot or renderer, "Archive trop volumineuse", "Empreinte du
    // PDF invalide" for bytes that do not decode or do not hash to `sha256`.
    // Whitespace in the text is dropped before decoding.
    static RenderedPdfDocument a4(const Json &record, const IssuedInvoiceDocument &document);

    // The roll archive, rendered with `rollTemplate`: "Archive POS hors
    // périmètre", "Archive trop longue", "Archive POS altérée", "Dimensions PDF
    // invalides" for a page size that is not a number. The text is decoded as
    // received.
    static RenderedPdfDocument pos(const Json &record, const IssuedInvoiceDocument &document,
                                   const BillDocumentTemplate &rollTemplate, InvoiceDocumentFormat format);

    // Standard Base64 with its padding, refusing any other character: none
    // when the text does not decode.
    static std::optional<QByteArray> strictBase64(const QString &text);
    static QString sha256Hex(const QByteArray &bytes);
};

} // namespace ledgra

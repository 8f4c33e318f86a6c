// The stored PDF record of an issued invoice, read as the A4 archive and as
// the 80 mm roll archive of one fixed invoice, and its text alone through the
// strict Base64 reader. The fuzzer cannot compute a SHA-256, so a record whose
// "sha256" is "fix" gets the digest of what its text decodes to, which lets
// it reach the checks behind the digest. An accepted record hands out a PDF
// whose digest is the one it carries, at the size its format promises.
#include "features/invoices/application/issued_invoice_pos_actions.h"
#include "features/invoices/data/issued_invoice_archive_decoder.h"
#include "features/invoices/data/issued_invoice_document_decoder.h"

#include "fuzz_support.h"

#include <cmath>

using namespace ledgra;

namespace {

const char *const kSnapshot = R"({"schema_version":1,"workspace_id":"10000000-0000-4000-8000-000000000001",
"invoice_id":"60000000-0000-4000-8000-000000000001","document_type":"invoice",
"seller":{"business_profile_id":"20000000-0000-4000-8000-000000000001","legal_name":"Kora SARL"},
"store":{"store_id":"30000000-0000-4000-8000-000000000001","name":"Kora Akwa"},
"customer":{"display_name":"Awa Mballa"},
"totals":{"subtotal_minor":5000,"discount_minor":0,"tax_minor":0,"shipping_minor":0,"adjustment_minor":0,
"total_minor":5000},"payment_at_issue":null,"currency_code":"XAF","source_reference":null,
"lines":[{"id":"l1","description":"Formation","quantity_milliunits":1000,"sku_snapshot":"FOR-1",
"unit_price_minor":5000,"gross_minor":5000}],"number":"FAC-1","issued_at":"2026-03-02T08:00:00Z","revision":1})";

const IssuedInvoiceDocument &document() {
    static const IssuedInvoiceDocument issued = [] {
        const Json reply{{"schema_version", 1},
                         {"snapshot", parseJson(QByteArray(kSnapshot), QStringLiteral("fixture"))},
                         {"snapshot_sha256", std::string(64, 'c')},
                         {"snapshot_provenance", "issued_snapshot_v1"},
                         {"get_infos_context_v1", nullptr}};
        return IssuedInvoiceDocumentDecoder::decode(reply, WorkspaceId(QStringLiteral("10000000-0000-4000-8000-000000000001")),
                                                    InvoiceId(QStringLiteral("60000000-0000-4000-8000-000000000001")),
                                                    nullptr, nullptr, nullptr);
    }();
    return issued;
}

// The record with "fix" replaced by the digest of its bytes, as each reader sees them.
Json fixed(Json record, bool dropWhitespace) {
    if (!record.is_object() || record.value("sha256", Json()) != Json("fix") ||
        !record.value("pdf_base64", Json()).is_string()) {
        return record;
    }
    QString text = jsonToQString(record.at("pdf_base64"));
    if (dropWhitespace) {
        text.removeIf([](QChar c) { return c.isSpace(); });
    }
    if (const std::optional<QByteArray> bytes = IssuedInvoiceArchiveDecoder::strictBase64(text)) {
        record["sha256"] = IssuedInvoiceArchiveDecoder::sha256Hex(*bytes).toStdString();
    }
    return record;
}

void checkAccepted(const RenderedPdfDocument &pdf, const Json &record) {
    fuzz::require(pdf.bytes().startsWith("%PDF-"), "the PDF starts with its signature");
    fuzz::require(pdf.sha256Hex() == IssuedInvoiceArchiveDecoder::sha256Hex(pdf.bytes()), "the digest is the bytes'");
    fuzz::require(Json(pdf.sha256Hex().toStdString()) == record.at("sha256"), "the digest is the record's");
    fuzz::require(pdf.pageCount() >= 1 && pdf.pageCount() <= RenderedPdfDocument::kMaxPageCount,
                  "the page count is within the limit");
    fuzz::require(jsonToQString(record.at("pdf_base64")).size() <= IssuedInvoiceArchiveDecoder::kMaxBase64Length,
                  "no text beyond the limit is read");
    fuzz::require(pdf.invoiceId() == document().snapshot().invoiceId(), "the PDF is the invoice's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = fuzz::bytesOf(data, size);

    // The text alone: what decodes strictly re-encodes to a text that decodes the same.
    if (const std::optional<QByteArray> bytes = IssuedInvoiceArchiveDecoder::strictBase64(QString::fromLatin1(input))) {
        fuzz::require(IssuedInvoiceArchiveDecoder::strictBase64(QString::fromLatin1(bytes->toBase64())) == *bytes,
                      "a decoded text round-trips");
        fuzz::require(input.size() % 4 == 0, "only padded texts decode");
    }

    const std::optional<Json> record = tryParseJson(input);
    if (!record) {
        return 0;
    }
    const Json a4 = fixed(*record, true);
    fuzz::refusing([&] {
        const RenderedPdfDocument pdf = IssuedInvoiceArchiveDecoder::a4(a4, document());
        checkAccepted(pdf, a4);
        fuzz::require(pdf.pageWidthPoints() == IssuedInvoiceArchiveDecoder::kA4WidthPoints &&
                          pdf.pageHeightPoints() == IssuedInvoiceArchiveDecoder::kA4HeightPoints,
                      "an A4 archive is handed out at the A4 size");
        fuzz::require(pdf.templateId() == QStringLiteral("issued-a4-v1"), "on the issued template");
    });
    const Json roll = fixed(*record, false);
    fuzz::refusing([&] {
        const BillDocumentTemplate template80 =
            IssuedInvoicePosActions::rollTemplate(document(), InvoiceDocumentFormat::pos80);
        const RenderedPdfDocument pdf =
            IssuedInvoiceArchiveDecoder::pos(roll, document(), template80, InvoiceDocumentFormat::pos80);
        checkAccepted(pdf, roll);
        fuzz::require(std::isfinite(pdf.pageWidthPoints()) && pdf.pageWidthPoints() > 0 &&
                          std::isfinite(pdf.pageHeightPoints()) && pdf.pageHeightPoints() > 0,
                      "a roll has a real page size");
        fuzz::require(roll.at("format") == Json("pos80"), "the roll is the width asked for");
        fuzz::require(pdf.layout() == template80.layout(), "on the roll template");
    });
    return 0;
}

// An issued invoice read back from its four replies, given as one JSON list
// [document, author, presentation, shop identity] read as the client reads
// them (the document and the shop identity refuse repeated keys). An accepted
// document belongs to the invoice asked for and its amounts hold together.
#include "features/invoices/data/issued_document_mapping_decoder.h"
#include "features/invoices/data/issued_invoice_document_decoder.h"

#include "fuzz_support.h"

#include <QRegularExpression>

using namespace ledgra;

namespace {

// Parses the input once, runs the two mapping readers on parts of the document, then hands all
// four replies to the full decoder. The readers have calls of their own, so a refusal there does
// not keep the full decode from running. Property checks start only when a decoded document
// exists; a refusal leaves the optional empty and ends the run.
const WorkspaceId kWorkspace(QStringLiteral("10000000-0000-4000-8000-000000000001"));
const InvoiceId kInvoice(QStringLiteral("60000000-0000-4000-8000-000000000001"));

// A position past the end, or a value that is no list, gives a null Json, so a one-element list
// still reaches the decoder with three null replies.
Json at(const Json &list, std::size_t index) { return list.is_array() && list.size() > index ? list[index] : Json(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> replies = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::refuse);
    if (!replies) {
        return 0;
    }
    // An input that is not a list stands for the document itself; at() then yields null for the
    // other three replies.
    const Json document = replies->is_array() ? at(*replies, 0) : *replies;
    if (document.is_object()) {
        fuzz::refusing([&] {
            IssuedDocumentMappingDecoder::context(document.value("get_infos_context_v1", Json()), kWorkspace.value());
        });
    }
    // The object test comes first because value() needs an object and this condition is evaluated
    // outside fuzz::refusing.
    if (document.is_object() && document.value("snapshot", Json()).is_object()) {
        fuzz::refusing([&] {
            IssuedDocumentMappingDecoder::source(document.at("snapshot").value("source_capture_v1", Json()));
        });
    }
    std::optional<IssuedInvoiceDocument> decoded;
    fuzz::refusing([&] {
        decoded = IssuedInvoiceDocumentDecoder::decode(document, kWorkspace, kInvoice, at(*replies, 1),
                                                       at(*replies, 2), at(*replies, 3));
    });
    if (!decoded) {
        return 0;
    }
    const BillDocumentSnapshot &snapshot = decoded->snapshot();
    fuzz::require(snapshot.workspaceId() == kWorkspace && snapshot.invoiceId() == kInvoice,
                  "the document is the one asked for");
    fuzz::require(decoded->documentTemplate().supports(snapshot), "its template renders it");
    static const QRegularExpression digest(QStringLiteral("^[a-f0-9]{64}$"));
    fuzz::require(digest.match(decoded->snapshotSha256()).hasMatch(), "the digest is lower-case hexadecimal");
    const BillDocumentAmounts &amounts = snapshot.amounts();
    fuzz::require(amounts.paid().minorUnits() >= 0 && amounts.paid().minorUnits() <= amounts.total().minorUnits(),
                  "the paid amount lies within the total");
    fuzz::require(snapshot.kind() != BillDocumentKind::creditNote || !snapshot.payment(),
                  "a credit note prints no payment");
    for (const BillDocumentLineSnapshot &line : snapshot.lines()) {
        // mid(1) drops the first character: "-2" leaves "2" and passes, while "--2" and "1-2"
        // still hold a minus and fail.
        fuzz::require(!line.quantityLabel().mid(1).contains(u'-'), "a quantity writes its sign once");
    }
    return 0;
}

// The stored PDFs of issued invoices: one A4 archive and one per roll width,
// each written once by the first output and read back by every later one.
// Rows are found by workspace, invoice and format only, so the store of the
// issued invoices themselves stays the invoice history area's business.
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_state.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cmath>

namespace ledgra::sample {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kArchives = u"ledgra.invoice_document_archives"_s;
// Counts characters of base64 text, not bytes of PDF: four characters carry three bytes, so the
// largest file is about 6 MiB.
constexpr qsizetype kMaxBase64Length = 8'388'608;

Json text(const QString &value) { return Json(value.toStdString()); }

// Accepts the roll formats only. "a4" is refused here because the A4 functions pass that format
// themselves.
QString formatArgument(const Json &arguments) {
    const QString format = textArgument(arguments, "p_format");
    if (format != u"pos80" && format != u"pos58") {
        throw SampleError::invalidParameter(u"invalid p_format"_s);
    }
    return format;
}

// The pointer leads into the state's own list, so use it before anything is appended there. Null
// means that nothing is stored for this format.
Json *archiveOf(SampleCall &call, const QString &workspaceId, const QString &invoiceId, const QString &format) {
    for (Json &row : call.state.rows(kArchives)) {
        if (valueText(row.value("workspace_id", Json())) == workspaceId &&
            valueText(row.value("invoice_id", Json())) == invoiceId &&
            valueText(row.value("format", Json())) == format) {
            return &row;
        }
    }
    return nullptr;
}

Json readArchive(SampleCall &call, const Json &arguments, const QString &format) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    call.membership(workspaceId);
    const Json *row = archiveOf(call, workspaceId, invoiceId, format);
    if (!row) {
        // Becomes a JSON null: an invoice not archived yet is a normal answer, not an error.
        return nullptr;
    }
    Json record{{"workspace_id", row->at("workspace_id")},   {"invoice_id", row->at("invoice_id")},
                {"snapshot_sha256", row->at("snapshot_sha256")}, {"pdf_base64", row->at("pdf_base64")},
                {"sha256", row->at("sha256")},               {"page_count", row->at("page_count")}};
    // The two kinds of archive answer with different fields. Those that do not apply are stored as
    // null by storeArchive and left out here.
    if (format == u"a4") {
        record["renderer_version"] = row->at("renderer_version");
    } else {
        record["format"] = text(format);
        record["width_points"] = row->at("width_points");
        record["height_points"] = row->at("height_points");
    }
    return record;
}

double pointsArgument(const Json &arguments, const char *name) {
    const Json value = arguments.value(name, Json());
    // A missing argument reads as null and fails the first test, which also keeps the conversion
    // to double away from text. Zero, negative and infinite sizes are refused too.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0) {
        throw SampleError::invalidParameter(QStringLiteral("invalid %1").arg(QLatin1String(name)));
    }
    return value.get<double>();
}

// The first upload of a format is kept; a later one is refused as the unique
// key refuses it, whoever sends it.
Json storeArchive(SampleCall &call, const Json &arguments, const QString &format) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    call.membership(workspaceId);
    // Lowercase hex only: the same digest in capitals is refused, which keeps stored digests in
    // one spelling.
    static const QRegularExpression digest(u"\\A[0-9a-f]{64}\\z"_s);
    const QString snapshotSha256 = textArgument(arguments, "p_snapshot_sha256");
    if (!digest.match(snapshotSha256).hasMatch()) {
        throw SampleError::invalidParameter(u"invalid p_snapshot_sha256"_s);
    }
    const QString base64 = textArgument(arguments, "p_pdf_base64");
    // With the abort option a character outside the alphabet makes decoding fail; without it Qt
    // would skip the character and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::Base64Encoding |
                                                                                QByteArray::AbortOnBase64DecodingErrors);
    // The length must be a multiple of four, so base64 sent without its padding is refused even
    // where it would decode. The decoded bytes must then open with the PDF signature.
    if (base64.size() > kMaxBase64Length || base64.size() % 4 != 0 || !decoded || !decoded.decoded.startsWith("%PDF-")) {
        throw SampleError::invalidParameter(u"invalid p_pdf_base64"_s);
    }
    const qint64 pageCount = integerArgument(arguments, "p_page_count", 1, 10000);
    // The sha256 is computed here from the decoded PDF bytes, not from the base64 text, while
    // snapshot_sha256 is kept as the caller sent it. The null fields are filled below for the
    // format they belong to.
    Json row{{"id", text(newUuid())},
             {"workspace_id", text(workspaceId)},
             {"invoice_id", text(invoiceId)},
             {"format", text(format)},
             {"snapshot_sha256", text(snapshotSha256)},
             {"renderer_version", nullptr},
             {"pdf_base64", text(base64)},
             {"sha256", QCryptographicHash::hash(decoded.decoded, QCryptographicHash::Sha256).toHex().toStdString()},
             {"page_count", pageCount},
             {"width_points", nullptr},
             {"height_points", nullptr},
             {"created_by", text(call.signedInUser().id)}};
    // An A4 archive must name one of two known renderers; a roll archive must give its page size
    // instead. Nothing has been stored yet, so a refusal here leaves the state unchanged.
    if (format == u"a4") {
        const QString renderer = textArgument(arguments, "p_renderer_version");
        if (renderer != u"ledgra-a4-v1" && renderer != u"ledgra-brand-v1") {
            throw SampleError::invalidParameter(u"invalid p_renderer_version"_s);
        }
        row["renderer_version"] = text(renderer);
    } else {
        row["width_points"] = pointsArgument(arguments, "p_width_points");
        row["height_points"] = pointsArgument(arguments, "p_height_points");
    }
    // Checked after the arguments, so a malformed upload gets its own error even when an archive
    // exists. It must stay before the append, which would otherwise add a second row for the key.
    // 23505 is PostgreSQL's code for a unique violation.
    if (archiveOf(call, workspaceId, invoiceId, format)) {
        throw SampleError::rest(409, u"23505"_s, u"ledgra_invoice_archive_exists"_s,
                                u"Key (workspace_id, invoice_id, format) already exists."_s);
    }
    call.state.rows(kArchives).append(row);
    call.console(u"archive %1 de la facture %2 enregistrée"_s.arg(format, invoiceId));
    // A successful upload answers with a JSON null; the stored record is fetched through
    // readArchive.
    return nullptr;
}

} // namespace

void registerInvoiceArchiveArea(SampleRegistry &registry) {
    // Read and written through the functions only.
    SampleTable archives{u"ledgra"_s,
                         u"invoice_document_archives"_s,
                         {u"id"_s, u"workspace_id"_s, u"invoice_id"_s, u"format"_s, u"snapshot_sha256"_s,
                          u"renderer_version"_s, u"pdf_base64"_s, u"sha256"_s, u"page_count"_s, u"width_points"_s,
                          u"height_points"_s, u"created_by"_s}};
    // The same three fields that archiveOf searches by, so a lookup has one row at most to find.
    archives.uniqueKeys = {{u"workspace_id"_s, u"invoice_id"_s, u"format"_s}};
    registry.addTable(archives);

    const QStringList invoice{u"p_workspace_id"_s, u"p_invoice_id"_s};
    const QStringList upload{u"p_snapshot_sha256"_s, u"p_pdf_base64"_s, u"p_page_count"_s};
    // The A4 pair fixes the format in its lambdas and takes no p_format argument.
    registry.addRpc({u"ledgra"_s, u"read_invoice_document_archive_v1"_s, invoice,
                     [](SampleCall &call, const Json &arguments) { return readArchive(call, arguments, u"a4"_s); },
                     {}});
    registry.addRpc({u"ledgra"_s, u"archive_invoice_document_v1"_s,
                     invoice + upload + QStringList{u"p_renderer_version"_s},
                     [](SampleCall &call, const Json &arguments) { return storeArchive(call, arguments, u"a4"_s); },
                     {}});
    registry.addRpc({u"ledgra"_s, u"read_invoice_pos_archive_v1"_s, invoice + QStringList{u"p_format"_s},
                     [](SampleCall &call, const Json &arguments) {
                         return readArchive(call, arguments, formatArgument(arguments));
                     },
                     {}});
    registry.addRpc({u"ledgra"_s, u"archive_invoice_pos_v1"_s,
                     invoice + QStringList{u"p_format"_s} + upload +
                         QStringList{u"p_width_points"_s, u"p_height_points"_s},
                     [](SampleCall &call, const Json &arguments) {
                         // The format is checked before storeArchive starts, so a wrong one is
                         // reported ahead of any other bad argument.
                         return storeArchive(call, arguments, formatArgument(arguments));
                     },
                     {}});
}

} // namespace ledgra::sample

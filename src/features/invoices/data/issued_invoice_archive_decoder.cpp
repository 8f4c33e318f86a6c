/*
 * Turns a stored archive record back into a RenderedPdfDocument for an issued invoice that has
 * already been decoded. a4 and pos follow the same path: the record must name the same workspace,
 * invoice and snapshot digest as the document, then its Base64 is decoded and hashed against
 * sha256, then the page count is read. They differ in where the page size and template come from,
 * in whitespace handling and in their error texts. Identity is tested before the large text is
 * touched.
 */
#include "features/invoices/data/issued_invoice_archive_decoder.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/data/issued_invoice_document_decoder.h"

#include <QCryptographicHash>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using Decoder = IssuedInvoiceDocumentDecoder;

struct ArchiveTexts {
    QString tooLong;
    QString altered;
};

// Needs an object, as value() throws its own JSON error on anything else; a4 and pos pass the
// record through Decoder::object first.
Json field(const Json &record, const char *key) { return record.value(key, Json()); }

bool echoes(const Json &record, const char *key, const QString &expected) {
    const Json value = field(record, key);
    return value.is_string() && jsonToQString(value) == expected;
}

bool sameDocument(const Json &record, const IssuedInvoiceDocument &document) {
    const BillDocumentSnapshot &snapshot = document.snapshot();
    return echoes(record, "workspace_id", snapshot.workspaceId().value()) &&
           echoes(record, "invoice_id", snapshot.invoiceId().value()) &&
           echoes(record, "snapshot_sha256", document.snapshotSha256());
}

// A text that does not decode is as damaged as one whose bytes hash otherwise.
QByteArray archivedBytes(const Json &record, const ArchiveTexts &texts, bool dropWhitespace) {
    QString text = Decoder::text(field(record, "pdf_base64"));
    // Counted with any whitespace still in the text. At the limit of 8,388,608 characters the
    // decoded PDF is at most 6,291,456 bytes, three for each four characters.
    if (text.size() > IssuedInvoiceArchiveDecoder::kMaxBase64Length) {
        throw FormatException(texts.tooLong);
    }
    if (dropWhitespace) {
        text.removeIf([](QChar c) { return c.isSpace(); });
    }
    const std::optional<QByteArray> bytes = IssuedInvoiceArchiveDecoder::strictBase64(text);
    // The comparison is exact and sha256Hex writes lowercase, so a digest in capitals counts as
    // altered.
    const Json digest = field(record, "sha256");
    if (!bytes || !digest.is_string() || jsonToQString(digest) != IssuedInvoiceArchiveDecoder::sha256Hex(*bytes)) {
        throw FormatException(texts.altered);
    }
    return *bytes;
}

// A count beyond int stays beyond the document's limit, which refuses it.
int pageCountOf(const Json &record) {
    // A negative count becomes 0. A plain cast could turn 5,000,000,000 into 705,032,704; clamped,
    // it becomes one more than the page limit.
    const qint64 count = Decoder::integer(field(record, "page_count"));
    return int(std::clamp<qint64>(count, 0, RenderedPdfDocument::kMaxPageCount + 1));
}

double pointsOf(const Json &record, const char *key) {
    const Json value = field(record, key);
    // Whole and fractional JSON numbers both pass; a size written as a string does not.
    if (!value.is_number()) {
        throw FormatException(u"Dimensions PDF invalides"_s);
    }
    return value.get<double>();
}

RenderedPdfDocument archived(const IssuedInvoiceDocument &document, const BillDocumentTemplate &documentTemplate,
                             double width, double height, QByteArray bytes, int pageCount) {
    const BillDocumentSnapshot &snapshot = document.snapshot();
    // Hashed before the initializer below moves the bytes away.
    QString digest = IssuedInvoiceArchiveDecoder::sha256Hex(bytes);
    return RenderedPdfDocument({.workspaceId = snapshot.workspaceId(),
                                .storeId = snapshot.storeId(),
                                .invoiceId = snapshot.invoiceId(),
                                .snapshotId = snapshot.snapshotId(),
                                .templateId = documentTemplate.id(),
                                .layout = documentTemplate.layout(),
                                .pageWidthPoints = width,
                                .pageHeightPoints = height,
                                .bytes = std::move(bytes),
                                .sha256Hex = std::move(digest),
                                .pageCount = pageCount});
}

} // namespace

QString IssuedInvoiceArchiveDecoder::rendererVersion(const BillDocumentTemplate &documentTemplate) {
    return documentTemplate.presentation() ? u"ledgra-brand-v1"_s : u"ledgra-a4-v1"_s;
}

RenderedPdfDocument IssuedInvoiceArchiveDecoder::a4(const Json &given, const IssuedInvoiceDocument &document) {
    const Json record = Decoder::object(given);
    const Json renderer = field(record, "renderer_version");
    // Either renderer is accepted whatever the template's presentation; the version is not
    // compared with rendererVersion.
    if (!sameDocument(record, document) || (renderer != Json("ledgra-a4-v1") && renderer != Json("ledgra-brand-v1"))) {
        throw FormatException(u"Archive documentaire incompatible"_s);
    }
    QByteArray bytes = archivedBytes(
        record, {u"Archive trop volumineuse"_s, u"Empreinte du PDF invalide"_s},
        true);
    const int pageCount = pageCountOf(record);
    return archived(document, document.documentTemplate(), kA4WidthPoints, kA4HeightPoints, std::move(bytes),
                    pageCount);
}

RenderedPdfDocument IssuedInvoiceArchiveDecoder::pos(const Json &given, const IssuedInvoiceDocument &document,
                                                     const BillDocumentTemplate &rollTemplate,
                                                     InvoiceDocumentFormat format) {
    const Json record = Decoder::object(given);
    if (!sameDocument(record, document) || !echoes(record, "format", invoiceDocumentFormatName(format))) {
        throw FormatException(u"Archive POS hors périmètre"_s);
    }
    // No whitespace is dropped: a line break inside the text fails strictBase64 and is reported as
    // altered, where a4 would read the same text.
    QByteArray bytes = archivedBytes(
        record, {u"Archive trop longue"_s, u"Archive POS altérée"_s}, false);
    const double width = pointsOf(record, "width_points");
    const double height = pointsOf(record, "height_points");
    const int pageCount = pageCountOf(record);
    return archived(document, rollTemplate, width, height, std::move(bytes), pageCount);
}

std::optional<QByteArray> IssuedInvoiceArchiveDecoder::strictBase64(const QString &text) {
    // Qt reads a text without its padding too; the standard form has it.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // toLatin1 has no defined result for characters outside Latin-1, so text that is not ASCII
    // stops here.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f) {
            return std::nullopt;
        }
    }
    // Without the abort flag Qt skips invalid characters and decodes the rest, so a damaged text
    // could yield shorter bytes with no error.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        return std::nullopt;
    }
    return decoded.decoded;
}

QString IssuedInvoiceArchiveDecoder::sha256Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace ledgra

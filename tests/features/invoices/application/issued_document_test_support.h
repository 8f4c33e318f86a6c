/*
 * Builds the fixtures for tests of issued invoices: canned backend replies, a renderer that writes
 * real one-page PDFs, and an in-memory archive behind the fake transport. IssuedReplies holds the
 * JSON of one invoice, which can be decoded directly or queued on a transport. PdfStubRenderer
 * turns a render request into PDF bytes and keeps the requests and outputs for later checks.
 * FakeArchiveStore takes the uploads, builds the record a backend would keep and gives it back on
 * the next read. The fixed ids and the shared digest tie these parts together, so a decoded
 * invoice, an upload and an archive record refer to the same document.
 */
#pragma once

#include "fake_ledgra_transport.h"

#include "core/json/canonical_json.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/domain/document_presentation.h"
#include "features/invoices/data/issued_invoice_archive_decoder.h"
#include "features/invoices/data/issued_invoice_document_decoder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <exception>
#include <map>
#include <optional>

namespace ledgra::invoice_testing {

inline const QString kIssuedWorkspace = QStringLiteral("10000000-0000-4000-8000-000000000001");
inline const QString kIssuedBrand = QStringLiteral("20000000-0000-4000-8000-000000000001");
inline const QString kIssuedStore = QStringLiteral("30000000-0000-4000-8000-000000000001");
inline const QString kIssuedInvoice = QStringLiteral("60000000-0000-4000-8000-000000000001");
// Sixty-four repeated letters have the length of a SHA-256 in hex but are not computed from the
// snapshot. Editing the snapshot below therefore leaves the digest as it is, and tests compare it
// as a plain label.
inline const std::string kIssuedSnapshotSha = std::string(64, 'c');

// The four replies of one issued invoice of two lines, optionally with a brand presentation.
struct IssuedReplies {
    // decode() and answerOn() read these members when they are called, so a test can change a
    // reply between construction and use. A null presentation or shop is sent as the JSON text
    // "null", not left out.
    Json document;
    Json author = Json{{"display_name", "Jean Etoga"}, {"author_code", "JE-1"}};
    Json presentation = nullptr;
    Json shop = nullptr;

    // The amounts must stay consistent when a line is edited: 1500 milliunits at 5000 give 7500,
    // 2000 milliunits at 2500 give 5000, and the two add up to the subtotal and total of 12500,
    // with every other total at zero.
    explicit IssuedReplies(bool branded = false) {
        const Json snapshot{
            {"schema_version", 1},
            {"workspace_id", kIssuedWorkspace.toStdString()},
            {"invoice_id", kIssuedInvoice.toStdString()},
            {"document_type", "invoice"},
            {"seller", {{"business_profile_id", kIssuedBrand.toStdString()}, {"legal_name", "Kora SARL"}}},
            {"store", {{"store_id", kIssuedStore.toStdString()}, {"name", "Kora Akwa"}}},
            {"customer", {{"display_name", "Awa Mballa"}}},
            {"totals",
             {{"subtotal_minor", 12500},
              {"discount_minor", 0},
              {"tax_minor", 0},
              {"shipping_minor", 0},
              {"adjustment_minor", 0},
              {"total_minor", 12500}}},
            {"payment_at_issue", nullptr},
            {"currency_code", "XAF"},
            {"source_reference", nullptr},
            {"lines", Json::array({Json{{"id", "l1"},
                                        {"description", "Formation"},
                                        {"quantity_milliunits", 1500},
                                        {"sku_snapshot", "FOR-1"},
                                        {"unit_price_minor", 5000},
                                        {"gross_minor", 7500}},
                                   Json{{"id", "l2"},
                                        {"description", "Support"},
                                        {"quantity_milliunits", 2000},
                                        {"sku_snapshot", nullptr},
                                        {"unit_price_minor", 2500},
                                        {"gross_minor", 5000}}})},
            {"number", "FAC-2026/0042"},
            {"issued_at", "2026-03-02T08:00:00Z"},
            {"revision", 1}};
        document = Json{{"schema_version", 1},
                        {"snapshot", snapshot},
                        {"snapshot_sha256", kIssuedSnapshotSha},
                        {"snapshot_provenance", "issued_snapshot_v1"},
                        {"get_infos_context_v1", nullptr}};
        // Branding changes the presentation reply alone; the snapshot and its digest are the same
        // for both variants.
        if (branded) {
            presentation = DocumentPresentation::defaults().withModel(QStringLiteral("retail")).toJson();
        }
    }

    // The expected workspace and invoice ids are passed beside the JSON that carries them, so
    // changing an id in the document makes the two disagree.
    IssuedInvoiceDocument decode() const {
        return IssuedInvoiceDocumentDecoder::decode(document, WorkspaceId(kIssuedWorkspace), InvoiceId(kIssuedInvoice),
                                                    author, presentation, shop);
    }

    // The four reads answered on the fake transport.
    void answerOn(test::FakeLedgraTransport &transport) const {
        // The replies are serialized here, so a member changed after this call no longer reaches
        // the transport.
        transport.answer(QStringLiteral("ledgra.read_invoice_document_v1"), QByteArray::fromStdString(document.dump()));
        transport.answer(QStringLiteral("ledgra.read_invoice_author_v1"), QByteArray::fromStdString(author.dump()));
        transport.answer(QStringLiteral("ledgra.read_invoice_presentation_v1"),
                         QByteArray::fromStdString(presentation.dump()));
        transport.answer(QStringLiteral("ledgra.read_invoice_shop_identity_v1"), QByteArray::fromStdString(shop.dump()));
    }
};

inline IssuedInvoiceDocument issuedDocument(bool branded = false) {
    return IssuedReplies(branded).decode();
}

// toHex() gives 64 lower-case characters; the archive readers are tested to refuse the same digest
// in upper case.
inline QString sha256Of(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A one-page PDF written by Qt at the size of the request's surface (a roll
// 400 points long), naming the render; counts its calls.
class PdfStubRenderer final : public BillDocumentRenderer {
public:
    static constexpr double kRollHeightPoints = 400;

    // The counter and the request are recorded before the failure check. A failing render is thus
    // counted and listed but adds nothing to outputs, and an index into requests matches the same
    // index in outputs only as long as no call has failed.
    QCoro::Task<RenderedPdfDocument> renderPdf(BillDocumentRenderRequest request) override {
        ++renders;
        requests.append(request);
        // The failure stays set, so each later call throws it again until a test clears the
        // member. Being raised inside the coroutine, it reaches whoever awaits the task.
        if (failure) {
            std::rethrow_exception(failure);
        }
        RenderedPdfDocument document = documentFor(request, renders, paddedTo);
        outputs.append(document.bytes());
        co_return document;
    }

    // Static, so a test can make a PDF without touching the counters. The number goes into the
    // drawn text and tells apart two renders of the same request.
    static RenderedPdfDocument documentFor(const BillDocumentRenderRequest &request, int number,
                                           qsizetype paddedTo = 0) {
        const BillDocumentLayout &layout = request.documentTemplate().layout();
        // A point is 1/72 inch and an inch is 25.4 mm, so 80 mm becomes about 226.77 points and
        // 210 mm about 595.28. A layout without a height is a roll and gets the fixed length.
        const double width = layout.widthMm() * 72 / 25.4;
        const double height = layout.heightMm() ? *layout.heightMm() * 72 / 25.4 : kRollHeightPoints;
        QByteArray bytes;
        {
            // The inner block ends the painter first, then the writer, then the buffer. Qt
            // finishes the PDF when painting ends, so the bytes are complete only after the block.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            // Size and margins come before the painter, because Qt applies a change made during
            // painting from the next page on.
            writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 300), request.snapshot().documentNumber() + QStringLiteral(" rendu ") +
                                                    QString::number(number));
        }
        // Padding is added before the digest is computed, so sha256Hex covers it. With paddedTo at
        // 0, or a PDF already long enough, the bytes stay untouched; the test also keeps the
        // appended length positive.
        if (bytes.size() < paddedTo) {
            bytes.append(QByteArray(paddedTo - bytes.size(), '\n'));
        }
        const BillDocumentSnapshot &snapshot = request.snapshot();
        return RenderedPdfDocument({.workspaceId = snapshot.workspaceId(),
                                    .storeId = snapshot.storeId(),
                                    .invoiceId = snapshot.invoiceId(),
                                    .snapshotId = snapshot.snapshotId(),
                                    .templateId = request.documentTemplate().id(),
                                    .layout = layout,
                                    .pageWidthPoints = width,
                                    .pageHeightPoints = height,
                                    .bytes = bytes,
                                    .sha256Hex = sha256Of(bytes),
                                    .pageCount = 1});
    }

    int renders = 0;
    QList<BillDocumentRenderRequest> requests;
    QList<QByteArray> outputs; // Qt dates each file, so a second render of one request differs
    std::exception_ptr failure;
    qsizetype paddedTo = 0; // a PDF padded with line ends to this many bytes
};

// The stored record of a PDF as the backend answers it: A4 without a format,
// a roll with one and its page size.
inline Json archiveRecord(const IssuedInvoiceDocument &document, const QByteArray &bytes,
                          std::optional<QString> format = std::nullopt, double width = 226.77, double height = 400) {
    // The digest is computed from the given bytes, so a fresh record is consistent and a test has
    // to damage it on purpose. The default width is that of the 80 mm roll, rounded to two
    // decimals.
    const BillDocumentSnapshot &snapshot = document.snapshot();
    Json record{{"workspace_id", snapshot.workspaceId().value().toStdString()},
                {"invoice_id", snapshot.invoiceId().value().toStdString()},
                {"snapshot_sha256", document.snapshotSha256().toStdString()},
                {"pdf_base64", bytes.toBase64().toStdString()},
                {"sha256", sha256Of(bytes).toStdString()},
                {"page_count", 1}};
    // The two shapes exclude each other: a roll carries its format and page size but no renderer
    // version, an A4 record the reverse. Width and height are ignored without a format.
    if (format) {
        record["format"] = format->toStdString();
        record["width_points"] = width;
        record["height_points"] = height;
    } else {
        record["renderer_version"] = "ledgra-a4-v1";
    }
    return record;
}

// The backend's archives of one invoice behind the fake transport, one per
// format: a read answers what is stored (null when nothing is); an upload
// stores what it was sent, or is refused, someone else's record appearing
// meanwhile.
class FakeArchiveStore {
public:
    // `pos` serves the roll functions, else the A4 ones.
    FakeArchiveStore(test::FakeLedgraTransport &transport, bool pos) : m_pos(pos) {
        const QString read = pos ? QStringLiteral("ledgra.read_invoice_pos_archive_v1")
                                 : QStringLiteral("ledgra.read_invoice_document_archive_v1");
        const QString upload =
            pos ? QStringLiteral("ledgra.archive_invoice_pos_v1") : QStringLiteral("ledgra.archive_invoice_document_v1");
        // Both handlers capture this, so the store must stay at its address and outlive every call
        // made on the transport. Tests may still change the public members afterwards, since the
        // handlers read them at call time.
        transport.answerWith(read, [this](const test::FakeLedgraTransport::Call &call) {
            const auto found = records.find(keyOf(call.parameters));
            return test::FakeLedgraTransport::Reply::text(
                found == records.end() ? QByteArray("null") : QByteArray::fromStdString(found->second.dump()));
        });
        transport.answerWith(upload, [this](const test::FakeLedgraTransport::Call &call) {
            // The other record is stored before the error goes out, so the read that follows the
            // refused upload finds it. Without storedMeanwhile that read finds whatever was there
            // before.
            if (refusal) {
                if (storedMeanwhile) {
                    records[keyOf(call.parameters)] = *storedMeanwhile;
                }
                return test::FakeLedgraTransport::Reply::error(refusal);
            }
            // A rounded width alters the stored record, not the upload, which lets a test see
            // which of the two a result was built from.
            Json record = recordOf(call.parameters);
            if (answerWidth) {
                record["width_points"] = *answerWidth;
            }
            // An upload replaces an earlier record under the same key, and its reply is a bare
            // null. The caller has to read again to get the record.
            records[keyOf(call.parameters)] = record;
            return test::FakeLedgraTransport::Reply::text("null");
        });
    }

    // The A4 archive, or the roll archive of that format.
    static std::string keyOf(const Json &parameters) { return parameters.value("p_format", std::string()); }

    // The digest is computed here from the decoded bytes, as the upload carries none. A missing
    // parameter makes at() throw, and text that is not strict Base64 has no value to take, so a
    // malformed upload does not end up as a record.
    Json recordOf(const Json &upload) const {
        const QByteArray bytes =
            IssuedInvoiceArchiveDecoder::strictBase64(jsonToQString(upload.at("p_pdf_base64"))).value();
        Json record{{"workspace_id", upload.at("p_workspace_id")},
                    {"invoice_id", upload.at("p_invoice_id")},
                    {"snapshot_sha256", upload.at("p_snapshot_sha256")},
                    {"pdf_base64", upload.at("p_pdf_base64")},
                    {"sha256", sha256Of(bytes).toStdString()},
                    {"page_count", upload.at("p_page_count")}};
        if (m_pos) {
            record["format"] = upload.at("p_format");
            record["width_points"] = upload.at("p_width_points");
            record["height_points"] = upload.at("p_height_points");
        } else {
            record["renderer_version"] = upload.at("p_renderer_version");
        }
        return record;
    }

    // Keyed by the upload's p_format, such as "pos80"; A4 calls send no format and share the empty
    // key.
    std::map<std::string, Json> records;
    // Null lets uploads through; once set, it refuses every upload until cleared.
    std::exception_ptr refusal;
    std::optional<Json> storedMeanwhile;
    std::optional<Json> answerWidth; // the width the backend writes back, when it rounds

private:
    bool m_pos;
};

} // namespace ledgra::invoice_testing

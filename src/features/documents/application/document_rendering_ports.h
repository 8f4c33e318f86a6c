#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/ledgra_errors.h"
#include "features/documents/domain/bill_document_snapshot.h"
#include "features/documents/domain/bill_document_template.h"
#include "features/documents/domain/document_layout.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

namespace ledgra {

// What to render: a snapshot with a template that supports it, always in fr_CM.
class BillDocumentRenderRequest {
public:
    // ArgumentException "Le template ne peut pas rendre ce snapshot", or
    // "Une situation de règlement exige une facture émise" when a settlement
    // statement is asked for anything but an issued receipt.
    BillDocumentRenderRequest(BillDocumentSnapshot snapshot, BillDocumentTemplate documentTemplate,
                              bool isSettlementStatement = false);

    const BillDocumentSnapshot &snapshot() const noexcept { return m_snapshot; }
    const BillDocumentTemplate &documentTemplate() const noexcept { return m_template; }
    const QString &locale() const noexcept { return m_locale; }
    // A receipt titled "Situation de règlement" by the renderer.
    bool isSettlementStatement() const noexcept { return m_isSettlementStatement; }

    friend bool operator==(const BillDocumentRenderRequest &, const BillDocumentRenderRequest &) = default;

private:
    BillDocumentSnapshot m_snapshot;
    BillDocumentTemplate m_template;
    QString m_locale;
    bool m_isSettlementStatement;
};

// PDF bytes with their provenance, first-page size, SHA-256 and page count.
// The renderer supplies every value; the constructor only checks them.
class RenderedPdfDocument {
public:
    struct Fields {
        WorkspaceId workspaceId;
        StoreId storeId;
        InvoiceId invoiceId;
        QString snapshotId{};
        QString templateId{};
        BillDocumentLayout layout;
        double pageWidthPoints = 0;
        double pageHeightPoints = 0;
        QByteArray bytes{};
        QString sha256Hex{};
        int pageCount = 0;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    static constexpr int kMaxPageCount = 10000;

    explicit RenderedPdfDocument(Fields fields);

    const WorkspaceId &workspaceId() const noexcept { return m_fields.workspaceId; }
    const StoreId &storeId() const noexcept { return m_fields.storeId; }
    const InvoiceId &invoiceId() const noexcept { return m_fields.invoiceId; }
    const QString &snapshotId() const noexcept { return m_fields.snapshotId; }
    const QString &templateId() const noexcept { return m_fields.templateId; }
    const BillDocumentLayout &layout() const noexcept { return m_fields.layout; }
    double pageWidthPoints() const noexcept { return m_fields.pageWidthPoints; }
    double pageHeightPoints() const noexcept { return m_fields.pageHeightPoints; }
    const QByteArray &bytes() const noexcept { return m_fields.bytes; }
    // 64 lower-case hexadecimal digits.
    const QString &sha256Hex() const noexcept { return m_fields.sha256Hex; }
    int pageCount() const noexcept { return m_fields.pageCount; }

    friend bool operator==(const RenderedPdfDocument &, const RenderedPdfDocument &) = default;

private:
    Fields m_fields;
};

enum class BillDocumentRenderFailureKind { pdfGenerationFailed, fontUnavailable, assetLoaderMissing };

// A rendering failure whose message never repeats document data, so it is
// safe to show and to log.
class BillDocumentRenderFailure : public LedgraException {
public:
    explicit BillDocumentRenderFailure(BillDocumentRenderFailureKind kind);

    static BillDocumentRenderFailure pdfGenerationFailed() {
        return BillDocumentRenderFailure(BillDocumentRenderFailureKind::pdfGenerationFailed);
    }
    static BillDocumentRenderFailure fontUnavailable() {
        return BillDocumentRenderFailure(BillDocumentRenderFailureKind::fontUnavailable);
    }
    static BillDocumentRenderFailure assetLoaderMissing() {
        return BillDocumentRenderFailure(BillDocumentRenderFailureKind::assetLoaderMissing);
    }

    BillDocumentRenderFailureKind kind() const noexcept { return m_kind; }
    // "BillDocumentRenderFailure(BillDocumentRenderFailureKind.<kind>, <message>)".
    QString toString() const;

    friend bool operator==(const BillDocumentRenderFailure &a, const BillDocumentRenderFailure &b) {
        return a.m_kind == b.m_kind;
    }

private:
    BillDocumentRenderFailureKind m_kind;
};

// The one door to the PDF machinery. The display currency is applied first;
// its errors and those of the rebuilt request reach the caller as raised.
// Font problems are fontUnavailable, a missing asset loader
// assetLoaderMissing, and any other failure while rendering is
// pdfGenerationFailed.
class BillDocumentRenderer {
public:
    virtual ~BillDocumentRenderer() = default;
    virtual QCoro::Task<RenderedPdfDocument> renderPdf(BillDocumentRenderRequest request) = 0;
};

} // namespace ledgra

#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/domain/ledgra_errors.h"
#include "features/documents/domain/bill_document_snapshot.h"
#include "features/documents/domain/bill_document_template.h"

#include <QString>

namespace ledgra {

// The invented identity of an unissued document: its provisional ids and
// number, the seller and the time it is dated.
struct InvoiceDraftDocumentContext {
    WorkspaceId workspaceId;
    BusinessProfileId businessProfileId;
    StoreId storeId;
    InvoiceId invoiceId;
    QString snapshotId;
    QString templateId;
    QString documentNumber;
    BillDocumentParty seller;
    Instant issuedAt;

    friend bool operator==(const InvoiceDraftDocumentContext &, const InvoiceDraftDocumentContext &) = default;
};

// What the renderer takes for a draft: the same pair as for an issued document.
struct InvoiceDraftDocumentBundle {
    BillDocumentSnapshot snapshot;
    BillDocumentTemplate documentTemplate;

    friend bool operator==(const InvoiceDraftDocumentBundle &, const InvoiceDraftDocumentBundle &) = default;
};

enum class InvoiceDraftDocumentFailureCode { invalidAmounts, invalidCustomer, emptyLines, invalidLine, invalidContext };

// "InvoiceDraftDocumentFailureCode.invalidAmounts".
QString toString(InvoiceDraftDocumentFailureCode code);

// Why a draft cannot become a document; the message is French and names no draft value.
class InvoiceDraftDocumentFailure : public LedgraException {
public:
    InvoiceDraftDocumentFailure(InvoiceDraftDocumentFailureCode code, QString message)
        : LedgraException(std::move(message)), m_code(code) {}

    InvoiceDraftDocumentFailureCode code() const noexcept { return m_code; }

    static InvoiceDraftDocumentFailure invalidAmounts();
    static InvoiceDraftDocumentFailure invalidShipping();
    static InvoiceDraftDocumentFailure paymentExceedsTotal();
    static InvoiceDraftDocumentFailure beyondPrecision();
    static InvoiceDraftDocumentFailure customerNameRequired();
    static InvoiceDraftDocumentFailure invalidCustomer();
    static InvoiceDraftDocumentFailure emptyLines();
    static InvoiceDraftDocumentFailure invalidLine();
    static InvoiceDraftDocumentFailure invalidContext();

private:
    InvoiceDraftDocumentFailureCode m_code;
};

// What a completed print or export of a draft did.
enum class InvoiceDraftDocumentActionOutcome { printPrepared, pdfSaved, pdfDownloadStarted, pdfShareRequested };

// "InvoiceDraftDocumentActionOutcome.pdfSaved".
QString toString(InvoiceDraftDocumentActionOutcome outcome);

} // namespace ledgra

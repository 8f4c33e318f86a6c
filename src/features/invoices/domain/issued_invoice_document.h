#pragma once

#include "features/documents/domain/bill_document_snapshot.h"
#include "features/documents/domain/bill_document_template.h"

#include <QString>

namespace ledgra {

// An issued invoice or credit note as the backend froze it, ready to render.
class IssuedInvoiceDocument {
public:
    // ArgumentException unless the digest is 64 lower-case hexadecimal digits
    // and the provenance is not blank.
    IssuedInvoiceDocument(BillDocumentSnapshot snapshot, BillDocumentTemplate documentTemplate,
                          QString snapshotSha256, QString provenance);

    const BillDocumentSnapshot &snapshot() const noexcept { return m_snapshot; }
    const BillDocumentTemplate &documentTemplate() const noexcept { return m_template; }
    // The server's digest of the snapshot, written with the PDF archive.
    const QString &snapshotSha256() const noexcept { return m_snapshotSha256; }
    const QString &provenance() const noexcept { return m_provenance; }

    friend bool operator==(const IssuedInvoiceDocument &, const IssuedInvoiceDocument &) = default;

private:
    BillDocumentSnapshot m_snapshot;
    BillDocumentTemplate m_template;
    QString m_snapshotSha256;
    QString m_provenance;
};

} // namespace ledgra

/*
 * Assembles an issued document from its snapshot, template, digest and provenance, and throws when
 * either text is unacceptable. The digest is checked for form only and is not recomputed from the
 * snapshot.
 */
#include "features/invoices/domain/issued_invoice_document.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

IssuedInvoiceDocument::IssuedInvoiceDocument(BillDocumentSnapshot snapshot, BillDocumentTemplate documentTemplate,
                                             QString snapshotSha256, QString provenance)
    : m_snapshot(std::move(snapshot)), m_template(std::move(documentTemplate)),
      m_snapshotSha256(std::move(snapshotSha256)), m_provenance(std::move(provenance)) {
    static const QRegularExpression digest(u"\\A[a-f0-9]{64}\\z"_s);
    // Upper-case digits are refused too. The checks read the members because the parameters have
    // already been moved from.
    if (!digest.match(m_snapshotSha256).hasMatch()) {
        throw ArgumentException(u"Empreinte documentaire invalide"_s, u"snapshotSha256"_s, m_snapshotSha256);
    }
    if (m_provenance.trimmed().isEmpty()) {
        throw ArgumentException(u"Provenance documentaire absente"_s, u"provenance"_s, m_provenance);
    }
}

} // namespace ledgra

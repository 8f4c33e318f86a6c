/*
 * Constructors of the print and export value types, which validate their arguments and throw, so
 * an object that exists has passed its checks. A print request ties a rendered document to a
 * profile and compares their workspace, store and layout. Results normalise their text before
 * checking and storing it.
 */
#include "features/documents/application/document_output_ports.h"

#include "core/domain/ledgra_errors.h"
#include "features/documents/domain/bill_document_snapshot.h"

#include <QRegularExpression>

#include <cmath>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

BillDocumentPrintProfile::BillDocumentPrintProfile(QString id, WorkspaceId workspaceId, StoreId storeId,
                                                   BillDocumentLayout layout)
    : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)), m_storeId(std::move(storeId)),
      m_layout(std::move(layout)) {
    // The checks read the members, since the parameters have already been moved from.
    if (!isDocumentIdentifier(m_id)) {
        throw ArgumentException(u"Identifiant de profil d’impression invalide"_s, u"id"_s, m_id);
    }
}

BillDocumentPrintRequest::BillDocumentPrintRequest(RenderedPdfDocument document, BillDocumentPrintProfile profile)
    : m_document(std::move(document)), m_profile(std::move(profile)) {
    // Ownership is compared before layout, so a profile from another store is reported as such
    // even when its width also differs.
    if (!(m_profile.workspaceId() == m_document.workspaceId()) || !(m_profile.storeId() == m_document.storeId())) {
        throw ArgumentException(u"Profil d’impression hors workspace ou boutique"_s);
    }
    const BillDocumentLayout &wanted = m_profile.layout();
    // For a rendered width of 80 mm, 80.001 is accepted and 80.002 refused. The negated comparison
    // also refuses a NaN width, for which a plain "greater than" would be false.
    const BillDocumentLayout &rendered = m_document.layout();
    // The tolerance is inclusive; a hair of binary rounding must not refuse it.
    if (wanted.surface() != rendered.surface() ||
        !(std::abs(wanted.widthMm() - rendered.widthMm()) <= kWidthToleranceMm + 1e-9)) {
        throw ArgumentException(u"Profil d’impression incompatible avec le rendu"_s);
    }
}

BillDocumentPrintResult::BillDocumentPrintResult(const QString &jobId) : m_jobId(jobId.trimmed()) {
    if (m_jobId.isEmpty()) {
        throw ArgumentException(u"Résultat impression invalide"_s);
    }
}

// The digest is stored trimmed and in lower case, so two results that differ only in the case of
// their digest compare equal. A zero byte count is refused, as an export with no content is no
// result.
LocalPdfExportResult::LocalPdfExportResult(WorkspaceId workspaceId, SafePdfFileName fileName,
                                           PdfExportDisposition disposition, qint64 byteCount, Instant exportedAt,
                                           const QString &sha256Hex)
    : m_workspaceId(std::move(workspaceId)), m_fileName(std::move(fileName)), m_disposition(disposition),
      m_byteCount(byteCount), m_exportedAt(exportedAt), m_sha256Hex(sha256Hex.trimmed().toLower()) {
    static const QRegularExpression digest(u"\\A[0-9a-f]{64}\\z"_s);
    if (!isDocumentIdentifier(m_workspaceId.value()) || m_byteCount <= 0 || !digest.match(m_sha256Hex).hasMatch()) {
        throw ArgumentException(u"Résultat export local invalide"_s);
    }
}

// Leaves this object unchanged and goes through the full constructor again; the stored values
// already passed its checks and normalising them twice changes nothing.
LocalPdfExportResult LocalPdfExportResult::withDisposition(PdfExportDisposition disposition) const {
    return LocalPdfExportResult(m_workspaceId, m_fileName, disposition, m_byteCount, m_exportedAt, m_sha256Hex);
}

} // namespace ledgra

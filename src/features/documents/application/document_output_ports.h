#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "features/documents/application/document_file_name_policy.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/domain/document_layout.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace ledgra {

// Where and on what a print goes; callers name it after the use (one per print button).
class BillDocumentPrintProfile {
public:
    // ArgumentException naming id unless it matches ^[A-Za-z0-9_-]{1,128}$.
    BillDocumentPrintProfile(QString id, WorkspaceId workspaceId, StoreId storeId, BillDocumentLayout layout);

    const QString &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const StoreId &storeId() const noexcept { return m_storeId; }
    const BillDocumentLayout &layout() const noexcept { return m_layout; }

    friend bool operator==(const BillDocumentPrintProfile &, const BillDocumentPrintProfile &) = default;

private:
    QString m_id;
    WorkspaceId m_workspaceId;
    StoreId m_storeId;
    BillDocumentLayout m_layout;
};

// A rendered document with the profile it is printed on; refused before any
// dialog opens when the two do not fit.
class BillDocumentPrintRequest {
public:
    static constexpr double kWidthToleranceMm = 0.001;

    // ArgumentException "Profil d’impression hors workspace ou boutique", or
    // "Profil d’impression incompatible avec le rendu" for another surface or
    // a width more than 0.001 mm away.
    BillDocumentPrintRequest(RenderedPdfDocument document, BillDocumentPrintProfile profile);

    const RenderedPdfDocument &document() const noexcept { return m_document; }
    const BillDocumentPrintProfile &profile() const noexcept { return m_profile; }

private:
    RenderedPdfDocument m_document;
    BillDocumentPrintProfile m_profile;
};

class BillDocumentPrintResult {
public:
    // ArgumentException "Résultat impression invalide" for a blank job id.
    explicit BillDocumentPrintResult(const QString &jobId);

    const QString &jobId() const noexcept { return m_jobId; }

    friend bool operator==(const BillDocumentPrintResult &, const BillDocumentPrintResult &) = default;

private:
    QString m_jobId;
};

class PdfExportRequest {
public:
    PdfExportRequest(RenderedPdfDocument document, SafePdfFileName fileName)
        : m_document(std::move(document)), m_fileName(std::move(fileName)) {}

    const RenderedPdfDocument &document() const noexcept { return m_document; }
    const SafePdfFileName &fileName() const noexcept { return m_fileName; }

private:
    RenderedPdfDocument m_document;
    SafePdfFileName m_fileName;
};

// The desktop only ever saves.
enum class PdfExportDisposition { saved, downloadStarted, shareRequested };

class LocalPdfExportResult {
public:
    // ArgumentException "Résultat export local invalide" unless the workspace
    // id is a document identifier, the byte count positive and the digest 64
    // lower-case hexadecimal digits (after trimming and lower-casing).
    LocalPdfExportResult(WorkspaceId workspaceId, SafePdfFileName fileName, PdfExportDisposition disposition,
                         qint64 byteCount, Instant exportedAt, const QString &sha256Hex);

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const SafePdfFileName &fileName() const noexcept { return m_fileName; }
    PdfExportDisposition disposition() const noexcept { return m_disposition; }
    qint64 byteCount() const noexcept { return m_byteCount; }
    const Instant &exportedAt() const noexcept { return m_exportedAt; }
    const QString &sha256Hex() const noexcept { return m_sha256Hex; }

    LocalPdfExportResult withDisposition(PdfExportDisposition disposition) const;

    friend bool operator==(const LocalPdfExportResult &, const LocalPdfExportResult &) = default;

private:
    WorkspaceId m_workspaceId;
    SafePdfFileName m_fileName;
    PdfExportDisposition m_disposition;
    qint64 m_byteCount;
    Instant m_exportedAt;
    QString m_sha256Hex;
};

// The two ways a rendered document leaves the program. Every failure is a
// PrintingOutputFailure.
class BillDocumentPrintPort {
public:
    virtual ~BillDocumentPrintPort() = default;
    virtual QCoro::Task<BillDocumentPrintResult> printPdf(BillDocumentPrintRequest request) = 0;
};

class BillDocumentLocalPdfExportPort {
public:
    virtual ~BillDocumentLocalPdfExportPort() = default;
    virtual QCoro::Task<LocalPdfExportResult> exportLocalPdf(PdfExportRequest request) = 0;
};

} // namespace ledgra

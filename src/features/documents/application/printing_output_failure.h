#pragma once

#include "core/domain/ledgra_errors.h"

#include <QString>

#include <optional>

namespace ledgra {

enum class PrintingOutputOperation { printPdf, exportPdf };

enum class PrintingOutputFailureKind {
    cancelled,          // the user closed the dialog without printing or saving
    invalidLocalState,  // no valid job id or export result could be formed
    platformFailure,    // the printing service, a dialog or the file write failed
    unsupportedRequest, // a roll print where rolls cannot be printed
};

QString printingOutputOperationName(PrintingOutputOperation operation);
QString printingOutputFailureKindName(PrintingOutputFailureKind kind);

// Why a print or a PDF export did not happen, and for which operation. Its
// message is French and carries no document data.
class PrintingOutputFailure : public LedgraException {
public:
    PrintingOutputFailure(PrintingOutputFailureKind kind, PrintingOutputOperation operation,
                          std::optional<QString> jobId = std::nullopt);

    PrintingOutputFailureKind kind() const noexcept { return m_kind; }
    PrintingOutputOperation operation() const noexcept { return m_operation; }
    const std::optional<QString> &jobId() const noexcept { return m_jobId; }

    // "PrintingOutputFailure(kind: cancelled, operation: printPdf, jobId: print_…)".
    QString toString() const;

    friend bool operator==(const PrintingOutputFailure &a, const PrintingOutputFailure &b) {
        return a.m_kind == b.m_kind && a.m_operation == b.m_operation && a.m_jobId == b.m_jobId;
    }

private:
    PrintingOutputFailureKind m_kind;
    PrintingOutputOperation m_operation;
    std::optional<QString> m_jobId;
};

} // namespace ledgra

#pragma once

#include "core/async/alive_guard.h"
#include "core/async/shared_result.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <optional>

namespace ledgra {

class KeyedSlot;
class LedgraActionButton;
class LedgraStatusLine;
class LedgraThinBar;

// One record of the earlier billing product as a non-payable copy: one PDF
// preparation, from the historical answers and the brand's current
// presentation, serves the preview, the print and the export. Nothing is
// written to the backend.
class TelluraDocumentPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kViewerHeight = 780;

    // The composition gives the presentation, the authors, the catalogue, the
    // renderer and the printing gateway.
    TelluraDocumentPage(ConnectedImportSubmission record, InvoiceDraftTarget target,
                        const InvoiceIssueComposition &composition, std::function<void()> onBack,
                        QWidget *parent = nullptr);
    ~TelluraDocumentPage() override;

    void showPreview();
    void exportDocument();
    void print();
    // A new preparation in place of the kept one.
    void retryPreparation();

    bool isBusy() const noexcept { return m_busy; }
    bool isPreviewShown() const noexcept { return m_previewShown; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    // How many preparations were started.
    int preparations() const noexcept { return m_preparations; }
    bool isPrepared() const;
    bool preparationFailed() const;
    QString shownText() const;

    // "Ledgra-Copie-" and the cleaned record id, ".pdf".
    static QString fileName(const QString &recordId);

private:
    SharedResult<QByteArray> preparation();
    void startPreparation();
    void output(bool printing);
    QCoro::Task<void> runOutput(ResumeToken alive, bool printing);
    QCoro::Task<void> watch(ResumeToken alive, SharedResult<QByteArray> prepared, int number);
    void refresh();
    void rebuildPreview();
    QWidget *buildPreview(QWidget *parent);

    ConnectedImportSubmission m_record;
    InvoiceDraftTarget m_target;
    InvoiceIssueComposition m_composition;
    std::function<void()> m_onBack;

    std::optional<SharedResult<QByteArray>> m_prepared;
    int m_preparations = 0;
    bool m_previewShown = false;
    bool m_busy = false;
    std::optional<QString> m_message;
    bool m_messageIsFailure = false;

    LedgraActionButton *m_export = nullptr;
    LedgraActionButton *m_print = nullptr;
    LedgraThinBar *m_busyBar = nullptr;
    LedgraStatusLine *m_messageLine = nullptr;
    KeyedSlot *m_preview = nullptr;
    AliveGuard m_alive;
};

} // namespace ledgra

#pragma once

#include "core/async/request_sequence.h"
#include "core/domain/entity_id.h"
#include "core/widgets/ledgra_card.h"
#include "features/documents/application/document_output_ports.h"
#include "features/invoices/domain/invoice_draft_format.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class InvoicePaymentStatementActions;
class LedgraActionButton;
class LedgraPdfBytesView;
class LedgraStatusLine;
class LedgraThinBar;

// The payment statement of one issued invoice: prepare it, preview it in the
// screen, save it or print it. A prepared PDF serves one output only. Results
// of a run that began before the inputs changed, or that belong to another
// invoice, change nothing; the panel only ever shows its own fixed messages.
class InvoicePaymentStatementPanel final : public LedgraCard {
    Q_OBJECT
public:
    static constexpr int kPreviewHeight = 650;

    struct Inputs {
        std::shared_ptr<const InvoicePaymentStatementActions> actions;
        WorkspaceId workspaceId;
        InvoiceId invoiceId;
        InvoiceDocumentFormat format = InvoiceDocumentFormat::a4;
        // Raised by the host each time the invoice's money changed.
        int statementReload = 0;
    };

    explicit InvoicePaymentStatementPanel(Inputs inputs, QWidget *parent = nullptr);
    ~InvoicePaymentStatementPanel() override;

    // Any different value resets the panel (nothing prepared, no message) and
    // makes the answers of runs still under way stale.
    void setInputs(Inputs inputs);

    bool isBusy() const { return m_busy; }
    bool hasPrepared() const { return m_prepared.has_value(); }
    bool isPreviewOpen() const { return m_preview; }
    const PdfExportRequest *prepared() const { return m_prepared ? &*m_prepared : nullptr; }

    LedgraActionButton *prepareButton() const { return m_prepare; }
    LedgraActionButton *previewButton() const { return m_previewButton; }
    LedgraActionButton *downloadButton() const { return m_download; }
    LedgraActionButton *printButton() const { return m_print; }
    LedgraActionButton *closePreviewButton() const { return m_closePreview; }
    LedgraStatusLine *messageLine() const { return m_message; }
    LedgraThinBar *busyBar() const { return m_busyBar; }
    // None while the preview is closed.
    LedgraPdfBytesView *viewer() const { return m_viewer; }

private:
    enum class Output { printer, file };

    void reset();
    void beginBusy();
    void endBusy();
    void prepare(bool openPreview);
    void output(Output where);
    QCoro::Task<void> runPrepare(ResumeToken current, bool openPreview);
    QCoro::Task<void> runOutput(ResumeToken current, Output where, PdfExportRequest request);
    bool inScope(const RenderedPdfDocument &document) const;
    void setMessage(std::optional<QString> text, bool failure = false);
    void refresh();

    Inputs m_inputs;
    std::optional<PdfExportRequest> m_prepared;
    bool m_busy = false;
    bool m_preview = false;
    std::optional<QString> m_text;
    bool m_textIsFailure = false;
    QPointer<QWidget> m_focusAfterBusy;

    LedgraActionButton *m_prepare = nullptr;
    LedgraActionButton *m_previewButton = nullptr;
    LedgraActionButton *m_download = nullptr;
    LedgraActionButton *m_print = nullptr;
    LedgraThinBar *m_busyBar = nullptr;
    LedgraStatusLine *m_message = nullptr;
    LedgraActionButton *m_closePreview = nullptr;
    LedgraPdfBytesView *m_viewer = nullptr;

    // Each reset and each run takes the next number: only the latest run counts.
    RequestSequence m_generation;
};

} // namespace ledgra

/*
 * Declares a page that keeps three things apart: the document read, the prepared PDF and the
 * panels. The public output methods start work and return; the outcome is seen later through
 * isBusy(), hasPrepared() and message(). The read and the outputs each have their own request
 * sequence, so a change of format drops an output without touching a read.
 */
#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "features/documents/application/document_output_ports.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/domain/invoice_draft_format.h"
#include "features/invoices/domain/issued_invoice_document.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QVBoxLayout;

namespace ledgra {

class InvoiceOriginPanel;
class InvoicePaymentStatementPanel;
class KeyedSlot;
class LedgraActionButton;
class LedgraPdfBytesView;
class LedgraStatusLine;
class LedgraThinBar;

// One issued invoice or credit note as frozen at issue, its archived PDF
// output in two steps (prepare, then print or export exactly that PDF), and
// its origin, delivery and money panels below.
class InvoiceIssuedDetailPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kViewerHeight = 780;

    // The composition is copied into the page. An empty onBack is allowed and makes the back
    // button do nothing.
    InvoiceIssuedDetailPage(const InvoiceIssueComposition &composition, WorkspaceId workspaceId, InvoiceId invoiceId,
                            std::function<void()> onBack, QWidget *parent = nullptr);
    ~InvoiceIssuedDetailPage() override;

    void reload();
    void setFormat(InvoiceDocumentFormat format);
    void preview();
    void exportDocument();
    void print();
    void closePreview();

    InvoiceDocumentFormat format() const noexcept { return m_format; }
    bool isBusy() const noexcept { return m_busy; }
    bool hasPrepared() const noexcept { return m_prepared.has_value(); }
    // The flag alone is not enough: a preview counts as open only while a prepared PDF exists to
    // fill it.
    bool isPreviewOpen() const noexcept { return m_previewVisible && m_prepared; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    int statementReload() const noexcept { return m_statementReload; }
    const std::optional<IssuedInvoiceDocument> &document() const noexcept { return m_document; }
    // The document block's texts, for tests and assistive tools.
    QString shownText() const;
    // Null when the composition offered no transport.
    InvoiceOriginPanel *originPanel() const noexcept { return m_origin; }

private:
    // Chooses which block buildDocument() makes. A document of another invoice still counts as
    // done and is turned away by matches().
    enum class Load { pending, failed, done };
    void read();
    QCoro::Task<void> runRead(ResumeToken current);
    QCoro::Task<void> runOutput(ResumeToken current, bool printing, bool thenPreview);
    void start(bool printing, bool thenPreview);
    void rebuildDocument();
    void orderFocus();
    void refreshHeader();
    QWidget *buildDocument(QWidget *parent);
    QWidget *buildPanels(QWidget *parent);
    bool matches() const;

    InvoiceIssueComposition m_composition;
    WorkspaceId m_workspaceId;
    InvoiceId m_invoiceId;
    std::function<void()> m_onBack;

    Load m_load = Load::pending;
    std::optional<IssuedInvoiceDocument> m_document;
    bool m_busy = false;
    bool m_previewVisible = false;
    std::optional<QString> m_message;
    bool m_messageIsFailure = false;
    // Always made for the current m_format; setFormat() and reload() empty it.
    std::optional<PdfExportRequest> m_prepared;
    int m_statementReload = 0;
    // Only ever grows, because it supplies the slot's keys.
    int m_documentBuilds = 0;
    InvoiceDocumentFormat m_format = InvoiceDocumentFormat::a4;

    QWidget *m_back = nullptr;
    QWidget *m_panels = nullptr;
    KeyedSlot *m_documentSlot = nullptr;
    // From here to m_statement, the pointers refer to widgets inside the current document block,
    // or are null when that block has none. Test them before use.
    QComboBox *m_formatChoice = nullptr;
    LedgraActionButton *m_preview = nullptr;
    LedgraActionButton *m_export = nullptr;
    LedgraActionButton *m_print = nullptr;
    LedgraActionButton *m_closePreview = nullptr;
    LedgraThinBar *m_busyBar = nullptr;
    LedgraStatusLine *m_messageLine = nullptr;
    QVBoxLayout *m_viewerHolder = nullptr;
    LedgraPdfBytesView *m_viewer = nullptr;
    InvoicePaymentStatementPanel *m_statement = nullptr;
    InvoiceOriginPanel *m_origin = nullptr;
    RequestSequence m_reads;
    RequestSequence m_outputs;
    AliveGuard m_alive;
};

} // namespace ledgra

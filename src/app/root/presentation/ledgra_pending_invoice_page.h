#pragma once

#include "app/root/presentation/ledgra_destination_pages.h"
#include "core/async/alive_guard.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <memory>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraBusySpinner;

// Stands in for the invoices page until the composer lands: it previews,
// prints and exports the workspace's remembered draft (else a new draft on
// the workspace's first target; a draft handed by the route is remembered)
// through the document composition, shows the preview and, in place, the
// French message of a failure; a cancelled print or save shows nothing.
// Sent by the quick form-invoice action, it opens the fast form-invoice
// dialog once, after its first frame, and remembers the draft it gives for
// the workspace still selected.
class LedgraPendingInvoicePage final : public QWidget {
    Q_OBJECT
public:
    LedgraPendingInvoicePage(const LedgraInvoicePageInputs &inputs, QWidget *parent = nullptr);
    ~LedgraPendingInvoicePage() override;

    // The draft the three actions work on now.
    InvoiceDraft currentDraft() const;
    QString message() const;
    // The bytes of the preview shown, empty before the first one.
    const QByteArray &previewBytes() const { return m_previewBytes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Action { preview, print, exportPdf };

    void start(Action action);
    QCoro::Task<void> openFastInvoice();
    QCoro::Task<void> run(Action action, InvoiceDraft draft);
    void showPreview(QByteArray bytes);
    void setBusy(bool busy);
    void showMessage(const QString &text);

    LedgraWorkspaceController *m_workspaces = nullptr;
    QHash<WorkspaceId, InvoiceDraft> *m_rememberedDrafts = nullptr;
    LedgraDraftDocumentOperations m_documents;
    const ImportPageComposition *m_imports = nullptr;
    std::optional<SharedResult<QString>> m_pendingIdentifier;
    LedgraQuorelFastInvoice m_showQuorelFastInvoice;
    std::function<QCoro::Task<QString>()> m_readClipboardIdentifier;

    LedgraActionButton *m_preview = nullptr;
    LedgraActionButton *m_print = nullptr;
    LedgraActionButton *m_export = nullptr;
    LedgraBusySpinner *m_spinner = nullptr;
    QLabel *m_message = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPdfView *m_view = nullptr;
    QPdfDocument *m_document = nullptr;
    QBuffer *m_buffer = nullptr;
    QByteArray m_previewBytes;
    bool m_busy = false;
    QPointer<QWidget> m_refocus;
    AliveGuard m_alive;
};

} // namespace ledgra

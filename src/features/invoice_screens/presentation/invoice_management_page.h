#pragma once

#include "core/async/alive_guard.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoices/domain/connected_import_submission.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

namespace ledgra {

class InvoiceSectionController;
class KeyedSlot;
class LedgraClipboard;
class LedgraPickers;
class LedgraRemoteImages;
class LedgraWorkspaceController;

// The fast form dialog: a draft made from a form submission, none when closed.
using InvoiceQuorelFastInvoice = std::function<QCoro::Task<std::optional<InvoiceDraft>>(
    QWidget *anchor, std::optional<QString> identifier, std::optional<WorkspaceId> workspaceId)>;

struct InvoiceManagementInputs {
    std::function<void()> createFromShop; // none without shop source or workspace
    std::optional<InvoiceDraft> initialDraft;
    const InvoiceIssueComposition *composition = nullptr;
    InvoiceQuorelFastInvoice createFromQuorel; // none: creation from a form is not offered
    bool openQuorelOnStart = false;
    std::optional<QString> quorelIdentifier;
    LedgraWorkspaceController *workspaces = nullptr;  // required
    InvoiceSectionController *sections = nullptr;     // required
    QHash<WorkspaceId, InvoiceDraft> *rememberedDrafts = nullptr; // required, owned by the application
    QSet<QString> *unconfirmedIssues = nullptr;      // beside the drafts
    InvoiceComposerDocuments documents;
    InvoiceCollisionRecovery recoverCollision;
    InvoiceSourceReplacement replaceSource;
    std::optional<InvoiceComposerContextSource> context;
    LedgraPickers *pickers = nullptr; // none: the history offers no period choice
    LedgraClipboard *clipboard = nullptr;
    InvoiceShopDraftBarFactory shopDraftBar; // handed down by the application frame
    LedgraRemoteImages *images = nullptr; // the authors' photos
};

// The invoices destination: a historical copy, an issued invoice, the composer
// or the history, first match wins; one unissued draft per workspace.
class InvoiceManagementPage final : public QWidget {
    Q_OBJECT
public:
    enum class View { copy, issued, composer, history };

    explicit InvoiceManagementPage(InvoiceManagementInputs inputs, QWidget *parent = nullptr);
    ~InvoiceManagementPage() override;

    View view() const noexcept { return m_view; }
    // The composer shown, none in any other view.
    InvoiceComposerPage *composer() const;
    const std::optional<WorkspaceId> &workspaceId() const noexcept { return m_workspaceId; }
    const std::optional<InvoiceId> &openInvoiceId() const noexcept { return m_openInvoiceId; }
    int historyReloadCount() const noexcept { return m_historyReloadCount; }
    int composerGeneration() const noexcept { return m_composerGeneration; }

    // The operations the views hand back.
    void newInvoice();
    void openIssuedInvoice(const InvoiceId &id);
    void openHistoricalCopy(const ConnectedImportSubmission &record);
    void backFromIssued();
    void backFromCopy();
    void createFromQuorel(std::optional<QString> identifier);

private:
    void rebuild();
    void selectEdit();
    void rememberDraft(const InvoiceDraft &draft);
    void replaceDraft(const InvoiceDraft &draft);
    void issued(const IssueInvoiceResult &result, const InvoiceDraft &draft);
    void sectionChanged();
    void workspaceChanged();
    QCoro::Task<void> runCreateFromQuorel(std::optional<QString> identifier);
    QWidget *buildComposer(QWidget *parent);
    QWidget *buildHistory(QWidget *parent);

    InvoiceManagementInputs m_inputs;
    std::optional<WorkspaceId> m_workspaceId;
    std::optional<InvoiceDraft> m_draft;
    bool m_showComposer = true;
    std::optional<InvoiceId> m_openInvoiceId;
    std::optional<ConnectedImportSubmission> m_openHistoricalRecord;
    int m_historyReloadCount = 0;
    int m_composerGeneration = 0;
    quint64 m_lastSelectionCount = 0;
    qint64 m_workspaceRevision = 0;
    View m_view = View::composer;
    bool m_batching = false;
    KeyedSlot *m_slot = nullptr;
    QPointer<InvoiceComposerPage> m_composer;
    AliveGuard m_alive;
};

} // namespace ledgra

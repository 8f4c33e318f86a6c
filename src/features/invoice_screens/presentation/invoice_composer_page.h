#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "core/persistence/ledgra_transaction_results.h"
#include "features/invoice_screens/presentation/invoice_draft_persistence_controls.h"
#include "features/documents/domain/document_presentation.h"
#include "features/invoices/application/invoice_draft_document_models.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/application/invoice_section.h"
#include "features/invoices/domain/invoice_creation_context.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class InvoiceComposerSections;
class InvoiceCreationReferenceCard;
class InvoiceDocumentActions;
class InvoiceDraftController;
class InvoiceSectionController;
class LedgraActionButton;
class LedgraClipboard;
class LedgraPickers;
class LedgraRemoteImages;
class LedgraStatusLine;

// Preview, print and export of an unissued draft; a print or save the user
// cancelled completes with nothing.
struct InvoiceComposerDocuments {
    std::function<QCoro::Task<QByteArray>(InvoiceDraft, std::optional<QString> proposedNumber)> previewPdf;
    std::function<QCoro::Task<std::optional<InvoiceDraftDocumentActionOutcome>>(InvoiceDraft)> printDraft;
    std::function<QCoro::Task<std::optional<InvoiceDraftDocumentActionOutcome>>(InvoiceDraft)> exportPdf;

    bool isAvailable() const { return previewPdf && printDraft && exportPdf; }
};

// How a number collision ended: closed (both none), issued with the next
// free number, or the historical invoice replaced (its number).
struct InvoiceCollisionOutcome {
    std::optional<IssueInvoiceResult> issued;
    std::optional<QString> replacedNumber;
};
using InvoiceCollisionRecovery = std::function<QCoro::Task<InvoiceCollisionOutcome>(
    QWidget *anchor, const InvoiceIssueComposition &, std::optional<InvoiceCreationContext>, InvoiceDraft)>;
using InvoiceSourceReplacement =
    std::function<QCoro::Task<bool>(QWidget *anchor, const InvoiceIssueComposition &, InvoiceDraft)>;

// Where the composer reads what the guards need until the reference card and
// the brand card of its body read them.
struct InvoiceComposerContextSource {
    std::function<QCoro::Task<InvoiceCreationContext>(InvoiceDraft)> readNumberContext;
    std::function<QCoro::Task<std::optional<DocumentPresentation>>(InvoiceDraftTarget)> readPresentation;
};
// Reads through the composition's transport and presentation repository.
InvoiceComposerContextSource invoiceComposerContextOf(const InvoiceIssueComposition &composition);

struct InvoiceComposerInputs {
    std::optional<InvoiceDraft> initialDraft;
    const InvoiceIssueComposition *composition = nullptr; // must outlive the page
    std::optional<WorkspaceId> workspaceId;
    InvoiceSectionController *sections = nullptr; // required
    InvoiceComposerDocuments documents;
    std::function<void(IssueInvoiceResult, InvoiceDraft)> onIssued;
    std::function<void(InvoiceDraft)> onDraftChanged;
    std::function<void(InvoiceDraft)> onReplaceDraft;
    std::function<void()> onCreateFromQuorel;
    std::function<void()> onCreateFromShop;
    qint64 workspaceRevision = 0;
    // Operation ids whose issue went out without a confirmed answer; kept by
    // the host beside its drafts, so that a rebuilt composer opens held.
    QSet<QString> *unconfirmedIssues = nullptr;
    InvoiceCollisionRecovery recoverCollision;
    InvoiceSourceReplacement replaceSource;
    // None: invoiceComposerContextOf(composition).
    std::optional<InvoiceComposerContextSource> context;
    LedgraPickers *pickers = nullptr;     // none: the date buttons do nothing
    LedgraClipboard *clipboard = nullptr; // none: no e-mail copy button
    InvoiceShopDraftBarFactory shopDraftBar; // none: shop drafts show no persistence bar
    LedgraRemoteImages *images = nullptr; // none: the person icon for every author
};

// Composes one unissued draft and issues it: the header with the issue button,
// its block reason, the resume and document actions, the provenance and
// outcome lines; the body and the persistence controls are later slots.
class InvoiceComposerPage final : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceComposerPage(InvoiceComposerInputs inputs, QWidget *parent = nullptr);
    ~InvoiceComposerPage() override;

    const InvoiceDraft &draft() const;
    InvoiceDraftController &controller() const { return *m_controller; }
    bool isIssuing() const noexcept { return m_issuing; }
    bool isHeld() const;
    const std::optional<InvoiceCreationContext> &numberContext() const noexcept { return m_numberContext; }
    const std::optional<IssueInvoiceResult> &issued() const noexcept { return m_issued; }
    QString issueError() const { return m_issueError.value_or(QString()); }
    std::optional<QString> blockReason() const;
    // What the document actions last said; empty when nothing.
    QString documentMessage() const;

    // What the issue button runs; the guards answer in the error line.
    void requestIssue();
    // Reported by the reference card; stands in through the context source.
    void receiveNumberContext(std::optional<InvoiceCreationContext> context);
    void setPreparationBusy(bool busy);
    void setWorkspaceRevision(qint64 revision);
    InvoiceComposerSections *body() const { return m_body; }
    InvoiceDraftPersistenceControls *persistenceControls() const { return m_persistence; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    QCoro::Task<void> runIssue(InvoiceDraft draft);
    void succeed(const IssueInvoiceResult &result, const InvoiceDraft &draft);
    void refreshAfterReplacement(const QString &number);
    void hold(const InvoiceDraft &draft, bool held);
    void loadContext();
    void mountReferenceCard();
    void syncReferenceCard();
    void replaceSourceBill();
    QCoro::Task<void> readContext(ResumeToken latest, InvoiceDraft draft);

    InvoiceComposerInputs m_inputs;
    InvoiceComposerContextSource m_context;
    std::unique_ptr<InvoiceDraftController> m_controller;
    QPointer<InvoiceSectionController> m_sections;
    bool m_issuing = false;
    bool m_preparationBusy = false;
    InvoiceSection m_returnSection = InvoiceSection::edit;
    std::optional<IssueInvoiceResult> m_issued;
    std::optional<QString> m_issueError;
    std::optional<InvoiceCreationContext> m_numberContext;
    qint64 m_replacementCount = 0;

    std::function<void()> m_resumeQuorelAction;
    std::function<void()> m_resumeShopAction;
    LedgraActionButton *m_back = nullptr;
    LedgraActionButton *m_resumeQuorel = nullptr;
    LedgraActionButton *m_resumeShop = nullptr;
    LedgraActionButton *m_issue = nullptr;
    LedgraStatusLine *m_blockReason = nullptr;
    LedgraStatusLine *m_provenance = nullptr;
    LedgraStatusLine *m_outcome = nullptr;
    LedgraStatusLine *m_error = nullptr;
    LedgraStatusLine *m_contextStatus = nullptr;
    InvoiceDocumentActions *m_documentActions = nullptr;
    InvoiceComposerSections *m_body = nullptr;
    InvoiceDraftPersistenceControls *m_persistence = nullptr;
    InvoiceCreationReferenceCard *m_reference = nullptr;
    qint64 m_contextReloads = 0;
    AliveGuard m_alive;
    RequestSequence m_contextReads; // only the latest read is applied
};

} // namespace ledgra

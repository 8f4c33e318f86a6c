/*
 * Decides which of four views fills the invoices page and keeps the unissued drafts in a map
 * shared with the application. Handlers for user actions, section changes and workspace changes
 * edit a few state members, then call rebuild, which derives the view from them and gives the slot
 * a key with a builder. Two counters are part of those keys, so a handler raises one before
 * rebuild to ask for a fresh composer or history. The composer reports back through callbacks that
 * update the current draft and the map without rebuilding on each edit.
 */
#include "features/invoice_screens/presentation/invoice_management_page.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_section_header.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/invoice_screens/presentation/invoice_history_pane.h"
#include "features/invoice_screens/presentation/invoice_issued_detail_page.h"
#include "features/invoice_screens/presentation/tellura_document_page.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"

#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

InvoiceManagementPage::InvoiceManagementPage(InvoiceManagementInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(u"invoiceManagementPage"_s);
    // Read from m_inputs, since the inputs parameter has already been moved from.
    const InvoiceIssueComposition *composition = m_inputs.composition;
    InvoiceSectionController &sections = *m_inputs.sections;

    // 1-3. The draft, the view, the workspace.
    m_draft = m_inputs.initialDraft;
    // History comes first only with a composition, the history section and no handed draft. The
    // flag is set before the draft is matched to a workspace, so a draft dropped below still leads
    // to the composer.
    m_showComposer = m_inputs.initialDraft || !composition || sections.section() != InvoiceSection::history;
    if (m_inputs.workspaces->selectedWorkspaceId()) {
        m_workspaceId = m_inputs.workspaces->selectedWorkspaceId();
    } else if (m_inputs.initialDraft && m_inputs.initialDraft->target()) {
        m_workspaceId = m_inputs.initialDraft->target()->workspaceId();
    } else if (composition) {
        m_workspaceId = composition->workspaceId;
    }
    // 4. A handed draft is kept for its own workspace; it opens here only when
    // that workspace is shown. Without one, the remembered draft comes back.
    if (m_draft && m_draft->target()) {
        // For example, a draft of workspace A handed over while B is selected is stored under A
        // and dropped here, then B's remembered draft is looked up. A draft without a target skips
        // this and stays.
        const WorkspaceId own = m_draft->target()->workspaceId();
        m_inputs.rememberedDrafts->insert(own, *m_draft);
        if (own != m_workspaceId) {
            m_draft.reset();
        }
    }
    if (!m_draft && m_workspaceId) {
        const auto found = m_inputs.rememberedDrafts->constFind(*m_workspaceId);
        if (found != m_inputs.rememberedDrafts->cend()) {
            m_draft = *found;
        }
    }
    // Recorded so that a later change signal with the same workspace and revision does nothing.
    m_workspaceRevision = m_inputs.workspaces->revision();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slot = new KeyedSlot(this);
    layout->addWidget(m_slot);

    // 5-6.
    connect(m_inputs.workspaces, &LedgraWorkspaceController::changed, this, [this] { workspaceChanged(); });
    connect(m_inputs.sections, &InvoiceSectionController::changed, this, [this] { sectionChanged(); });
    m_lastSelectionCount = sections.selectionCount();
    if (!m_showComposer) {
        ++m_historyReloadCount;
    }
    rebuild();
    // 7.
    if (m_inputs.openQuorelOnStart) {
        // The zero timer waits for the event loop, so the dialog starts after the constructor has
        // returned. With this page as context, the call is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this] { createFromQuorel(m_inputs.quorelIdentifier); });
    }
}

InvoiceManagementPage::~InvoiceManagementPage() {
    // Done while the members still exist, because a pending dialog coroutine holds a token from
    // this guard and uses the page after it resumes.
    m_alive.invalidate();
}

InvoiceComposerPage *InvoiceManagementPage::composer() const {
    // The view is checked too, because switching to another view does not clear m_composer here.
    return m_view == View::composer ? m_composer.data() : nullptr;
}

void InvoiceManagementPage::rebuild() {
    if (m_batching) {
        return;
    }
    const InvoiceIssueComposition *composition = m_inputs.composition;
    const QString workspace = m_workspaceId ? m_workspaceId->value() : QString();
    // Points into the composition's own list, not to a copy, so the composition must outlive the
    // builder that captures it.
    const InvoiceDraftTarget *target = nullptr;
    if (composition && m_workspaceId) {
        for (const InvoiceDraftTarget &candidate : composition->targets) {
            if (candidate.workspaceId() == *m_workspaceId) {
                target = &candidate;
                break;
            }
        }
    }
    // Without a target for the shown workspace, an open record is passed over and the next views
    // are tried.
    if (m_openHistoricalRecord && target) {
        m_view = View::copy;
        m_slot->present(u"copy:"_s + workspace + u':' + m_openHistoricalRecord->id(),
                        [this, composition, target](QWidget *parent) {
                            return new TelluraDocumentPage(*m_openHistoricalRecord, *target, *composition,
                                                           [this] { backFromCopy(); }, parent);
                        });
    } else if (m_openInvoiceId && composition && m_workspaceId) {
        m_view = View::issued;
        m_slot->present(u"issued:"_s + m_openInvoiceId->value(), [this, composition](QWidget *parent) {
            return new InvoiceIssuedDetailPage(*composition, *m_workspaceId, *m_openInvoiceId,
                                               [this] { backFromIssued(); }, parent);
        });
    } else if (m_showComposer) {
        m_view = View::composer;
        // The key holds no workspace, so whoever changes the workspace or swaps the draft must
        // raise the generation: 3 to 4 turns "composer:3" into "composer:4".
        m_slot->present(u"composer:"_s + QString::number(m_composerGeneration),
                        [this](QWidget *parent) { return buildComposer(parent); });
    } else {
        m_view = View::history;
        m_slot->present(u"history:"_s + workspace + u':' + QString::number(m_historyReloadCount),
                        [this](QWidget *parent) { return buildHistory(parent); });
    }
}

QWidget *InvoiceManagementPage::buildHistory(QWidget *parent) {
    InvoiceHistoryPaneInputs inputs;
    inputs.onCreateFromShop = m_inputs.createFromShop;
    inputs.composition = m_inputs.composition;
    inputs.workspaceId = m_workspaceId;
    inputs.reloadCount = m_historyReloadCount;
    inputs.quorelAvailable = static_cast<bool>(m_inputs.createFromQuorel);
    inputs.pickers = m_inputs.pickers;
    inputs.onNewInvoice = [this] { newInvoice(); };
    inputs.onCreateFromQuorel = [this] { createFromQuorel(std::nullopt); };
    inputs.onOpenIssuedInvoice = [this](const InvoiceId &id) { openIssuedInvoice(id); };
    inputs.onOpenHistoricalRecord = [this](const ConnectedImportSubmission &record) { openHistoricalCopy(record); };
    inputs.clipboard = m_inputs.clipboard;
    return new InvoiceHistoryWorkspacePane(std::move(inputs), parent);
}

QWidget *InvoiceManagementPage::buildComposer(QWidget *parent) {
    InvoiceComposerInputs inputs;
    inputs.initialDraft = m_draft;
    inputs.composition = m_inputs.composition;
    inputs.workspaceId = m_workspaceId;
    inputs.sections = m_inputs.sections;
    inputs.documents = m_inputs.documents;
    // The callbacks take their arguments by value, so the handlers can reset m_draft and switch
    // views without losing what they were given.
    inputs.onIssued = [this](IssueInvoiceResult result, InvoiceDraft draft) { issued(result, draft); };
    inputs.onDraftChanged = [this](InvoiceDraft draft) { rememberDraft(draft); };
    inputs.onReplaceDraft = [this](InvoiceDraft draft) { replaceDraft(draft); };
    // Left empty when there is no dialog, so the composer can tell that the action is unavailable.
    if (m_inputs.createFromQuorel) {
        inputs.onCreateFromQuorel = [this] { createFromQuorel(std::nullopt); };
    }
    inputs.onCreateFromShop = m_inputs.createFromShop;
    inputs.workspaceRevision = m_workspaceRevision;
    inputs.unconfirmedIssues = m_inputs.unconfirmedIssues;
    inputs.recoverCollision = m_inputs.recoverCollision;
    inputs.replaceSource = m_inputs.replaceSource;
    inputs.context = m_inputs.context;
    inputs.pickers = m_inputs.pickers;
    inputs.clipboard = m_inputs.clipboard;
    inputs.shopDraftBar = m_inputs.shopDraftBar;
    inputs.images = m_inputs.images;
    auto *composer = new InvoiceComposerPage(std::move(inputs), parent);
    m_composer = composer;
    // The composer's start (its target and author) belongs to the draft too.
    rememberDraft(composer->draft());
    return composer;
}

void InvoiceManagementPage::newInvoice() {
    selectEdit();
    if (m_workspaceId) {
        // Removed from the map as well as from m_draft; otherwise the old draft would return on
        // the next switch back to this workspace.
        m_inputs.rememberedDrafts->remove(*m_workspaceId);
    }
    m_draft.reset();
    ++m_composerGeneration;
    m_showComposer = true;
    rebuild();
}

// The selection's own rebuild is folded into the caller's, so that one
// composer is built, not two.
void InvoiceManagementPage::selectEdit() {
    // While the flag is set, sectionChanged still updates the state and closes open documents, but
    // its rebuild returns at once. Callers must therefore call rebuild themselves afterwards.
    m_batching = true;
    m_inputs.sections->select(InvoiceSection::edit);
    m_batching = false;
}

void InvoiceManagementPage::openIssuedInvoice(const InvoiceId &id) {
    m_openInvoiceId = id;
    rebuild();
}

void InvoiceManagementPage::openHistoricalCopy(const ConnectedImportSubmission &record) {
    m_openHistoricalRecord = record;
    rebuild();
}

void InvoiceManagementPage::backFromIssued() {
    m_openInvoiceId.reset();
    // An invoice issued from the composer leaves this flag set; clearing it makes the way back
    // lead to the history, with a new key from the raised count.
    m_showComposer = false;
    ++m_historyReloadCount;
    rebuild();
}

void InvoiceManagementPage::backFromCopy() {
    // No counter is raised, so the view underneath gets the same key it had before the copy was
    // opened.
    m_openHistoricalRecord.reset();
    rebuild();
}

void InvoiceManagementPage::rememberDraft(const InvoiceDraft &draft) {
    // A draft is filed only under the workspace being shown, so a callback arriving after a switch
    // cannot overwrite another workspace's draft.
    if (!draft.target() || !m_workspaceId || draft.target()->workspaceId() != *m_workspaceId) {
        return;
    }
    m_inputs.rememberedDrafts->insert(*m_workspaceId, draft);
    m_draft = draft;
}

void InvoiceManagementPage::replaceDraft(const InvoiceDraft &draft) {
    // Checked here too because rememberDraft refuses silently, and the steps below would then
    // recreate the composer with the old draft.
    if (!draft.target() || !m_workspaceId || draft.target()->workspaceId() != *m_workspaceId) {
        return;
    }
    rememberDraft(draft);
    ++m_composerGeneration;
    m_showComposer = true;
    rebuild();
}

void InvoiceManagementPage::issued(const IssueInvoiceResult &result, const InvoiceDraft &draft) {
    if (!m_inputs.composition || !draft.target()) {
        return;
    }
    // The page follows the draft's own workspace, so the issued invoice opens there and the right
    // map entry is removed.
    m_workspaceId = draft.target()->workspaceId();
    m_openInvoiceId = result.invoiceId;
    m_draft.reset();
    m_inputs.rememberedDrafts->remove(*m_workspaceId);
    rebuild();
}

void InvoiceManagementPage::sectionChanged() {
    const InvoiceSectionController &sections = *m_inputs.sections;
    // The count is compared, not the section, so a counted repeat choice of the current section
    // still closes an open invoice or copy.
    if (sections.selectionCount() == m_lastSelectionCount) {
        return;
    }
    m_lastSelectionCount = sections.selectionCount();
    m_openInvoiceId.reset();
    m_openHistoricalRecord.reset();
    if (sections.section() == InvoiceSection::history) {
        m_showComposer = false;
        // Choosing another section while the composer flag is already set keeps the generation,
        // and with it the composer's key.
        ++m_historyReloadCount;
    } else if (!m_showComposer) {
        m_showComposer = true;
        ++m_composerGeneration;
    }
    rebuild();
}

void InvoiceManagementPage::workspaceChanged() {
    const std::optional<WorkspaceId> &selected = m_inputs.workspaces->selectedWorkspaceId();
    // With nothing selected, the page stays on its last workspace.
    if (!selected) {
        return;
    }
    if (selected == m_workspaceId) {
        const qint64 revision = m_inputs.workspaces->revision();
        if (revision == m_workspaceRevision) {
            return;
        }
        m_workspaceRevision = revision;
        ++m_historyReloadCount;
        // Same workspace, new revision: the composer is told in place and keeps its key, while the
        // history gets a new one.
        if (m_composer) {
            m_composer->setWorkspaceRevision(revision);
        }
        rebuild();
        return;
    }
    m_workspaceId = selected;
    m_openHistoricalRecord.reset();
    m_openInvoiceId.reset();
    m_draft.reset();
    const auto found = m_inputs.rememberedDrafts->constFind(*selected);
    if (found != m_inputs.rememberedDrafts->cend()) {
        m_draft = *found;
    }
    ++m_composerGeneration;
    ++m_historyReloadCount;
    rebuild();
}

void InvoiceManagementPage::createFromQuorel(std::optional<QString> identifier) {
    if (!m_inputs.createFromQuorel) {
        return;
    }
    // The identifier is moved into the coroutine's own parameter, so it survives this function's
    // return.
    spawnGuarded(m_alive.token(), runCreateFromQuorel(std::move(identifier)),
                 [this](const QString &text) { ledgraShowMessage(this, text); });
}

QCoro::Task<void> InvoiceManagementPage::runCreateFromQuorel(std::optional<QString> identifier) {
    const ResumeToken alive = m_alive.token();
    QCoro::Task<std::optional<InvoiceDraft>> dialog =
        m_inputs.createFromQuorel(this, std::move(identifier), m_workspaceId);
    const std::optional<InvoiceDraft> draft = co_await resumeIn(alive, std::move(dialog));
    // The workspace is read again after the wait: if the user moved from A to B while the dialog
    // was open, a draft for A is discarded and the page stays as it is.
    if (!draft || !draft->target() || !m_workspaceId || draft->target()->workspaceId() != *m_workspaceId) {
        co_return;
    }
    selectEdit();
    m_draft = draft;
    // Replaces the draft remembered for this workspace, if there was one.
    m_inputs.rememberedDrafts->insert(*m_workspaceId, *draft);
    ++m_composerGeneration;
    m_showComposer = true;
    rebuild();
}

} // namespace ledgra

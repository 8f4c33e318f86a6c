/*
 * Shows three buttons that preview, print or export the current invoice draft. A press runs start,
 * which takes the draft once, marks the page busy and launches run as a coroutine; a preview's
 * bytes then go to showPreview, while print and export end in a short message. Drafts live in a
 * table per workspace shared with the caller: currentDraft reads it, and the route's draft and the
 * fast dialog's draft are written to it. The coroutines hold a token of m_alive, which the
 * destructor invalidates first.
 */
#include "app/root/presentation/ledgra_pending_invoice_page.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_labels.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString outcomeMessage(InvoiceDraftDocumentActionOutcome outcome) {
    switch (outcome) {
    case InvoiceDraftDocumentActionOutcome::printPrepared:
        return u"Document envoyé à l’impression."_s;
    case InvoiceDraftDocumentActionOutcome::pdfSaved:
        return u"PDF enregistré."_s;
    case InvoiceDraftDocumentActionOutcome::pdfDownloadStarted:
        return u"Téléchargement du PDF lancé."_s;
    case InvoiceDraftDocumentActionOutcome::pdfShareRequested:
        return u"PDF prêt à partager."_s;
    }
    // Reached by a value no case names; the empty text then makes showMessage hide the label.
    return {};
}

} // namespace

LedgraPendingInvoicePage::LedgraPendingInvoicePage(const LedgraInvoicePageInputs &inputs, QWidget *parent)
    : QWidget(parent), m_workspaces(inputs.workspaces), m_rememberedDrafts(inputs.rememberedDrafts),
      m_documents(inputs.documents), m_imports(inputs.importComposition),
      m_pendingIdentifier(inputs.pendingIdentifier), m_showQuorelFastInvoice(inputs.showQuorelFastInvoice),
      m_readClipboardIdentifier(inputs.readClipboardIdentifier) {
    setObjectName(u"invoiceManagementPage"_s);
    // A draft handed by the route is remembered for its own workspace.
    if (inputs.draft && m_rememberedDrafts) {
        // The draft's own target decides, so a draft made for workspace A is stored under A even
        // while B is selected. Without a target the selected workspace takes it, and with neither
        // nothing is stored.
        const std::optional<WorkspaceId> workspace =
            inputs.draft->target() ? std::optional<WorkspaceId>(inputs.draft->target()->workspaceId())
                                   : (m_workspaces ? m_workspaces->selectedWorkspaceId() : std::nullopt);
        if (workspace) {
            m_rememberedDrafts->insert(*workspace, *inputs.draft);
        }
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    column->addWidget(ledgraPlainLabel(u"Aperçu, impression et export PDF du brouillon en cours."_s, this,
                                       {.objectName = u"invoiceDocumentIntroduction"_s}));

    auto *actions = new QHBoxLayout();
    actions->setSpacing(8);
    const QColor ink = palette().color(QPalette::ButtonText);
    m_preview = new LedgraActionButton(ledgraIcon(u"picture_as_pdf"_s, ink), u"Aperçu PDF"_s,
                                       LedgraActionStyle::filled, this);
    m_preview->setObjectName(u"invoicePreviewButton"_s);
    m_print = new LedgraActionButton(ledgraIcon(u"print"_s, ink), u"Imprimer"_s, LedgraActionStyle::outlined, this);
    m_print->setObjectName(u"invoicePrintButton"_s);
    m_export = new LedgraActionButton(ledgraIcon(u"save_alt"_s, ink), u"Exporter le PDF"_s,
                                      LedgraActionStyle::outlined, this);
    m_export->setObjectName(u"invoiceExportButton"_s);
    for (LedgraActionButton *button : {m_preview, m_print, m_export}) {
        button->setFocusPolicy(Qt::StrongFocus);
        // The filter lets eventFilter turn Enter into a click on these buttons.
        button->installEventFilter(this);
        actions->addWidget(button);
    }
    m_spinner = new LedgraBusySpinner(this, 24);
    m_spinner->setObjectName(u"invoiceDocumentBusy"_s);
    m_spinner->hide();
    actions->addWidget(m_spinner);
    actions->addStretch(1);
    column->addLayout(actions);
    setTabOrder(m_preview, m_print);
    setTabOrder(m_print, m_export);

    m_message = ledgraPlainLabel({}, this, {.objectName = u"invoiceDocumentMessage"_s});
    m_message->hide();
    column->addWidget(m_message);

    // The viewer is made with the first preview.
    m_document = new QPdfDocument(this);
    m_column = column;
    // Has to stay the column's last item, because showPreview removes whatever is last to make
    // room for the viewer.
    column->addStretch(1); // until the viewer takes the room

    if (m_documents.isAvailable()) {
        m_preview->setOnPressed([this] { start(Action::preview); });
        m_print->setOnPressed([this] { start(Action::print); });
        m_export->setOnPressed([this] { start(Action::exportPdf); });
    } else {
        const QString reason = u"Documents indisponibles"_s;
        for (LedgraActionButton *button : {m_preview, m_print, m_export}) {
            button->setOnPressed({});
            button->setDisabledReason(reason);
        }
    }
    setFocusProxy(m_preview);
    // The page opens ready for its first action.
    QTimer::singleShot(0, m_preview, [preview = m_preview] {
        if (preview->isVisible() && preview->isEnabled()) {
            preview->setFocus(Qt::OtherFocusReason);
        }
    });
    // These checks come first because openFastInvoice calls the dialog function and dereferences
    // m_imports without testing them again.
    if (inputs.fastInvoice && m_showQuorelFastInvoice && m_imports && m_imports->hasFormImport()) {
        QTimer::singleShot(0, this, [this] {
            spawnGuarded(m_alive.token(), openFastInvoice(), [this](const QString &text) { showMessage(text); });
        });
    }
}

// Passes the workspace selected at the start to the dialog, then reads the selection again
// afterwards, as it can change while the dialog is open.
QCoro::Task<void> LedgraPendingInvoicePage::openFastInvoice() {
    const ResumeToken alive = m_alive.token();
    const std::optional<WorkspaceId> workspace = m_workspaces ? m_workspaces->selectedWorkspaceId() : std::nullopt;
    QCoro::Task<std::optional<InvoiceDraft>> showing =
        m_showQuorelFastInvoice(this, *m_imports, m_pendingIdentifier, workspace, m_readClipboardIdentifier);
    const std::optional<InvoiceDraft> draft = co_await resumeIn(alive, std::move(showing));
    if (!draft || !m_rememberedDrafts || !m_workspaces) {
        co_return;
    }
    // Only for the workspace still selected, which the dialog searched.
    const std::optional<WorkspaceId> selected = m_workspaces->selectedWorkspaceId();
    // A draft aimed at workspace A is dropped if B is selected by now: the owner is A, which
    // differs from the selection.
    const std::optional<WorkspaceId> owner =
        draft->target() ? std::optional<WorkspaceId>(draft->target()->workspaceId()) : selected;
    if (selected && owner == selected) {
        // Inserting replaces the draft already kept for that workspace, so the next action works
        // on this one.
        m_rememberedDrafts->insert(*selected, *draft);
    }
}

LedgraPendingInvoicePage::~LedgraPendingInvoicePage() {
    m_alive.invalidate();
    if (m_view) {
        // The view lets go of the document before the bytes go.
        m_view->setDocument(nullptr);
        // Its renderer forgets its worker thread when destroyed in the
        // threaded mode; leaving that mode first ends and frees the thread.
        for (QPdfPageRenderer *renderer : m_view->findChildren<QPdfPageRenderer *>()) {
            renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
        }
    }
    // m_buffer reads from m_previewBytes, a member that is destroyed before the base class deletes
    // the child buffer and document, so the document is closed here while the bytes still exist.
    m_document->close();
}

// Looks up the remembered draft of the selected workspace first. Otherwise it makes a default
// draft, aimed at the first scoped target if there is one, and returns it without storing it, so
// reading leaves the table unchanged.
InvoiceDraft LedgraPendingInvoicePage::currentDraft() const {
    const std::optional<WorkspaceId> selected = m_workspaces ? m_workspaces->selectedWorkspaceId() : std::nullopt;
    if (selected && m_rememberedDrafts) {
        const auto found = m_rememberedDrafts->constFind(*selected);
        if (found != m_rememberedDrafts->cend()) {
            return *found;
        }
    }
    InvoiceDraft draft = InvoiceDraft::defaultDraft();
    const QList<InvoiceDraftTarget> targets = m_workspaces ? m_workspaces->scopedTargets() : QList<InvoiceDraftTarget>{};
    if (!targets.isEmpty()) {
        draft = draft.copyWith({.target = targets.constFirst()});
    }
    return draft;
}

QString LedgraPendingInvoicePage::message() const {
    // isHidden tells whether the label itself was hidden, so the text is reported even while the
    // page around it is not yet shown.
    return m_message->isHidden() ? QString() : m_message->text();
}

bool LedgraPendingInvoicePage::eventFilter(QObject *watched, QEvent *event) {
    // Enter presses the focused action, as Space does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<LedgraActionButton *>(watched);
        // A disabled button falls through to the normal handling, so Enter does not click it
        // during a running action. Return and Enter are separate key codes, the second being the
        // keypad's.
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter) && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LedgraPendingInvoicePage::start(Action action) {
    if (m_busy) {
        return;
    }
    // Disabled while busy, the pressed button gives its focus back afterwards.
    QWidget *focused = QApplication::focusWidget();
    m_refocus = (focused == m_preview || focused == m_print || focused == m_export) ? focused : nullptr;
    // QCoro tasks begin running when called, so the busy state and the cleared message have to
    // come before run is invoked. Set later, they could wipe out a result it had already shown.
    setBusy(true);
    showMessage({});
    // The draft is taken once, here, so selecting another workspace during the work does not
    // change which draft is printed or exported.
    spawnGuarded(
        m_alive.token(), run(action, currentDraft()), [this](const QString &text) { showMessage(text); },
        [this] { setBusy(false); });
}

QCoro::Task<void> LedgraPendingInvoicePage::run(Action action, InvoiceDraft draft) {
    const ResumeToken alive = m_alive.token();
    // The copy lives in the coroutine's own frame, so the operations object does not depend on the
    // page's member while a document is being made.
    const LedgraDraftDocumentOperations documents = m_documents;
    switch (action) {
    case Action::preview: {
        QByteArray bytes = co_await resumeIn(alive, documents.previewPdf(std::move(draft), std::nullopt));
        showPreview(std::move(bytes));
        break;
    }
    case Action::print: {
        const std::optional<InvoiceDraftDocumentActionOutcome> outcome =
            co_await resumeIn(alive, documents.printDraft(std::move(draft)));
        // An empty outcome leaves the message line hidden, as start cleared it.
        if (outcome) {
            showMessage(outcomeMessage(*outcome));
        }
        break;
    }
    case Action::exportPdf: {
        const std::optional<InvoiceDraftDocumentActionOutcome> outcome =
            co_await resumeIn(alive, documents.exportPdf(std::move(draft)));
        if (outcome) {
            showMessage(outcomeMessage(*outcome));
        }
        break;
    }
    }
}

// Replaces the shown document in a fixed order: the view releases it, it is closed, its buffer is
// deleted, and only then are the bytes overwritten. Changing the bytes sooner would alter data the
// document can still read. The viewer itself is made once and reused.
void LedgraPendingInvoicePage::showPreview(QByteArray bytes) {
    if (!m_view) {
        m_view = new QPdfView(this);
        m_view->setObjectName(u"invoicePreviewView"_s);
        m_view->setPageMode(QPdfView::PageMode::MultiPage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_view->setMinimumHeight(240);
        QLayoutItem *room = m_column->takeAt(m_column->count() - 1);
        delete room;
        m_column->addWidget(m_view, 1);
    }
    m_view->setDocument(nullptr);
    m_document->close();
    // Null on the first preview, where delete does nothing.
    delete m_buffer;
    m_previewBytes = std::move(bytes);
    // The buffer points at the member and not at the parameter, because the document can go on
    // reading from the device after this method returns.
    m_buffer = new QBuffer(&m_previewBytes, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer);
    m_view->setDocument(m_document);
    m_view->show();
}

void LedgraPendingInvoicePage::setBusy(bool busy) {
    m_busy = busy;
    m_spinner->setVisible(busy);
    for (LedgraActionButton *button : {m_preview, m_print, m_export}) {
        // Ending a busy period does not enable the buttons when no document operations are
        // available.
        button->setEnabled(!busy && m_documents.isAvailable());
    }
    // Comes after the enabling, since a disabled widget cannot take the focus. If none of the
    // three buttons had it at the press, m_refocus is null and the focus is left alone.
    if (!busy && m_refocus) {
        m_refocus->setFocus(Qt::OtherFocusReason);
        m_refocus.clear();
    }
}

void LedgraPendingInvoicePage::showMessage(const QString &text) {
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

} // namespace ledgra

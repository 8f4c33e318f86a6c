/*
 * Prepares, previews, saves and prints a dated settlement PDF for one invoice, one run at a time.
 * A button press goes to prepare or output, which takes a new token, marks the panel busy and
 * starts the matching coroutine; that coroutine leaves its result and message in the members, and
 * endBusy then redraws. Apart from the viewer, the widgets are made once in the constructor, and
 * refresh derives their handlers, texts and visibility from the inputs, the busy flag, the
 * prepared request and the preview flag. A change of that state must therefore be followed by
 * refresh, directly or through endBusy.
 */
#include "features/payments/presentation/invoice_payment_statement_panel.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/documents/application/printing_output_failure.h"
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"
#include "features/payments/application/invoice_payment_statement_actions.h"

#include <QApplication>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Together with the texts of savedText, these are what the status line can show; the wording of a
// caught error is not passed on to it.
const QString kReady = u"Règlements actualisés. Le PDF est prêt."_s;
const QString kPrepareFailed = u"Impossible de vérifier les règlements. Réessayez."_s;
const QString kPrinted = u"Demande d’impression transmise au système."_s;
const QString kCancelled = u"Opération annulée."_s;
const QString kOutputFailed = u"La sortie PDF a échoué. Préparez à nouveau le document."_s;

QString titleFor(InvoiceDocumentFormat format) {
    return u"Situation de règlement \u00B7 "_s + invoiceDocumentFormatLabel(format);
}

// The switch has no default, so a compiler that checks enum switches can point out a new
// disposition. The return after it covers a value outside the listed ones.
QString savedText(PdfExportDisposition disposition) {
    switch (disposition) {
    case PdfExportDisposition::saved:
        return u"PDF de règlement enregistré."_s;
    case PdfExportDisposition::downloadStarted:
        return u"Téléchargement demandé. Vérifiez vos téléchargements."_s;
    case PdfExportDisposition::shareRequested:
        return u"Partage du PDF demandé."_s;
    }
    return u"PDF de règlement enregistré."_s;
}

// The actions are compared by pointer, so another instance counts as a change. The reload number
// counts too: going from 3 to 4 with the rest equal makes setInputs drop a PDF prepared before the
// money changed.
bool sameInputs(const InvoicePaymentStatementPanel::Inputs &a, const InvoicePaymentStatementPanel::Inputs &b) {
    return a.actions == b.actions && a.workspaceId == b.workspaceId && a.invoiceId == b.invoiceId &&
           a.format == b.format && a.statementReload == b.statementReload;
}

} // namespace

// The base class is initialised before m_inputs, so the title reads the format before the inputs
// are moved away. The refresh at the end needs the buttons, the busy bar and the message line to
// exist; only the viewer may still be null.
InvoicePaymentStatementPanel::InvoicePaymentStatementPanel(Inputs inputs, QWidget *parent)
    : LedgraCard(titleFor(inputs.format), parent), m_inputs(std::move(inputs)) {
    setObjectName(u"invoicePaymentStatementPanel"_s);
    body()->addWidget(ledgraPlainLabel(u"Un document daté avec les encaissements confirmés et le reste à payer. "
                                       u"La facture originale reste conservée."_s,
                                       this, {.objectName = u"paymentStatementSummary"_s}));
    body()->addWidget(ledgraPlainLabel(u"Disponible après un encaissement confirmé, hors annulation, avoir ou "
                                       u"remboursement."_s,
                                       this, {.objectName = u"paymentStatementAvailability"_s,
                                              .role = LedgraRole::note}));

    auto *bar = new LedgraActionBar(this);
    m_prepare = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Préparer le PDF"_s, LedgraActionStyle::outlined);
    m_prepare->setObjectName(u"prepare-payment-statement"_s);
    m_previewButton = new LedgraActionButton(ledgraIcon(u"visibility"_s), u"Aperçu des règlements"_s,
                                             LedgraActionStyle::outlined);
    m_previewButton->setObjectName(u"preview-payment-statement"_s);
    m_download = new LedgraActionButton(ledgraIcon(u"picture_as_pdf"_s), u"Télécharger le PDF"_s,
                                        LedgraActionStyle::filled);
    m_download->setObjectName(u"download-payment-statement"_s);
    m_print = new LedgraActionButton(ledgraIcon(u"print"_s), u"Imprimer les règlements"_s,
                                     LedgraActionStyle::outlined);
    m_print->setObjectName(u"print-payment-statement"_s);
    for (LedgraActionButton *button : {m_prepare, m_previewButton, m_download, m_print}) {
        bar->addWidget(button);
    }
    body()->addWidget(bar);

    m_busyBar = new LedgraThinBar(this);
    m_busyBar->setObjectName(u"paymentStatementBusy"_s);
    body()->addWidget(m_busyBar);
    m_message = new LedgraStatusLine(LedgraStatusLine::Kind::muted, {}, this);
    m_message->setObjectName(u"paymentStatementMessage"_s);
    body()->addWidget(m_message);

    m_closePreview = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer l’aperçu des règlements"_s,
                                            LedgraActionStyle::text, this);
    m_closePreview->setObjectName(u"close-payment-statement-preview"_s);
    // Closing ends the preview only: the prepared PDF stays, so it can still be saved or printed.
    m_closePreview->setOnPressed([this] {
        m_preview = false;
        refresh();
    });
    body()->addWidget(m_closePreview, 0, Qt::AlignLeft);
    refresh();
}

InvoicePaymentStatementPanel::~InvoicePaymentStatementPanel() = default;

void InvoicePaymentStatementPanel::setInputs(Inputs inputs) {
    if (sameInputs(inputs, m_inputs)) {
        return;
    }
    m_inputs = std::move(inputs);
    setTitle(titleFor(m_inputs.format));
    reset();
}

// The new token comes first because it makes a run under way stale. Such a run no longer reaches
// its own endBusy, so the call here has to clear the busy flag, or the buttons would stay
// disabled.
void InvoicePaymentStatementPanel::reset() {
    (void)m_generation.next();
    m_prepared.reset();
    m_preview = false;
    m_text.reset();
    endBusy();
}

// The format is not compared here; a change of format is handled by setInputs, which resets the
// panel.
bool InvoicePaymentStatementPanel::inScope(const RenderedPdfDocument &document) const {
    return document.workspaceId() == m_inputs.workspaceId && document.invoiceId() == m_inputs.invoiceId;
}

// Only stores the text; the status line changes at the next refresh. An empty optional clears the
// line.
void InvoicePaymentStatementPanel::setMessage(std::optional<QString> text, bool failure) {
    m_text = std::move(text);
    m_textIsFailure = failure;
}

void InvoicePaymentStatementPanel::beginBusy() {
    // The pressed button is disabled while busy: the keyboard gets it back after.
    QWidget *focused = QApplication::focusWidget();
    // Focus outside the panel is not remembered, so endBusy does not pull it in. This has to
    // happen before the caller's refresh, which disables the focused button.
    m_focusAfterBusy = focused && isAncestorOf(focused) ? focused : nullptr;
    m_busy = true;
}

void InvoicePaymentStatementPanel::endBusy() {
    m_busy = false;
    // Comes before the focus is given back, because the isEnabled test below must see the new
    // state. After a save, for instance, the PDF is used up, the download button stays disabled
    // and the focus goes to the prepare button.
    refresh();
    if (m_focusAfterBusy) {
        QWidget *target = m_focusAfterBusy->isEnabled() && m_focusAfterBusy->isVisible() ? m_focusAfterBusy.data()
                                                                                         : m_prepare;
        target->setFocus(Qt::OtherFocusReason);
        m_focusAfterBusy = nullptr;
    }
}

// Serves both the prepare and the preview button. Either press discards the PDF at hand and asks
// for a new one, so a preview opens on newly prepared bytes.
void InvoicePaymentStatementPanel::prepare(bool openPreview) {
    if (m_busy || !m_inputs.actions) {
        return;
    }
    const ResumeToken current = m_generation.next();
    beginBusy();
    // Cleared before the run starts: if the run fails, no earlier PDF is left to save or print.
    m_prepared.reset();
    m_preview = false;
    setMessage(std::nullopt);
    refresh();
    // The sink and clearBusy run only while this run is still the current one.
    spawnGuarded(
        current, runPrepare(current, openPreview),
        [this](const QString &) { setMessage(kPrepareFailed, true); },
        [this] { endBusy(); });
}

QCoro::Task<void> InvoicePaymentStatementPanel::runPrepare(ResumeToken current, bool openPreview) {
    // The coroutine holds its own reference, so the actions outlive the await even if setInputs
    // replaces them meanwhile.
    const std::shared_ptr<const InvoicePaymentStatementActions> actions = m_inputs.actions;
    QCoro::Task<PdfExportRequest> preparing =
        actions->prepareExport(m_inputs.workspaceId, m_inputs.invoiceId, m_inputs.format);
    PdfExportRequest prepared = co_await resumeIn(current, std::move(preparing));
    // Checked before anything is stored. A document of another workspace or invoice ends in
    // prepare's failure handler, which ignores this text and shows kPrepareFailed, and m_prepared
    // stays empty.
    if (!inScope(prepared.document())) {
        throw FormatException(u"Document de règlement hors périmètre."_s);
    }
    m_prepared.emplace(std::move(prepared));
    m_preview = openPreview;
    setMessage(kReady);
}

void InvoicePaymentStatementPanel::output(Output where) {
    if (m_busy || !m_prepared || !m_inputs.actions || !inScope(m_prepared->document())) {
        return;
    }
    const ResumeToken current = m_generation.next();
    // The request leaves the member before the run starts, so a second press finds nothing to
    // output. A cancelled or failed output uses it up as well, and the user has to prepare again.
    PdfExportRequest request = std::move(*m_prepared);
    beginBusy();
    m_prepared.reset();
    m_preview = false;
    setMessage(std::nullopt);
    refresh();
    spawnGuarded(
        current, runOutput(current, where, std::move(request)),
        [this](const std::exception_ptr &failure) {
            // This handler takes the exception itself, to tell a cancellation from a failure. Only
            // a PrintingOutputFailure of the cancelled kind sets the flag, and its message is
            // shown without the error style; any other exception leaves it false and gives
            // kOutputFailed.
            bool cancelled = false;
            try {
                std::rethrow_exception(failure);
            } catch (const PrintingOutputFailure &printing) {
                cancelled = printing.kind() == PrintingOutputFailureKind::cancelled;
            } catch (...) {
            }
            setMessage(cancelled ? kCancelled : kOutputFailed, !cancelled);
        },
        [this] { endBusy(); });
}

QCoro::Task<void> InvoicePaymentStatementPanel::runOutput(ResumeToken current, Output where,
                                                          PdfExportRequest request) {
    const std::shared_ptr<const InvoicePaymentStatementActions> actions = m_inputs.actions;
    if (where == Output::printer) {
        // The request is a parameter held by value, so its document stays alive in the coroutine
        // until the print has answered.
        QCoro::Task<BillDocumentPrintResult> printing = actions->printPrepared(request.document());
        (void)co_await resumeIn(current, std::move(printing));
        setMessage(kPrinted);
    } else {
        // The request is handed over here and must not be read afterwards.
        QCoro::Task<LocalPdfExportResult> saving = actions->exportPrepared(std::move(request));
        const LocalPdfExportResult saved = co_await resumeIn(current, std::move(saving));
        setMessage(savedText(saved.disposition()));
    }
}

void InvoicePaymentStatementPanel::refresh() {
    // Without actions the panel is not idle, so the four buttons get no handler, just as during a
    // run. Saving and printing need a prepared PDF as well.
    const bool idle = !m_busy && m_inputs.actions;
    const bool ready = idle && m_prepared.has_value();
    m_prepare->setLabel(m_prepared ? u"Actualiser le PDF"_s : u"Préparer le PDF"_s);
    m_prepare->setOnPressed(idle ? std::function<void()>([this] { prepare(false); }) : nullptr);
    m_previewButton->setOnPressed(idle ? std::function<void()>([this] { prepare(true); }) : nullptr);
    m_download->setOnPressed(ready ? std::function<void()>([this] { output(Output::file); }) : nullptr);
    m_print->setOnPressed(ready ? std::function<void()>([this] { output(Output::printer); }) : nullptr);
    m_busyBar->setVisible(m_busy);
    if (m_text) {
        m_message->showStatus(m_textIsFailure ? LedgraStatusLine::Kind::error : LedgraStatusLine::Kind::success,
                              *m_text);
    } else {
        m_message->showStatus(LedgraStatusLine::Kind::muted, {});
    }
    const bool showPreview = m_prepared.has_value() && m_preview;
    m_closePreview->setVisible(showPreview);
    if (showPreview && !m_viewer) {
        m_viewer = new LedgraPdfBytesView(kPreviewHeight, this);
        m_viewer->setObjectName(u"paymentStatementViewer"_s);
        body()->addWidget(m_viewer);
    }
    if (m_viewer) {
        if (showPreview) {
            // A refresh can come while the same document is open; comparing first avoids loading
            // the same bytes again.
            if (m_viewer->bytes() != m_prepared->document().bytes()) {
                m_viewer->setBytes(m_prepared->document().bytes());
            }
        } else {
            // The viewer holds its own copy of the bytes: let it go with the preview.
            m_viewer->deleteLater();
            // deleteLater destroys the widget only once control is back in the event loop, so the
            // pointer is cleared now. Otherwise a later refresh would use the dying viewer instead
            // of making a new one.
            m_viewer = nullptr;
        }
    }
}

} // namespace ledgra

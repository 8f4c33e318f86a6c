/*
 * Shows one issued invoice and its archived PDF outputs, above panels that are built once and stay
 * while the document block is replaced. A read runs from read() through runRead() to
 * rebuildDocument(), which makes a new block for the state in m_load; refreshHeader() then writes
 * the page's state into that block's widgets. Export and print go through start() to runOutput(),
 * as does a preview with nothing prepared: the first request stores a prepared PDF and a later one
 * outputs it. A change to m_prepared, m_busy or m_message must be followed by refreshHeader() to
 * be seen.
 */
#include "features/invoice_screens/presentation/invoice_issued_detail_page.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_content.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_scrolling_column.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/documents/application/printing_output_failure.h"
#include "features/documents/domain/document_display_currency.h"
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"
#include "features/invoice_screens/presentation/invoice_origin_panel.h"
#include "features/invoices/application/issued_invoice_document_actions.h"
#include "features/invoices/data/supabase_invoice_origin_repository.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "features/payments/data/supabase_invoice_financial_repository.h"
#include "features/payments/presentation/invoice_financial_panel.h"
#include "features/payments/presentation/invoice_payment_statement_panel.h"
#include "features/pellik/data/delivery_invoice_authors.h"
#include "features/pellik/data/delivery_invoice_state_repository.h"
#include "features/pellik/presentation/delivery_invoice_author_panel.h"
#include "features/pellik/presentation/delivery_invoice_state_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Shown when preparation succeeds. Nothing has been saved or printed at that point, so the text
// asks for a second choice.
const QString kPrepared = u"PDF définitif archivé. Choisissez Télécharger ou Imprimer."_s;
const QString kPrinted = u"Demande d’impression transmise au système."_s;
// start() compares its text with this one to tell a cancellation from a failure, so the wording
// must stay different from the two failure texts below.
const QString kCancelled = u"Opération annulée."_s;
const QString kOutputFailed = u"La sortie PDF a échoué. Vous pouvez réessayer."_s;
const QString kVerifyFailed = u"Impossible de vérifier le PDF archivé. Réessayez."_s;

QString exportedText(PdfExportDisposition disposition) {
    switch (disposition) {
    case PdfExportDisposition::saved:
        return u"PDF enregistré."_s;
    case PdfExportDisposition::downloadStarted:
        return u"Téléchargement demandé au navigateur. Vérifiez vos téléchargements."_s;
    case PdfExportDisposition::shareRequested:
        return u"Partage du PDF demandé."_s;
    }
    // Reached only by a value that no case above lists; it also gives the function a result on
    // every path.
    return u"PDF enregistré."_s;
}

// The recorded rate as the seller reads it: digits grouped by thousands.
QString groupedDigits(qint64 value) {
    QString digits = QString::number(value);
    // Separators go in from the right, so an insertion never shifts the positions still to come.
    // 1234567 has 7 digits: the first goes in at 4, the next at 1, giving 1 234 567. A value of
    // three digits, such as 655, never enters the loop.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QChar(0x202F));
    }
    return digits;
}

} // namespace

InvoiceIssuedDetailPage::InvoiceIssuedDetailPage(const InvoiceIssueComposition &composition, WorkspaceId workspaceId,
                                                 InvoiceId invoiceId, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), m_composition(composition), m_workspaceId(std::move(workspaceId)),
      m_invoiceId(std::move(invoiceId)), m_onBack(std::move(onBack)) {
    setObjectName(u"invoiceIssuedDetailPage"_s);
    QVBoxLayout *column = ledgraScrollingColumn(this, {24, 20, 24, 24}, 12);
    QWidget *content = column->parentWidget();

    auto *back = new LedgraActionButton(ledgraIcon(u"chevron_left"_s), u"Historique des factures"_s,
                                        LedgraActionStyle::text, content);
    back->setObjectName(u"back-from-issued"_s);
    back->setFocusPolicy(Qt::StrongFocus);
    // A failure in the callback is kept in m_message. If no document header is built at that
    // moment, refreshHeader() returns at once and the text appears when a later block with a
    // header is built, unless reload() clears it first.
    back->setOnPressed([this] {
        if (m_onBack) {
            runGuarded(m_onBack, [this](const QString &text) {
                m_message = text;
                m_messageIsFailure = true;
                refreshHeader();
            });
        }
    });
    column->addWidget(back, 0, Qt::AlignLeft);
    m_back = back;
    m_documentSlot = new KeyedSlot(content);
    column->addWidget(m_documentSlot);
    column->addSpacing(24);
    // The panels are made outside the slot, so a new read or a retry replaces the document block
    // without rebuilding them or losing their state.
    m_panels = buildPanels(content);
    column->addWidget(m_panels);
    column->addStretch(1);
    setFocusProxy(back);
    // Comes last because it rebuilds the document block straight away, which needs the slot, and
    // chains the tab order through m_back and m_panels.
    reload();
}

InvoiceIssuedDetailPage::~InvoiceIssuedDetailPage() {
    m_alive.invalidate();
    m_reads.invalidate();
}

QWidget *InvoiceIssuedDetailPage::buildPanels(QWidget *parent) {
    auto *panels = new QWidget(parent);
    panels->setObjectName(u"invoiceOperationalPanels"_s);
    auto *column = new QVBoxLayout(panels);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The origin and delivery panels speak to the same backend as the issued
    // invoices; their repositories are made once for the page.
    const std::shared_ptr<LedgraRemoteTransport> transport =
        m_composition.issuedInvoices ? m_composition.issuedInvoices->transport() : m_composition.transport;
    // Without a transport there is no origin panel and m_origin stays null, so callers of
    // originPanel() have to allow for that.
    if (transport) {
        m_origin = new InvoiceOriginPanel(
            {std::make_shared<SupabaseInvoiceOriginRepository>(transport), m_workspaceId, m_invoiceId}, panels);
        column->addWidget(m_origin);
    }
    // The two delivery panels also need the clock, which is dereferenced here, so both are left
    // out when the composition has none.
    if (transport && m_composition.clock) {
        column->addWidget(new DeliveryInvoiceAuthorPanel(
            {std::make_shared<DeliveryInvoiceAuthors>(transport), m_workspaceId, m_invoiceId}, *m_composition.clock,
            panels));
        column->addSpacing(20);
        column->addWidget(new DeliveryInvoiceStatePanel(
            {std::make_shared<DeliveryInvoiceStateRepository>(transport), m_workspaceId, m_invoiceId},
            *m_composition.clock, panels));
    }
    // Depends on the financial repository alone: the money panel can appear on a page that has
    // neither transport nor clock.
    if (m_composition.financialRepository) {
        column->addWidget(new InvoiceFinancialPanel(
            {m_composition.financialRepository, m_composition.financialRepository, m_workspaceId, m_invoiceId,
             m_composition.random},
            [this] {
                // The number is part of the statement panel's inputs, so it makes them differ
                // although invoice and format are the same. It is raised even while no statement
                // panel exists; one built later starts from the current number, for example 2
                // after two calls.
                ++m_statementReload;
                if (m_statement) {
                    m_statement->setInputs({m_composition.paymentStatementActions, m_workspaceId, m_invoiceId,
                                            m_format, m_statementReload});
                }
            },
            panels));
    }
    return panels;
}

void InvoiceIssuedDetailPage::reload() {
    // Unlike setFormat(), a reload is not refused while an output is under way. The running output
    // is dropped first and m_busy is then cleared by hand, so the new header starts idle. The
    // chosen format and the statement counter are kept.
    m_outputs.drop();
    m_prepared.reset();
    m_previewVisible = false;
    m_message.reset();
    m_busy = false;
    read();
}

void InvoiceIssuedDetailPage::read() {
    // The old document is forgotten before the rebuild, so the block shows the loading bar rather
    // than the previous content while the read is pending. A retry enters here directly and leaves
    // m_message as it is.
    m_load = Load::pending;
    m_document.reset();
    rebuildDocument();
    // With no repository there is nothing to wait for: the page goes from pending to failed within
    // this call and offers the retry button.
    if (!m_composition.issuedInvoices) {
        m_load = Load::failed;
        rebuildDocument();
        return;
    }
    // The same token goes to spawnGuarded and, through runRead(), to resumeIn, which ties the
    // failure callback and the resumption to this one read.
    const ResumeToken current = m_reads.next();
    spawnGuarded(current, runRead(current), [this](const QString &) {
        m_load = Load::failed;
        rebuildDocument();
    });
}

QCoro::Task<void> InvoiceIssuedDetailPage::runRead(ResumeToken current) {
    // The local copy shares ownership, so the repository outlives the suspension whatever happens
    // to m_composition meanwhile.
    const std::shared_ptr<SupabaseIssuedInvoiceRepository> repository = m_composition.issuedInvoices;
    QCoro::Task<IssuedInvoiceDocument> reading = repository->read(m_workspaceId, m_invoiceId);
    IssuedInvoiceDocument document = co_await resumeIn(current, std::move(reading));
    m_document.emplace(std::move(document));
    // Done means only that a document arrived. Whether it belongs to this invoice is decided by
    // matches(), which buildDocument() asks before showing any of its content.
    m_load = Load::done;
    rebuildDocument();
}

// False while no document is held, so start() can use it as its only test that a document is
// loaded and is the right one.
bool InvoiceIssuedDetailPage::matches() const {
    return m_document && m_document->snapshot().workspaceId() == m_workspaceId &&
           m_document->snapshot().invoiceId() == m_invoiceId;
}

void InvoiceIssuedDetailPage::rebuildDocument() {
    // The header's widgets belong to the block shown: forget them before it goes.
    m_formatChoice = nullptr;
    // Null here also carries meaning: refreshHeader() takes a null m_export as "no header built"
    // and a null m_viewer as "make a new viewer". A pointer left over from the old block would
    // defeat both tests.
    m_preview = m_export = m_print = m_closePreview = nullptr;
    m_busyBar = nullptr;
    m_messageLine = nullptr;
    m_viewerHolder = nullptr;
    m_viewer = nullptr;
    m_statement = nullptr;
    ++m_documentBuilds;
    // The running count gives every build a key of its own, "1", then "2", so the slot is never
    // handed the key it already shows.
    m_documentSlot->present(QString::number(m_documentBuilds), [this](QWidget *parent) { return buildDocument(parent); });
    // buildDocument() leaves the buttons without handlers and the message line empty, so this call
    // has to follow it. The tab order comes last, once the block's widgets exist.
    refreshHeader();
    orderFocus();
}

// A rebuilt document block would otherwise come after the panels made before it.
void InvoiceIssuedDetailPage::orderFocus() {
    // The chain starts at the back button and is captured by reference: the panels' first widget
    // is linked after the last one of the document block, or after the back button if the block
    // has none. A null root adds nothing.
    QWidget *previous = m_back;
    const QWidget *own = window();
    auto chain = [&previous, own](QWidget *root) {
        if (!root) {
            return;
        }
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            // A drop-down's popup is a window of its own.
            if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->window() == own) {
                QWidget::setTabOrder(previous, widget);
                previous = widget;
            }
        }
    };
    chain(m_documentSlot->child());
    chain(m_panels);
}

QWidget *InvoiceIssuedDetailPage::buildDocument(QWidget *parent) {
    auto *block = new QWidget(parent);
    block->setObjectName(u"issuedDocumentBlock"_s);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // This state and the next two return before the header is made, so its pointers keep the null
    // that rebuildDocument() gave them.
    if (m_load == Load::pending) {
        auto *bar = new LedgraThinBar(block);
        bar->setObjectName(u"issuedDocumentLoading"_s);
        column->addWidget(bar);
        return block;
    }
    if (m_load == Load::failed) {
        column->addWidget(ledgraPlainLabel(u"Le document définitif ne peut pas être chargé."_s, block,
                                           {.objectName = u"issuedDocumentFailure"_s, .role = LedgraRole::error}));
        auto *retry = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Réessayer"_s, LedgraActionStyle::outlined,
                                             block);
        retry->setObjectName(u"retry-issued-document"_s);
        retry->setOnPressed([this] { read(); });
        column->addWidget(retry, 0, Qt::AlignLeft);
        return block;
    }
    if (!matches()) {
        column->addWidget(ledgraPlainLabel(u"Le document ne correspond pas à cette facture."_s, block,
                                           {.objectName = u"issuedDocumentMismatch"_s, .role = LedgraRole::error}));
        return block;
    }
    const BillDocumentSnapshot &frozen = m_document->snapshot();
    // The converted copy serves only the dollar total below. Number, parties and terms are read
    // from the frozen snapshot.
    const BillDocumentSnapshot shown = documentDisplayCurrency(frozen);
    const bool creditNote = frozen.kind() == BillDocumentKind::creditNote;
    QFont titleFont = font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    column->addWidget(ledgraPlainLabel((creditNote ? u"Avoir "_s : u"Facture "_s) + frozen.documentNumber(), block,
                                       {.objectName = u"issuedDocumentTitle"_s, .font = titleFont}));
    column->addWidget(ledgraPlainLabel(frozen.seller().displayName() + u" · "_s +
                                           (frozen.customer() ? frozen.customer()->displayName() : u"Client"_s),
                                       block, {.objectName = u"issuedDocumentParties"_s}));
    if (frozen.originalDocumentNumber()) {
        column->addWidget(ledgraPlainLabel(u"Facture originale : "_s + *frozen.originalDocumentNumber(), block,
                                           {.objectName = u"issuedDocumentOriginal"_s}));
    }
    const std::optional<DocumentOperatingTerms> &terms = frozen.operatingTermsV1();
    // Amount and rate come from different places: the total from the converted copy, the rate from
    // the recorded terms. With a rate of 1500, the line would read 1 USD = 1 500 FCFA.
    if (terms && terms->displayCurrency() == u"USD"_s) {
        column->addWidget(ledgraPlainLabel(
            u"Facture en dollars : "_s + formatCurrencyMinor(shown.amounts().total().minorUnits(), u"USD"_s) +
                u" · Taux enregistré : 1 USD = "_s + groupedDigits(terms->xafPerUsd()) +
                u" FCFA. Les règlements comptables ci-dessous sont en FCFA."_s,
            block, {.objectName = u"issuedDocumentDollars"_s}));
    }
    column->addWidget(ledgraPlainLabel(u"Document figé à l’émission. Les règlements sont suivis séparément ci-dessous."_s,
                                       block, {.objectName = u"issuedDocumentFrozen"_s, .role = LedgraRole::note}));
    if (m_document->provenance() == u"legacy_backfill"_s) {
        column->addWidget(ledgraPlainLabel(
            u"Archive historique : identité vendeur capturée lors de la reprise documentaire."_s, block,
            {.objectName = u"issuedDocumentLegacy"_s, .role = LedgraRole::note}));
    }

    auto *bar = new LedgraActionBar(block);
    bar->setObjectName(u"issuedDocumentHeader"_s);
    m_formatChoice = new QComboBox(block);
    m_formatChoice->setObjectName(u"issued-invoice-format"_s);
    for (InvoiceDocumentFormat format :
         {InvoiceDocumentFormat::a4, InvoiceDocumentFormat::pos80, InvoiceDocumentFormat::pos58}) {
        // The format travels as item data, so setFormat() and the line below find an entry by
        // value and do not depend on the order of the list.
        m_formatChoice->addItem(invoiceDocumentFormatLabel(format), static_cast<int>(format));
    }
    m_formatChoice->setCurrentIndex(m_formatChoice->findData(static_cast<int>(m_format)));
    // QComboBox emits activated only for a choice made by the user, so the setCurrentIndex() calls
    // here and in setFormat() do not come back through this handler.
    connect(m_formatChoice, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && m_formatChoice) {
            setFormat(static_cast<InvoiceDocumentFormat>(m_formatChoice->itemData(index).toInt()));
        }
    });
    bar->addWidget(m_formatChoice);
    m_preview = new LedgraActionButton(ledgraIcon(u"visibility"_s), u"Aperçu"_s, LedgraActionStyle::outlined);
    m_preview->setObjectName(u"preview-issued-invoice"_s);
    m_export = new LedgraActionButton(ledgraIcon(u"picture_as_pdf"_s), u"Exporter PDF"_s, LedgraActionStyle::filled);
    m_export->setObjectName(u"export-issued-invoice"_s);
    m_print = new LedgraActionButton(ledgraIcon(u"print"_s), u"Imprimer"_s, LedgraActionStyle::outlined);
    m_print->setObjectName(u"print-issued-invoice"_s);
    // No handler is attached here. refreshHeader() gives or withdraws them according to the page's
    // state.
    for (LedgraActionButton *button : {m_preview, m_export, m_print}) {
        bar->addWidget(button);
    }
    column->addWidget(bar);

    m_closePreview = new LedgraActionButton(ledgraIcon(u"close"_s), u"Revenir au document"_s,
                                            LedgraActionStyle::text, block);
    m_closePreview->setObjectName(u"close-issued-preview"_s);
    m_closePreview->setOnPressed([this] { closePreview(); });
    column->addWidget(m_closePreview, 0, Qt::AlignLeft);
    // Stays empty until a preview opens; refreshHeader() then puts the viewer here, between the
    // close button and the busy bar.
    m_viewerHolder = new QVBoxLayout;
    m_viewerHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_viewerHolder);
    m_busyBar = new LedgraThinBar(block);
    m_busyBar->setObjectName(u"issuedDocumentBusy"_s);
    column->addWidget(m_busyBar);
    m_messageLine = new LedgraStatusLine(LedgraStatusLine::Kind::muted, {}, block);
    m_messageLine->setObjectName(u"issuedDocumentMessage"_s);
    column->addWidget(m_messageLine);

    const std::optional<DocumentPresentation> &presentation = m_document->documentTemplate().presentation();
    // The statement panel needs all of these: not a credit note, a recorded presentation whose
    // model is "retail", and the statement actions. Otherwise m_statement stays null, which its
    // users test for.
    if (!creditNote && presentation && presentation->model() == u"retail"_s && m_composition.paymentStatementActions) {
        m_statement = new InvoicePaymentStatementPanel(
            {m_composition.paymentStatementActions, m_workspaceId, m_invoiceId, m_format, m_statementReload}, block);
        column->addWidget(m_statement);
    }
    return block;
}

void InvoiceIssuedDetailPage::refreshHeader() {
    if (!m_export) {
        return;
    }
    // Without document actions the page is never idle in this sense, so preview, export and print
    // all lose their handlers, while the format can still be chosen.
    const bool idle = !m_busy && m_composition.issuedDocumentActions;
    const bool roll = m_format != InvoiceDocumentFormat::a4;
    m_formatChoice->setEnabled(!m_busy);
    m_preview->setOnPressed(idle ? std::function<void()>([this] { preview(); }) : nullptr);
    m_export->setOnPressed(idle ? std::function<void()>([this] { exportDocument(); }) : nullptr);
    m_export->setTooltipText(m_prepared ? u"Exporter le PDF archivé"_s : u"Préparer le PDF archivé avant son export"_s);
    m_print->setLabel(roll ? u"Impression thermique"_s : u"Imprimer"_s);
    m_print->content()->setIcon(ledgraIcon(roll ? u"receipt_long"_s : u"print"_s));
    // Printing needs a prepared PDF, whereas export and preview stay available without one because
    // they are the way to prepare it.
    m_print->setOnPressed(idle && m_prepared ? std::function<void()>([this] { print(); }) : nullptr);
    m_busyBar->setVisible(m_busy);
    if (m_message) {
        m_messageLine->showStatus(m_messageIsFailure ? LedgraStatusLine::Kind::error : LedgraStatusLine::Kind::success,
                                  *m_message);
    } else {
        m_messageLine->showStatus(LedgraStatusLine::Kind::muted, {});
    }
    // Both are needed: the wish to see a preview may be set while nothing is prepared, and a
    // prepared PDF may exist with the preview closed.
    const bool showPreview = m_previewVisible && m_prepared;
    m_closePreview->setVisible(showPreview);
    if (showPreview && !m_viewer) {
        m_viewer = new LedgraPdfBytesView(kViewerHeight, m_closePreview->parentWidget());
        m_viewer->setObjectName(u"issuedDocumentViewer"_s);
        m_viewerHolder->addWidget(m_viewer);
    }
    if (m_viewer) {
        if (showPreview) {
            // This method runs on each change of busy state or message, so the bytes are compared
            // first and an unchanged PDF is not loaded into the viewer again.
            if (m_viewer->bytes() != m_prepared->document().bytes()) {
                m_viewer->setBytes(m_prepared->document().bytes());
            }
        } else {
            // The pointer is cleared at once although the widget is deleted later, so reopening
            // the preview makes a fresh viewer.
            m_viewer->deleteLater();
            m_viewer = nullptr;
        }
    }
}

void InvoiceIssuedDetailPage::setFormat(InvoiceDocumentFormat format) {
    // A running output works with the present format, so a change is refused until it ends. The
    // drop-down is disabled meanwhile, but this method can also be called from outside.
    if (m_busy) {
        return;
    }
    m_format = format;
    // The prepared PDF belongs to the previous format. Dropping it withdraws the print handler and
    // makes the next export prepare again; choosing the same format anew has this effect too.
    m_prepared.reset();
    m_previewVisible = false;
    m_message.reset();
    m_outputs.drop();
    if (m_statement) {
        m_statement->setInputs(
            {m_composition.paymentStatementActions, m_workspaceId, m_invoiceId, m_format, m_statementReload});
    }
    if (m_formatChoice) {
        m_formatChoice->setCurrentIndex(m_formatChoice->findData(static_cast<int>(m_format)));
    }
    refreshHeader();
}

void InvoiceIssuedDetailPage::preview() {
    // A prepared PDF must be handled here. Passed on to start() with these arguments, it would be
    // exported, since runOutput() looks at thenPreview only while preparing.
    if (m_prepared) {
        m_previewVisible = true;
        refreshHeader();
        return;
    }
    start(false, true);
}

void InvoiceIssuedDetailPage::exportDocument() {
    // With nothing prepared, the first call only prepares the PDF; the second one exports it.
    start(false, false);
}

void InvoiceIssuedDetailPage::print() {
    // Called with nothing prepared, this prints nothing: runOutput() prepares the PDF and returns,
    // and a second call prints it.
    start(true, false);
}

void InvoiceIssuedDetailPage::closePreview() {
    // The prepared PDF is kept, so print and export remain possible and the preview reopens
    // without preparing again.
    m_previewVisible = false;
    refreshHeader();
}

void InvoiceIssuedDetailPage::start(bool printing, bool thenPreview) {
    // Repeats the conditions behind the buttons because the output methods are public. matches()
    // also stops an output when the loaded document is another invoice's.
    if (m_busy || !m_composition.issuedDocumentActions || !matches()) {
        return;
    }
    const ResumeToken current = m_outputs.next();
    m_busy = true;
    m_message.reset();
    refreshHeader();
    spawnGuarded(
        current, runOutput(current, printing, thenPreview),
        [this](const std::exception_ptr &failure) {
            // The default for anything that is not a PrintingOutputFailure, including the
            // FormatException thrown by runOutput(). A cancellation gets its own text and is not
            // marked as a failure.
            QString text = kVerifyFailed;
            try {
                std::rethrow_exception(failure);
            } catch (const PrintingOutputFailure &printingFailure) {
                text = printingFailure.kind() == PrintingOutputFailureKind::cancelled ? kCancelled : kOutputFailed;
            } catch (...) {
            }
            m_message = text;
            m_messageIsFailure = text != kCancelled;
        },
        [this] {
            // runOutput() and the failure callback set the message but do not refresh, so this
            // step is what shows their result and frees the buttons.
            m_busy = false;
            refreshHeader();
        });
}

QCoro::Task<void> InvoiceIssuedDetailPage::runOutput(ResumeToken current, bool printing, bool thenPreview) {
    const std::shared_ptr<IssuedInvoiceDocumentActions> actions = m_composition.issuedDocumentActions;
    // Whatever was asked for, a run that finds nothing prepared only prepares. Pressing export
    // twice in A4 thus prepares on the first press and calls exportPrepared() on the second.
    if (!m_prepared) {
        QCoro::Task<PdfExportRequest> preparing = actions->prepareExport(m_workspaceId, m_invoiceId, m_format);
        PdfExportRequest prepared = co_await resumeIn(current, std::move(preparing));
        // Checked before the result is stored, so a PDF of another workspace or invoice never
        // reaches m_prepared and can be neither previewed nor output.
        if (prepared.document().workspaceId() != m_workspaceId || prepared.document().invoiceId() != m_invoiceId) {
            throw FormatException(u"Document hors périmètre"_s);
        }
        m_prepared.emplace(std::move(prepared));
        // Opens the preview when it was asked for, and never closes one through an export that had
        // to prepare first.
        m_previewVisible = m_previewVisible || thenPreview;
        m_message = kPrepared;
        m_messageIsFailure = false;
        co_return;
    }
    if (printing) {
        QCoro::Task<BillDocumentPrintResult> printingTask = actions->printPrepared(m_prepared->document());
        (void)co_await resumeIn(current, std::move(printingTask));
        m_message = kPrinted;
    } else {
        // A copy: the prepared PDF stays prepared for the next output.
        QCoro::Task<LocalPdfExportResult> saving = actions->exportPrepared(*m_prepared);
        const LocalPdfExportResult saved = co_await resumeIn(current, std::move(saving));
        m_message = exportedText(saved.disposition());
    }
    m_messageIsFailure = false;
}

QString InvoiceIssuedDetailPage::shownText() const {
    QStringList texts;
    if (QWidget *block = m_documentSlot->child()) {
        for (const QLabel *label : block->findChildren<QLabel *>()) {
            // isVisibleTo() asks whether the label would show if the block did, so the texts can
            // be read from a page not on screen. Labels hidden inside the block and empty ones are
            // left out.
            if (!label->text().isEmpty() && label->isVisibleTo(block)) {
                texts.append(label->text());
            }
        }
    }
    return texts.join(u'\n');
}

} // namespace ledgra

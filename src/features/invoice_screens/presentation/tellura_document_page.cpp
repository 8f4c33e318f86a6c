/*
 * Builds a page around one historical record and turns it into PDF bytes that the preview, the
 * print and the export share. The first of these to need the bytes starts a coroutine that gathers
 * brand, authors and catalogue and renders them; the shared result is kept in a member for the
 * others. Widgets are redrawn from state: refresh() covers the buttons, busy bar and message,
 * rebuildPreview() the preview slot. Asynchronous steps carry a token that the destructor
 * invalidates, and a counter tells the current preparation from replaced ones.
 */
#include "features/invoice_screens/presentation/tellura_document_page.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_scrolling_column.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/documents/infrastructure/printing/printing_plugin_gateway.h"
#include "features/documents/presentation/ledgra_pdf_bytes_view.h"
#include "features/invoices/application/tellura_document_factory.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Serves both as the exception text when no printing gateway exists and as the message shown for a
// failed output of either kind.
const QString kOutputFailed = u"Sortie PDF non confirmée. Réessayez."_s;
// The print job name is fixed and carries no record id, unlike the file name of an export.
const QString kJobName = u"Ledgra-Copie-Tellura"_s;

// A4 without margins of its own, like every other output: nothing is cut.
const PrintingPageFormat kA4{.widthPoints = 595.28, .heightPoints = 841.89};

// Takes its arguments by value because the coroutine can outlive the call that started it:
// references could dangle once it suspends. Whatever throws here, from a missing port to a failed
// render, ends up in the shared result and makes the preparation a failed one.
QCoro::Task<QByteArray> prepareCopy(ConnectedImportSubmission record, InvoiceDraftTarget target,
                                    InvoiceIssueComposition composition) {
    // These two ports are indispensable, while the author list and the catalogue loader further
    // down are optional.
    if (!composition.presentationRepository || !composition.renderer) {
        throw StateException(u"Aperçu indisponible"_s);
    }
    QCoro::Task<DocumentPresentationRepository::ReadResult> reading = composition.presentationRepository->read(
        {target.workspaceId(), target.businessProfileId(), target.storeId()});
    const DocumentPresentationRepository::ReadResult brand = co_await std::move(reading);
    QList<InvoiceAuthorOption> authors;
    if (composition.listAuthors) {
        QCoro::Task<QList<InvoiceAuthorOption>> listing = composition.listAuthors(target.workspaceId());
        authors = co_await std::move(listing);
    }
    // The composition's own authors stand in both when there is no loader and when the loader
    // returns an empty list.
    if (authors.isEmpty()) {
        authors = composition.authors;
    }
    // Without a catalogue loader the document is built with an empty item list instead of failing.
    QList<ConnectedImportCatalogItem> items;
    if (composition.loadCatalog) {
        QCoro::Task<QList<ConnectedImportCatalogItem>> loading = composition.loadCatalog(target);
        items = co_await std::move(loading);
    }
    const InvoiceDraftDocumentBundle bundle = telluraDocument(record, target, brand.presentation, authors, items);
    QCoro::Task<RenderedPdfDocument> rendering =
        composition.renderer->renderPdf(BillDocumentRenderRequest(bundle.snapshot, bundle.documentTemplate));
    const RenderedPdfDocument rendered = co_await std::move(rendering);
    co_return rendered.bytes();
}

// Ends when the preparation does, whatever its outcome.
QCoro::Task<void> settled(SharedResult<QByteArray> prepared) {
    // The outcome is dropped on purpose: the watcher needs to know just that the work has ended,
    // and preparationFailed() reads the error from the shared result later. Letting the exception
    // through would skip the watcher's own check of the number.
    try {
        (void)co_await prepared;
    } catch (...) {
    }
}

// An empty optional means the user cancelled, which is reported as a normal outcome and not as an
// error.
QString exportedText(const std::optional<PdfExportDisposition> &disposition) {
    if (!disposition) {
        return u"Export annulé."_s;
    }
    switch (*disposition) {
    case PdfExportDisposition::saved:
        return u"PDF enregistré."_s;
    case PdfExportDisposition::downloadStarted:
        return u"Téléchargement demandé au navigateur."_s;
    case PdfExportDisposition::shareRequested:
        return u"Partage du PDF demandé."_s;
    }
    // Reached only by a value outside the three cases above.
    return u"PDF enregistré."_s;
}

} // namespace

// Builds the widgets once, then lets refresh() and rebuildPreview() fill in what depends on state.
// No preparation starts here, so opening the page renders no PDF. The composition is copied, so
// the caller's object need not outlive the page.
TelluraDocumentPage::TelluraDocumentPage(ConnectedImportSubmission record, InvoiceDraftTarget target,
                                         const InvoiceIssueComposition &composition, std::function<void()> onBack,
                                         QWidget *parent)
    : QWidget(parent), m_record(std::move(record)), m_target(std::move(target)), m_composition(composition),
      m_onBack(std::move(onBack)) {
    setObjectName(u"telluraDocumentPage"_s);
    QVBoxLayout *column = ledgraScrollingColumn(this, {24, 20, 24, 24}, 12);
    QWidget *content = column->parentWidget();

    auto *back = new LedgraActionButton(ledgraIcon(u"chevron_left"_s), u"Revenir à l’historique"_s,
                                        LedgraActionStyle::text, content);
    back->setObjectName(u"back-from-copy"_s);
    back->setFocusPolicy(Qt::StrongFocus);
    back->setOnPressed([this] {
        if (m_onBack) {
            // An error from the callback lands in the same message line as the output results, so
            // the page stays usable when going back fails.
            runGuarded(m_onBack, [this](const QString &text) {
                m_message = text;
                m_messageIsFailure = true;
                refresh();
            });
        }
    });
    column->addWidget(back, 0, Qt::AlignLeft);
    // Reads the id from the member, since the parameter of that name has already been moved from.
    column->addWidget(ledgraPlainLabel(u"Facture Tellura "_s + m_record.id(), content,
                                       {.objectName = u"telluraDocumentTitle"_s,
                                        .font = LedgraTypography::font(LedgraTextRole::headlineSmall)}));
    column->addWidget(ledgraPlainLabel(u"Copie non payable depuis les données historiques et la marque actuelle. "
                                       u"L’original émis est conservé ; cette copie ne confirme aucun paiement."_s,
                                       content, {.objectName = u"telluraDocumentNotice"_s, .role = LedgraRole::note}));

    auto *bar = new LedgraActionBar(content);
    bar->setObjectName(u"telluraDocumentActions"_s);
    auto *preview = new LedgraActionButton(ledgraIcon(u"visibility"_s), u"Aperçu"_s, LedgraActionStyle::outlined);
    preview->setObjectName(u"preview-tellura-copy"_s);
    preview->setOnPressed([this] { showPreview(); });
    // Export and print get no press handler here, unlike the preview button: refresh() sets
    // theirs, because they change with the busy state.
    m_export = new LedgraActionButton(ledgraIcon(u"picture_as_pdf"_s), u"Exporter PDF"_s, LedgraActionStyle::outlined);
    m_export->setObjectName(u"export-tellura-copy"_s);
    m_print = new LedgraActionButton(ledgraIcon(u"print"_s), u"Imprimer"_s, LedgraActionStyle::tonal);
    m_print->setObjectName(u"print-tellura-copy"_s);
    for (LedgraActionButton *button : {preview, m_export, m_print}) {
        bar->addWidget(button);
    }
    column->addWidget(bar);
    m_busyBar = new LedgraThinBar(content);
    m_busyBar->setObjectName(u"telluraDocumentBusy"_s);
    column->addWidget(m_busyBar);
    m_messageLine = new LedgraStatusLine(LedgraStatusLine::Kind::muted, {}, content);
    m_messageLine->setObjectName(u"telluraDocumentMessage"_s);
    column->addWidget(m_messageLine);
    m_preview = new KeyedSlot(content);
    column->addWidget(m_preview);
    column->addStretch(1);
    // Focus given to the page goes to the back button, so the keyboard starts there.
    setFocusProxy(back);
    // Must come after the widgets above exist, since both calls dereference the member pointers.
    refresh();
    rebuildPreview();
}

TelluraDocumentPage::~TelluraDocumentPage() {
    // Runs before the members and child widgets are destroyed, so the tokens held by running
    // coroutines are already invalid by the time those go away.
    m_alive.invalidate();
}

QString TelluraDocumentPage::fileName(const QString &recordId) {
    return u"Ledgra-Copie-"_s + telluraCleanedId(recordId) + u".pdf"_s;
}

bool TelluraDocumentPage::isPrepared() const {
    return m_prepared && m_prepared->isDone() && !preparationFailed();
}

// A finished result reveals a failure only by throwing from get(), hence the try block. While
// nothing was started or the work still runs the answer is false, so "not failed" does not mean
// "ready"; isPrepared() tells that.
bool TelluraDocumentPage::preparationFailed() const {
    if (!m_prepared || !m_prepared->isDone()) {
        return false;
    }
    try {
        (void)m_prepared->get();
        return false;
    } catch (...) {
        return true;
    }
}

void TelluraDocumentPage::startPreparation() {
    // The number identifies this run. If run 1 is still going when a retry starts run 2, the
    // watcher of run 1 finds 1 against 2 and leaves the preview alone.
    const int number = ++m_preparations;
    m_prepared = SharedResult<QByteArray>::start(prepareCopy(m_record, m_target, m_composition));
    // The result is stored before the watcher starts, and the last rebuild shows the running state
    // at once instead of waiting for the end.
    const ResumeToken alive = m_alive.token();
    spawnGuarded(alive, watch(alive, *m_prepared, number), [this](const QString &) { rebuildPreview(); });
    rebuildPreview();
}

QCoro::Task<void> TelluraDocumentPage::watch(ResumeToken alive, SharedResult<QByteArray> prepared, int number) {
    co_await resumeIn(alive, settled(std::move(prepared)));
    if (number == m_preparations) {
        rebuildPreview();
    }
}

// The kept preparation; a failed one is tried again, so that an output never
// ends on an old failure.
SharedResult<QByteArray> TelluraDocumentPage::preparation() {
    // A preparation that is still running is returned as it is, so pressing print while the
    // preview loads waits for the same render instead of starting a second one. After this block
    // the optional holds a value, which the dereference below relies on.
    if (!m_prepared || preparationFailed()) {
        startPreparation();
    }
    return *m_prepared;
}

void TelluraDocumentPage::showPreview() {
    // Never goes back to false, so later rebuilds show the state of the PDF and no longer the
    // customer name.
    m_previewShown = true;
    // A kept failure is not retried here: it leads to the rebuild below, which shows the retry
    // button. Print and export, in contrast, start again by themselves through preparation().
    if (!m_prepared) {
        startPreparation();
        return;
    }
    rebuildPreview();
}

void TelluraDocumentPage::retryPreparation() {
    startPreparation();
}

void TelluraDocumentPage::exportDocument() {
    output(false);
}

void TelluraDocumentPage::print() {
    output(true);
}

void TelluraDocumentPage::output(bool printing) {
    // One output at a time, whether print or export. The check is needed besides the emptied
    // button handlers because the public methods can be called directly.
    if (m_busy) {
        return;
    }
    m_busy = true;
    refresh();
    const ResumeToken alive = m_alive.token();
    // The failure handler only stores the message; the last handler clears the busy flag and
    // redraws, so message and buttons change together. The text of the actual error is ignored in
    // favour of the fixed one.
    spawnGuarded(
        alive, runOutput(alive, printing),
        [this](const QString &) {
            m_message = kOutputFailed;
            m_messageIsFailure = true;
        },
        [this] {
            m_busy = false;
            refresh();
        });
}

QCoro::Task<void> TelluraDocumentPage::runOutput(ResumeToken alive, bool printing) {
    // Can start the preparation even if the preview was never opened; the slot then keeps the
    // customer name, as its key does not depend on the preparation until the preview is shown.
    const SharedResult<QByteArray> prepared = preparation();
    const QByteArray bytes = co_await resumeIn(alive, prepared.task());
    const std::shared_ptr<PrintingGateway> gateway = m_composition.printing;
    // Checked after the bytes are ready, so a missing gateway still leaves a finished preparation
    // that the preview can use.
    if (!gateway) {
        throw StateException(kOutputFailed);
    }
    if (printing) {
        // The page size is 210 x 297 mm in points: 210 / 25.4 * 72 gives 595.28 and 297 / 25.4 *
        // 72 gives 841.89.
        QCoro::Task<bool> printingTask = gateway->printPdf(bytes, kJobName, false, kA4);
        const bool accepted = co_await resumeIn(alive, std::move(printingTask));
        m_message = accepted ? u"Demande d’impression acceptée."_s : u"Impression annulée."_s;
    } else {
        QCoro::Task<std::optional<PdfExportDisposition>> exporting =
            gateway->exportPdf(bytes, fileName(m_record.id()));
        const std::optional<PdfExportDisposition> disposition = co_await resumeIn(alive, std::move(exporting));
        m_message = exportedText(disposition);
    }
    // Reached only when nothing above threw. A cancelled print or export also passes here and so
    // replaces an earlier error.
    m_messageIsFailure = false;
}

void TelluraDocumentPage::refresh() {
    // An empty function while busy means a press starts nothing; the real handler returns with the
    // next refresh after the flag is cleared.
    m_export->setOnPressed(m_busy ? std::function<void()>() : std::function<void()>([this] { exportDocument(); }));
    m_print->setOnPressed(m_busy ? std::function<void()>() : std::function<void()>([this] { print(); }));
    m_busyBar->setVisible(m_busy);
    m_messageLine->showStatus(m_messageIsFailure ? LedgraStatusLine::Kind::error : LedgraStatusLine::Kind::success,
                              m_message.value_or(QString()));
}

void TelluraDocumentPage::rebuildPreview() {
    // The key names what the slot should show. A first failure followed by a successful retry goes
    // through "name", "running:1", "failed:1", "running:2" and "ready:2". The number keeps two
    // runs in the same state apart, so the viewer of an old PDF is not mistaken for that of a new
    // one.
    QString key = u"name"_s;
    if (m_previewShown) {
        key = isPrepared()           ? u"ready:"_s + QString::number(m_preparations)
              : preparationFailed() ? u"failed:"_s + QString::number(m_preparations)
                                    : u"running:"_s + QString::number(m_preparations);
    }
    m_preview->present(key, [this](QWidget *parent) { return buildPreview(parent); });
}

QWidget *TelluraDocumentPage::buildPreview(QWidget *parent) {
    auto *area = new QWidget(parent);
    area->setObjectName(u"telluraDocumentPreview"_s);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    if (!m_previewShown) {
        // Before the preview is asked for, the customer name takes its place. Joining just the
        // answers that exist avoids a stray space when one of the two is absent.
        QStringList names;
        for (const QString &key : {u"first_name"_s, u"last_name"_s}) {
            if (const std::optional<QString> name = m_record.answerText(key)) {
                names.append(*name);
            }
        }
        column->addWidget(ledgraPlainLabel(names.join(u' '), area, {.objectName = u"telluraDocumentCustomer"_s}));
        return area;
    }
    // Has to precede the isPrepared() test, which is false for failed and running alike; in the
    // other order a failure would show the progress bar for good.
    if (preparationFailed()) {
        auto *retry = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Réessayer l’aperçu PDF"_s,
                                             LedgraActionStyle::text, area);
        retry->setObjectName(u"retry-tellura-preview"_s);
        retry->setOnPressed([this] { retryPreparation(); });
        column->addWidget(retry, 0, Qt::AlignLeft);
        return area;
    }
    if (!isPrepared()) {
        auto *bar = new LedgraThinBar(area);
        bar->setObjectName(u"telluraDocumentPreparing"_s);
        column->addWidget(bar);
        return area;
    }
    auto *viewer = new LedgraPdfBytesView(kViewerHeight, area);
    viewer->setObjectName(u"telluraDocumentViewer"_s);
    // Cannot throw at this point, because the two checks above have ruled out a failed and an
    // unfinished result.
    viewer->setBytes(m_prepared->get());
    column->addWidget(viewer);
    return area;
}

// Joins the text of the page's labels, one per line, at any depth. Visibility is tested relative
// to the page, so a label counts even while the page itself is not on screen, but not when it or a
// parent below the page is hidden.
QString TelluraDocumentPage::shownText() const {
    QStringList texts;
    for (const QLabel *label : findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && label->isVisibleTo(this)) {
            texts.append(label->text());
        }
    }
    return texts.join(u'\n');
}

} // namespace ledgra

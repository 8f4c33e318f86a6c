/*
 * Lists the saved historical copies of one invoice number, opens one on demand and saves it as a
 * PDF. The browser reads the list through the repository, makes a button per summary, and places
 * the copy it reads into a viewer, which wraps a card of labels and runs the export. Each
 * asynchronous step changes member state and then calls refresh(), which maps that state onto the
 * widgets. Browser reads also carry the value of m_load at their start, so an answer that belongs
 * to an earlier list is dropped. Alive guards tie the running tasks to the widgets that started
 * them.
 */
#include "features/invoice_screens/presentation/veyra_historical_copy_browser.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/documents/infrastructure/printing/printing_plugin_gateway.h"
#include "features/documents/infrastructure/renderer/historical_copy_pdf_renderer.h"
#include "features/documents/infrastructure/renderer/pdf_font_loader.h"
#include "features/invoices/data/supabase_veyra_invoice_restoration_repository.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// A member of the snapshot that is an object, else none.
const Json *objectMember(const Json &snapshot, const char *key) {
    // The pointer refers into the snapshot itself, so it is valid only as long as the snapshot
    // lives and is not changed.
    const auto found = snapshot.find(key);
    return found != snapshot.end() && found->is_object() ? &*found : nullptr;
}

// A missing key, a JSON null and a number all give none, which lets the card leave out a label
// instead of failing on an unexpected snapshot.
std::optional<QString> textMember(const Json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return jsonToQString(*found);
}

QFont sized(const QFont &base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

// Works on one UTF-16 unit at a time, so the length is kept: "A/12 é" becomes
// "Ledgra-Historique-A_12__.pdf". The mapping is not unique, as "A/1" and "A 1" both give "A_1",
// and an empty number leaves just the prefix and extension.
QString veyraHistoricalCopyFileName(const QString &number) {
    QString cleaned = number;
    for (QChar &c : cleaned) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                          u == u'_' || u == u'-';
        if (!kept) {
            c = u'_';
        }
    }
    return u"Ledgra-Historique-"_s + cleaned + u".pdf"_s;
}

// Reads the snapshot once, during construction, and keeps no reference to it. The customer, total
// and line labels are each optional: a part that is absent or of the wrong JSON type is skipped
// and the rest is still shown.
VeyraHistoricalCopyCard::VeyraHistoricalCopyCard(const VeyraHistoricalCopy &copy, std::function<void()> exportAction,
                                                 QWidget *parent)
    : LedgraCard(u"Copie historique "_s + copy.number, parent) {
    setObjectName(u"veyraHistoricalCopyCard"_s);
    body()->addWidget(ledgraPlainLabel(kNonPayable, this,
                                       {.objectName = u"veyra-copy-non-payable"_s, .role = LedgraRole::statusDanger}));
    body()->addWidget(ledgraPlainLabel(u"Obligation d’origine : "_s + copy.sourceBill, this,
                                       {.objectName = u"veyra-copy-source"_s}));
    const Json &snapshot = copy.documentSnapshot;
    if (const Json *customer = objectMember(snapshot, "customer")) {
        if (const std::optional<QString> name = textMember(*customer, "display_name")) {
            body()->addWidget(ledgraPlainLabel(*name, this, {.objectName = u"veyra-copy-customer"_s}));
        }
    }
    if (const Json *totals = objectMember(snapshot, "totals")) {
        // Text and numbers are both accepted. The string "15000" and the number 15000 both read
        // "15000 FCFA", while a null or an object gives no total label.
        const auto total = totals->find("total_minor");
        if (total != totals->end() && (total->is_string() || total->is_number())) {
            // As the server froze it: a historical figure is not reformatted.
            const QString figure = total->is_string() ? jsonToQString(*total) : QString::fromStdString(total->dump());
            body()->addWidget(ledgraPlainLabel(u"Total historique : "_s + figure + u" FCFA"_s, this,
                                               {.objectName = u"veyra-copy-total"_s,
                                                .font = sized(font(), 15, QFont::Bold)}));
        }
    }
    const auto lines = snapshot.find("lines");
    if (lines != snapshot.end() && lines->is_array()) {
        int index = 0;
        // The index grows only when a label is made, so object names have no gaps: if the second
        // of three entries has no description, the labels are numbered 0 and 1.
        for (const Json &line : *lines) {
            if (!line.is_object()) {
                continue;
            }
            if (const std::optional<QString> description = textMember(line, "description")) {
                body()->addWidget(ledgraPlainLabel(*description, this,
                                                   {.objectName = u"veyra-copy-line-"_s + QString::number(index++),
                                                    .role = LedgraRole::note}));
            }
        }
    }
    m_export = new LedgraActionButton(ledgraIcon(u"picture_as_pdf"_s), u"Enregistrer le PDF historique"_s,
                                      LedgraActionStyle::outlined, this);
    m_export->setObjectName(u"veyra-copy-export"_s);
    body()->addWidget(m_export, 0, Qt::AlignLeft);
    const auto kind = snapshot.find("render_kind");
    // The type is checked before get<std::string>(), which would throw on a value that is not a
    // string.
    if (kind != snapshot.end() && kind->is_string() && kind->get<std::string>() == "legacy_net_summary") {
        body()->addWidget(ledgraPlainLabel(kLegacyNote, this,
                                           {.objectName = u"veyra-copy-legacy-note"_s, .role = LedgraRole::note}));
    }
    // Comes after m_export is created, because setExportAction() uses that pointer unchecked.
    setExportAction(std::move(exportAction));
}

void VeyraHistoricalCopyCard::setExportAction(std::function<void()> exportAction) {
    m_export->setOnPressed(std::move(exportAction));
}

// The card is built from m_copy because the copy parameter has already been moved from. It starts
// without an action; the closing refresh() supplies one and hides the bar and the error label.
VeyraHistoricalCopyViewer::VeyraHistoricalCopyViewer(VeyraHistoricalCopy copy, VeyraHistoricalCopyOutput output,
                                                     QWidget *parent)
    : QWidget(parent), m_copy(std::move(copy)), m_output(std::move(output)) {
    setObjectName(u"veyraHistoricalCopyViewer"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_bar = new LedgraThinBar(this);
    m_bar->setObjectName(u"veyra-copy-export-bar"_s);
    column->addWidget(m_bar);
    m_errorLabel = ledgraPlainLabel({}, this, {.objectName = u"veyra-copy-export-error"_s, .role = LedgraRole::error});
    column->addWidget(m_errorLabel);
    m_card = new VeyraHistoricalCopyCard(m_copy, {}, this);
    column->addWidget(m_card);
    refresh();
}

// Runs before the members are destroyed, so the token held by an export still under way stops
// standing for a live viewer.
VeyraHistoricalCopyViewer::~VeyraHistoricalCopyViewer() {
    m_alive.invalidate();
}

// Ignores a second call while an export runs. State is set and shown before the task starts, which
// clears the previous error and disables the button at once. The failure callback only stores the
// message; the refresh() in the last callback makes it visible and enables the button again.
void VeyraHistoricalCopyViewer::exportPdf() {
    if (m_exporting) {
        return;
    }
    m_exporting = true;
    m_error.reset();
    refresh();
    const ResumeToken alive = m_alive.token();
    spawnGuarded(
        alive, runExport(alive), [this](const QString &) { m_error = kExportFailed; },
        [this] {
            m_exporting = false;
            refresh();
        });
}

// Holds its own share of the printing gateway for the whole run. A missing gateway is reported by
// throwing, so it ends in the same failure callback as a rendering or saving error. Both awaits
// pass through resumeIn() with the token, because m_copy is read again after the first one.
QCoro::Task<void> VeyraHistoricalCopyViewer::runExport(ResumeToken alive) {
    const std::shared_ptr<PrintingGateway> printing = m_output.printing;
    if (!printing) {
        throw StateException(kExportFailed);
    }
    const VeyraHistoricalCopyPdfRenderer renderer(m_output.fonts ? m_output.fonts
                                                                 : std::make_shared<AssetPdfFontLoader>());
    const QByteArray bytes = co_await resumeIn(alive, renderer.render(m_copy));
    // Saved or no place chosen: nothing more to say either way.
    co_await resumeIn(alive, printing->exportPdf(bytes, veyraHistoricalCopyFileName(m_copy.number)));
}

// While exporting, the card gets an empty action, which matches the early return in exportPdf();
// otherwise the action is set afresh.
void VeyraHistoricalCopyViewer::refresh() {
    m_bar->setVisible(m_exporting);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_card->setExportAction(m_exporting ? std::function<void()>() : std::function<void()>([this] { exportPdf(); }));
}

// Builds the widgets first and reads last, since readList() calls refresh(), which touches all of
// them. The heading, buttons, open bar, open error and viewer slot sit inside m_list and so
// disappear together when it is hidden; the list bar and the list failure stay outside it.
VeyraHistoricalCopyBrowser::VeyraHistoricalCopyBrowser(
    std::shared_ptr<SupabaseVeyraInvoiceRestorationRepository> repository, WorkspaceId workspace, QString sourceBill,
    qint64 reloadCount, VeyraHistoricalCopyOutput output, QWidget *parent)
    : QWidget(parent), m_repository(std::move(repository)), m_workspace(std::move(workspace)),
      m_sourceBill(std::move(sourceBill)), m_reloadCount(reloadCount), m_output(std::move(output)) {
    setObjectName(u"veyraHistoricalCopyBrowser"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_listBar = new LedgraThinBar(this);
    m_listBar->setObjectName(u"veyra-copies-bar"_s);
    column->addWidget(m_listBar);
    m_listFailure = ledgraPlainLabel(kListFailed, this, {.objectName = u"veyra-copies-failed"_s, .role = LedgraRole::error});
    column->addWidget(m_listFailure);

    m_list = new QWidget(this);
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    list->addWidget(ledgraPlainLabel(u"Copies historiques sauvegardées"_s, m_list,
                                     {.objectName = u"veyra-copies-heading"_s, .font = sized(font(), 15, QFont::Bold)}));
    m_buttons = new QVBoxLayout();
    m_buttons->setSpacing(2);
    list->addLayout(m_buttons);
    m_openBar = new LedgraThinBar(m_list);
    m_openBar->setObjectName(u"veyra-copy-open-bar"_s);
    list->addWidget(m_openBar);
    m_errorLabel = ledgraPlainLabel({}, m_list, {.objectName = u"veyra-copy-open-error"_s, .role = LedgraRole::error});
    list->addWidget(m_errorLabel);
    m_viewer = new KeyedSlot(m_list);
    m_viewer->setObjectName(u"veyra-copy-viewer-slot"_s);
    list->addWidget(m_viewer);
    column->addWidget(m_list);
    readList();
}

VeyraHistoricalCopyBrowser::~VeyraHistoricalCopyBrowser() {
    m_alive.invalidate();
}

// Null while nothing is open, as qobject_cast passes a null child through.
VeyraHistoricalCopyViewer *VeyraHistoricalCopyBrowser::viewer() const {
    return qobject_cast<VeyraHistoricalCopyViewer *>(m_viewer->child());
}

// An unchanged count returns early because readList() closes the opened copy and empties the list,
// which a repeated call with the same value must not do.
void VeyraHistoricalCopyBrowser::setReloadCount(qint64 reloadCount) {
    if (reloadCount == m_reloadCount) {
        return;
    }
    m_reloadCount = reloadCount;
    readList();
}

// Raising m_load makes earlier work stale: if read 3 is still running when read 4 starts, its
// answer and its failure are both ignored. The same holds for a copy being opened, whose last
// callback will then no longer clear m_opening, so that flag is reset here. m_copies is emptied
// before rebuildList() so that the old buttons go at once.
void VeyraHistoricalCopyBrowser::readList() {
    const quint64 load = ++m_load;
    m_opened.reset();
    m_error.reset();
    m_opening = false;
    m_listing = true;
    m_listFailed = false;
    m_copies.reset();
    rebuildList();
    refresh();
    spawnGuarded(m_alive.token(), runList(load), [this, load](const QString &) {
        if (load == m_load) {
            m_listing = false;
            m_listFailed = true;
            refresh();
        }
    });
}

// The comparison comes after the await because a newer read may have started meanwhile. On success
// m_listing is cleared here; on failure the callback in readList() does it.
QCoro::Task<void> VeyraHistoricalCopyBrowser::runList(quint64 load) {
    QList<VeyraHistoricalCopySummary> copies =
        co_await resumeIn(m_alive.token(), m_repository->list(m_workspace, m_sourceBill));
    if (load != m_load) {
        co_return;
    }
    m_copies = std::move(copies);
    m_listing = false;
    rebuildList();
    refresh();
}

// One copy is opened at a time. An already opened copy is not cleared, so it stays on screen
// during the read and also if the read fails, with the error shown above it.
void VeyraHistoricalCopyBrowser::open(const VeyraHistoricalCopySummary &copy) {
    if (m_opening) {
        return;
    }
    const quint64 load = m_load;
    m_opening = true;
    m_error.reset();
    refresh();
    spawnGuarded(
        m_alive.token(), runOpen(load, copy),
        [this, load](const QString &) {
            if (load == m_load) {
                m_error = kOpenFailed;
            }
        },
        [this, load] {
            if (load == m_load) {
                m_opening = false;
                refresh();
            }
        });
}

// Stores the result without refreshing; the last callback in open() does that. The summary is
// taken by value, so the coroutine keeps its id and number across the await.
QCoro::Task<void> VeyraHistoricalCopyBrowser::runOpen(quint64 load, VeyraHistoricalCopySummary copy) {
    VeyraHistoricalCopy opened =
        co_await resumeIn(m_alive.token(), m_repository->read(m_workspace, copy.id, m_sourceBill, copy.number));
    if (load != m_load) {
        co_return;
    }
    m_opened = std::move(opened);
    // Changes the viewer's key even when the same copy is opened twice in a row.
    ++m_openedNumber;
}

// Keeps m_openButtons in the same order as m_copies, which refresh() relies on to pair them by
// index. The new buttons have no action yet, so refresh() must follow, as it does in both callers.
// Old buttons are released through deleteLater(), so one whose handler is still running is not
// destroyed under it.
void VeyraHistoricalCopyBrowser::rebuildList() {
    for (LedgraActionButton *button : std::as_const(m_openButtons)) {
        button->deleteLater();
    }
    m_openButtons.clear();
    if (!m_copies) {
        return;
    }
    for (const VeyraHistoricalCopySummary &copy : std::as_const(*m_copies)) {
        auto *button = new LedgraActionButton(
            ledgraIcon(u"history"_s),
            u"Ouvrir "_s + copy.number + u" · version "_s + QString::number(copy.sourceRevision) + u" · non payable"_s,
            LedgraActionStyle::text, m_list);
        button->setObjectName(u"veyra-open-copy-"_s + copy.id);
        m_buttons->addWidget(button, 0, Qt::AlignLeft);
        m_openButtons.append(button);
    }
}

void VeyraHistoricalCopyBrowser::refresh() {
    m_listBar->setVisible(m_listing);
    m_listFailure->setVisible(m_listFailed);
    // An empty answer hides the whole section and shows no failure, so nothing is displayed for a
    // number without copies.
    const bool listed = m_copies && !m_copies->isEmpty();
    m_list->setVisible(listed);
    for (qsizetype i = 0; listed && i < m_openButtons.size(); ++i) {
        const VeyraHistoricalCopySummary copy = m_copies->at(i);
        // During an open all buttons lose their action, not only the pressed one. The lambda holds
        // its own summary because m_copies can be reset later.
        m_openButtons[i]->setOnPressed(m_opening ? std::function<void()>()
                                                 : std::function<void()>([this, copy] { open(copy); }));
    }
    m_openBar->setVisible(m_opening);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    if (m_opened) {
        // The key joins both counters, for example "4:2" for list read 4 and second opened copy.
        // It stays the same across refreshes that do not follow a new opening or a new list read.
        m_viewer->present(QString::number(m_load) + u':' + QString::number(m_openedNumber), [this](QWidget *parent) {
            return new VeyraHistoricalCopyViewer(*m_opened, m_output, parent);
        });
    } else {
        m_viewer->clear();
    }
    m_viewer->setVisible(m_opened.has_value());
}

} // namespace ledgra

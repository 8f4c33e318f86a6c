/*
 * Shows the kept versions of one invoice number page by page, with the links between numbers, and
 * lets a version be restored as a copy. Each read takes a new request number, clears the old
 * result, presents a loading state and starts a guarded coroutine whose reply or failure counts
 * only while that number is still the latest. The dialog rebuilds its page for each read, while
 * restoration state lives in the dialog itself and is painted again onto whichever page is
 * present. A successful restoration raises the reload count, which makes the lineage list read
 * again without a new read of the versions. Widgets must exist before the first read, because
 * starting a read presents at once.
 */
#include "features/invoice_screens/presentation/veyra_invoice_history_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_scrolling_column.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoice_screens/presentation/invoice_price_adjustment_reason_dialog.h"
#include "features/invoices/data/supabase_veyra_invoice_history_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_restoration_repository.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCurrency = u"XAF"_s;
const QString kNone = u"—"_s;

// Only a missing amount becomes the dash. A stored 0 is formatted as a real zero, so "unknown" and
// "nothing" stay distinct on screen.
QString amount(const std::optional<qint64> &minor) {
    return minor ? formatCurrencyMinor(*minor, kCurrency) : kNone;
}

// An absent value and a JSON null both show as the dash. Strings are taken without their JSON
// quotes; other values are dumped as JSON, so 12 gives "12" and true gives "true".
QString valueText(const std::optional<Json> &value) {
    if (!value || value->is_null()) {
        return kNone;
    }
    return value->is_string() ? jsonToQString(*value) : QString::fromStdString(value->dump());
}

// Works on a copy, so the widget font passed as the base keeps its own size and weight.
QFont sized(const QFont &base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Keeps the content at the dialog's size while the window has room for it.
class HistoryContent final : public QWidget {
public:
    using QWidget::QWidget;
    // The hint is fixed instead of coming from the layout, so switching between spinner, failure
    // text and page does not change the size asked for. The smaller minimum below lets a narrow
    // window shrink the content.
    QSize sizeHint() const override {
        return {VeyraInvoiceHistoryDialog::kContentWidth, VeyraInvoiceHistoryDialog::kContentHeight};
    }
    QSize minimumSizeHint() const override { return {240, 200}; }
};

} // namespace

// The switch has no default, so a compiler can warn about an enumerator that is not handled. The
// copy case leaves the switch and shares the final return with values outside the enumeration.
QString veyraLineageOperationLabel(VeyraLineageOperation operation) {
    switch (operation) {
    case VeyraLineageOperation::restore:
        return u"Copie historique non payable"_s;
    case VeyraLineageOperation::replace:
        return u"Remplacement"_s;
    case VeyraLineageOperation::copy:
        break;
    }
    return u"Nouvelle facture depuis une référence"_s;
}

// The previous total decides the first line: without it the text is "Prix initial" and the new
// total is not shown. With a previous total but no new one, the right side of the arrow is the
// dash. A version with no previous total and neither delta reads "Prix initial", then "Avance : —
// · Reste : —".
QString VeyraInvoiceVersionTile::subtitleOf(const VeyraInvoiceVersion &version) {
    const QString prices =
        version.totalBefore ? amount(version.totalBefore) + u" → "_s + amount(version.totalAfter) : u"Prix initial"_s;
    return prices + u'\n' + u"Avance : "_s + amount(version.paidDelta) + u" · Reste : "_s +
           amount(version.remainingDelta);
}

// Keeps its own copy of the version, so the tile does not depend on the list it was built from.
// The subtitle comes from a static method because it is needed before the base class is
// constructed.
VeyraInvoiceVersionTile::VeyraInvoiceVersionTile(const VeyraInvoiceVersion &version, std::function<void()> restore,
                                                 QWidget *parent)
    : LedgraExpandableRow(ledgraIcon(u"history"_s),
                          u"Version "_s + QString::number(version.revision) + u" · "_s + version.operation,
                          subtitleOf(version), parent),
      m_version(version) {
    setObjectName(u"veyra-version-"_s + QString::number(version.revision));
    header()->setObjectName(u"veyra-version-toggle-"_s + QString::number(version.revision));
    // A push button does not grow with its layout: room for the two subtitle lines.
    header()->setMinimumHeight(std::max(header()->minimumHeight(), header()->layout()->sizeHint().height()));
    // Adds one label to the expandable body. The calls below run in display order, and a detail
    // the version lacks adds no line at all.
    const auto line = [this](const QString &text, const QString &name, std::optional<LedgraRole> role = std::nullopt) {
        body()->addWidget(ledgraPlainLabel(text, content(), {.objectName = name, .role = role}));
    };
    if (version.hasUnverifiedAmounts()) {
        line(kUnverified, u"veyra-version-unverified"_s, LedgraRole::warningNotice);
    }
    // The stored instant is converted to the computer's time zone for display, so the same version
    // can show another hour on another machine. Milliseconds are kept in the text.
    if (version.capturedAt) {
        const QDateTime local = version.capturedAt->toDateTime(QTimeZone::systemTimeZone());
        line(u"Enregistrée le "_s + local.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s), u"veyra-version-captured"_s);
    }
    if (version.reason) {
        line(u"Motif : "_s + *version.reason, u"veyra-version-reason"_s);
    }
    if (version.ownerApproved) {
        line(u"Modification du prix approuvée par le propriétaire."_s, u"veyra-version-owner"_s);
    }
    // One line for each transferred field, before and after. The field name is part of the object
    // name, which tells the lines apart.
    for (const auto &[field, transfer] : version.fieldTransfers) {
        line(field + u" : "_s + valueText(transfer.before) + u" → "_s + valueText(transfer.after),
             u"veyra-version-field-"_s + field, LedgraRole::note);
    }
    // The button exists only for a version that may be restored; otherwise m_restore stays null.
    // Whether an existing button can be pressed is a separate matter, decided by the action set on
    // it.
    if (version.canRestore) {
        line(u"La copie historique conserve sa valeur documentaire. La dette active reste inchangée."_s,
             u"veyra-version-restore-note"_s, LedgraRole::note);
        m_restore = new LedgraActionButton(ledgraIcon(u"restore"_s),
                                           u"Restaurer une copie historique avec nouveau numéro"_s,
                                           LedgraActionStyle::outlined, content());
        m_restore->setObjectName(u"veyra-version-restore-"_s + QString::number(version.revision));
        body()->addWidget(m_restore, 0, Qt::AlignLeft);
    }
    setRestoreAction(std::move(restore));
}

// Can be called on any tile: without a button it does nothing. The dialog calls it again whenever
// its restoration state is presented.
void VeyraInvoiceVersionTile::setRestoreAction(std::function<void()> restore) {
    if (m_restore) {
        m_restore->setOnPressed(std::move(restore));
    }
}

// The bar, failure label and row slot are created before read(), since read() calls present(),
// which uses all three.
VeyraInvoiceLineageList::VeyraInvoiceLineageList(std::shared_ptr<SupabaseVeyraInvoiceHistoryRepository> history,
                                                 WorkspaceId workspace, QString billReference, qint64 reloadCount,
                                                 QWidget *parent)
    : QWidget(parent), m_history(std::move(history)), m_workspace(std::move(workspace)),
      m_billReference(std::move(billReference)), m_reloadCount(reloadCount) {
    setObjectName(u"veyraInvoiceLineageList"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_bar = new LedgraThinBar(this);
    m_bar->setObjectName(u"veyra-lineage-bar"_s);
    column->addWidget(m_bar);
    m_failure = ledgraPlainLabel(kFailed, this, {.objectName = u"veyra-lineage-failed"_s, .role = LedgraRole::error});
    column->addWidget(m_failure);
    m_rows = new KeyedSlot(this);
    m_rows->setObjectName(u"veyra-lineage-rows"_s);
    column->addWidget(m_rows);
    read();
}

// Invalidates the token while the members still exist, so a read in flight is cut off before the
// widgets and state it would touch are gone.
VeyraInvoiceLineageList::~VeyraInvoiceLineageList() {
    m_alive.invalidate();
}

// The count is a change signal, not a quantity: a different value starts a read and the same value
// does nothing. The owner can therefore pass its current count repeatedly without causing extra
// requests.
void VeyraInvoiceLineageList::setReloadCount(qint64 reloadCount) {
    if (reloadCount != m_reloadCount) {
        m_reloadCount = reloadCount;
        read();
    }
}

// Drops the old links and failure before asking again, so the list shows just the bar while
// loading. The request number protects against overlap: if read 2 starts while read 1 is pending,
// a late failure of read 1 finds 1 != 2 and changes nothing.
void VeyraInvoiceLineageList::read() {
    const quint64 request = ++m_request;
    m_loading = true;
    m_failed = false;
    m_links.reset();
    present();
    spawnGuarded(m_alive.token(), runRead(request), [this, request](const QString &) {
        if (request == m_request) {
            m_loading = false;
            m_failed = true;
            present();
        }
    });
}

QCoro::Task<void> VeyraInvoiceLineageList::runRead(quint64 request) {
    QList<VeyraInvoiceLineage> links =
        co_await resumeIn(m_alive.token(), m_history->lineage(m_workspace, m_billReference));
    // A reply overtaken by a newer read is discarded here, without touching the loading flag that
    // now belongs to the newer one.
    if (request != m_request) {
        co_return;
    }
    m_links = std::move(links);
    m_loading = false;
    present();
}

// Draws the whole state from m_loading, m_failed and m_links. An empty list is treated like no
// list, so the heading never stands alone above zero links.
void VeyraInvoiceLineageList::present() {
    m_bar->setVisible(m_loading);
    m_failure->setVisible(m_failed);
    if (!m_links || m_links->isEmpty()) {
        m_rows->clear();
        return;
    }
    // The request number is the slot's key, so each read that returns links gets freshly built
    // rows.
    m_rows->present(QString::number(m_request), [this](QWidget *parent) {
        auto *rows = new QWidget(parent);
        auto *column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(ledgraPlainLabel(u"Liens entre les numéros"_s, rows,
                                           {.objectName = u"veyra-lineage-heading"_s,
                                            .font = sized(font(), 15, QFont::Bold)}));
        // Position in the list, used only to give each row and its labels distinct object names,
        // starting with "veyra-lineage-0".
        int index = 0;
        for (const VeyraInvoiceLineage &link : std::as_const(*m_links)) {
            auto *row = new QWidget(rows);
            row->setObjectName(u"veyra-lineage-"_s + QString::number(index));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(4, 2, 4, 2);
            line->setSpacing(10);
            auto *icon = new QLabel(row);
            icon->setPixmap(ledgraIcon(u"swap_horiz"_s).pixmap(20, 20));
            line->addWidget(icon, 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout();
            texts->setSpacing(0);
            texts->addWidget(ledgraPlainLabel(link.sourceBill + u" · version "_s +
                                                  QString::number(link.sourceRevision) + u" → "_s +
                                                  link.destinationBill,
                                              row, {.objectName = u"veyra-lineage-title-"_s + QString::number(index)}));
            QString subtitle = veyraLineageOperationLabel(link.operation);
            if (link.reason) {
                subtitle += u" · "_s + *link.reason;
            }
            texts->addWidget(ledgraPlainLabel(subtitle, row,
                                              {.objectName = u"veyra-lineage-subtitle-"_s + QString::number(index),
                                               .role = LedgraRole::note}));
            line->addLayout(texts, 1);
            column->addWidget(row);
            ++index;
        }
        return rows;
    });
}

// The title reads inputs.billReference in the base initializer, which runs before inputs is moved
// into m_inputs. The history repository must not be null, since its transport is used in this
// constructor. The first read comes last because it immediately presents into m_content.
VeyraInvoiceHistoryDialog::VeyraInvoiceHistoryDialog(VeyraInvoiceHistoryInputs inputs, QWidget *anchor)
    : LedgraDialog(u"Historique · "_s + inputs.billReference, anchor, kContentWidth), m_inputs(std::move(inputs)) {
    setObjectName(u"veyraInvoiceHistoryDialog"_s);
    // One per dialog, over the history's own transport.
    m_restoration = std::make_shared<SupabaseVeyraInvoiceRestorationRepository>(m_inputs.history->transport());
    auto *content = new HistoryContent(this);
    content->setObjectName(u"veyra-history-content"_s);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_content = new KeyedSlot(content);
    contentLayout->addWidget(m_content);
    body()->addWidget(content, 1);

    m_refresh = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Actualiser"_s, LedgraActionStyle::text, this);
    m_refresh->setObjectName(u"veyra-history-refresh"_s);
    m_refresh->setOnPressed([this] { reload(); });
    actions()->addWidget(m_refresh);
    auto *close = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer"_s, LedgraActionStyle::filled, this);
    close->setObjectName(u"veyra-history-close"_s);
    close->setOnPressed([this] { reject(); });
    actions()->addWidget(close);
    readPage(std::nullopt);
}

// Ends the guarded work of both reads and restorations before the members they use are destroyed.
VeyraInvoiceHistoryDialog::~VeyraInvoiceHistoryDialog() {
    m_alive.invalidate();
}

// Starts again from the first page, so the collected earlier pages must go or their versions would
// be listed twice. The restored copy and the last message are not cleared; they reappear on the
// new page.
void VeyraInvoiceHistoryDialog::reload() {
    m_earlier.clear();
    ++m_reloadCount;
    readPage(std::nullopt);
}

// Does nothing during a read, after a failed read, or when the page offers no earlier revision.
void VeyraInvoiceHistoryDialog::showEarlierVersions() {
    if (m_reading || !m_page || !m_page->availableBeforeRevision) {
        return;
    }
    // The revision is copied out and the versions are kept before readPage(), which resets m_page.
    // With versions 9, 8 and 7 on the page and 7 as the boundary, m_earlier gains those three and
    // the next read asks for what lies before 7.
    const qint64 before = *m_page->availableBeforeRevision;
    m_earlier.append(m_page->versions);
    readPage(before);
}

// Without a revision it asks for the first page. The failure callback stores no error: m_reading
// false with m_page still empty is what presentContent() recognises as failed.
void VeyraInvoiceHistoryDialog::readPage(std::optional<qint64> beforeRevision) {
    const quint64 request = ++m_request;
    m_reading = true;
    m_page.reset();
    presentContent();
    spawnGuarded(m_alive.token(), runRead(request, beforeRevision), [this, request](const QString &) {
        if (request == m_request) {
            m_reading = false;
            presentContent();
        }
    });
}

QCoro::Task<void> VeyraInvoiceHistoryDialog::runRead(quint64 request, std::optional<qint64> beforeRevision) {
    VeyraInvoiceHistory page = co_await resumeIn(
        m_alive.token(), m_inputs.history->read(m_inputs.workspace, m_inputs.billReference, beforeRevision));
    // A refresh made while this page was loading has raised m_request, so the older page is
    // dropped and cannot replace the newer one.
    if (request != m_request) {
        co_return;
    }
    m_page = std::move(page);
    m_reading = false;
    presentContent();
}

// Chooses between spinner, failure text and page from m_reading and m_page. The reading test comes
// first because m_page is also empty during a read.
void VeyraInvoiceHistoryDialog::presentContent() {
    const QString state = m_reading ? u"reading"_s : m_page ? u"page"_s : u"failed"_s;
    // State and request number together form the key: request 3 goes from "reading:3" to "page:3"
    // or "failed:3". The number makes a refresh build a new page even though the state returns to
    // "page".
    const QString key = state + u':' + QString::number(m_request);
    // QPointer becomes null only when its widget is deleted, so the pointers are cleared by hand
    // when the content changes. This must happen before present(), because buildPage() fills them
    // again.
    if (key != m_content->key()) {
        // The page's parts go with it; the old ones are only deleted later.
        m_restoringBar = nullptr;
        m_messageLabel = nullptr;
        m_restoredSlot = nullptr;
        m_browser = nullptr;
        m_lineage = nullptr;
        m_earlierButton = nullptr;
        m_tiles.clear();
    }
    m_content->present(key, [this](QWidget *parent) -> QWidget * {
        if (m_reading) {
            auto *busy = new QWidget(parent);
            busy->setObjectName(u"veyra-history-loading"_s);
            auto *centre = new QVBoxLayout(busy);
            centre->addWidget(new LedgraBusySpinner(busy), 0, Qt::AlignCenter);
            return busy;
        }
        if (!m_page) {
            auto *failed = new QWidget(parent);
            auto *centre = new QVBoxLayout(failed);
            centre->addWidget(ledgraPlainLabel(kUnavailable, failed,
                                               {.objectName = u"veyra-history-unavailable"_s,
                                                .alignment = Qt::AlignCenter,
                                                .role = LedgraRole::error}),
                              0, Qt::AlignCenter);
            return failed;
        }
        return buildPage(parent);
    });
}

// Builds the page from the earlier versions, the current page and the restoration state. It is
// reached only with m_page set and relies on that when reading the versions and the boundary.
QWidget *VeyraInvoiceHistoryDialog::buildPage(QWidget *parent) {
    auto *page = new QWidget(parent);
    page->setObjectName(u"veyra-history-page"_s);
    QVBoxLayout *column = ledgraScrollingColumn(page, {0, 0, 8, 0}, 12);
    // The widget that carries the column inside the scroll area. The page's rows are parented to
    // it so that they scroll together.
    QWidget *area = column->parentWidget();
    // On the dialog's own surface, not the window's.
    if (auto *scroll = page->findChild<QScrollArea *>()) {
        scroll->setObjectName(u"veyra-history-scroll"_s);
        area->setObjectName(u"veyra-history-rows"_s);
        scroll->viewport()->setAutoFillBackground(false);
        area->setAutoFillBackground(false);
        // The selectors name these two widgets by object name, so the transparent background does
        // not spread to the labels and tiles inside them.
        scroll->setStyleSheet(
            u"QScrollArea#veyra-history-scroll, QWidget#veyra-history-rows { background: transparent; }"_s);
    }
    column->addWidget(ledgraPlainLabel(kRetention, area, {.objectName = u"veyra-history-retention"_s,
                                                          .role = LedgraRole::information}));
    m_restoringBar = new LedgraThinBar(area);
    m_restoringBar->setObjectName(u"veyra-history-restoring"_s);
    column->addWidget(m_restoringBar);
    m_messageLabel = ledgraPlainLabel({}, area, {.objectName = u"veyra-history-message"_s, .role = LedgraRole::error});
    column->addWidget(m_messageLabel);
    m_restoredSlot = new KeyedSlot(area);
    m_restoredSlot->setObjectName(u"veyra-history-restored"_s);
    column->addWidget(m_restoredSlot);
    // The browser and the lineage list start with the current reload count, so a count raised
    // while no page was shown is already included.
    m_browser = new VeyraHistoricalCopyBrowser(m_restoration, m_inputs.workspace, m_inputs.billReference,
                                               m_reloadCount, m_inputs.output, area);
    column->addWidget(m_browser);
    m_lineage = new VeyraInvoiceLineageList(m_inputs.history, m_inputs.workspace, m_inputs.billReference,
                                            m_reloadCount, area);
    column->addWidget(m_lineage);

    // Joins onto a copy, leaving m_earlier unchanged until the user asks for a further page.
    // Versions kept from previous pages come first, followed by those just read.
    QList<VeyraInvoiceVersion> versions = m_earlier;
    versions.append(m_page->versions);
    if (versions.isEmpty()) {
        column->addWidget(ledgraPlainLabel(kNoVersion, area, {.objectName = u"veyra-history-empty"_s,
                                                              .role = LedgraRole::note}));
    }
    m_tiles.clear();
    for (const VeyraInvoiceVersion &version : std::as_const(versions)) {
        // Tiles start without an action; presentRestoring() at the end of this method gives each
        // one its action or leaves it disabled.
        auto *tile = new VeyraInvoiceVersionTile(version, {}, area);
        column->addWidget(tile);
        m_tiles.append(tile);
    }
    if (m_page->availableBeforeRevision) {
        auto *earlier = new LedgraActionButton(ledgraIcon(u"expand_more"_s), u"Versions précédentes"_s,
                                               LedgraActionStyle::text, area);
        earlier->setObjectName(u"veyra-history-earlier"_s);
        earlier->setOnPressed([this] { showEarlierVersions(); });
        column->addWidget(earlier, 0, Qt::AlignLeft);
        m_earlierButton = earlier;
    }
    column->addStretch(1);
    // Comes after the bar, message, slot and tiles exist. It carries a restoration still running,
    // its message or its restored copy over to a page built in the meantime.
    presentRestoring();
    return page;
}

// An empty function disables the tile's button: without the right, without a target, or while a
// restoration runs. The action captures the version by value, so it does not refer to a tile or
// list that a later read replaces.
std::function<void()> VeyraInvoiceHistoryDialog::restoreActionFor(const VeyraInvoiceVersion &version) {
    if (!m_inputs.restorationAllowed || !m_inputs.target || m_restoring) {
        return {};
    }
    return [this, version] { restore(version); };
}

// Brings the page in line with the restoration state. It can run while a spinner or failure text
// is shown, when the page's pointers are null, so each part is checked before use.
void VeyraInvoiceHistoryDialog::presentRestoring() {
    if (m_restoringBar) {
        m_restoringBar->setVisible(m_restoring);
    }
    if (m_messageLabel) {
        m_messageLabel->setVisible(m_message.has_value());
        m_messageLabel->setText(m_message.value_or(QString()));
    }
    if (m_restoredSlot) {
        if (m_restoredCopy) {
            // Keyed by the number of successful restorations: repeated calls keep the same viewer,
            // while going from 1 to 2 builds one for the new copy.
            m_restoredSlot->present(QString::number(m_restorations), [this](QWidget *parent) {
                return new VeyraHistoricalCopyViewer(*m_restoredCopy, m_inputs.output, parent);
            });
        } else {
            m_restoredSlot->clear();
        }
        m_restoredSlot->setVisible(m_restoredCopy.has_value());
    }
    // Every tile is updated, not just the one pressed, so a running restoration disables all
    // restore buttons and its end enables them again where allowed.
    for (const QPointer<VeyraInvoiceVersionTile> &tile : std::as_const(m_tiles)) {
        if (tile) {
            tile->setRestoreAction(restoreActionFor(tile->version()));
        }
    }
}

// Repeats the conditions of restoreActionFor() because this method is public and can be called
// without a button. runRestore() dereferences the target on the strength of this check.
void VeyraInvoiceHistoryDialog::restore(const VeyraInvoiceVersion &version) {
    if (m_restoring || !m_inputs.restorationAllowed || !m_inputs.target) {
        return;
    }
    // The failure sink only stores the message. The last callback clears m_restoring and presents,
    // which puts the message or the restored copy on the page and returns the buttons.
    spawnGuarded(
        m_alive.token(), runRestore(version.revision),
        FailureSink([this](const std::exception_ptr &failure) {
            m_message = VeyraInvoiceActionFailure::describe(failure);
        }),
        [this] {
            m_restoring = false;
            presentRestoring();
        });
}

QCoro::Task<void> VeyraInvoiceHistoryDialog::runRestore(qint64 revision) {
    // No reason means the prompt was cancelled, and the dialog may have been closed while it was
    // open; both end here with nothing sent. The previous message is then kept, since it is reset
    // only once a reason is given.
    const std::optional<QString> reason = co_await resumeIn(
        m_alive.token(), askInvoicePriceAdjustmentReason(this, kRestoreTitle, VeyraHistoricalCopyCard::kNonPayable));
    if (!reason || !isVisible()) {
        co_return;
    }
    // Set before presenting, so that the bar appears and every tile loses its action before the
    // request is sent.
    m_restoring = true;
    m_message.reset();
    presentRestoring();
    // A failure leaves the coroutine at this point, so the steps below run only after success and
    // a copy restored earlier stays in place.
    VeyraHistoricalCopy copy = co_await resumeIn(
        m_alive.token(), m_restoration->restore(*m_inputs.target, m_inputs.billReference, revision, *reason));
    m_restoredCopy = std::move(copy);
    // Changes the key of the restored slot. Without a new number the slot would keep showing the
    // viewer of the previous copy.
    ++m_restorations;
    ++m_reloadCount;
    // The page may have been replaced by a spinner while the restoration ran, which leaves these
    // pointers null. The raised count is then handed over when the next page is built.
    if (m_browser) {
        m_browser->setReloadCount(m_reloadCount);
    }
    if (m_lineage) {
        m_lineage->setReloadCount(m_reloadCount);
    }
    // Called last, when the new copy and the raised count are already in place for a caller that
    // looks at the dialog.
    if (m_inputs.onRestored) {
        m_inputs.onRestored();
    }
}

// Leaves out tiles that have been deleted, so the returned pointers are valid at the time of the
// call. A later page change can still delete them.
QList<VeyraInvoiceVersionTile *> VeyraInvoiceHistoryDialog::tiles() const {
    QList<VeyraInvoiceVersionTile *> shown;
    for (const QPointer<VeyraInvoiceVersionTile> &tile : m_tiles) {
        if (tile) {
            shown.append(tile);
        }
    }
    return shown;
}

// Null when no page is shown or no copy has been restored: the cast of an empty slot's null child
// also gives null.
VeyraHistoricalCopyViewer *VeyraInvoiceHistoryDialog::restoredViewer() const {
    return m_restoredSlot ? qobject_cast<VeyraHistoricalCopyViewer *>(m_restoredSlot->child()) : nullptr;
}

// open() returns without waiting for the dialog to finish, so the caller gets the pointer while it
// is on screen. Because closing deletes the dialog, a caller that keeps the pointer needs a
// QPointer.
VeyraInvoiceHistoryDialog *showVeyraInvoiceHistory(QWidget *context, VeyraInvoiceHistoryInputs inputs) {
    auto *dialog = new VeyraInvoiceHistoryDialog(std::move(inputs), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace ledgra

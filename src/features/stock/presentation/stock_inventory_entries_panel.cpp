/*
 * Reads the recorded inventories of one stock selection and shows them as expandable rows. Showing
 * the panel or pressing the refresh button calls reload, which empties the state, takes a new
 * ticket and starts load. load fetches the rows under a timeout, decodes them with readEntry and
 * keeps either the entries or a message. m_loading, m_failure and m_entries decide what is
 * visible, and render rebuilds the list from them, so a change to them has to be followed by a
 * render. A base row can hand its product, location and date to the selectReference callback.
 */
#include "features/stock/presentation/stock_inventory_entries_panel.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "core/formatters/stock_quantity_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_choice_row.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/data/stock_retail_codec.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/presentation/stock_inventory_location_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using Codec = StockRetailCodec;

// Refuses an empty string as well as a value that is no string, so a required text cannot come out
// blank. Nothing is trimmed: a text of spaces only still passes.
QString nonEmptyText(const Json &value) {
    if (!value.is_string() || value.get_ref<const std::string &>().empty()) {
        throw FormatException(u"Texte stock invalide."_s);
    }
    return jsonToQString(value);
}

} // namespace

QString StockInventoryEntriesPanel::modeLabel(StockInventoryEntryMode mode) {
    switch (mode) {
    case StockInventoryEntryMode::initial:
        return u"Première base"_s;
    case StockInventoryEntryMode::rebase:
        return u"Nouvelle base de suivi"_s;
    case StockInventoryEntryMode::recount:
        return u"Recomptage"_s;
    }
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // can warn when a new mode has no label.
    return {};
}

// Decodes field by field into a local entry. An exception from one step leaves the caller with no
// entry at all, which load relies on to refuse a row it cannot show whole.
StockInventoryEntriesPanel::Entry StockInventoryEntriesPanel::readEntry(const Json &row) {
    Entry entry;
    // The text check comes first, so an empty id is refused with the message above before
    // Codec::uuid sees it. The author id below gets the text check only and need not be a uuid.
    entry.entryId = Codec::uuid(Json(nonEmptyText(Codec::field(row, "entry_id")).toStdString()));
    entry.actorId = nonEmptyText(Codec::field(row, "actor_id"));
    entry.locationId = Codec::uuid(Json(nonEmptyText(Codec::field(row, "location_id")).toStdString()));
    const Json &mode = Codec::field(row, "mode");
    // A mode that is not a string becomes an empty name, which matches no branch and ends in the
    // exception instead of passing for a default mode.
    const QString name = mode.is_string() ? jsonToQString(mode) : QString();
    if (name == u"initial"_s) {
        entry.mode = StockInventoryEntryMode::initial;
    } else if (name == u"recount"_s) {
        entry.mode = StockInventoryEntryMode::recount;
    } else if (name == u"rebase"_s) {
        entry.mode = StockInventoryEntryMode::rebase;
    } else {
        throw FormatException(u"Historique d’inventaire hors périmètre."_s);
    }
    entry.effectiveAt = Codec::date(Codec::field(row, "effective_at"));
    entry.recordedAt = Codec::date(Codec::field(row, "recorded_at"));
    entry.reason = nonEmptyText(Codec::field(row, "reason"));
    for (const Json &line : Codec::rows(Codec::field(row, "lines"), 100)) {
        // Quantities stay whole milliunits here; they become text only in buildRow.
        entry.lines.append(Line{Codec::uuid(Json(nonEmptyText(Codec::field(line, "catalog_item_id")).toStdString())),
                                Codec::integer(Codec::field(line, "counted_milliunits")),
                                Codec::integer(Codec::field(line, "adjustment_milliunits"))});
    }
    return entry;
}

// Copies the selection, zone and products, so a panel keeps the scope it was built with even if
// the controller moves on, and shares the repository. The check has to come first because the
// selection and context are dereferenced right after it.
StockInventoryEntriesPanel::Inputs StockInventoryEntriesPanel::from(const StockRetailController &controller,
                                                                    SelectReference selectReference) {
    if (!controller.context() || !controller.selection() || !controller.repository()) {
        throw StateException(u"Gestion du stock indisponible."_s);
    }
    return Inputs{controller.repository(), *controller.selection(), controller.context()->capabilities.timezone,
                  std::move(selectReference), controller.context()->products};
}

// Builds the fixed widgets once; render later replaces only what is inside m_listLayout. Nothing
// is read here: the first load comes from showEvent. The clock is kept by reference and must
// outlive the panel.
StockInventoryEntriesPanel::StockInventoryEntriesPanel(Inputs inputs, LedgraClock &clock, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_clock(clock) {
    setObjectName(u"stock-inventory-entries"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    m_refresh = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Actualiser les inventaires"_s,
                                       LedgraActionStyle::text, this);
    m_refresh->setObjectName(u"stock-inventory-entries-refresh"_s);
    m_refresh->setOnPressed([this] { reload(); });
    top->addWidget(m_refresh);
    layout->addLayout(top);
    layout->addWidget(ledgraPlainLabel(u"Derniers inventaires autorisés, 50 au maximum. Les dates du comptage et de "
                                       u"l’enregistrement sont distinctes."_s,
                                       this,
                                       {.objectName = u"stock-inventory-entries-note"_s,
                                        .foreground = QPalette::PlaceholderText}));

    m_spinner = new LedgraBusySpinner(this);
    m_spinner->setObjectName(u"stock-inventory-entries-loading"_s);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_state = ledgraPlainLabel({}, this, {.objectName = u"stock-inventory-entries-state"_s,
                                          .alignment = Qt::AlignCenter});
    layout->addWidget(m_state);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"stock-inventory-entries-scroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget(m_scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_list);
    m_list->setAutoFillBackground(false); // setWidget turned it on
    layout->addWidget(m_scroll, 1);
    // While the scroll area is visible, its stretch factor takes the free height. When it is
    // hidden, this spacer takes it and keeps the spinner or the state text at the top.
    layout->addStretch(0);
    render();
}

StockInventoryEntriesPanel::~StockInventoryEntriesPanel() = default;

void StockInventoryEntriesPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Coming back to the tab reads again; a window merely restored does not.
    if (!event->spontaneous()) {
        reload();
    }
}

// Taking a new ticket makes the previous one stale, so several quick presses end with the result
// of the last one. The old entries go at once, so rows of an earlier read do not stay beside a new
// failure.
void StockInventoryEntriesPanel::reload() {
    const ResumeToken ticket = m_requests.next();
    m_loading = true;
    m_failure.reset();
    m_entries.clear();
    // The loading state is set and drawn before load is called, because a QCoro::Task runs at once
    // up to its first suspension. A load without a repository fails in that stretch and has
    // already drawn its message when control returns here.
    render();
    // load turns its own failures into a message, so this handler is for what still escapes it. It
    // has to clear m_loading too, or the spinner would stay.
    spawnGuarded(ticket, load(ticket), [this](const QString &message) {
        m_loading = false;
        m_failure = message;
        render();
    });
}

// Works on locals until the wait is over and touches the panel's state only afterwards. The ticket
// is taken by value because a coroutine outlives the call that started it.
QCoro::Task<void> StockInventoryEntriesPanel::load(ResumeToken ticket) {
    std::optional<QList<Entry>> entries;
    std::exception_ptr failure;
    try {
        if (!m_inputs.repository) {
            throw StateException(u"Gestion du stock indisponible."_s);
        }
        QCoro::Task<std::vector<Json>> reading =
            withTimeout(m_inputs.repository->inventoryEntries(m_inputs.selection), kStockInventoryReadTimeout,
                        StockRetailErrors::kDefaultFallback, m_clock);
        // For a stale ticket this wait ends in ResumeAbandoned, so the lines below run only for
        // the current load.
        const std::vector<Json> rows = co_await resumeIn(ticket, std::move(reading));
        // Rows gather in a separate list, so one bad row fails the whole read: if the 30th of 50
        // has an unknown mode, the panel shows the message and none of the other 49.
        QList<Entry> read;
        for (const Json &row : rows) {
            read.append(readEntry(row));
        }
        entries = std::move(read);
    } catch (const ResumeAbandoned &) {
        // Passed on so that the code after the catch is skipped: m_loading and the list then
        // belong to a newer load.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    m_loading = false;
    // entries is set only once the last row is decoded, so without it failure holds an exception.
    // An empty list counts as success and leads to the empty text.
    if (entries) {
        m_entries = std::move(*entries);
    } else {
        m_failure = StockRetailErrors::message(failure);
    }
    render();
}

// Builds one row with its body and also records it in m_rows. The index serves only to make the
// object names distinct.
QWidget *StockInventoryEntriesPanel::buildRow(const Entry &entry, int index) {
    const QString zone = m_inputs.zoneName;
    auto *row = new LedgraExpandableRow(
        ledgraIcon(entry.mode == StockInventoryEntryMode::recount ? u"fact_check"_s : u"inventory"_s),
        modeLabel(entry.mode) + u" · "_s + StockRetailDates::timestamp(entry.effectiveAt, zone),
        u"Enregistré le "_s + StockRetailDates::timestamp(entry.recordedAt, zone), m_list);
    row->setObjectName(u"stock-inventory-entry-%1"_s.arg(index));
    row->header()->setObjectName(u"stock-inventory-entry-%1-header"_s.arg(index));
    QVBoxLayout *body = row->body();
    body->setContentsMargins(12, 0, 0, 12);
    body->addWidget(ledgraPlainLabel(u"Auteur : "_s + entry.actorId, row,
                                     {.objectName = u"stock-inventory-entry-%1-actor"_s.arg(index)}));
    body->addWidget(ledgraPlainLabel(u"Motif : "_s + entry.reason, row,
                                     {.objectName = u"stock-inventory-entry-%1-reason"_s.arg(index)}));
    const bool base = entry.mode != StockInventoryEntryMode::recount;
    int lineIndex = 0;
    for (const Line &line : entry.lines) {
        const StockRetailProduct *product = nullptr;
        // The search goes on after a match, so of two products with the same id the last one is
        // used. The pointer leads into m_inputs.products and is needed only for this line.
        for (const StockRetailProduct &each : m_inputs.products) {
            if (each.catalogItemId == line.catalogItemId) {
                product = &each;
            }
        }
        // A code " A12 " shows as "A12"; a product without a code shows "Sans code" before its
        // name, and an unknown product shows "Sans code" before its id.
        const std::optional<QString> sku =
            product && product->hasCode() ? std::optional<QString>(product->sku->trimmed()) : std::nullopt;
        const QString name = product ? product->name : line.catalogItemId;
        body->addWidget(ledgraPlainLabel(sku.value_or(u"Sans code"_s) + u" · "_s + name + u" : compté "_s +
                                             formatStockQuantityExact(line.countedMilliunits) + u" · ajustement "_s +
                                             formatStockQuantityExact(line.adjustmentMilliunits, true),
                                         row,
                                         {.objectName = u"stock-inventory-entry-%1-line-%2"_s.arg(index).arg(lineIndex)}));
        if (base) {
            auto *button = new LedgraActionButton(ledgraIcon(u"filter_alt"_s),
                                                  u"Voir depuis cette base · "_s + sku.value_or(u"Produit"_s),
                                                  LedgraActionStyle::text, row);
            button->setObjectName(u"stock-inventory-entry-%1-base-%2"_s.arg(index).arg(lineIndex));
            // The reference and the callback are copied into the lambda, because entry lies in
            // m_entries, which the next reload clears.
            const StockInventoryReference reference{line.catalogItemId, entry.locationId, entry.effectiveAt};
            const SelectReference select = m_inputs.selectReference;
            // Wrapping an empty callback would give a button that throws std::bad_function_call
            // when pressed, so an empty handler is passed instead.
            button->setOnPressed(select ? std::function<void()>([select, reference] { select(reference); })
                                        : std::function<void()>());
            body->addWidget(button, 0, Qt::AlignLeft);
        }
        ++lineIndex;
    }
    // A read-only line rather than a selectable label: the id can be selected
    // and copied with the keyboard too, and the theme draws it as plain text.
    auto *reference = new QLineEdit(u"Référence : "_s + entry.entryId, row);
    reference->setObjectName(u"stock-inventory-entry-%1-reference"_s.arg(index));
    reference->setReadOnly(true);
    reference->setFrame(false);
    // Puts the start of the text in view when the reference is wider than the field.
    reference->setCursorPosition(0);
    ledgraSetRole(reference, LedgraRole::fieldEditor);
    body->addWidget(reference);
    m_rows.append(row);
    return row;
}

// Can run at any moment: it throws away the old rows and builds everything again from the state,
// so a row that was open comes back as a new widget.
void StockInventoryEntriesPanel::render() {
    // These are plain pointers to the widgets removed below, so they go first and rows() does not
    // return widgets about to be deleted.
    m_rows.clear();
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, as the call may come from a button inside the
            // row. Until then the widget is still a child of m_list, hence the hide.
            widget->deleteLater();
            widget->hide();
        }
        delete item;
    }
    m_spinner->setVisible(m_loading);
    // Exactly one of three things shows: the spinner while loading, the text for a failure or an
    // empty list, or else the scroll area.
    const bool empty = !m_loading && !m_failure && m_entries.isEmpty();
    m_state->setVisible(!m_loading && (m_failure || empty));
    m_state->setText(m_failure ? *m_failure : empty ? u"Aucun inventaire dans cette sélection."_s : QString());
    ledgraSetRole(m_state, m_failure ? LedgraRole::error : LedgraRole::note);
    m_scroll->setVisible(!m_loading && !m_failure && !empty);
    int index = 0;
    for (const Entry &entry : m_entries) {
        if (index > 0) {
            m_listLayout->addWidget(ledgraListDivider(m_list));
        }
        // The first row is built with index 0 and the next pass sees 1, so three entries get two
        // dividers, none above the first.
        m_listLayout->addWidget(buildRow(entry, index++));
    }
    // Keeps a short list at the top. The loop above removes this item too; it has no widget.
    m_listLayout->addStretch(1);
}

} // namespace ledgra

/*
 * Shows one target's history records page by page under a toolbar of filters, and reloads them on
 * a timer. A change of search, filter, page, target or revision leads to load(), which takes a new
 * request token, resets the page state, redraws and starts fetch(). fetch() stores the answer in
 * the members and rebuilds the records, while the handlers given to spawnGuarded() store a failure
 * and end the loading state. refresh() and syncToolbar() derive the widgets' state from those
 * members and m_filters, so code that changes a member must call refresh() afterwards. Only the
 * search text lives in its widget, and load() reads it from there.
 */
#include "features/invoice_screens/presentation/tellura_browser.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/platform/ledgra_pickers.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_choice_box.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_horizontal_strip.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoice_screens/presentation/tellura_history_card.h"
#include "features/invoice_screens/presentation/tellura_history_failure.h"
#include "features/invoice_screens/presentation/tellura_history_table.h"
#include "features/invoices/domain/tellura_history_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The label is what the user reads; the key is stored as item data and handed to the filters, so a
// label can change without touching them.
struct Choice {
    QString label;
    QString key;
};

LedgraChoiceBox *choiceBox(const QString &objectName, const QString &tooltip, const QList<Choice> &choices,
                           QWidget *parent) {
    auto *box = new LedgraChoiceBox(parent, LedgraChoiceBox::kDenseHeight);
    box->setObjectName(objectName);
    box->setToolTip(tooltip);
    box->setAccessibleName(tooltip);
    QFont small = box->font();
    small.setPixelSize(12);
    box->setFont(small);
    for (const Choice &choice : choices) {
        box->addItem(choice.label, choice.key);
    }
    // The strip scrolls sideways: every box keeps the width of its longest entry.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Measured last, because the hint depends on the font and entries set above: a hint of 120
    // gives a minimum of 152.
    box->setMinimumWidth(box->sizeHint().width() + 32);
    return box;
}

// The button has no text, so the tooltip is also its accessible name.
QToolButton *iconButton(const QString &objectName, const QString &icon, const QString &tooltip, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(ledgraIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

// A group of chips in the strip stays on one line.
void keepOnOneLine(LedgraChipGroup *group) {
    // Adds up the chips' hints plus 8 each: chips of 60 and 70 give 68 + 78 = 146. The width is
    // fixed, so call this again whenever a chip's text changes.
    int width = 0;
    for (const QString &key : group->keys()) {
        width += group->chip(key)->sizeHint().width() + 8;
    }
    group->setFixedWidth(width);
}

// Moves a box to the entry for a key without emitting its signals. findData() gives -1 for an
// unknown key, which max() turns into 0, the first entry.
void select(LedgraChoiceBox *box, const QVariant &key) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(std::max(0, box->findData(key)));
}

// Lets targets be compared by key: two absent targets are equal, and an absent one differs from a
// present one.
std::optional<QString> targetKey(const std::optional<InvoiceDraftTarget> &target) {
    return target ? std::optional<QString>(target->key()) : std::nullopt;
}

} // namespace

// The clock is kept by reference and also drives the filters and the refresh timer, so it must
// outlive the browser.
TelluraBrowser::TelluraBrowser(TelluraBrowserInputs inputs, LedgraPickers *pickers, LedgraClipboard *clipboard,
                               LedgraClock &clock, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_pickers(pickers), m_clipboard(clipboard), m_clock(clock),
      m_filters(clock) {
    setObjectName(u"telluraBrowser"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_search = new LedgraFieldRow({.objectName = u"telluraSearch"_s,
                                   .hint = u"Numéro de facture, téléphone, e-mail, nom ou prénom…"_s,
                                   .leadingIcon = ledgraIcon(u"search"_s),
                                   .maxLength = 160},
                                  this);
    m_searchButton = new LedgraActionButton(ledgraIcon(u"search"_s), {}, LedgraActionStyle::text);
    m_searchButton->setObjectName(u"telluraSearchButton"_s);
    m_searchButton->setTooltipText(u"Rechercher"_s);
    m_searchButton->setAccessibleName(u"Rechercher"_s);
    m_search->addTrailing(m_searchButton);
    // Enter is ignored during a load, matching the search button, whose action syncToolbar()
    // removes meanwhile.
    connect(m_search, &LedgraFieldRow::submitted, this, [this] {
        if (!m_loading) {
            load(0);
        }
    });
    column->addWidget(m_search);
    column->addWidget(buildToolbar());

    m_summary = ledgraPlainLabel({}, this, {.objectName = u"telluraSummary"_s, .role = LedgraRole::note});
    column->addWidget(m_summary);
    if (m_inputs.customerMode) {
        QFont small = font();
        small.setPixelSize(12);
        column->addWidget(ledgraPlainLabel(u"Identités dédupliquées dans cet espace sur les coordonnées exactes."_s,
                                           this, {.objectName = u"telluraCustomerNote"_s, .font = small,
                                                  .role = LedgraRole::note}));
    }
    m_bar = new LedgraThinBar(this);
    m_bar->setObjectName(u"telluraLoading"_s);
    column->addWidget(m_bar);

    m_errorRow = new QWidget(this);
    auto *errorLine = new QHBoxLayout(m_errorRow);
    errorLine->setContentsMargins(0, 0, 0, 0);
    m_errorText = ledgraPlainLabel({}, m_errorRow, {.objectName = u"telluraError"_s, .role = LedgraRole::error});
    m_errorText->setWordWrap(true);
    errorLine->addWidget(m_errorText, 1);
    m_retry = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Réessayer"_s, LedgraActionStyle::outlined);
    m_retry->setObjectName(u"telluraRetry"_s);
    errorLine->addWidget(m_retry);
    column->addWidget(m_errorRow);

    m_empty = ledgraPlainLabel({}, this, {.objectName = u"telluraEmpty"_s, .role = LedgraRole::note});
    column->addWidget(m_empty);
    m_records = new KeyedSlot(this);
    column->addWidget(m_records);

    m_pagination = new LedgraActionBar(this, 12);
    m_pagination->setObjectName(u"telluraPagination"_s);
    m_previousPage = new LedgraActionButton(ledgraIcon(u"chevron_left"_s), u"Précédente"_s);
    m_previousPage->setObjectName(u"telluraPreviousPage"_s);
    m_range = ledgraPlainLabel({}, nullptr, {.objectName = u"telluraRange"_s});
    m_nextPage = new LedgraActionButton(ledgraIcon(u"chevron_right"_s), u"Suivante"_s);
    m_nextPage->setObjectName(u"telluraNextPage"_s);
    m_pagination->addWidget(m_previousPage);
    m_pagination->addWidget(m_range);
    m_pagination->addWidget(m_nextPage);
    column->addWidget(m_pagination);
    column->addStretch(1);

    setFocusProxy(m_search);
    // Comes after the whole layout, since load() ends up in refresh(), which touches the widgets
    // created above. Without a target or repository it just draws the idle state.
    load(0);
    updateTimer();
}

// Taking a new token makes a fetch still under way outdated before members and child widgets go.
// The timers follow, because their callback uses this browser.
TelluraBrowser::~TelluraBrowser() {
    (void)m_requests.next();
    m_timer.reset();
    m_spent.reset();
}

// Creates the controls and their handlers only; their current values, enabled states and some
// texts come from syncToolbar(). The filter handlers change m_filters first and then call
// filtersChanged().
QWidget *TelluraBrowser::buildToolbar() {
    auto *strip = new LedgraHorizontalStrip(this, 8);
    strip->setObjectName(u"telluraToolbar"_s);

    m_view = new LedgraChipGroup(LedgraChipGroup::Mode::exclusive);
    m_view->setObjectName(u"telluraView"_s);
    m_view->addChip(u"cards"_s, u"Mosaïque"_s);
    m_view->addChip(u"table"_s, u"Lignes"_s);
    keepOnOneLine(m_view);
    // Only the chip being checked matters, and only if it changes the view: "table" while cards
    // are shown passes, "cards" does not. The rows are already in m_items, so they are rebuilt
    // without a load.
    connect(m_view, &LedgraChipGroup::toggled, this, [this](const QString &key, bool checked) {
        if (!checked || m_cardsView == (key == u"cards"_s)) {
            return;
        }
        m_cardsView = key == u"cards"_s;
        rebuildRecords();
        refresh();
    });
    strip->addWidget(m_view);

    m_sort = choiceBox(u"telluraSort"_s, u"Trier par"_s,
                       {{u"Facture"_s, u"number"_s}, {u"Date"_s, u"date"_s}, {u"Client"_s, u"name"_s}}, this);
    // activated is emitted for a user's choice, not for setCurrentIndex(), so syncToolbar() cannot
    // start a load through this handler. Choosing the current entry again does reload.
    connect(m_sort, &QComboBox::activated, this, [this] {
        m_filters.setSort(m_sort->currentData().toString());
        filtersChanged();
    });
    strip->addWidget(m_sort);

    m_direction = iconButton(u"telluraDirection"_s, u"arrow_downward"_s, u"Ordre décroissant"_s, this);
    connect(m_direction, &QToolButton::clicked, this, [this] {
        m_filters.setAscending(!m_filters.ascending());
        filtersChanged();
    });
    strip->addWidget(m_direction);

    m_dateKind = choiceBox(u"telluraDateKind"_s, u"Date filtrée"_s,
                           {{u"Date de paiement"_s, u"payment"_s}, {u"Échéance"_s, u"due"_s}}, this);
    connect(m_dateKind, &QComboBox::activated, this, [this] {
        m_filters.setDateField(m_dateKind->currentData().toString());
        filtersChanged();
    });
    strip->addWidget(m_dateKind);

    m_previousPeriod = iconButton(u"telluraPreviousPeriod"_s, u"chevron_left"_s, u"Période précédente"_s, this);
    connect(m_previousPeriod, &QToolButton::clicked, this, [this] {
        m_filters.shift(-1);
        filtersChanged();
    });
    strip->addWidget(m_previousPeriod);

    // The keys are day counts written as text, because syncToolbar() looks up presetDays() in that
    // form. A negative key is not a preset: it opens the range picker.
    m_preset = choiceBox(u"telluraPreset"_s, u"Période"_s,
                         {{u"7 jours"_s, u"7"_s},
                          {u"30 jours"_s, u"30"_s},
                          {u"90 jours"_s, u"90"_s},
                          {u"1 an"_s, u"365"_s},
                          {u"Toutes les dates"_s, u"0"_s},
                          {u"Personnalisée"_s, u"-1"_s}},
                         this);
    connect(m_preset, &QComboBox::activated, this, [this] {
        const int days = m_preset->currentData().toString().toInt();
        if (days < 0) {
            // Puts the box back on the period in force before the picker opens. If the user
            // cancels, the box would otherwise read as custom while the old period still applies.
            syncToolbar();
            openCustomPeriod();
            return;
        }
        m_filters.preset(days);
        filtersChanged();
    });
    strip->addWidget(m_preset);

    m_nextPeriod = iconButton(u"telluraNextPeriod"_s, u"chevron_right"_s, u"Période suivante"_s, this);
    connect(m_nextPeriod, &QToolButton::clicked, this, [this] {
        m_filters.shift(1);
        filtersChanged();
    });
    strip->addWidget(m_nextPeriod);

    // Has no label or action yet; syncToolbar() sets both, since they depend on the filters and on
    // loading.
    m_period = new LedgraActionButton(ledgraIcon(u"calendar_today"_s), {}, LedgraActionStyle::text);
    m_period->setObjectName(u"telluraPeriod"_s);
    strip->addWidget(m_period);

    m_status = choiceBox(u"telluraStatus"_s, u"Statut"_s,
                         {{u"Tous les statuts"_s, u"all"_s},
                          {u"Actifs / Payés"_s, u"paid"_s},
                          {u"À solder"_s, u"open"_s},
                          {u"Suspendus"_s, u"suspended"_s},
                          {u"Échéance passée"_s, u"overdue"_s}},
                         this);
    connect(m_status, &QComboBox::activated, this, [this] {
        m_filters.setStatus(m_status->currentData().toString());
        filtersChanged();
    });
    strip->addWidget(m_status);

    m_counters = new LedgraChipGroup(LedgraChipGroup::Mode::independent);
    m_counters->setObjectName(u"telluraCounters"_s);
    const QList<std::pair<QString, QColor>> colours{{u"total"_s, kTelluraBlue},
                                                    {u"paid"_s, QColor(0x2E, 0x7D, 0x32)},
                                                    {u"open"_s, QColor(0xE7, 0x2B, 0x59)},
                                                    {u"suspended"_s, QColor(0xE7, 0x2B, 0x59)}};
    for (const auto &[key, colour] : colours) {
        // The key is a placeholder text until syncToolbar() writes the label and count.
        LedgraChip *chip = m_counters->addChip(key, key);
        const QString background = key == u"suspended"_s ? u"black"_s : u"transparent"_s;
        chip->setStyleSheet(u"QPushButton { color: %1; background: %2; }"_s.arg(colour.name(), background));
    }
    // The checked flag is ignored: clicking the chosen chip again keeps its status and reloads,
    // and syncToolbar() checks it again. "total" stands for the status "all"; the other keys are
    // used as they are.
    connect(m_counters, &LedgraChipGroup::toggled, this, [this](const QString &key, bool) {
        m_filters.setStatus(key == u"total"_s ? u"all"_s : key);
        filtersChanged();
    });
    strip->addWidget(m_counters);

    m_reset = iconButton(u"telluraReset"_s, u"filter_alt_off"_s, u"Réinitialiser"_s, this);
    connect(m_reset, &QToolButton::clicked, this, [this] { resetAll(); });
    strip->addWidget(m_reset);
    return strip;
}

// Both comparisons need the old inputs, so they come before the move. A new target or mode starts
// afresh, with search and filters cleared; a new revision alone keeps them and reloads the first
// page. A target change takes precedence when both differ.
void TelluraBrowser::setInputs(TelluraBrowserInputs inputs) {
    const bool otherTarget =
        targetKey(inputs.target) != targetKey(m_inputs.target) || inputs.customerMode != m_inputs.customerMode;
    const bool otherRevision = inputs.revision != m_inputs.revision;
    m_inputs = std::move(inputs);
    // Reads the new m_inputs, so it must follow the move.
    updateTimer();
    if (otherTarget) {
        m_search->setText({});
        m_filters.reset();
        m_items.clear();
        m_counts.clear();
        load(0);
    } else if (otherRevision) {
        if (m_inputs.repository) {
            SupabaseTelluraRepository::invalidateCache();
        }
        // Forced, so with a target and repository the old rows stay on screen until the answer
        // arrives.
        load(0, true);
    }
}

// Goes through setInputs() with the other inputs unchanged, so passing the current revision again
// loads nothing.
void TelluraBrowser::setRevision(qint64 revision) {
    TelluraBrowserInputs next = m_inputs;
    next.revision = revision;
    setInputs(std::move(next));
}

// Cards receive the scale when they are built, so they are built again from the rows in hand,
// without a load.
void TelluraBrowser::setTextScale(qreal scale) {
    m_textScale = scale;
    rebuildRecords();
}

// A timer already running is left alone, so repeated input changes do not push back the next
// refresh. Losing the target or the repository stops it.
void TelluraBrowser::updateTimer() {
    if (m_inputs.target && m_inputs.repository) {
        if (!m_timer) {
            arm();
        }
    } else {
        m_timer.reset();
    }
}

// Each scheduled call covers one tick and arms the next, giving refreshes at about 120 s, 240 s
// and so on until updateTimer() or the destructor drops the timer.
void TelluraBrowser::arm() {
    m_timer = m_clock.schedule(kRefreshInterval, [this] {
        // The running call is kept until the next tick: a timer must not die in its own callback.
        m_spent = std::move(m_timer);
        arm();
        // Reloads the page the user is on rather than the first, and keeps its rows visible
        // meanwhile.
        load(m_offset, true);
    });
}

void TelluraBrowser::load(qint64 offset, bool force) {
    // Taken before the readiness check, so that even a load without a target makes the previous
    // request's answer outdated.
    const ResumeToken token = m_requests.next();
    const bool ready = m_inputs.target && m_inputs.repository;
    // Hidden on forced loads too: the summary and counters return only once an answer grants them
    // again.
    m_summaryVisible = false;
    m_counts.clear();
    // A forced reload keeps rows, total and next offset, so the list does not flicker on each
    // tick. An ordinary load empties them, as they belong to another page or filter.
    const bool keepRows = force && ready;
    if (!keepRows) {
        m_items.clear();
        m_total = 0;
        m_nextOffset.reset();
    }
    m_offset = offset;
    m_error.reset();
    m_searchRequired = false;
    m_loading = ready;
    if (!keepRows) {
        rebuildRecords();
    }
    // Draws the loading state before the request starts, so that a request ending at once is not
    // painted over by it.
    refresh();
    if (!ready) {
        return;
    }
    // Copies the filters and the trimmed search text now; " F-12 " is sent as "F-12". Later
    // changes do not reach a request already started.
    TelluraHistoryRequest request;
    request.ascending = m_filters.ascending();
    request.clients = m_inputs.customerMode;
    request.dateField = m_filters.dateField();
    request.forceRefresh = force;
    request.from = m_filters.from();
    request.until = m_filters.until();
    request.offset = offset;
    request.query = m_search->text().trimmed();
    request.sort = m_filters.sort();
    request.status = m_filters.status();
    // The failure handler drops even rows kept by a forced reload, but leaves m_offset, so a retry
    // asks for the same page. It does not redraw the messages itself: the error row appears
    // through refresh() in the last handler, which also ends the loading state.
    spawnGuarded(
        token, fetch(token, m_inputs.repository, *m_inputs.target, std::move(request)),
        [this](const std::exception_ptr &failure) {
            m_items.clear();
            m_counts.clear();
            m_total = 0;
            m_nextOffset.reset();
            m_error = telluraHistoryFailure(failure);
            rebuildRecords();
        },
        [this] {
            m_loading = false;
            refresh();
        });
}

// The arguments are taken by value because the coroutine outlives the call to load(). Its own
// shared_ptr keeps the repository alive even if setInputs() replaces it during the wait.
QCoro::Task<void> TelluraBrowser::fetch(ResumeToken token, std::shared_ptr<SupabaseTelluraRepository> repository,
                                        InvoiceDraftTarget target, TelluraHistoryRequest request) {
    QCoro::Task<TelluraPage> listing = repository->list(std::move(target), std::move(request));
    // Everything below writes to this browser, so it depends on the token still being current.
    // Keep member access after a wait behind resumeIn().
    TelluraPage page = co_await resumeIn(token, std::move(listing));
    m_items = page.items;
    m_total = page.total;
    m_nextOffset = page.nextOffset;
    m_counts = page.counts;
    m_searchRequired = page.searchRequired;
    m_summaryVisible = page.canViewSummary;
    // Needs m_items filled first. Labels and buttons wait for the completion handler, since
    // m_loading is still true here.
    rebuildRecords();
}

// Returns to the first page, because an offset into the old result means nothing in the new one.
void TelluraBrowser::filtersChanged() {
    load(0);
}

// The field is cleared before load(), which reads it. The choice between cards and table is kept.
void TelluraBrowser::resetAll() {
    m_search->setText({});
    m_filters.reset();
    load(0);
}

void TelluraBrowser::openCustomPeriod() {
    if (!m_pickers) {
        return;
    }
    // Uses the browser's lifetime token, not a request token, so a timed refresh while the picker
    // is open does not discard the user's choice. A failure here shares the error row with failed
    // loads, and the next load clears it.
    spawnGuarded(
        m_alive.token(), choosePeriod(m_alive.token()),
        [this](const QString &message) {
            m_error = message;
            refresh();
        });
}

QCoro::Task<void> TelluraBrowser::choosePeriod(ResumeToken alive) {
    LedgraDateRangePickerRequest request{.firstDate = QDate(1900, 1, 1), .lastDate = QDate(2200, 1, 1)};
    if (m_filters.from() && m_filters.until()) {
        // The filters' end is exclusive while the picker's is inclusive: an end of 1 February is
        // offered as 31 January.
        request.initialRange = LedgraDateRange{*m_filters.from(), m_filters.until()->addDays(-1)};
    }
    QCoro::Task<std::optional<LedgraDateRange>> picking = m_pickers->pickDateRange(this, request);
    const std::optional<LedgraDateRange> range = co_await resumeIn(alive, std::move(picking));
    // A cancelled picker leaves the filters and the rows as they were.
    if (!range) {
        co_return;
    }
    m_filters.setCustomPeriod(range->first, range->last);
    load(0);
}

// Shows the last included day, so 1 January until 1 February reads as 1 to 31 January. Without a
// start it invites a choice; with a start but no end, a dash stands for the end.
QString TelluraBrowser::periodText() const {
    if (!m_filters.from()) {
        return u"Choisir une période"_s;
    }
    const auto shown = [](const QDate &date) { return TelluraHistoryView::displayDate(QDateTime(date, QTime(0, 0))); };
    const QString end = m_filters.until() ? shown(m_filters.until()->addDays(-1)) : u"—"_s;
    return shown(*m_filters.from()) + u" → "_s + end;
}

// Copies state one way, from the members to the controls, so it can be called at any time.
void TelluraBrowser::syncToolbar() {
    const bool idle = !m_loading;
    select(m_sort, m_filters.sort());
    select(m_dateKind, m_filters.dateField());
    select(m_status, m_filters.status());
    select(m_preset, QString::number(m_filters.presetDays()));
    m_view->setChecked(u"cards"_s, m_cardsView);
    m_view->setChecked(u"table"_s, !m_cardsView);
    m_direction->setIcon(ledgraIcon(m_filters.ascending() ? u"arrow_upward"_s : u"arrow_downward"_s));
    const QString direction = m_filters.ascending() ? u"Ordre croissant"_s : u"Ordre décroissant"_s;
    m_direction->setToolTip(direction);
    m_direction->setAccessibleName(direction);
    for (QWidget *control : {static_cast<QWidget *>(m_sort), static_cast<QWidget *>(m_direction),
                             static_cast<QWidget *>(m_dateKind), static_cast<QWidget *>(m_preset),
                             static_cast<QWidget *>(m_status), static_cast<QWidget *>(m_counters),
                             static_cast<QWidget *>(m_reset)}) {
        // Locked during a load so the filters on show match the request under way. The view chips
        // are not in this list, because switching the view needs no request.
        control->setEnabled(idle);
    }
    // Without a start date there is no period to move; going forward also needs canForward().
    m_previousPeriod->setEnabled(idle && m_filters.from().has_value());
    m_nextPeriod->setEnabled(idle && m_filters.from().has_value() && m_filters.canForward());
    m_period->setLabel(periodText());
    // An empty function leaves the button without an action while loading.
    m_period->setOnPressed(idle ? std::function<void()>([this] { openCustomPeriod(); }) : std::function<void()>());
    m_counters->setVisible(m_summaryVisible);
    // Runs when the function returns, after the loop below has rewritten the chips. Measured
    // earlier, the width would fit the old text, and a count growing from 9 to 120 could be cut
    // off.
    const auto resizeCounters = qScopeGuard([this] { keepOnOneLine(m_counters); });
    static const QList<std::pair<QString, QString>> kCounters{
        {u"total"_s, u"Total"_s}, {u"paid"_s, u"Payées"_s}, {u"open"_s, u"À solder"_s},
        {u"suspended"_s, u"Suspendues"_s}};
    for (const auto &[key, label] : kCounters) {
        if (LedgraChip *chip = m_counters->chip(key)) {
            // A status missing from the counts shows 0, as all of them do after load() clears the
            // map.
            chip->setText(label + u" "_s + QString::number(m_counts.value(key, 0)));
        }
        // The chip of the filtered status reads as chosen.
        m_counters->setChecked(key, m_filters.status() == (key == u"total"_s ? u"all"_s : key));
    }
    m_searchButton->setOnPressed(idle ? std::function<void()>([this] { load(0); }) : std::function<void()>());
}

void TelluraBrowser::refresh() {
    syncToolbar();
    const bool hasRecords = !m_items.isEmpty();
    const bool summary = m_summaryVisible && !m_error && (!m_loading || hasRecords);
    m_summary->setVisible(summary);
    m_summary->setText(QString::number(m_total) + u" "_s +
                       (m_inputs.customerMode ? u"identités client"_s : u"factures"_s) + u" · espace courant"_s);
    m_bar->setVisible(m_loading);
    m_errorRow->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    // Repeats the failed page, not the first one.
    m_retry->setOnPressed(m_loading ? std::function<void()>()
                                    : std::function<void()>([this] { load(m_offset, true); }));
    // Shown only after a load that ended without error or rows, so it never appears beside the
    // loading bar or an error.
    const bool empty = !m_loading && !m_error && !hasRecords;
    m_empty->setVisible(empty);
    m_empty->setText(m_searchRequired ? u"Recherchez une facture ou un client (au moins 4 caractères)."_s
                                      : u"Aucun résultat dans cet espace pour cette période."_s);
    // Stays visible on an empty page past the first, so the user can still go back.
    m_pagination->setVisible(hasRecords || m_offset > 0 || m_nextOffset.has_value());
    // Steps back one page limit but not below 0: with a limit of 40, offset 80 goes to 40 and
    // offset 25 to 0. The next page instead uses the offset the answer supplied.
    m_previousPage->setOnPressed(
        !m_loading && m_offset != 0
            ? std::function<void()>([this] { load(m_offset < TelluraPage::kPageLimit ? 0 : m_offset - TelluraPage::kPageLimit); })
            : std::function<void()>());
    m_nextPage->setOnPressed(!m_loading && m_nextOffset
                                 ? std::function<void()>([this] { load(*m_nextOffset); })
                                 : std::function<void()>());
    // Ends with the total, so it follows the same permission as the summary.
    m_range->setVisible(m_summaryVisible);
    // Offsets count from 0 and the text from 1: offset 40 with 40 rows of 95 reads "41–80 / 95".
    m_range->setText(QString::number(m_offset + 1) + u"–"_s + QString::number(m_offset + m_items.size()) + u" / "_s +
                     QString::number(m_total));
}

void TelluraBrowser::rebuildRecords() {
    // Each build gets a new key, so the slot cannot take changed rows for the ones it already
    // holds.
    m_records->present(QString::number(++m_recordsBuild), [this](QWidget *parent) { return buildRecords(parent); });
}

QWidget *TelluraBrowser::buildRecords(QWidget *parent) {
    auto *records = new QWidget(parent);
    records->setObjectName(u"telluraRecords"_s);
    auto *column = new QVBoxLayout(records);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Captures a copy of the callback rather than this, and checks each record again when it is
    // opened.
    const auto openRecord = [open = m_inputs.open](const ConnectedImportSubmission &record) {
        if (open && telluraCanPreview(record)) {
            open(record);
        }
    };
    if (m_cardsView) {
        for (const ConnectedImportSubmission &record : m_items) {
            // Stays empty for a record that cannot be previewed, so the card knows from the start
            // that it has nothing to open.
            std::function<void()> open;
            if (m_inputs.open && telluraCanPreview(record)) {
                open = [openRecord, record] { openRecord(record); };
            }
            column->addWidget(
                new TelluraHistoryCard(TelluraHistoryView(record, m_clock), std::move(open), m_clipboard, m_textScale));
        }
    } else if (!m_items.isEmpty()) {
        // An empty list builds no table, leaving just the bare container.
        std::vector<TelluraHistoryView> views;
        views.reserve(std::size_t(m_items.size()));
        for (const ConnectedImportSubmission &record : m_items) {
            views.emplace_back(record, m_clock);
        }
        TelluraHistoryTable::Open open;
        if (m_inputs.open) {
            // The table has one callback for all rows, so the preview check happens in openRecord
            // when a row is opened.
            open = [openRecord](const TelluraHistoryView &view) { openRecord(view.record()); };
        }
        column->addWidget(new TelluraHistoryTable(std::move(views), std::move(open), m_clipboard));
    }
    return records;
}

QString TelluraBrowser::shownText() const {
    QStringList parts;
    for (const QLabel *label : {m_summary, m_errorText, m_empty, m_range}) {
        // isVisibleTo() ignores whether the browser itself is on screen, yet still leaves out the
        // error text when its row is hidden. The parts keep a fixed order: summary, error, empty
        // message, range.
        if (label->isVisibleTo(this) && !label->text().isEmpty()) {
            parts << label->text();
        }
    }
    return parts.join(u'\n');
}

} // namespace ledgra

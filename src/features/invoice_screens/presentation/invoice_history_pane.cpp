/*
 * Lets the user search a workspace's issued invoices page by page and places that browser in a
 * one-block or two-tab history under the buttons that start an invoice. The pane picks a draft
 * target and makes one issued-invoice browser. A wrapper then reads the brand's document model and
 * calls back into the pane to build the matching block around that browser. Reads run as
 * coroutines tied to a token from a request sequence, and the state they leave decides which
 * widgets are rebuilt. The browser must exist before the wrapper, because the wrapper may ask for
 * a block while it is being constructed.
 */
#include "features/invoice_screens/presentation/invoice_history_pane.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_hiding_stack.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_scrolling_column.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/invoice_screens/presentation/tellura_browser.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "features/pellik/presentation/ledgra_original_invoice_history.h"

#include <QHBoxLayout>
#include <QTimeZone>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Day and month carry no leading zero, so 5 March 2025 reads 5/3/2025.
QString dayText(const QDate &day) {
    return day.toString(u"d/M/yyyy"_s);
}

// startOfDay gives the first moment that exists on that day in the system time zone. Where a clock
// change skips midnight, that moment is later than 00:00.
Instant localMidnight(const QDate &day) {
    return Instant::fromDateTime(day.startOfDay(QTimeZone::systemTimeZone()));
}

} // namespace

// Builds the fixed search controls once and leaves the results to m_list, which is refilled for
// each state. A null repository or a missing workspace is accepted here, and read() turns it into
// the failed state.
InvoiceHistoryBrowser::InvoiceHistoryBrowser(std::shared_ptr<SupabaseIssuedInvoiceRepository> repository,
                                             std::optional<WorkspaceId> workspaceId, LedgraPickers *pickers,
                                             std::function<void(InvoiceId)> onOpen, QWidget *parent)
    : QWidget(parent), m_repository(std::move(repository)), m_workspaceId(std::move(workspaceId)),
      m_pickers(pickers), m_onOpen(std::move(onOpen)) {
    setObjectName(u"invoiceHistoryBrowser"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_query = new LedgraFieldRow({.objectName = u"invoice-history-query"_s,
                                  .label = u"Rechercher une facture existante"_s,
                                  .hint = u"Numéro, client, e-mail ou téléphone"_s,
                                  .leadingIcon = ledgraIcon(u"search"_s),
                                  .maxLength = static_cast<int>(InvoiceHistoryFilter::kMaxQueryLength)},
                                 this);
    connect(m_query, &LedgraFieldRow::submitted, this, [this] { search(); });
    column->addWidget(m_query);

    auto *bar = new LedgraActionBar(this);
    auto *find = new LedgraActionButton(ledgraIcon(u"search"_s), u"Rechercher"_s, LedgraActionStyle::outlined);
    find->setObjectName(u"invoice-history-search"_s);
    find->setOnPressed([this] { search(); });
    m_rangeButton = new LedgraActionButton(ledgraIcon(u"calendar_today"_s), u"Toutes les dates"_s,
                                           LedgraActionStyle::outlined);
    m_rangeButton->setObjectName(u"invoice-history-period"_s);
    // Without pickers the period button gets no handler, and the range can then not be set from
    // this widget.
    if (m_pickers) {
        m_rangeButton->setOnPressed([this] { chooseRange(); });
    }
    auto *reset = new LedgraActionButton(ledgraIcon(u"replay"_s), u"Réinitialiser la recherche"_s,
                                         LedgraActionStyle::text);
    reset->setObjectName(u"invoice-history-reset"_s);
    reset->setOnPressed([this] { resetSearch(); });
    for (QWidget *button : {static_cast<QWidget *>(find), static_cast<QWidget *>(m_rangeButton),
                            static_cast<QWidget *>(reset)}) {
        bar->addWidget(button);
    }
    column->addWidget(bar);
    column->addWidget(ledgraPlainLabel(u"Ouvrez l’original pour le consulter ou le réexporter. Les correspondances "
                                       u"par fin de téléphone doivent être vérifiées."_s,
                                       this, {.objectName = u"invoiceHistoryNote"_s, .role = LedgraRole::note}));
    column->addSpacing(12);
    m_list = new KeyedSlot(this);
    column->addWidget(m_list);
    setFocusProxy(m_query);
    // Must stay last: the search reads the text of m_query and presents its loading state in
    // m_list, so both have to exist by now.
    search();
}

// Coroutines and their failure handlers hold a raw pointer to this widget. Both token sources are
// invalidated first, so that neither a pending read nor an open date picker carries on into a
// destroyed object.
InvoiceHistoryBrowser::~InvoiceHistoryBrowser() {
    m_reads.invalidate();
    m_alive.invalidate();
}

// Starts again from the first page. The filter is rebuilt from the text and the range and kept in
// m_filter, so later pages use the criteria of this search even if the user has since typed
// something else.
void InvoiceHistoryBrowser::search() {
    InvoiceHistoryFilter filter{.query = m_query->text()};
    if (m_range) {
        // The bounds are instants in local time. For the range 1/3/2025 to 31/3/2025 they are the
        // start of 1 March and the start of 1 April. Adding a day to the date, not 24 hours to the
        // instant, keeps this right on days when the clocks change.
        filter.from = localMidnight(m_range->first);
        // The end day itself belongs to the period.
        filter.until = localMidnight(m_range->last.addDays(1));
    }
    m_filter = filter;
    m_entries.clear();
    read(std::nullopt);
}

// Text and range are both cleared before the search, because search() builds its filter from them.
void InvoiceHistoryBrowser::resetSearch() {
    m_query->setText({});
    m_range.reset();
    refreshRangeLabel();
    search();
}

void InvoiceHistoryBrowser::chooseRange() {
    if (!m_pickers) {
        return;
    }
    const ResumeToken alive = m_alive.token();
    // The lambda captures nothing on purpose: captures live in the lambda object, which is gone
    // once chooseRange() returns, while parameters are copied into the coroutine frame and last
    // until it ends.
    auto choose = [](InvoiceHistoryBrowser *self, ResumeToken token) -> QCoro::Task<void> {
        LedgraDateRangePickerRequest request{.initialRange = self->m_range,
                                             .firstDate = QDate(1900, 1, 1),
                                             .lastDate = QDate(2200, 1, 1),
                                             .title = u"Période d’émission"_s};
        QCoro::Task<std::optional<LedgraDateRange>> picking = self->m_pickers->pickDateRange(self, request);
        const std::optional<LedgraDateRange> chosen = co_await resumeIn(token, std::move(picking));
        // No range chosen leaves the previous period, its label and the rows as they were.
        if (!chosen) {
            co_return;
        }
        self->m_range = chosen;
        self->refreshRangeLabel();
        self->search();
    };
    spawnGuarded(alive, choose(this, alive), [this](const QString &text) { ledgraShowMessage(this, text); });
}

// Has to follow each change of m_range, since the button label is the only place where the chosen
// period is shown.
void InvoiceHistoryBrowser::refreshRangeLabel() {
    m_rangeButton->setLabel(m_range ? dayText(m_range->first) + u" – "_s + dayText(m_range->last)
                                    : u"Toutes les dates"_s);
}

void InvoiceHistoryBrowser::loadMore() {
    // Only a finished, non-empty page has a last row to continue from. This also makes a second
    // call harmless while the next page is still loading.
    if (m_state != State::done || m_page.isEmpty()) {
        return;
    }
    // The last invoice shown is the cursor for the next page. It is taken, and the page moved to
    // the consumed rows, before read(), which empties m_page.
    const InvoiceId after = m_page.last().invoiceId;
    m_entries.append(m_page);
    read(after);
}

// Reads one page, the first when no cursor is given. A new token is taken on both paths, so an
// older read still under way is no longer the current one, even when this call fails at once for
// want of a repository or workspace.
void InvoiceHistoryBrowser::read(std::optional<InvoiceId> after) {
    m_page.clear();
    if (!m_repository || !m_workspaceId) {
        // Nothing can answer: say so instead of waiting forever.
        (void)m_reads.next();
        m_state = State::failed;
        rebuildList();
        return;
    }
    // Pending is set before the read is started, so that a result or failure arriving at once is
    // not overwritten by it.
    m_state = State::pending;
    rebuildList();
    const ResumeToken current = m_reads.next();
    // Any failure ends in the same general notice, and its message text is dropped. Rows gathered
    // from earlier pages are then not shown either, and the next search() clears them.
    spawnGuarded(current, runRead(current, m_filter, std::move(after)), [this](const QString &) {
        m_state = State::failed;
        rebuildList();
    });
}

// Relies on read() having checked the repository and the workspace. The filter and cursor come by
// value, since the members may change while the coroutine is suspended.
QCoro::Task<void> InvoiceHistoryBrowser::runRead(ResumeToken current, InvoiceHistoryFilter filter,
                                                 std::optional<InvoiceId> after) {
    // This copy of the shared pointer keeps the repository alive for as long as the listing runs.
    const std::shared_ptr<SupabaseIssuedInvoiceRepository> repository = m_repository;
    QCoro::Task<QList<InvoiceHistoryEntry>> listing = repository->list(*m_workspaceId, std::move(filter), after);
    // Nothing below checks whether this read is still the newest. That rests on awaiting through
    // the token, so the members must not be written before this point.
    QList<InvoiceHistoryEntry> page = co_await resumeIn(current, std::move(listing));
    m_page = std::move(page);
    m_state = State::done;
    rebuildList();
}

// Empty while pending or failed, although m_entries may still hold consumed pages. After two pages
// of 3 and 2 rows it gives 5, oldest read first.
QList<InvoiceHistoryEntry> InvoiceHistoryBrowser::shownEntries() const {
    return m_state == State::done ? m_entries + m_page : QList<InvoiceHistoryEntry>{};
}

// A full page is the only sign that more may follow. If the last page happens to be exactly full,
// the button is still offered, the next read brings no rows, and the list stays as it was without
// the button.
bool InvoiceHistoryBrowser::offersMore() const {
    return m_state == State::done && m_page.size() == SupabaseIssuedInvoiceRepository::kHistoryPageLimit;
}

// The key is a running number, so each build gets a new one. Two builds in the same state, such as
// two searches in a row, would otherwise share a key.
void InvoiceHistoryBrowser::rebuildList() {
    ++m_builds;
    m_list->present(QString::number(m_builds), [this](QWidget *parent) { return buildList(parent); });
}

// Builds the content for the current state only: a loading bar, a failure notice, an empty notice
// or the rows. While a further page loads, the bar therefore stands in place of the rows already
// read.
QWidget *InvoiceHistoryBrowser::buildList(QWidget *parent) {
    auto *list = new QWidget(parent);
    list->setObjectName(u"invoiceHistoryList"_s);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (m_state == State::pending) {
        auto *bar = new LedgraThinBar(list);
        bar->setObjectName(u"invoiceHistoryLoading"_s);
        column->addWidget(bar);
        return list;
    }
    if (m_state == State::failed) {
        column->addWidget(ledgraPlainLabel(u"Historique indisponible. Actualisez pour réessayer."_s, list,
                                           {.objectName = u"invoiceHistoryFailure"_s, .role = LedgraRole::error}));
        return list;
    }
    const QList<InvoiceHistoryEntry> rows = shownEntries();
    if (rows.isEmpty()) {
        auto *none = ledgraPlainLabel(u"Aucune facture trouvée. Vérifiez les critères et la période."_s, list,
                                      {.objectName = u"invoiceHistoryEmpty"_s, .role = LedgraRole::note});
        none->setContentsMargins(24, 24, 24, 24);
        column->addWidget(none);
        return list;
    }
    const QColor ink = palette().color(QPalette::ButtonText);
    for (const InvoiceHistoryEntry &entry : rows) {
        auto *row = new LedgraActionButton(
            ledgraIcon(u"chevron_right"_s, ink),
            entry.number + u" · "_s + entry.customerDisplayName + u" — "_s + entry.documentStatus + u" · "_s +
                entry.paymentStatus + u" · Solde "_s + formatCurrencyMinor(entry.remainingMinor, entry.currencyCode),
            LedgraActionStyle::outlined, list);
        row->setObjectName(u"invoice-history-row-"_s + entry.invoiceId.value());
        // The id is captured by value because entry refers to a local list that ends with this
        // call, while the button lives on.
        row->setOnPressed([this, id = entry.invoiceId] {
            if (m_onOpen) {
                m_onOpen(id);
            }
        });
        column->addWidget(row);
    }
    if (offersMore()) {
        auto *more = new LedgraActionButton(QIcon(), u"Charger la suite"_s, LedgraActionStyle::text, list);
        more->setObjectName(u"invoice-history-more"_s);
        more->setOnPressed([this] { loadMore(); });
        column->addWidget(more, 0, Qt::AlignLeft);
    }
    return list;
}

WorkspaceInvoiceHistory::WorkspaceInvoiceHistory(Inputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(u"workspaceInvoiceHistory"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new LedgraHidingStack(this);
    column->addWidget(m_stack);
    load();
}

// Keeps a pending model read from resuming into this widget once it is being destroyed.
WorkspaceInvoiceHistory::~WorkspaceInvoiceHistory() {
    m_reads.invalidate();
}

// Also serves as the retry action. Without a target or a repository there is no model to ask for,
// so the two-tab block is shown directly, within this call and thus even within the constructor.
void WorkspaceInvoiceHistory::load() {
    if (!m_inputs.target || !m_inputs.presentationRepository) {
        (void)m_reads.next();
        show(Shown::twoTab);
        return;
    }
    const ResumeToken current = m_reads.next();
    show(Shown::loading);
    spawnGuarded(current, read(current), [this](const QString &) { show(Shown::failed); });
}

QCoro::Task<void> WorkspaceInvoiceHistory::read(ResumeToken current) {
    const std::shared_ptr<DocumentPresentationRepository> repository = m_inputs.presentationRepository;
    // The reference into m_inputs is used only to build the request, before the coroutine can
    // suspend. load() has made sure that a target is present.
    const InvoiceDraftTarget &target = *m_inputs.target;
    QCoro::Task<DocumentPresentationRepository::ReadResult> reading =
        repository->read({target.workspaceId(), target.businessProfileId(), target.storeId()});
    const DocumentPresentationRepository::ReadResult result = co_await resumeIn(current, std::move(reading));
    // Only the exact model name "retail" leads to the plain block. Any other value gives the
    // two-tab one.
    show(result.presentation.model() == u"retail"_s ? Shown::plain : Shown::twoTab);
}

void WorkspaceInvoiceHistory::show(Shown shown) {
    m_shown = shown;
    switch (shown) {
    case Shown::loading:
        m_stack->showPage(u"loading"_s, [](QWidget *parent) {
            auto *page = new QWidget(parent);
            auto *row = new QHBoxLayout(page);
            row->setContentsMargins(24, 24, 24, 24);
            auto *spinner = new LedgraBusySpinner(page);
            spinner->setObjectName(u"invoiceHistoryBlockLoading"_s);
            row->addWidget(spinner, 0, Qt::AlignCenter);
            return page;
        });
        break;
    case Shown::failed:
        m_stack->showPage(u"failed"_s, [this](QWidget *parent) {
            auto *retry = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Historique indisponible. Réessayer"_s,
                                                 LedgraActionStyle::text, parent);
            retry->setObjectName(u"retry-invoice-history-block"_s);
            retry->setOnPressed([this] { load(); });
            auto *page = new QWidget(parent);
            auto *row = new QHBoxLayout(page);
            row->setContentsMargins(0, 0, 0, 0);
            retry->setParent(page);
            row->addWidget(retry, 0, Qt::AlignLeft);
            return page;
        });
        break;
    case Shown::plain:
        // The plain and two-tab pages come from builders passed in by the owner, so this class
        // knows nothing of what they contain.
        m_stack->showPage(u"plain"_s, m_inputs.plainHistory);
        break;
    case Shown::twoTab:
        m_stack->showPage(u"twoTab"_s, m_inputs.twoTabHistory);
        break;
    }
}

InvoiceHistoryWorkspacePane::InvoiceHistoryWorkspacePane(InvoiceHistoryPaneInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(u"invoiceHistoryWorkspacePane"_s);
    const InvoiceIssueComposition *composition = m_inputs.composition;
    if (composition && m_inputs.workspaceId) {
        // The first target of the workspace wins, in the order of the composition's list. It
        // decides which brand's model is read and whether the action buttons get handlers.
        for (const InvoiceDraftTarget &target : composition->targets) {
            if (target.workspaceId() == *m_inputs.workspaceId) {
                m_target = target;
                break;
            }
        }
    }
    QVBoxLayout *column = ledgraScrollingColumn(this, {24, 24, 24, 24}, 8);
    QWidget *content = column->parentWidget();
    if (!m_target) {
        column->addWidget(ledgraPlainLabel(
            u"Ajoutez une marque et une boutique actives dans cet espace pour créer une facture."_s, content,
            {.objectName = u"invoiceHistoryNoTarget"_s, .role = LedgraRole::note}));
    }
    // One issued-invoice browser for the pane, placed in the block chosen.
    m_browser = new InvoiceHistoryBrowser(composition ? composition->issuedInvoices : nullptr, m_inputs.workspaceId,
                                          m_inputs.pickers, m_inputs.onOpenIssuedInvoice, content);
    // Hidden until one of the block builders needs it. Its first search has already begun in its
    // constructor, before the kind of block is known.
    m_browser->hide();
    // Must come after m_target and m_browser are set: this constructor calls load(), which can run
    // buildTwoTab() at once, and that uses both. m_history itself is still null during such a
    // call.
    m_history = new WorkspaceInvoiceHistory(
        {.target = m_target,
         .presentationRepository = composition ? composition->presentationRepository : nullptr,
         .reloadCount = m_inputs.reloadCount,
         .twoTabHistory = [this](QWidget *parent) { return buildTwoTab(parent); },
         .plainHistory = [this](QWidget *parent) { return buildPlain(parent); }},
        content);
    column->addWidget(m_history);
    column->addStretch(1);
}

QWidget *InvoiceHistoryWorkspacePane::buildActions(const QList<QWidget *> &extra, QWidget *parent) {
    auto *bar = new LedgraActionBar(parent);
    bar->setObjectName(u"invoiceHistoryActions"_s);
    auto *create = new LedgraActionButton(ledgraIcon(u"add"_s), u"Nouvelle facture"_s, LedgraActionStyle::filled);
    create->setObjectName(u"new-invoice"_s);
    auto *quorel = new LedgraActionButton(ledgraIcon(u"content_paste"_s), u"Créer depuis Quorel"_s,
                                          LedgraActionStyle::outlined);
    quorel->setObjectName(u"create-from-quorel"_s);
    auto *shop = new LedgraActionButton(ledgraIcon(u"storefront"_s), u"Créer depuis un shop"_s,
                                        LedgraActionStyle::outlined);
    shop->setObjectName(u"create-from-shop"_s);
    const ErrorSink sink = [this](const QString &text) { ledgraShowMessage(this, text); };
    // Passes an absent action on as an empty handler. A present one is wrapped so that its failure
    // appears as a message on the pane. Action and sink are captured by value, as the handler
    // outlives this call.
    auto guarded = [sink](std::function<void()> action) -> std::function<void()> {
        if (!action) {
            return nullptr;
        }
        return [action = std::move(action), sink] { runGuarded(action, sink); };
    };
    const bool hasTarget = m_target.has_value();
    // Each action needs a target, and the Quorel one also needs quorelAvailable. Otherwise the
    // button is still shown, with an empty handler.
    create->setOnPressed(hasTarget ? guarded(m_inputs.onNewInvoice) : nullptr);
    quorel->setOnPressed(hasTarget && m_inputs.quorelAvailable ? guarded(m_inputs.onCreateFromQuorel) : nullptr);
    shop->setOnPressed(hasTarget ? guarded(m_inputs.onCreateFromShop) : nullptr);
    for (QWidget *button : QList<QWidget *>{create, quorel, shop} + extra) {
        bar->addWidget(button);
    }
    return bar;
}

QWidget *InvoiceHistoryWorkspacePane::buildPlain(QWidget *parent) {
    auto *block = new QWidget(parent);
    block->setObjectName(u"invoiceHistoryPlainBlock"_s);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildActions({}, block));
    column->addSpacing(12);
    // Moving a widget to a new parent hides it in Qt, and the constructor had hidden it as well,
    // so show() has to come after setParent().
    m_browser->setParent(block);
    m_browser->show();
    column->addWidget(m_browser);
    return block;
}

// Places the Tellura browser beside the issued-invoice browser. m_tellura stays null until this
// builder has run.
QWidget *InvoiceHistoryWorkspacePane::buildTwoTab(QWidget *parent) {
    const InvoiceIssueComposition *composition = m_inputs.composition;
    TelluraBrowserInputs tellura;
    tellura.target = m_target;
    // The shared pointer made here has an empty owner, so it neither deletes the transport nor
    // prolongs its life. The composition's repository must outlive the browser that uses it.
    // Without one, the browser gets no repository.
    if (composition && composition->presentationRepository) {
        // The run owns the transport; the repository only borrows it.
        tellura.repository = std::make_shared<SupabaseTelluraRepository>(std::shared_ptr<LedgraRemoteTransport>(
            std::shared_ptr<void>(), &composition->presentationRepository->transport()));
    }
    tellura.open = m_inputs.onOpenHistoricalRecord;
    tellura.revision = m_inputs.reloadCount;
    // The run's clock: the browser's periods are the backend's days.
    LedgraClock &clock = composition && composition->clock ? *composition->clock : systemClock();
    m_tellura = new TelluraBrowser(std::move(tellura), m_inputs.pickers, m_inputs.clipboard, clock, parent);
    m_browser->show();
    // Joins workspace id and target key with a colon. A missing part is left empty, so with
    // neither the scope is just ":".
    const QString scope = (m_inputs.workspaceId ? m_inputs.workspaceId->value() : QString()) + u':' +
                          (m_target ? m_target->key() : QString());
    // These are the same two conditions read() needs before it can list anything.
    const bool issuedAllowed = m_inputs.workspaceId && composition && composition->issuedInvoices;
    auto *block = new LedgraOriginalInvoiceHistory(
        scope, m_tellura, m_browser, issuedAllowed,
        [this](LedgraActionButton *telluraButton, LedgraActionButton *issuedButton) {
            // The bar is made without a parent, so the block that asks for it has to take it over.
            // The two tab buttons follow the three create buttons.
            return buildActions({telluraButton, issuedButton}, nullptr);
        },
        parent);
    return block;
}

InvoiceHistoryWorkspacePane::~InvoiceHistoryWorkspacePane() = default;

} // namespace ledgra

/*
 * Shows the stock journal of one shop for a period, page by page. load() starts read(), which
 * fetches a page, has it checked and only then adds it to the members; refresh() redraws the
 * dialog from those members. The next cursor decides whether load() asks for the first page or a
 * later one. Choosing another period clears the journal, its cursors and its ids together before
 * loading again. The period is half-open: m_from is included, m_to is not.
 */
#include "features/shop_operations/presentation/shop_operation_history_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/formatters/stock_quantity_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/presentation/stock_pickers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// 364 × 24 hours = 31,449,600 seconds. Counted back from now, this touches at most 365 calendar
// days in a zone without clock changes, inside the 366 days the dialog allows.
constexpr std::chrono::seconds kInitialSpan{364LL * 24 * 3600};

// The repository is not used in the body, but its share lives in the coroutine frame until the
// task ends. A read that outlasts its time limit or the dialog thus keeps the repository it runs
// on.
QCoro::Task<Json> keeping(std::shared_ptr<SupabaseShopOperationsRepository> repository, QCoro::Task<Json> task) {
    (void)repository;
    co_return co_await task;
}

// Builds one row as a child of the parent, which owns it; refresh() deletes the rows when it
// redraws. The time is shown in the journal's zone, and a movement without a name appears as
// "Produit".
QWidget *movementRow(const ShopOperationMovement &movement, const QString &zone, QWidget *parent) {
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("shop-history-movement:") + movement.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    QFont bold = row->font();
    bold.setBold(true);
    texts->addWidget(ledgraPlainLabel(movement.name.value_or(QStringLiteral("Produit")), row,
                                      {.objectName = QStringLiteral("shop-history-name"), .font = bold}));
    texts->addWidget(ledgraPlainLabel(StockRetailDates::timestamp(movement.occurredAt, zone) +
                                          QStringLiteral(" · ") + movement.kindLabel(),
                                      row,
                                      {.objectName = QStringLiteral("shop-history-when"),
                                       .foreground = QPalette::PlaceholderText}));
    layout->addLayout(texts, 1);
    layout->addWidget(ledgraPlainLabel(formatStockQuantityExact(movement.quantityDeltaMilliunits), row,
                                       {.objectName = QStringLiteral("shop-history-quantity"),
                                        .font = bold,
                                        .alignment = Qt::AlignRight | Qt::AlignVCenter,
                                        .wrap = false}));
    return row;
}

} // namespace

const QString ShopOperationHistoryDialog::kFailureMessage =
    QStringLiteral("Historique indisponible. Vérifiez les droits et rechargez.");
const QString ShopOperationHistoryDialog::kPeriodMessage =
    QStringLiteral("Choisissez une période de 366 jours au maximum.");

// m_from is computed from m_to, so m_to must be declared before it in the class: members are
// initialized in declaration order. The title can still read shop.name because the base class is
// built before the shop is moved into m_shop.
ShopOperationHistoryDialog::ShopOperationHistoryDialog(ShopOperation shop,
                                                       std::shared_ptr<SupabaseShopOperationsRepository> repository,
                                                       LedgraClock &clock, LedgraPickers *pickers, QWidget *anchor)
    : LedgraDialog(QStringLiteral("Historique · ") + shop.name, anchor, 640), m_shop(std::move(shop)),
      m_repository(std::move(repository)), m_clock(clock), m_pickers(pickers), m_to(clock.now()),
      m_from(m_to.plus(-std::chrono::duration_cast<std::chrono::microseconds>(kInitialSpan))) {
    setObjectName(QStringLiteral("shop-history-dialog"));
    CatalogGlassSurface::frame(this);
    setClosesOnOutsidePress(true);

    QLabel *intro = ledgraPlainLabel(
        QStringLiteral("Journal du stock physique associé, éventuellement partagé par plusieurs boutiques. Les "
                       "factures restent dans leur historique habituel."),
        this);
    intro->setWordWrap(true);
    body()->addWidget(intro);
    m_period = new LedgraActionButton(ledgraIcon(QStringLiteral("date_range")), QString(),
                                      LedgraActionStyle::outlined, this);
    m_period->setObjectName(QStringLiteral("shop-history-period"));
    auto *periodRow = new QHBoxLayout();
    periodRow->addWidget(m_period);
    periodRow->addStretch(1);
    body()->addLayout(periodRow);
    m_progress = new LedgraThinBar(this);
    body()->addWidget(m_progress);
    m_error = ledgraPlainLabel({}, this, {.objectName = QStringLiteral("shop-history-error"), .role = LedgraRole::error});
    body()->addWidget(m_error);
    m_unavailable = ledgraPlainLabel(QStringLiteral("Aucun stock physique unique associé. Les factures et commandes "
                                                    "existantes restent conservées."),
                                     this, {.objectName = QStringLiteral("shop-history-unavailable")});
    body()->addWidget(m_unavailable);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shop-history-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(300);
    m_list = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 8, 0);
    m_rows->setSpacing(0);
    // This stretch must stay the last item: it pushes the rows to the top, and refresh() inserts
    // before it and counts on its presence.
    m_rows->addStretch(1);
    scroll->setWidget(m_list);
    body()->addWidget(scroll, 1);

    m_more = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")), QStringLiteral("Charger la suite"),
                                    LedgraActionStyle::text, this);
    m_more->setObjectName(QStringLiteral("shop-history-more"));
    auto *moreRow = new QHBoxLayout();
    moreRow->addStretch(1);
    moreRow->addWidget(m_more);
    moreRow->addStretch(1);
    body()->addLayout(moreRow);
    setMinimumHeight(480);
    // Comes last because load() calls refresh() at once, which needs all the widgets above.
    load();
}

ShopOperationHistoryDialog::~ShopOperationHistoryDialog() = default;

QString ShopOperationHistoryDialog::periodLabel() const {
    // One microsecond before the exclusive end falls on the last day included: with m_to at 1
    // February 00:00, the label ends on 31 January.
    const QDate first = StockRetailDates::local(m_from, m_timezone).date();
    const QDate last = StockRetailDates::local(m_to.plus(std::chrono::microseconds(-1)), m_timezone).date();
    return StockRetailDates::day(first) + QStringLiteral(" – ") + StockRetailDates::day(last) +
           QStringLiteral(" · Période");
}

// Used for the first page, the next one and a retry alike. The refresh() before the request shows
// the progress bar and takes the handlers off the buttons, so they cannot start a second read.
void ShopOperationHistoryDialog::load() {
    m_loading = true;
    m_errorMessage.reset();
    refresh();
    const ResumeToken alive = m_alive.token();
    // The cause of a failure is replaced by one fixed message. m_loading is cleared before
    // refresh(), which otherwise would leave the buttons without handlers.
    spawnGuarded(alive, read(alive), ErrorSink([this](const QString &) { m_errorMessage = kFailureMessage; }), [this] {
        m_loading = false;
        refresh();
    });
}

// The journal members change only after the reply has been read in full. When the request or the
// check throws, m_nextCursor is still the old one, and a retry asks for the same page.
QCoro::Task<void> ShopOperationHistoryDialog::read(ResumeToken alive) {
    const std::shared_ptr<SupabaseShopOperationsRepository> repository = m_repository;
    std::optional<Json> cursor;
    if (m_nextCursor) {
        cursor = m_nextCursor->value;
    }
    // The period and the cursor are passed as they stand now; later pages need the same m_from and
    // m_to, which choosePeriod() changes only together with a reset of the cursor.
    const Json reply = co_await resumeIn(
        alive, withTimeout(keeping(repository, repository->history(m_shop, m_from, m_to, cursor)), kLoadLimit,
                           kFailureMessage, m_clock));
    // Gets the cursors and ids gathered so far, so that a page that repeats one of them can be
    // refused before it is added.
    const ShopOperationHistoryPage page = ShopOperationHistoryPage::read(reply, m_seenCursors, m_shownIds);
    m_available = page.available;
    // Without a journal there is no zone or movement to take over; refresh() then shows the
    // explanation and disables the choice of a period.
    if (!page.available) {
        co_return;
    }
    m_timezone = page.timezone;
    if (page.nextCursor) {
        // Remembered when received, not when used, so the following page cannot name the same
        // cursor again and send the reading round in a circle.
        m_seenCursors.insert(page.nextCursor->key);
    }
    // A page without a cursor empties this, which marks the end of the journal and hides "Charger
    // la suite".
    m_nextCursor = page.nextCursor;
    for (const ShopOperationMovement &movement : page.movements) {
        m_shownIds.insert(movement.id);
        m_movements.append(movement);
    }
}

// Takes both days as included. A call during a load, with an invalid date or with the days
// reversed is ignored without a message.
void ShopOperationHistoryDialog::choosePeriod(QDate first, QDate last) {
    if (m_loading || !first.isValid() || !last.isValid() || last < first) {
        return;
    }
    // Judged by the zone's calendar days, so a clock change inside the period
    // neither adds nor takes a day.
    if (first.daysTo(last) + 1 > kMaxDays) {
        m_errorMessage = kPeriodMessage;
        refresh();
        return;
    }
    const QTimeZone zone = StockRetailDates::location(m_timezone);
    // Turns included days into the half-open period: 1 to 31 January becomes 1 January 00:00 up to
    // 1 February 00:00 in the journal's zone. This is the reverse of what periodLabel() does.
    m_from = Instant::startOfLocalDay(first, zone);
    m_to = Instant::startOfLocalDay(last.addDays(1), zone);
    // All four belong to one journal. Old ids would make movements found in both periods look like
    // repeats, and the old cursor would make load() continue the previous period.
    m_movements.clear();
    m_seenCursors.clear();
    m_shownIds.clear();
    m_nextCursor.reset();
    load();
}

// Does nothing without pickers, which may be null. Unlike in load(), the sink shows the message it
// receives, and it calls refresh() itself because no closing callback is given.
void ShopOperationHistoryDialog::pickPeriod() {
    if (m_loading || !m_available || !m_pickers) {
        return;
    }
    const ResumeToken alive = m_alive.token();
    spawnGuarded(alive, ask(alive), ErrorSink([this](const QString &message) {
                     m_errorMessage = message;
                     refresh();
                 }));
}

// The picker works with included days, so the exclusive end is moved back by a microsecond as in
// periodLabel(). Today is taken in the journal's zone, which can be on another date than the
// computer's.
QCoro::Task<void> ShopOperationHistoryDialog::ask(ResumeToken alive) {
    const QDate first = StockRetailDates::local(m_from, m_timezone).date();
    const QDate last = StockRetailDates::local(m_to.plus(std::chrono::microseconds(-1)), m_timezone).date();
    const QDate today = StockRetailDates::local(m_clock.now(), m_timezone).date();
    const std::optional<LedgraDateRange> chosen = co_await resumeIn(
        alive, StockPickers::period(*m_pickers, this,
                                    {.first = QDate(2000, 1, 1),
                                     .last = today,
                                     .initial = LedgraDateRange{first, last},
                                     .help = QStringLiteral("Période du journal"),
                                     .confirm = QStringLiteral("Afficher"),
                                     .cancel = QStringLiteral("Annuler")}));
    // No choice means that the picker was left without a period, and the journal stays as it is.
    // choosePeriod() tests m_loading again, since time has passed since pickPeriod() did.
    if (chosen) {
        choosePeriod(chosen->first, chosen->last);
    }
}

// Rebuilds the whole view from the members, rows included, so it can be called after a change to
// them without knowing what changed.
void ShopOperationHistoryDialog::refresh() {
    m_period->setLabel(periodLabel());
    if (!m_loading && m_available) {
        m_period->setOnPressed([this] { pickPeriod(); });
    } else {
        m_period->setOnPressed({});
    }
    m_progress->setVisible(m_loading);
    m_error->setText(m_errorMessage.value_or(QString()));
    m_error->setVisible(m_errorMessage.has_value());
    m_unavailable->setVisible(!m_available);

    // Stops at one item to spare the closing stretch. takeAt() hands the item over, and deleting
    // it does not delete its widget, so both are deleted here.
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Row index equals movement index, which puts the rows before the stretch and in the order
    // received.
    for (qsizetype index = 0; index < m_movements.size(); ++index) {
        m_rows->insertWidget(int(index), movementRow(m_movements.at(index), m_timezone, m_list));
    }
    // An error also shows the button: when the first page fails there is no cursor yet, and this
    // is the way to try again.
    const bool showMore = m_nextCursor.has_value() || m_errorMessage.has_value();
    m_more->setVisible(showMore);
    m_more->setLabel(m_errorMessage ? QStringLiteral("Réessayer la lecture") : QStringLiteral("Charger la suite"));
    // load() has no test of m_loading of its own, so removing the handler is what prevents two
    // reads at once from this button.
    if (m_loading) {
        m_more->setOnPressed({});
    } else {
        m_more->setOnPressed([this] { load(); });
    }
}

} // namespace ledgra

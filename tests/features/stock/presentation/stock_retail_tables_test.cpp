/*
 * Checks how the stock figures are shown: the total cards, the summary and availability tables,
 * and the movement journal. The first three are built straight from hand-made rows, in milliunits,
 * and read back through their labels. The journal runs on a real controller over a fake backend,
 * and JournalFixture rebuilds its table whenever the controller reports a change. Two things
 * recur: an unknown quantity must read as unknown instead of zero, and totals must stay exact.
 */
#include "features/stock/presentation/stock_retail_availability.h"
#include "features/stock/presentation/stock_retail_history.h"
#include "features/stock/presentation/stock_retail_metrics.h"
#include "features/stock/presentation/stock_retail_summary.h"

#include "await_task.h"
#include "core/async/guarded_boundary.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/stock_retail_backend.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <limits>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

// Name of the journal request, used to hold the second page and to count how often it was asked
// for.
const QString kHistory = u"kelvro.read_stock_history_v2"_s;

// The texts of a row's cells, in column order.
QStringList rowTexts(const LedgraPinnedDataTable *table, const QString &key) {
    QStringList texts;
    // A missing table or row gives an empty list, so a comparison fails with readable output
    // instead of a crash. The order is that in which the labels were created, so an extra label in
    // a row would shift the positions used by the tests.
    const QWidget *row = table ? table->rowWidget(key) : nullptr;
    if (row) {
        for (const QLabel *label : row->findChildren<QLabel *>()) {
            texts << label->text();
        }
    }
    return texts;
}

// The period's changes add up to 1000 - 500 - 250 = 250, which is why closing and on-hand are
// value + 250. With value 2000 the row opens at 2 and closes at 2.25. The two flags mark figures
// as unknown but leave the numbers filled in.
StockRetailSummary summaryRow(int n, qint64 value, bool closingKnown = true, bool quantityKnown = true) {
    StockRetailSummary row;
    row.catalogItemId = stockId('e', n);
    row.sku = u"SKU-%1"_s.arg(n);
    row.name = u"Article %1"_s.arg(n);
    row.quantityKnown = quantityKnown;
    row.knownAtPeriodEnd = closingKnown;
    row.openingMilliunits = value;
    row.receiptsMilliunits = 1000;
    row.soldMilliunits = 500;
    row.otherMilliunits = -250;
    row.closingMilliunits = value + 250;
    row.currentOnHandMilliunits = value + 250;
    row.currentReservedMilliunits = 0;
    row.currentAvailableMilliunits = value + 250;
    return row;
}

QString metricText(const QWidget &metrics, const QString &label) {
    const auto *value = metrics.findChild<StockFittedValue *>(u"retail-metric-"_s + label);
    return value ? value->text() : u"<none>"_s;
}

TEST(StockRetailMetricsTest, TotalsAreExactBeyondSixtyFourBits) {
    // The 250 taken off below keeps the helper's value + 250 at exactly the 64-bit maximum. One
    // row still fits a qint64, but the sum of two does not.
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    StockRetailMetrics metrics({summaryRow(1, big - 250), summaryRow(2, big - 250)}, true, true);
    // 2 × (2^63 − 1) − 500 milliunits.
    EXPECT_EQ(metricText(metrics, u"Initial"_s), u"18446744073709551.114"_s);
    EXPECT_EQ(metricText(metrics, u"Actuel en fin de période"_s), u"18446744073709551.614"_s);
    EXPECT_EQ(metricText(metrics, u"Ajustements"_s), u"-0.5"_s);
    EXPECT_EQ(metricText(metrics, u"Vendu"_s), u"1"_s);
    // The text is fitted to the real width, so the widget has to be shown, sized and laid out
    // before the font size is read.
    metrics.show();
    metrics.resize(560, metrics.heightForWidth(560));
    QApplication::processEvents();
    const auto *value = metrics.findChild<StockFittedValue *>(u"retail-metric-Initial"_s);
    EXPECT_LT(value->fittedPixelSize(), StockFittedValue::kPixelSize) << "scaled down, not cut";
    // Measures the text again with the fitted size in bold. Measuring with the plain font could
    // give a narrower result and let a cut number pass.
    EXPECT_LE(QFontMetrics([&] {
                  QFont f = value->font();
                  f.setPixelSize(value->fittedPixelSize());
                  f.setBold(true);
                  return f;
              }()).horizontalAdvance(value->text()),
              value->width());
}

TEST(StockRetailMetricsTest, OneRowUnknownAtTheEndOnlyMarksThatCellAndTheClosingMetric) {
    const QList<StockRetailSummary> rows{summaryRow(1, 2000), summaryRow(2, 3000, false)};
    // The two flags, not the rows, decide whether a total is shown: the first governs the
    // available total and the second the closing one. Below, the closing total reads 2.25 + 3.25 =
    // 5.5 although row 2 is marked unknown, because the flag says it may be shown.
    StockRetailMetrics metrics(rows, true, false);
    EXPECT_EQ(metricText(metrics, u"Actuel en fin de période"_s), u"Non renseigné"_s);
    EXPECT_EQ(metricText(metrics, u"Disponible maintenant"_s), u"5.5"_s);
    StockRetailMetrics unavailable(rows, false, true);
    EXPECT_EQ(metricText(unavailable, u"Disponible maintenant"_s), u"Non renseigné"_s);
    EXPECT_EQ(metricText(unavailable, u"Actuel en fin de période"_s), u"5.5"_s);

    StockRetailSummaryTable table(rows);
    EXPECT_EQ(rowTexts(table.table(), stockId('e', 1)),
              (QStringList{u"SKU-1 · Article 1"_s, u"2"_s, u"1"_s, u"0.5"_s, u"-0.25"_s, u"2.25"_s, u"2.25"_s,
                           u"0"_s, u"2.25"_s}));
    // Row 2 differs from a normal row in its sixth cell alone. The current quantities stay
    // readable, since the end of the period and the present are separate facts.
    EXPECT_EQ(rowTexts(table.table(), stockId('e', 2)),
              (QStringList{u"SKU-2 · Article 2"_s, u"3"_s, u"1"_s, u"0.5"_s, u"-0.25"_s, u"Non renseigné"_s,
                           u"3.25"_s, u"0"_s, u"3.25"_s}));

    // Here the present is unknown instead: the on-hand and available cells, 6 and 8, lose their
    // number. A missing sku is replaced by a text, so the product cell is never left with an empty
    // code.
    StockRetailSummary unknownNow = summaryRow(3, 1000);
    unknownNow.quantityKnown = false;
    unknownNow.sku = std::nullopt;
    StockRetailSummaryTable unknown({unknownNow});
    const QStringList cells = rowTexts(unknown.table(), stockId('e', 3));
    ASSERT_EQ(cells.size(), 9);
    EXPECT_EQ(cells[0], u"Sans code · Article 3"_s);
    EXPECT_EQ(cells[6], u"Non renseigné"_s);
    EXPECT_EQ(cells[8], u"Non renseigné"_s);

    // Without rows there is no table object at all, so callers have to expect null from table().
    StockRetailSummaryTable empty({});
    EXPECT_EQ(empty.table(), nullptr);
    EXPECT_EQ(empty.findChild<QLabel *>(u"retail-summary-card-empty"_s)->text(),
              u"Aucun mouvement sur cette période. Activez le suivi des produits puis enregistrez une entrée."_s);
}

TEST(StockRetailMetricsTest, CardsARowFollowTheWidth) {
    StockRetailMetrics metrics({summaryRow(1, 1000)}, true, true);
    metrics.show();
    struct Case {
        int width;
        int cards;
        int height;
    };
    // The widths sit on both sides of the two limits, 650 and 1080. Heights follow from six cards
    // of 108 with gaps of 10: three per row make 2 × 108 + 10 = 226, and two per row make 3 × 108
    // + 20 = 344.
    for (const auto &[width, cards, height] : {Case{1079, 3, 226}, Case{1080, 6, 108}, Case{649, 2, 344}, Case{650, 3, 226}}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(StockRetailMetrics::cardsPerRow(width), cards);
        metrics.resize(width, metrics.heightForWidth(width));
        QApplication::processEvents();
        EXPECT_EQ(metrics.perRow(), cards);
        EXPECT_EQ(metrics.heightForWidth(width), height);
        const QWidget *first = metrics.findChild<QWidget *>(u"retail-metric-card-Initial"_s);
        // Gaps come off before the division, and the remainder is dropped: at 1080 it is (1080 -
        // 50) / 6 = 171, at 649 it is (649 - 10) / 2 = 319.
        EXPECT_EQ(first->width(), (width - (cards - 1) * 10) / cards);
        EXPECT_EQ(first->height(), 108);
    }
}

TEST(StockRetailTablesTest, AvailabilityShowsUnknownQuantitiesAsSuch) {
    StockRetailAvailability known{stockId('e', 1), u"Article 1"_s, u"SKU-1"_s, 2500, 500, 2000, true};
    // A code made of blanks counts as no code, and the zeros must not appear, because the last
    // flag says the quantities are unknown.
    StockRetailAvailability unknown{stockId('e', 2), u"Article 2"_s, u"  "_s, 0, 0, 0, false};
    StockRetailAvailabilityTable table({known, unknown});
    EXPECT_EQ(rowTexts(table.table(), stockId('e', 1)),
              (QStringList{u"SKU-1 · Article 1"_s, u"2.5"_s, u"0.5"_s, u"2"_s}));
    EXPECT_EQ(rowTexts(table.table(), stockId('e', 2)),
              (QStringList{u"Sans code · Article 2"_s, u"Non renseigné"_s, u"Non renseigné"_s, u"Non renseigné"_s}));
    EXPECT_TRUE(table.table()->content().columns[1].numeric);
    EXPECT_EQ(table.table()->content().columnWidths, (QList<int>{380, 160, 160, 160}));
}

// The journal as the page shows it: rebuilt from the real controller at every change.
struct JournalFixture {
    // Prepares two pages. The first holds movements 1, 2 and 3 and a cursor, the second holds
    // movement 4 and no cursor. Movement 2 lies at location 9, which the shop does not list, and
    // has a kind the table shows by its raw code.
    JournalFixture() {
        RetailShop &shop = b.at(1);
        shop.locations = {1};
        shop.products = Json::array({retailProduct(1), retailProduct(2)});
        Json foreign = retailMovement(2, "2026-03-21T10:00:00Z", 2, 9);
        foreign["kind"] = "write_off";
        foreign["quantity_delta_milliunits"] = "-2000";
        Json whole = retailMovement(3, "2026-03-22T10:00:00Z");
        whole["quantity_delta_milliunits"] = "2000";
        whole["kind"] = "sale_issue";
        whole["sku"] = "SKU-1";
        Json half = retailMovement(1, "2026-03-20T10:00:00Z");
        half["quantity_delta_milliunits"] = "1500";
        shop.pages = {Json{{"movements", Json::array({half, foreign, whole})},
                           {"has_more", true},
                           {"next_cursor", Json{{"occurred_at", "2026-03-22T10:00:00Z"}, {"id", stockIdText('d', 3)}}}},
                      Json{{"movements", Json::array({retailMovement(4, "2026-03-23T10:00:00Z")})}}};
        awaitTask(controller.initialize());
        // Connected after initialize(), so the first table needs the explicit rebuild() below. It
        // also guarantees a history and a context, both of which rebuild() dereferences.
        QObject::connect(&controller, &StockRetailController::changed, &holder, [this] { rebuild(); });
        rebuild();
    }
    // Replaces the table at every change, so a pointer to the old table or its button dangles
    // afterwards. Tests must go through f.journal again after a click. Load errors are ignored in
    // the callback; the controller keeps its own.
    void rebuild() {
        delete journal;
        journal = new StockRetailHistoryTable(
            {.history = *controller.history(),
             .timezone = controller.context()->capabilities.timezone,
             .locations = controller.context()->locations,
             .loadingMore = controller.loadingMore(),
             .onLoadMore = [this] { spawnGuarded(alive.token(), controller.loadMore(), [](const QString &) {}); }},
            &holder);
    }

    // The holder is declared after the controller and so goes first, taking the current table with
    // it before the controller that its callback uses.
    RetailBackend b;
    StockRetailController controller{RetailBackend::catalog(1), b.repository, nullptr, b.clock};
    QWidget holder;
    StockRetailHistoryTable *journal = nullptr;
    AliveGuard alive;
};

TEST(StockRetailTablesTest, TheJournalNamesKindsLocationsAndSignedQuantities) {
    JournalFixture f;
    const LedgraPinnedDataTable *table = f.journal->table();
    ASSERT_TRUE(table) << f.controller.error().value_or(QString()).toStdString();
    const QStringList half = rowTexts(table, stockId('d', 1));
    ASSERT_EQ(half.size(), 7);
    EXPECT_EQ(half.mid(2), (QStringList{u"Sans code · Article 1"_s, u"Rayon 1"_s, u"Entrée"_s, u"+1.5"_s, u"REC-1"_s}));
    // The expected text comes from the same date function, so this checks that the shop's time
    // zone reaches the table, not how a date is written.
    EXPECT_EQ(half[0], StockRetailDates::timestamp(Instant::parseIso8601OrThrow(u"2026-03-20T10:00:00Z"_s, u"date"_s),
                                                   u"Africa/Douala"_s));
    // Movement 2 shows both fallbacks: an unlisted location reads as archived, and an unlabelled
    // kind appears as its code. -2000 milliunits become -2.
    EXPECT_EQ(rowTexts(table, stockId('d', 2)).mid(3, 3),
              (QStringList{u"Emplacement archivé"_s, u"write_off"_s, u"-2"_s}));
    EXPECT_EQ(rowTexts(table, stockId('d', 3)).mid(2, 4),
              (QStringList{u"SKU-1 · Article 1"_s, u"Rayon 1"_s, u"Vente"_s, u"+2"_s}));
    const auto *reference = table->rowWidget(stockId('d', 1))->findChild<QLabel *>(u"retail-history-reference"_s);
    EXPECT_TRUE(reference->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(f.journal->findChild<LedgraCard *>()->title(), u"Journal du stock"_s);
}

TEST(StockRetailTablesTest, LoadingTheNextPageAppendsItAndBlocksTheButtonMeanwhile) {
    JournalFixture f;
    ASSERT_TRUE(f.journal->loadMoreButton());
    EXPECT_EQ(f.journal->loadMoreButton()->label(), u"Charger la suite"_s);
    f.b.inner.hold(kHistory);
    f.journal->loadMoreButton()->click();
    QApplication::processEvents();
    ASSERT_TRUE(f.controller.loadingMore());
    EXPECT_EQ(f.journal->loadMoreButton()->label(), u"Chargement…"_s);
    EXPECT_FALSE(f.journal->loadMoreButton()->isEnabled());
    // Counted while the first request is held, so a second click that got through would raise the
    // number.
    const int calls = f.b.inner.callCount(kHistory);
    f.journal->loadMoreButton()->click();
    EXPECT_EQ(f.b.inner.callCount(kHistory), calls) << "one page at a time";
    // The hold is lifted before the waiting answer is released, so that a further history read
    // would not be caught as well.
    f.b.inner.hold(kHistory, false);
    f.b.inner.release(0);
    // Gives the coroutine several event turns to finish, with a limit so that a page that never
    // arrives fails the checks below instead of hanging the test.
    for (int i = 0; i < 10 && f.controller.loadingMore(); ++i) {
        QApplication::processEvents();
    }
    EXPECT_EQ(f.controller.history()->movements().size(), 4);
    // value(6) gives an empty text if the row is missing or short, where indexing would be out of
    // range.
    EXPECT_EQ(rowTexts(f.journal->table(), stockId('d', 4)).value(6), u"REC-4"_s);
    EXPECT_EQ(f.journal->loadMoreButton(), nullptr) << "no cursor, no button";
}

TEST(StockRetailTablesTest, Screenshots) {
    std::vector<std::unique_ptr<JournalFixture>> kept;
    saveScreenshots(u"stock-retail-figures"_s, [&kept](int width) -> QWidget * {
        auto f = std::make_unique<JournalFixture>();
        auto *page = new QWidget;
        page->resize(width, 100);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
        StockRetailSummary unknown = summaryRow(2, 3000, false);
        unknown.sku = std::nullopt;
        unknown.name = u"Savon de Marseille au lait de chèvre, boîte de douze"_s;
        const QList<StockRetailSummary> rows{summaryRow(1, 123456789), unknown};
        // The closing flag is false because the second row has no known closing quantity, so that
        // card shows its unknown text in the picture.
        column->addWidget(new StockRetailMetrics(rows, true, false, page));
        column->addWidget(new StockRetailSummaryTable(rows, page));
        column->addWidget(new StockRetailAvailabilityTable(
            {{stockId('e', 1), u"Article 1"_s, u"SKU-1"_s, 2500, 500, 2000, true},
             {stockId('e', 2), u"Article 2"_s, std::nullopt, 0, 0, 0, false}},
            page));
        // The table moves from the holder to the page, which then owns it. The holder no longer
        // deletes it together with the fixture.
        f->journal->setParent(page);
        column->addWidget(f->journal);
        // Stops rebuild() from running on a later change: it would delete the table now placed in
        // the page and put a new one in the hidden holder.
        QObject::disconnect(&f->controller, nullptr, &f->holder, nullptr);
        kept.push_back(std::move(f));
        return page;
    });
}

} // namespace
} // namespace ledgra

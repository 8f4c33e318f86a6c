/*
 * Drives a real StockInventoryEntriesPanel through a controller whose backend is a fake transport,
 * and checks the requests sent, the texts shown and the references handed back. A test fills the
 * fixture's entries, shows the panel and lets the event loop run; showing it starts a load, and
 * the refresh button starts another. Held or failing answers stand for slow or broken reads, and
 * the clock is moved by hand to reach a time-out. The parsing of single rows is tested directly,
 * without a panel.
 */
#include "features/stock/presentation/stock_inventory_entries_panel.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "failure_text.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/presentation/stock_inventory_location_status.h"
#include "features/stock/stock_retail_backend.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

const QString kEntries = u"kelvro.read_inventory_entries_v1"_s;

// Builds one entry in the form the backend sends; changes is applied last, so a test can overwrite
// a field with a bad value. effective_at and recorded_at fall on different days, so showing one in
// place of the other would be caught.
Json entryRow(int n, const char *mode, const Json &lines, const Json &changes = Json::object()) {
    return withChanges(Json{{"workspace_id", kStockWorkspace.toStdString()},
                            {"store_id", kStockStore.toStdString()},
                            {"entry_id", stockIdText('a', n)},
                            {"actor_id", kRetailUser.toStdString()},
                            {"location_id", stockIdText('c', 2)},
                            {"effective_at", "2026-03-28T09:15:00Z"},
                            {"recorded_at", "2026-03-29T17:40:00Z"},
                            {"reason", "Comptage mensuel"},
                            {"mode", mode},
                            {"lines", lines}},
                       changes);
}

// Quantities are in thousandths of a unit: 12500 is shown as 12.5 and -2000 as -2. The two numbers
// are independent here, so a count of 0 may come with an adjustment of -2000.
Json line(int item, qint64 counted, qint64 adjustment) {
    return Json{{"catalog_item_id", stockIdText('e', item)},
                {"counted_milliunits", counted},
                {"adjustment_milliunits", adjustment}};
}

// Members are built in the order declared and destroyed in reverse: the controller needs b's
// repository and clock, and the panel, declared last, goes before the controller it was built
// from. The lambdas capture this, so a fixture must stay at one address.
struct PanelFixture {
    PanelFixture() {
        b.at(1).locations = {1, 2};
        b.at(1).products = Json::array({retailProduct(1, {{"track_stock", true}})});
        // entries is read each time this handler runs, not when it is installed, so a test can
        // change the list between two loads. The workspace and store are copied from the request,
        // so the answer agrees with what was asked.
        b.inner.answerWith(kEntries, [this](const FakeLedgraTransport::Call &call) {
            return RetailBackend::reply(Json{{"workspace_id", call.parameters.at("p_workspace_id")},
                                             {"store_id", call.parameters.at("p_store_id")},
                                             {"entries", entries}});
        });
        awaitTask(controller.initialize());
        panel = std::make_unique<StockInventoryEntriesPanel>(
            StockInventoryEntriesPanel::from(controller, [this](StockInventoryReference reference) {
                chosen.append(reference);
            }),
            b.clock);
        panel->resize(700, 600);
    }
    // isVisible is false while the panel itself is not shown, so before show() this returns an
    // empty text even if the label has one.
    QString state() const { return panel->stateLabel()->isVisible() ? panel->stateLabel()->text() : QString(); }

    RetailBackend b;
    StockRetailController controller{RetailBackend::catalog(1), b.repository, nullptr, b.clock};
    Json entries = Json::array();
    QList<StockInventoryReference> chosen;
    std::unique_ptr<StockInventoryEntriesPanel> panel;
};

TEST(StockInventoryEntriesPanelTest, ItLoadsEachTimeItIsShownAndSaysWhenThereIsNothing) {
    PanelFixture f;
    EXPECT_EQ(f.b.inner.callCount(kEntries), 0) << "nothing is read before the tab is shown";
    f.panel->show();
    QApplication::processEvents();
    EXPECT_EQ(f.b.inner.callCount(kEntries), 1);
    EXPECT_EQ(f.b.inner.lastCall().parameters.at("p_location_id"), nullptr) << "the page's whole shop";
    EXPECT_EQ(f.state(), u"Aucun inventaire dans cette sélection."_s);
    EXPECT_TRUE(f.panel->rows().isEmpty());

    f.panel->hide();
    f.entries = Json::array({entryRow(1, "recount", Json::array({line(1, 4000, -500)}))});
    f.panel->show();
    QApplication::processEvents();
    EXPECT_EQ(f.b.inner.callCount(kEntries), 2);
    EXPECT_EQ(f.panel->rows().size(), 1);
    EXPECT_EQ(f.state(), QString());

    // Holding the answer makes the middle of a load observable: the old row must already be gone
    // while the spinner turns, so outdated entries are not taken for the new result.
    f.b.inner.hold(kEntries);
    f.panel->refreshButton()->click();
    EXPECT_TRUE(f.panel->spinner()->isVisible());
    EXPECT_TRUE(f.panel->rows().isEmpty());
    f.b.inner.release(0);
    QApplication::processEvents();
    EXPECT_FALSE(f.panel->spinner()->isVisible());
    EXPECT_EQ(f.panel->rows().size(), 1);
}

TEST(StockInventoryEntriesPanelTest, RowsOpenOnTheirDetailAndOnlyBasesOfferTheJournalFromThem) {
    PanelFixture f;
    // Item 7 is not among the products the fixture gives shop 1, so its line exercises the
    // fallbacks: the code becomes Sans code, the name becomes the raw id, and the button says
    // Produit.
    f.entries = Json::array({entryRow(1, "recount", Json::array({line(1, 4000, -500)})),
                             entryRow(2, "initial", Json::array({line(1, 12500, 12500), line(7, 0, -2000)}))});
    f.panel->show();
    QApplication::processEvents();
    ASSERT_EQ(f.panel->rows().size(), 2);
    // Rows keep the order of the answer, and the number in an object name is that position counted
    // from 0: the base has entry id 2, but its labels are named stock-inventory-entry-1.
    LedgraExpandableRow *recount = f.panel->rows()[0];
    LedgraExpandableRow *base = f.panel->rows()[1];
    EXPECT_TRUE(recount->findChildren<LedgraActionButton *>().isEmpty()) << "a recount is no base";

    base->header()->click();
    EXPECT_TRUE(base->isExpanded());
    const auto text = [&](const QString &name) { return base->findChild<QLabel *>(name)->text(); };
    EXPECT_EQ(text(u"stock-inventory-entry-1-actor"_s), u"Auteur : "_s + kRetailUser);
    EXPECT_EQ(text(u"stock-inventory-entry-1-reason"_s), u"Motif : Comptage mensuel"_s);
    EXPECT_EQ(text(u"stock-inventory-entry-1-line-0"_s), u"SKU-1 · Article 1 : compté 12.5 · ajustement +12.5"_s);
    EXPECT_EQ(text(u"stock-inventory-entry-1-line-1"_s),
              u"Sans code · "_s + stockId('e', 7) + u" : compté 0 · ajustement -2"_s);
    const QLineEdit *reference = base->findChild<QLineEdit *>(u"stock-inventory-entry-1-reference"_s);
    EXPECT_EQ(reference->text(), u"Référence : "_s + stockId('a', 2));
    EXPECT_TRUE(reference->isReadOnly());
    const QList<LedgraActionButton *> buttons = base->findChildren<LedgraActionButton *>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->label(), u"Voir depuis cette base · SKU-1"_s);
    EXPECT_EQ(buttons[1]->label(), u"Voir depuis cette base · Produit"_s);
    buttons[0]->click();
    ASSERT_EQ(f.chosen.size(), 1);
    // The reference carries the item, the entry's own location and its effective time, not the
    // time it was recorded a day later.
    EXPECT_EQ(f.chosen[0], (StockInventoryReference{stockId('e', 1), stockId('c', 2),
                                                    Instant::parseIso8601OrThrow(u"2026-03-28T09:15:00Z"_s, u"x"_s)}));
}

TEST(StockInventoryEntriesPanelTest, TheTitleNamesThePurposeAndTheShopsTimes) {
    PanelFixture f;
    f.entries = Json::array({entryRow(1, "rebase", Json::array({line(1, 4000, 0)}))});
    f.panel->show();
    QApplication::processEvents();
    ASSERT_EQ(f.panel->rows().size(), 1);
    QStringList texts;
    for (const QLabel *label : f.panel->rows()[0]->header()->findChildren<QLabel *>()) {
        texts.append(label->text());
    }
    // Douala is UTC+1.
    EXPECT_TRUE(texts.contains(u"Nouvelle base de suivi · 28/03/2026 10:15"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"Enregistré le 29/03/2026 18:40"_s)) << texts.join(u'|').toStdString();
}

TEST(StockInventoryEntriesPanelTest, AFailedOrLateLoadShowsItsTextAndRefreshRetries) {
    PanelFixture f;
    f.b.inner.failOnce(kEntries, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
    f.panel->show();
    QApplication::processEvents();
    EXPECT_FALSE(f.state().isEmpty());
    EXPECT_NE(f.state(), u"Aucun inventaire dans cette sélection."_s);

    f.b.inner.hold(kEntries);
    f.panel->refreshButton()->click();
    // Moving the clock by the whole limit ends the wait without real time passing. The request
    // itself stays pending in the transport and is answered further down.
    f.b.clock.advance(kStockInventoryReadTimeout);
    QApplication::processEvents();
    EXPECT_EQ(f.state(), u"Impossible de charger ou enregistrer le stock. Actualisez puis réessayez."_s);

    // New calls are answered again, but the timed-out one stays held, so the refresh below gets
    // its row before the older answer arrives.
    f.b.inner.hold(kEntries, false);
    f.entries = Json::array({entryRow(1, "initial", Json::array({line(1, 1000, 1000)}))});
    f.panel->refreshButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(f.panel->rows().size(), 1);
    // The older request is answered with an empty list: if the panel took it, the row just loaded
    // would vanish and the size would be 0.
    f.b.inner.release(0, jsonBytes(Json{{"workspace_id", kStockWorkspace.toStdString()},
                                        {"store_id", kStockStore.toStdString()},
                                        {"entries", Json::array()}}));
    QApplication::processEvents();
    EXPECT_EQ(f.panel->rows().size(), 1) << "the late answer of an earlier load is dropped";
}

TEST(StockInventoryEntriesPanelTest, ARowThatCannotBeShownFailsWithItsText) {
    struct Case {
        const char *name;
        Json row;
        QString failure;
    };
    const Json one = Json::array({line(1, 1000, 0)});
    // Each row spoils one field of a valid entry, so the failure can be traced to it.
    // 9007199254740992 is exactly 2^53, so the bound itself is refused; from there on a double can
    // no longer tell each integer from its neighbour.
    const Case cases[] = {
        {"empty actor", entryRow(1, "initial", one, {{"actor_id", ""}}), u"Texte stock invalide."_s},
        {"no reason", entryRow(1, "initial", one, {{"reason", nullptr}}), u"Texte stock invalide."_s},
        {"fractional count", entryRow(1, "initial", Json::array({withChanges(line(1, 0, 0), {{"counted_milliunits", 1.5}})})),
         u"Quantité stock invalide."_s},
        {"beyond 2^53", entryRow(1, "initial",
                                 Json::array({withChanges(line(1, 0, 0), {{"adjustment_milliunits", 9007199254740992}})})),
         u"Quantité stock invalide."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf<FormatException>([&] { StockInventoryEntriesPanel::readEntry(c.row); }), c.failure);
    }
    const StockInventoryEntriesPanel::Entry read = StockInventoryEntriesPanel::readEntry(
        entryRow(1, "rebase", Json::array({withChanges(line(1, 0, 0), {{"counted_milliunits", "2500"}})})));
    EXPECT_EQ(read.mode, StockInventoryEntryMode::rebase);
    EXPECT_EQ(read.lines.at(0).countedMilliunits, 2500) << "an integer text is an integer";
}

TEST(StockInventoryEntriesPanelTest, Screenshots) {
    // The panels go on using their fixture's controller and clock while they are painted, so the
    // fixtures live until the test ends.
    std::vector<std::unique_ptr<PanelFixture>> kept;
    saveScreenshots(u"stock-inventory-entries-panel"_s, [&kept](int width) -> QWidget * {
        auto f = std::make_unique<PanelFixture>();
        f->entries = Json::array({entryRow(1, "recount", Json::array({line(1, 4000, -500)})),
                                  entryRow(2, "initial", Json::array({line(1, 12500, 12500), line(7, 0, -2000)})),
                                  entryRow(3, "rebase", Json::array({line(1, 8000, 1000)}))});
        // Ownership passes to frame, which becomes the panel's parent through the layout. A
        // unique_ptr still holding the panel would delete it a second time.
        StockInventoryEntriesPanel *panel = f->panel.release();
        kept.push_back(std::move(f));
        auto *frame = new QWidget;
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(panel);
        frame->resize(width, 720);
        QObject::connect(panel, &QObject::destroyed, frame, [] {});
        // Expansion waits for the event loop, because the rows exist only after the panel has been
        // shown and its load answered. With panel as the context, the timer is dropped if the
        // panel is destroyed first. Row 1 is the initial entry, the one with two lines.
        QTimer::singleShot(0, panel, [panel] {
            if (panel->rows().size() > 1) {
                panel->rows()[1]->setExpanded(true);
                QApplication::processEvents(); // the list's new height, before the picture
            }
        });
        return frame;
    }, 720);
}

} // namespace
} // namespace ledgra

/*
 * Checks what the stock page shows for a given access policy, context catalog and set of table
 * replies, and how it reacts to clicks. A test first programs the fixture's fake transport with
 * answers, a hold or a one-time failure, then calls make, which builds the page and starts its
 * reads. After that it finds widgets by object name and compares their texts, or counts transport
 * calls to prove that a read did or did not happen. Clicks are followed by a run of the event loop
 * before the next expectation. The last part checks layout widths and renders the page for
 * screenshots.
 */
#include "features/stock/presentation/stock_read_only_page.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/stock/presentation/stock_page_fixture.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

// A missing root or label gives the marker "<absent>" instead of a null dereference, so a failed
// comparison prints which text was expected and that no label carried it.
QString labelText(const QWidget *root, const QString &name) {
    const auto *label = root ? root->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : u"<absent>"_s;
}

// The search is recursive, so rows nested at any depth below the root are collected, in the order
// findChildren returns them. The root itself must not be null.
QStringList rowValues(const QWidget *root) {
    QStringList values;
    for (const StockDataRow *row : root->findChildren<StockDataRow *>()) {
        values.append(row->value());
    }
    return values;
}

TEST(StockReadOnlyPageTest, StatePanels) {
    // Builds a policy function that grants no capability. The reason is captured by value because
    // the returned lambda outlives this call, and nullopt stands for a refusal that gives no
    // reason.
    const auto without = [](std::optional<QString> reason) {
        return [reason](const QString &, const QString &) { return StockAccessPolicy({}, reason); };
    };
    struct Case {
        const char *what;
        StockPolicyFor policy;
        // Keeps the balances read unanswered, which is what holds the page in its loading state
        // long enough to be examined.
        bool hold;
        StockContextCatalog catalog;
        QString panel;
        QString title;
        QString text;
    };
    // The two denied rows differ just in the reason: a given one is shown as it is, a missing one
    // is replaced by "Permission manquante.". The two empty rows share one panel name but not its
    // title and text, because having no workspace and having no data call for different advice.
    const std::vector<Case> cases{
        {"loading", [](const QString &, const QString &) { return StockAccessPolicy::readOnly(); }, true,
         StockPageFixture::catalog(), u"stock-loading"_s, u"Chargement du stock…"_s,
         u"Les projections locales sont en cours de préparation."_s},
        {"denied with its reason", without(u"Membre restreint à une autre boutique."_s), false,
         StockPageFixture::catalog(), u"stock-denied"_s, u"Accès au stock refusé"_s,
         u"Membre restreint à une autre boutique."_s},
        {"denied without reason", without(std::nullopt), false, StockPageFixture::catalog(), u"stock-denied"_s,
         u"Accès au stock refusé"_s, u"Permission manquante."_s},
        {"no workspace", [](const QString &, const QString &) { return StockAccessPolicy::readOnly(); }, false,
         StockContextCatalog(), u"stock-empty"_s, u"Aucun workspace Kelvro"_s, u"Aucun workspace Kelvro disponible."_s},
        {"empty location", [](const QString &, const QString &) { return StockAccessPolicy::readOnly(); }, false,
         StockPageFixture::catalog(), u"stock-empty"_s, u"Aucune donnée dans cet emplacement"_s,
         u"Enregistrez un premier mouvement ou changez d’emplacement."_s},
    };
    for (const Case &c : cases) {
        StockPageFixture f(c.policy);
        // The hold has to be in place before make, otherwise the balances read would be answered
        // and the loading panel would be gone before it is looked for.
        if (c.hold) {
            f.transport->hold(kBalancesTable);
        }
        f.make(c.catalog);
        QWidget *panel = f.find(c.panel);
        // An assertion rather than an expectation: the texts below are read inside this panel, so
        // going on without it would add nothing but "<absent>" failures.
        ASSERT_NE(panel, nullptr) << c.what;
        EXPECT_EQ(labelText(panel, c.panel + u"-title"_s), c.title) << c.what;
        EXPECT_EQ(labelText(panel, c.panel + u"-text"_s), c.text) << c.what;
        // The shop selector is tied to the catalog and not to the outcome of the read: it is there
        // while loading and when access is denied, and goes away just for the catalog without a
        // workspace.
        EXPECT_EQ(f.find(u"stock-store-selector"_s) != nullptr, !c.catalog.workspaces().isEmpty())
            << c.what << ": the context bar follows the selection";
        // The held call is let go while its fixture still exists, since the fixture is destroyed
        // at the end of this iteration.
        if (c.hold) {
            f.transport->release(0);
        }
    }
}

// The failure is used up by the first read, so the answer set afterwards serves the second one.
// The count of two shows that the retry button caused exactly one new read.
TEST(StockReadOnlyPageTest, AnErrorPanelRetries) {
    StockPageFixture f;
    f.transport->failOnce(kBalancesTable, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 500));
    f.make();
    ASSERT_NE(f.find(u"stock-error"_s), nullptr);
    EXPECT_EQ(labelText(f.find(u"stock-error"_s), u"stock-error-title"_s), u"Stock indisponible"_s);
    EXPECT_FALSE(labelText(f.find(u"stock-error"_s), u"stock-error-text"_s).isEmpty());
    // Set before the click, so that the retry finds one balance row and the availability section
    // can replace the error panel.
    f.transport->answer(kBalancesTable, jsonBytes(Json::array({balanceRow(1)})));
    f.find<LedgraActionButton>(u"stock-retry"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(f.transport->callCount(kBalancesTable), 2);
    EXPECT_NE(f.find(u"stock-section-frame-availability"_s), nullptr);
}

// The catalog has one workspace and one shop but no location. The page must then open on the
// locations section by itself, with an empty selector showing its placeholder, and must not query
// the transport, because there is no location to read for.
TEST(StockReadOnlyPageTest, AShopWithoutLocationShowsTheLocationsSection) {
    StockPageFixture f;
    f.make(StockContextCatalog({}, {{kStockStore, kStockWorkspace, u"Akwa"_s, std::nullopt}},
                               {{kStockWorkspace, u"Kora"_s}}));
    auto *location = f.find<QComboBox>(u"stock-location-selector"_s);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->count(), 0);
    EXPECT_EQ(location->placeholderText(), u"Aucun emplacement"_s);
    EXPECT_NE(f.find(u"stock-section-frame-locations"_s), nullptr);
    EXPECT_TRUE(f.find<LedgraChip>(u"stock-section-locations"_s)->isChecked());
    EXPECT_TRUE(rowValues(f.page->content()).isEmpty());
    EXPECT_TRUE(f.transport->calls().isEmpty()) << "nothing to read without a location";
}

TEST(StockReadOnlyPageTest, AReadOnlyPolicyGivesItsReasonInEverySection) {
    StockPageFixture f;
    f.transport->answer(kBalancesTable, jsonBytes(Json::array({balanceRow(1)})));
    f.make();
    EXPECT_NE(f.find(u"stock-chip-read-only"_s), nullptr);
    // Each name serves twice, as the suffix of the navigation chip and of the section frame, so
    // the two object names must keep matching suffixes.
    for (const char *section : {"availability", "reservations", "movements", "inventories", "alerts", "locations"}) {
        f.find<LedgraChip>(u"stock-section-"_s + QLatin1String(section))->click();
        QApplication::processEvents();
        // The frame is looked up after each click, as the section on display has changed by then.
        QWidget *frame = f.find(u"stock-section-frame-"_s + QLatin1String(section));
        ASSERT_NE(frame, nullptr) << section;
        EXPECT_EQ(labelText(frame, u"stock-section-reason"_s),
                  u"Consultation uniquement : action réservée au gestionnaire."_s)
            << section;
        const auto buttons = frame->findChildren<LedgraActionButton *>();
        // Must stop the test on a mismatch, because the first element is used right after. It also
        // fixes the rule of one action button per section, disabled here because the policy only
        // allows reading.
        ASSERT_EQ(buttons.size(), 1) << section;
        EXPECT_FALSE(buttons[0]->isEnabled()) << section;
        EXPECT_TRUE(buttons[0]->objectName().startsWith(u"stock-action-"_s));
    }
    // Adding one managing capability to the read capability is enough to make the read-only chip
    // disappear.
    StockPageFixture managing([](const QString &, const QString &) {
        return StockAccessPolicy({StockApplicationCapability::read, StockApplicationCapability::manageLocations});
    });
    managing.make();
    EXPECT_EQ(managing.find(u"stock-chip-read-only"_s), nullptr);
}

TEST(StockReadOnlyPageTest, TheOperationsMenuListsTwentyOneDisabledEntries) {
    StockPageFixture f;
    f.make();
    auto *menu = f.find<LedgraMenuButton>(u"stock-operations"_s);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), u"Opérations Kelvro (0)"_s);
    EXPECT_EQ(menu->toolTip(), u"Toutes les opérations Kelvro"_s);
    const QList<QAction *> entries = menu->entriesMenu()->actions();
    // Stops here when the sizes differ, since the loop uses one index for both the menu entries
    // and the list of actions. It thereby also fixes the order of the menu to the order of that
    // list.
    ASSERT_EQ(entries.size(), kStockPageActionCount);
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const StockPageAction action = kAllStockPageActions[std::size_t(index)];
        // Entries are widget actions: the visible row is their default widget, while the text set
        // on the action itself is checked separately.
        auto *entry = qobject_cast<QWidgetAction *>(entries[index]);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isEnabled());
        EXPECT_EQ(entry->text(), stockPageActionLabel(action));
        EXPECT_EQ(entry->defaultWidget()->size(), QSize(310, 48));
        const auto *reason = entry->defaultWidget()->findChild<QLabel *>(u"stock-operation-reason"_s);
        // The tooltip must be the controller's own reason for that action, so the menu cannot
        // drift from the rule that disables it.
        EXPECT_EQ(reason->toolTip(), f.page->controller().actionDisabledReason(action));
    }
    const StockPageState before = f.page->controller().state();
    // Triggering a disabled action from code emits nothing in Qt, so the state must compare equal
    // before and after.
    entries[0]->trigger();
    EXPECT_EQ(f.page->controller().state(), before);
}

TEST(StockReadOnlyPageTest, RowsAndMetricCards) {
    StockPageFixture f;
    // Quantities travel in thousandths: 2500 on hand is 2.5 and 3000 reserved is 3, so 2500 - 3000
    // = -500 is shown as -0.5. A negative availability is displayed as it is, not clamped to zero.
    f.transport->answer(kBalancesTable, jsonBytes(Json::array({balanceRow(1, {{"on_hand_milliunits", 2500},
                                                                                {"reserved_milliunits", 3000}})})));
    // One delta is a JSON number and the other a string, and both must decode. They also cover the
    // sign: 3000 becomes "+3" with its plus, "-3000" becomes "-3".
    f.transport->answer(kMovementsTable,
                        jsonBytes(Json::array({movementRow(1, {{"quantity_delta_milliunits", 3000}}),
                                               movementRow(2, {{"kind", "sale_issue"},
                                                               {"quantity_delta_milliunits", "-3000"}})})));
    f.transport->answer(kAlertsTable, jsonBytes(Json::array({alertRow(1, {{"severity", "stockout"}}), alertRow(2),
                                                             alertRow(3)})));
    f.make();
    const QList<StockDataRow *> rows = f.page->content()->findChildren<StockDataRow *>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->value(), u"-0.5 disponible"_s);
    EXPECT_EQ(rows[0]->subtitle(), u"En main 2.5 · Réservé 3"_s);
    // The accessible name joins title, subtitle and value, so a screen reader gets the whole row
    // in one phrase.
    EXPECT_EQ(rows[0]->accessibleName(), rows[0]->title() + u", "_s + rows[0]->subtitle() + u", -0.5 disponible"_s);

    const auto metric = [&f](const QString &label) {
        const auto *card = f.find<StockMetricCard>(u"stock-metric-"_s + label);
        return card ? card->value() : u"<absent>"_s;
    };
    EXPECT_EQ(metric(u"En main"_s), u"2.5"_s);
    EXPECT_EQ(metric(u"Réservé"_s), u"3"_s);
    EXPECT_EQ(metric(u"Disponible"_s), u"-0.5"_s);
    // The card counts the three alerts together, the stockout among them, whatever their severity.
    EXPECT_EQ(metric(u"Alertes"_s), u"3"_s);

    f.find<LedgraChip>(u"stock-section-movements"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(rowValues(f.page->content()), (QStringList{u"+3"_s, u"-3"_s}));
    f.find<LedgraChip>(u"stock-section-alerts"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(rowValues(f.page->content()), (QStringList{u"Commander 11"_s, u"Commander 11"_s, u"Commander 11"_s}));

    StockPageFixture hidden;
    // Without the summary the metric cards are not created at all, while the navigation and the
    // current section stay.
    hidden.summary(false);
    hidden.transport->answer(kBalancesTable, jsonBytes(Json::array({balanceRow(1)})));
    hidden.make();
    EXPECT_EQ(hidden.find(u"stock-metric-cards"_s), nullptr);
    EXPECT_NE(hidden.find(u"stock-section-navigation"_s), nullptr);
    EXPECT_NE(hidden.find(u"stock-section-frame-availability"_s), nullptr);
}

TEST(StockReadOnlyPageTest, ChoosingTheCurrentShopSendsNothing) {
    StockPageFixture f;
    f.make();
    const qsizetype calls = f.transport->calls().size();
    auto *store = f.find<QComboBox>(u"stock-store-selector"_s);
    EXPECT_EQ(store->currentText(), u"Akwa"_s);
    // The signal is emitted directly because a combo box also sends activated when the user picks
    // the entry that is already current. That pick must not cause a read, hence the unchanged call
    // count.
    emit store->activated(0);
    QApplication::processEvents();
    EXPECT_EQ(f.transport->calls().size(), calls);
    auto *location = f.find<QComboBox>(u"stock-location-selector"_s);
    EXPECT_EQ(location->itemText(1), u"Dépôt · Entrepôt"_s);
    emit location->activated(0);
    QApplication::processEvents();
    EXPECT_EQ(f.transport->calls().size(), calls);

    // Index 1 is a different location, so this time new calls must go out and the selection must
    // move to the second location.
    emit location->activated(1);
    QApplication::processEvents();
    EXPECT_GT(f.transport->calls().size(), calls);
    EXPECT_EQ(f.page->controller().state().selection()->locationId, stockId('c', 2));
    // The selector is looked up again, so this step does not depend on the earlier pointer having
    // survived the change of location.
    emit f.find<QComboBox>(u"stock-store-selector"_s)->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(f.page->controller().state().selection()->storeId, stockId('b', 2));
}

TEST(StockReadOnlyPageTest, Breakpoints) {
    struct Case {
        int width;
        int cardsPerRow;
        bool selectorsSideBySide;
    };
    // Widths come in pairs around each limit: 980 and 979 for four or two cards, 760 and 759 for
    // selectors side by side or stacked, 560 and 559 for two cards or one. The selectors thus
    // change at 760 while the cards keep two per row down to 560.
    const std::vector<Case> cases{{1280, 4, true}, {980, 4, true}, {979, 2, true}, {760, 2, true},
                                  {759, 2, false}, {560, 2, false}, {559, 1, false}, {320, 1, false}};
    StockPageFixture f;
    f.transport->answer(kBalancesTable, jsonBytes(Json::array({balanceRow(1)})));
    f.make();
    // Each arrangement taken out of the page and given the width alone.
    std::unique_ptr<StockMetricCards> cards(f.find<StockMetricCards>(u"stock-metric-cards"_s));
    std::unique_ptr<LedgraBreakpointSwitch> selectors(f.find<LedgraBreakpointSwitch>(u"stock-context-selectors"_s));
    ASSERT_TRUE(cards && selectors);
    // Detaching frees both widgets from the page's layout, which would otherwise decide their
    // width. It also hides them, so they are shown again below.
    cards->setParent(nullptr);
    selectors->setParent(nullptr);
    cards->show();
    selectors->show();
    for (const Case &c : cases) {
        EXPECT_EQ(stockMetricCardsPerRow(c.width), c.cardsPerRow) << c.width;
        EXPECT_EQ(stockContextBarIsWide(c.width), c.selectorsSideBySide) << c.width;
        // The height is asked for the new width because fewer cards per row means more rows.
        cards->resize(c.width, cards->heightForWidth(c.width));
        selectors->resize(c.width, selectors->height());
        QApplication::processEvents();
        EXPECT_EQ(cards->perRow(), c.cardsPerRow) << c.width;
        const QList<StockMetricCard *> each = cards->findChildren<StockMetricCard *>();
        // The gaps of 12 are taken off before dividing, in whole pixels: at 1280 it is (1280 - 36)
        // / 4 = 311, at 979 it is 967 / 2 = 483. With one card per row there is no gap and the
        // second card starts at 0.
        EXPECT_EQ(each[0]->width(), (c.width - 12 * (c.cardsPerRow - 1)) / c.cardsPerRow) << c.width;
        EXPECT_EQ(each[1]->x(), c.cardsPerRow > 1 ? each[0]->width() + 12 : 0) << c.width;
        EXPECT_EQ(selectors->isWide(), c.selectorsSideBySide) << c.width;
    }
}

// The operations menu drawn beside its page (a menu is a window of its own).
QWidget *withOpenMenu(StockReadOnlyPage *page, int width) {
    // The host becomes the parent of the page and of the menu picture, so deleting the returned
    // widget deletes both.
    auto *host = new QWidget;
    page->setParent(host);
    page->setGeometry(0, 0, width, 900);
    host->resize(width, 900);
    // The host is shown and events are run before measuring, because the button has its final
    // position only once the layout has been applied.
    host->show();
    QApplication::processEvents();
    auto *menu = page->content()->findChild<LedgraMenuButton *>(u"stock-operations"_s);
    // The menu is never popped up, so its style and size have to be settled by hand before it is
    // grabbed.
    menu->entriesMenu()->ensurePolished();
    menu->entriesMenu()->adjustSize();
    auto *shot = new QLabel(host);
    shot->setPixmap(menu->entriesMenu()->grab());
    shot->adjustSize();
    const QPoint below = menu->mapTo(host, QPoint(menu->width(), menu->height() + 4));
    // Aligns the right edge of the picture with that of the button, but never left of the host: a
    // picture 310 wide under a button ending at 300 goes to 0, not to -10.
    shot->move(qMax(0, below.x() - shot->width()), below.y());
    shot->show();
    return host;
}

TEST(StockReadOnlyPageTest, Screenshots) {
    // Fixtures stay here until the test ends, because the pages go on being drawn after the
    // function that built them has returned.
    std::vector<std::unique_ptr<StockPageFixture>> kept;
    const auto ready = [&kept](bool menu) {
        return [&kept, menu](int width) -> QWidget * {
            auto f = std::make_unique<StockPageFixture>();
            f->transport->answer(kBalancesTable,
                                 jsonBytes(Json::array({balanceRow(1), balanceRow(2, {{"on_hand_milliunits", 2500},
                                                                                        {"reserved_milliunits", 3000}})})));
            f->transport->answer(kAlertsTable, jsonBytes(Json::array({alertRow(1, {{"severity", "stockout"}}),
                                                                      alertRow(2)})));
            f->make();
            // Releasing the page stops the fixture from deleting it, as it is handed out as the
            // returned widget or placed in a host.
            StockReadOnlyPage *page = f->page.release();
            kept.push_back(std::move(f));
            if (menu) {
                return withOpenMenu(page, width);
            }
            return page;
        };
    };
    saveScreenshots(u"stock-read-only-page"_s, ready(false), 900);
    saveScreenshots(u"stock-operations-menu"_s, ready(true), 900);
    saveScreenshots(u"stock-read-only-denied"_s, [&kept](int) -> QWidget * {
        auto f = std::make_unique<StockPageFixture>([](const QString &, const QString &) {
            return StockAccessPolicy({}, u"Membre restreint à une autre boutique."_s);
        });
        f->make();
        StockReadOnlyPage *page = f->page.release();
        kept.push_back(std::move(f));
        return page;
    }, 600);
    saveScreenshots(u"stock-read-only-error"_s, [&kept](int) -> QWidget * {
        auto f = std::make_unique<StockPageFixture>();
        f->transport->failOnce(kBalancesTable, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 500));
        f->make();
        StockReadOnlyPage *page = f->page.release();
        kept.push_back(std::move(f));
        return page;
    }, 600);
}

} // namespace
} // namespace ledgra

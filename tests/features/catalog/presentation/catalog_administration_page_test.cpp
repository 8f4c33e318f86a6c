/*
 * Drives the catalog administration page in a real Qt window, with a fake transport, clock and
 * browser launcher in place of the outside world. The fixture registers canned answers first, then
 * make() builds window, page and message area and lets the first reads finish. Each action is
 * followed by settle(), because reads and saves end in the event loop and not inside the call.
 * Results are checked on the widgets, on the page's controller and in the transport's list of
 * calls. The repository between page and transport is the Supabase one, so the parameters checked
 * here are those it sends.
 */
#include "features/catalog/presentation/catalog_administration_page.h"

#include "await_task.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_url_launcher.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/application/catalog_shop_editor_repository.h"
#include "features/catalog/presentation/catalog_items_list.h"
#include "features/catalog/presentation/catalog_label_export_action.h"
#include "features/catalog/presentation/catalog_shop_selector.h"
#include "features/catalog/presentation/shop_picker.h"
#include "features/catalog/presentation/catalog_status_dialog.h"
#include "screenshots.h"
#include "core/persistence/ledgra_write_generation.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::articleId;
using test::catalogOf;
using test::catalogRow;
using test::catalogTarget;
using test::kListCatalog;
using test::kListShopCatalog;
using test::kListShops;
using test::processEvents;
using test::shopRow;
using test::shopsReply;

// Used both to register the answer and to count the saves, so a test can prove that none was sent.
const QString kSave = QStringLiteral("ledgra.save_catalog_item_v3");

// Decodes the same row that the list answers use, so a record built here matches what the page
// gets from a read of row n, apart from the changes passed in.
CatalogRecord recordOf(int n, const Json &changes = Json::object()) {
    return CatalogAdministrationCodec::decode(catalogRow(n, changes), test::catalogWorkspace(), test::catalogBrand(),
                                              true);
}

// The saved row as the backend answers it: the item sent, one revision on.
test::FakeLedgraTransport::Reply savedAsSent(const test::FakeLedgraTransport::Call &call) {
    const Json &p = call.parameters;
    // Revisions travel as decimal strings: an expected "3" is parsed, raised to 4 and sent back as
    // "4".
    const qint64 revision = std::stoll(p["p_expected_revision"].get<std::string>()) + 1;
    // Id, status and revision follow the call; the other fields stay those of row 1, whichever
    // item was saved.
    Json row = catalogRow(1, {{"id", p["p_item_id"]},
                              {"is_active", p["p_is_active"]},
                              {"revision", std::to_string(revision)}});
    row["can_view_costs"] = true;
    return test::FakeLedgraTransport::Reply::text(test::jsonText(row));
}

// Owns everything the page borrows. The page is a child of window, so the raw pointer is valid
// until window is reset or make() runs again. transport must stay declared before repository,
// whose initializer uses it.
struct PageTest : ::testing::Test {
    test::FakeClock clock;
    test::FakeLedgraTransport transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> repository =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
    test::FakeUrlLauncher launcher;
    std::unique_ptr<QWidget> window;
    CatalogAdministrationPage *page = nullptr;
    std::vector<CatalogItemEditor> editors;
    int fullPagesBuilt = 0;

    void SetUp() override {
        // The answers must be in place before make(), which starts reading at once. The row counts
        // differ on purpose: three rows come from the list for all shops, two from the list of one
        // shop.
        transport.answer(kListShops, shopsReply({shopRow("youcan", 1, QStringLiteral("Kora en ligne")),
                                                 shopRow("ledgra", 2, QStringLiteral("Kora Akwa"), 1)}));
        transport.answerWith(kListCatalog, catalogOf(3));
        transport.answerWith(kListShopCatalog, catalogOf(2));
        transport.answerWith(kSave, savedAsSent);
        transport.answer(QStringLiteral("ledgra.owner_financial_access_v1"), "true");
    }
    // Destroys the page while transport, clock and launcher still exist, then runs the events its
    // destruction left behind.
    void TearDown() override {
        window.reset();
        processEvents();
    }

    // With fullPages false both builders are empty functions, which is how the page learns that it
    // has no full page to offer. The lambdas capture the fixture, so the page must not outlive it.
    CatalogAdministrationPagePorts ports(bool fullPages = true) {
        CatalogFullPageBuilder builder = [this](const CatalogFullPageRequest &, QWidget *parent) {
            ++fullPagesBuilt;
            auto *label = new QLabel(QStringLiteral("Page complète"), parent);
            label->setObjectName(QStringLiteral("full-page-content"));
            return label;
        };
        return {.launcher = &launcher,
                .images = nullptr,
                .download = {},
                .clock = &clock,
                .random = nullptr,
                .shopWebHost = QStringLiteral("vantro.example.com"),
                .shopCorrespondences = fullPages ? builder : CatalogFullPageBuilder{},
                .physicalOffers = fullPages ? builder : CatalogFullPageBuilder{},
                .openEditor = [this](CatalogItemEditor editor, QWidget *) -> QCoro::Task<std::optional<bool>> {
                    // Keeps the request for inspection and answers true at once, as an editor does
                    // after a save. No dialog opens, and the page goes on as if an article had
                    // been stored.
                    editors.push_back(std::move(editor));
                    co_return true;
                }};
    }

    // May be called again within one test: the new window replaces the old one, which takes its
    // page with it. The revision is fixed at 1, so a test that wants changed inputs passes 2 to
    // setInputs().
    void make(QList<InvoiceDraftTarget> targets, std::shared_ptr<CatalogAdministrationRepository> with,
              bool fullPages = true, int width = 1280) {
        window = std::make_unique<QWidget>();
        window->resize(width, 860);
        auto *layout = new QVBoxLayout(window.get());
        page = new CatalogAdministrationPage({.targets = targets, .repository = with, .revision = 1},
                                             ports(fullPages), window.get());
        layout->addWidget(page);
        // message() looks the area up from the page and uses it unchecked, so it has to be
        // installed before a test reads a message.
        LedgraMessageArea::install(window.get());
        window->show();
        settle();
    }
    void make() { make({catalogTarget()}, repository); }

    // An event handled in one round can queue work for the next, such as an answer that then
    // updates the widgets, so one round could stop halfway.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            processEvents();
        }
    }
    QString message() const { return LedgraMessageArea::of(page)->message(); }
    // Needs the shops to have been read already, and throws for an unknown name so that a wrong
    // test stops here.
    const CatalogShop &shopNamed(const QString &name) const {
        for (const CatalogShop &shop : page->controller()->shops()) {
            if (shop.name() == name) {
                return shop;
            }
        }
        throw std::logic_error("no such shop");
    }
    // Lists the queries in call order, so constLast() is the latest read. A call without p_query
    // counts as an empty search.
    QList<QString> queriesOf(const QString &target) const {
        QList<QString> queries;
        for (const auto &call : transport.callsTo(target)) {
            queries << QString::fromStdString(call.parameters.value("p_query", std::string()));
        }
        return queries;
    }
};

TEST_F(PageTest, WithoutBrandOrRepositoryOnlyTheHeadingAndTheNoticeShow) {
    // The first pass has a repository but no brand, the second a brand but no repository; either
    // gap alone must be enough.
    for (const bool withRepository : {true, false}) {
        make(withRepository ? QList<InvoiceDraftTarget>{} : QList<InvoiceDraftTarget>{catalogTarget()},
             withRepository ? repository : nullptr);
        EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("catalog-no-brand"))->isVisible());
        EXPECT_FALSE(page->itemsList()->isVisible());
        EXPECT_FALSE(page->refreshButton()->isVisible());
    }
    // Checked after both passes, so neither may have sent a call, not even for the shops.
    EXPECT_TRUE(transport.calls().isEmpty());
}

TEST_F(PageTest, TheFirstPageShowsAndNewArticleWaitsForAShop) {
    make();
    ASSERT_EQ(page->controller()->records().size(), 3u);
    EXPECT_FALSE(page->findChild<QLabel *>(QStringLiteral("catalog-no-brand"))->isVisible());
    EXPECT_FALSE(page->newArticleButton()->isEnabled()) << "all shops";
    // Calls the method directly, past the disabled button, to show that it refuses by itself while
    // all shops are selected.
    page->newArticle();
    settle();
    EXPECT_TRUE(editors.empty());

    // Editing a row with all shops saves through the catalog repository itself.
    page->editArticle(page->controller()->records()[0]);
    settle();
    ASSERT_EQ(editors.size(), 1u);
    // Compares the pointers: the editor gets the very same repository object, not a wrapper around
    // it as in the shop case below.
    EXPECT_EQ(editors[0].repository, repository);
    EXPECT_TRUE(editors[0].record);

    page->chooseShop(shopNamed(QStringLiteral("Kora en ligne")));
    settle();
    EXPECT_TRUE(page->newArticleButton()->isEnabled());
    // Counted after the shop's own first read has settled, so the one extra read below can come
    // only from the editor's true.
    const int reads = transport.callCount(kListShopCatalog);
    page->newArticle();
    settle();
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_FALSE(editors[1].record);
    // The cast succeeds only if the page put a shop-bound repository in front of the plain one,
    // which is what ties the new article to the chosen shop.
    auto *inShop = dynamic_cast<CatalogShopEditorRepository *>(editors[1].repository.get());
    ASSERT_TRUE(inShop);
    EXPECT_EQ(inShop->shop().name(), QStringLiteral("Kora en ligne"));
    EXPECT_EQ(transport.callCount(kListShopCatalog), reads + 1) << "a saved article reads again";
}

TEST_F(PageTest, ABrandChangeClearsSearchAndSelectionAShopChangeKeepsTheSearch) {
    const InvoiceDraftTarget other = catalogTarget(test::kOtherBrand, 2, QStringLiteral("Autre marque"));
    make({catalogTarget(), other}, repository);
    page->searchField()->lineEdit()->setText(QStringLiteral("savon"));
    page->search();
    settle();
    page->itemsList()->selectAll(true);
    // Without a selection to lose, the empty checks further down would pass for nothing.
    ASSERT_FALSE(page->selectedItemIds().isEmpty());

    page->chooseShop(shopNamed(QStringLiteral("Kora Akwa")));
    settle();
    EXPECT_TRUE(page->selectedItemIds().isEmpty());
    EXPECT_EQ(page->searchText(), QStringLiteral("savon"));
    // The kept text must also reach the new shop's read, not just stay visible in the field.
    EXPECT_EQ(queriesOf(kListShopCatalog).constLast(), QStringLiteral("savon"));

    // The shop change emptied the selection, so it is filled again before the brand change is
    // tested.
    page->itemsList()->selectAll(true);
    page->chooseBrand(CatalogAdministrationController::brandKey(other));
    settle();
    EXPECT_TRUE(page->selectedItemIds().isEmpty());
    EXPECT_TRUE(page->searchText().isEmpty());
    EXPECT_TRUE(page->controller()->query().isEmpty());
    EXPECT_EQ(page->controller()->selectedTarget()->key(), other.key());
    EXPECT_FALSE(page->controller()->selectedShop());
}

TEST_F(PageTest, ARefreshMovesTheWriteGenerationBeforeItsRead) {
    make();
    // Taken after the first load. If refresh() read before moving the generation, its call would
    // still carry this value and the strict comparison below would fail.
    const qint64 before = ledgraWriteGeneration();
    page->refresh();
    settle();
    EXPECT_GT(transport.callsTo(kListCatalog).constLast().generationBefore, before);
}

TEST_F(PageTest, TheSameInputsKeepTheControllerOthersStartAgainWithTheSearchText) {
    make();
    // The text is typed but not searched. That is why the new controller below has an empty query
    // while the field still shows "huile".
    page->searchField()->lineEdit()->setText(QStringLiteral("huile"));
    page->itemsList()->selectAll(true);
    CatalogAdministrationController *first = page->controller();
    // These inputs are built anew with equal values, so the page has to compare contents.
    // Restarting here would lose the user's selection on each repeated update.
    page->setInputs({.targets = {catalogTarget()}, .repository = repository, .revision = 1});
    EXPECT_EQ(page->controller(), first);
    EXPECT_FALSE(page->selectedItemIds().isEmpty());

    page->setInputs({.targets = {catalogTarget()}, .repository = repository, .revision = 2});
    settle();
    EXPECT_NE(page->controller(), first);
    EXPECT_TRUE(page->selectedItemIds().isEmpty());
    EXPECT_EQ(page->searchText(), QStringLiteral("huile"));
    EXPECT_TRUE(page->controller()->query().isEmpty());
}

TEST_F(PageTest, AStatusChangeOnAnotherBrandsRowDoesNothing) {
    make();
    const CatalogItem own = recordOf(1).item();
    // Copies the fields of an own row and swaps just the brand, so the brand is what makes the
    // page ignore the request.
    const CatalogItem foreign(own.id(), own.workspaceId(), BusinessProfileId(test::kOtherBrand), own.name(),
                              own.kind(), own.salePrice(), own.purchasePrice(), own.trackStock(), own.isActive());
    page->changeStatus(CatalogRecord(foreign, 3));
    settle();
    EXPECT_FALSE(test::visibleDialog([](QDialog *d) { return qobject_cast<CatalogStatusDialog *>(d); }));
    EXPECT_EQ(transport.callCount(kSave), 0);
}

TEST_F(PageTest, TheStatusSaveRunsOnceAndARefusalReReadsAfterFermerEtRelire) {
    make();
    const int reads = transport.callCount(kListCatalog);
    // The backend answers with an unchanged status: not confirmed.
    transport.answer(kSave, test::jsonText([] {
        // The row keeps its active status although the save asked for false. The higher revision
        // alone must not pass as a confirmation.
        Json row = catalogRow(1, {{"revision", "9"}});
        row["can_view_costs"] = true;
        return row;
    }()));
    // Registered before changeStatus(), since the answerer has to be waiting when the dialog
    // appears.
    test::DialogAnswerer<CatalogStatusDialog> answer([&](CatalogStatusDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Désactiver le produit"));
        dialog.saveButton()->click();
        // The second click comes before the first save has been settled and must not send another;
        // the call count of 1 below proves it.
        dialog.saveButton()->click();
        settle();
        EXPECT_EQ(dialog.error(), CatalogStatusDialog::kUnconfirmed);
        // Once the outcome is unknown the same save cannot be repeated from this dialog. What
        // remains is to close it and read the row again.
        EXPECT_FALSE(dialog.saveButton()->isEnabled());
        EXPECT_EQ(dialog.closeButton()->label(), QStringLiteral("Fermer et relire"));
        dialog.closeButton()->click();
    });
    page->changeStatus(page->controller()->records()[0]);
    ASSERT_TRUE(answer.wait());
    settle();
    ASSERT_EQ(transport.callCount(kSave), 1);
    const Json sent = transport.callsTo(kSave).constFirst().parameters;
    EXPECT_EQ(sent["p_is_active"], false);
    // The revision sent is that of the row shown, as a string, so the backend can tell whether the
    // row has changed since.
    EXPECT_EQ(sent["p_expected_revision"], "3");
    EXPECT_EQ(transport.callCount(kListCatalog), reads + 1);
    EXPECT_EQ(message(), CatalogAdministrationPage::kStatusReread);
}

TEST_F(PageTest, AConfirmedStatusClosesTheDialogWithTrue) {
    make();
    test::DialogAnswerer<CatalogStatusDialog> answer(
        [&](CatalogStatusDialog &dialog) { dialog.saveButton()->click(); });
    page->changeStatus(page->controller()->records()[1]);
    ASSERT_TRUE(answer.wait());
    settle();
    EXPECT_EQ(transport.callCount(kSave), 1);
    // The message is the same as after an unconfirmed save, because the page reads the list again
    // in both cases.
    EXPECT_EQ(message(), CatalogAdministrationPage::kStatusReread);
}

// A launcher that refuses and one that throws must end in the same message, so the exception may
// not leave the page.
TEST_F(PageTest, ShopCreationSaysWhetherTheBrowserOpened) {
    make();
    const struct {
        test::FakeUrlLauncher::Answer answer;
        QString message;
    } cases[] = {{test::FakeUrlLauncher::Answer::opened, CatalogAdministrationPage::kCreationOpened},
                 {test::FakeUrlLauncher::Answer::refused, CatalogAdministrationPage::kCreationFailed},
                 {test::FakeUrlLauncher::Answer::throws, CatalogAdministrationPage::kCreationFailed}};
    for (const auto &c : cases) {
        launcher.answer = c.answer;
        page->openShopCreation();
        EXPECT_EQ(message(), c.message);
    }
    // The launcher notes the refused and the throwing attempt as well, hence three entries for one
    // success. The address is built from the shopWebHost given in ports().
    ASSERT_EQ(launcher.opened.size(), 3);
    EXPECT_EQ(launcher.opened[0], QUrl(QStringLiteral("https://vantro.example.com/app")));
}

TEST_F(PageTest, FullPagesOpenOverTheCatalogAndComeBackToItsState) {
    make();
    page->searchField()->lineEdit()->setText(QStringLiteral("savon"));
    // Remembered to prove that the catalog is hidden behind the full page and not rebuilt: the
    // same controller and search text must be there afterwards.
    CatalogAdministrationController *controller = page->controller();
    for (LedgraActionButton *action : {page->correspondencesButton(), page->physicalOffersButton()}) {
        ASSERT_TRUE(action->isEnabled());
        action->click();
        settle();
        ASSERT_TRUE(page->showsFullPage());
        EXPECT_TRUE(page->fullPage()->findChild<QLabel *>(QStringLiteral("full-page-content")));
        EXPECT_FALSE(page->itemsList()->isVisible());
        page->fullPage()->findChild<LedgraActionButton *>(QStringLiteral("catalog-full-page-back"))->click();
        settle();
        EXPECT_FALSE(page->showsFullPage());
        EXPECT_TRUE(page->itemsList()->isVisible());
        EXPECT_EQ(page->controller(), controller);
        EXPECT_EQ(page->searchText(), QStringLiteral("savon"));
    }
    // One build for each of the two buttons; going back builds nothing.
    EXPECT_EQ(fullPagesBuilt, 2);
}

TEST_F(PageTest, WithoutAFullPageItsActionIsDisabledWithAReason) {
    make({catalogTarget()}, repository, false);
    for (LedgraActionButton *action : {page->correspondencesButton(), page->physicalOffersButton()}) {
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->disabledReason(), CatalogAdministrationPage::kNoFullPage);
    }
    // The method is also called without its button, since an empty builder must not be run.
    page->openShopCorrespondences();
    EXPECT_FALSE(page->showsFullPage());
}

TEST_F(PageTest, TheKeyboardRunsFromBrandToShopToSearchAndEnterSearches) {
    make();
    window->activateWindow();
    QComboBox *brand = page->brandSelector()->comboBox();
    brand->setFocus();
    // Keys go to whichever widget has the focus, so a wrong tab order fails at the step where it
    // goes wrong.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(page->shopSelector()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(page->searchField()->lineEdit()));
    QTest::keyClicks(page->searchField()->lineEdit(), QStringLiteral("savon"));
    // Return in the field has to start the search by itself; page->search() is not called here.
    QTest::keyClick(page->searchField()->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(queriesOf(kListCatalog).constLast(), QStringLiteral("savon"));
    EXPECT_EQ(page->controller()->query(), QStringLiteral("savon"));
}

TEST_F(PageTest, ContextControlsTakeThreeTwoOrOneColumns) {
    // Checks both sides of each limit: three columns from 840, two from 560, one below that.
    EXPECT_EQ(CatalogAdministrationPage::contextColumns(840), 3);
    EXPECT_EQ(CatalogAdministrationPage::contextColumns(839), 2);
    EXPECT_EQ(CatalogAdministrationPage::contextColumns(560), 2);
    EXPECT_EQ(CatalogAdministrationPage::contextColumns(559), 1);
}

TEST_F(PageTest, Screenshots) {
    test::saveScreenshots(QStringLiteral("catalog-page"), [this](int width) {
        auto *host = new QWidget;
        host->resize(width, 860);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *built = new CatalogAdministrationPage({.targets = {catalogTarget()}, .repository = repository,
                                                     .revision = 1},
                                                    ports(), host);
        layout->addWidget(built);
        host->show();
        // Lets the reads finish before the widget is handed over, so the picture shows rows and
        // not a page still loading.
        settle();
        return host;
    }, 860);
}

TEST_F(PageTest, StatusDialogScreenshots) {
    make();
    test::saveScreenshots(QStringLiteral("catalog-status-dialog"), [this](int width) {
        auto *host = new QWidget;
        host->resize(width, 600);
        auto *dialog = new CatalogStatusDialog(recordOf(1), repository, host, clock);
        // Turns the dialog from a window of its own into a plain child, so it is drawn inside the
        // host. Changing the parent hides a widget, hence the show() afterwards.
        dialog->setParent(host, Qt::Widget);
        // Centres the dialog: a host of 1280 and a dialog of 480 give x = 400. When the dialog is
        // wider than the host, the difference is negative and x stays 0.
        dialog->move(std::max(0, (width - dialog->sizeHint().width()) / 2), 40);
        dialog->show();
        return host;
    }, 600);
}

} // namespace
} // namespace ledgra

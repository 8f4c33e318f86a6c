/*
 * Exercises the categories page together with its two dialogs, the category editor and the product
 * assignment, over a fake transport. The fixture's ports keep a guarded pointer to each dialog and
 * then run it for real, so a test can act on the open dialog and see it vanish when it closes. The
 * dialog's result goes back to the page, which reads its categories again after true and leaves
 * them alone otherwise. Many tests therefore count the list calls before and after an action.
 * Requests are checked through the parameters of the last call.
 */
#include "features/catalog/presentation/catalog_categories_page.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/catalog_category_editor.h"
#include "features/catalog/presentation/catalog_category_products.h"
#include "screenshots.h"
#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_switch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::catalogOf;
using test::catalogRow;
using test::catalogTarget;
using test::FakeLedgraTransport;
using test::jsonText;
using test::processEvents;

const QString kListCategories = QStringLiteral("ledgra.list_catalog_categories_v1");
const QString kSaveCategory = QStringLiteral("ledgra.save_catalog_category_v1");
const QString kAssign = QStringLiteral("ledgra.assign_catalog_category_v1");

// Pads n with zeros to the twelve digits of the last group, so 3 ends in 000000000003 and each
// small n gives a different well-formed id.
QString categoryId(int n) {
    return QStringLiteral("c0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Gives a complete valid row; keys in changes replace the defaults and the rest stay. Revision and
// product count are strings, like the numbers in the other answers.
Json categoryRow(int n, const Json &changes = Json::object()) {
    Json row{{"id", categoryId(n).toStdString()},
             {"workspace_id", test::kCatalogWorkspace.toStdString()},
             {"name", "Catégorie " + std::to_string(n)},
             {"is_active", true},
             {"revision", "2"},
             {"product_count", "5"}};
    row.update(changes);
    return row;
}

// The rows are taken by value so that they can be moved into the array. With manage false the
// answer is well formed but says that the member may not manage categories.
QByteArray categoriesReply(std::vector<Json> rows, bool manage = true) {
    Json items = Json::array();
    for (Json &row : rows) {
        items.push_back(std::move(row));
    }
    return jsonText(Json{{"can_manage", manage}, {"items", items}});
}

// The assignment as the backend confirms it: each item one revision on.
FakeLedgraTransport::Reply assignedAsSent(const FakeLedgraTransport::Call &call) {
    const Json &p = call.parameters;
    Json items = Json::array();
    for (const Json &item : p.at("p_items")) {
        // The expected revision arrives as a string: "3" is answered as "4", which stands for
        // exactly one write on that item.
        const qint64 revision = std::stoll(item.at("expected_revision").get<std::string>()) + 1;
        // Workspace, brand and category are echoed from the request, so the answer matches
        // whatever was assigned, a null category included.
        items.push_back(Json{{"id", item.at("item_id")},
                             {"workspace_id", p.at("p_workspace_id")},
                             {"business_profile_id", p.at("p_business_profile_id")},
                             {"category_id", p.at("p_category_id")},
                             {"revision", std::to_string(revision)}});
    }
    return FakeLedgraTransport::Reply::text(jsonText(Json{{"items", items}}));
}

// Packs the error as an exception_ptr, the form in which the transport's fail() and failOnce()
// take it.
std::exception_ptr transportFailure() {
    return RepositoryException::make(RepositoryException::Kind::unavailable, QStringLiteral("Réseau indisponible."));
}

// The dialogs are held in QPointers, which turn null when the widget is destroyed. Tests read a
// null editor or products as "the dialog has closed". transport has to come before repository,
// whose initializer uses it.
struct CategoriesPageTest : ::testing::Test {
    FakeLedgraTransport transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> repository =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
    std::unique_ptr<QWidget> window;
    CatalogCategoriesPage *page = nullptr;
    QPointer<CatalogCategoryEditor> editor;
    QPointer<CatalogCategoryProducts> products;

    void SetUp() override {
        // One active and one archived category, so the tests can see the archived one on a card
        // and yet missing from the assignment's choices.
        transport.answer(kListCategories,
                         categoriesReply({categoryRow(1, {{"name", "Savons"}}),
                                          categoryRow(2, {{"name", "Anciens coffrets"}, {"is_active", false}})}));
        // 120 articles fill two pages of 50 and leave 20 for a third, enough to go past the limit
        // of 100 selected products.
        transport.answerWith(QStringLiteral("ledgra.list_catalog_admin_v1"), catalogOf(120));
        transport.answerWith(kAssign, assignedAsSent);
    }
    void TearDown() override {
        window.reset();
        processEvents();
    }

    CatalogCategoriesPagePorts ports() {
        return {.openEditor = [this](CatalogCategoryEditor *dialog) -> QCoro::Task<std::optional<bool>> {
                    // Stores the pointer before running the dialog, because run() finishes only
                    // when the dialog closes and the test needs it while it is open.
                    editor = dialog;
                    co_return co_await CatalogCategoryEditor::run(dialog);
                },
                .openProducts = [this](CatalogCategoryProducts *dialog) -> QCoro::Task<std::optional<bool>> {
                    products = dialog;
                    co_return co_await CatalogCategoryProducts::run(dialog);
                }};
    }

    void make(QList<InvoiceDraftTarget> targets, std::shared_ptr<CatalogAdministrationRepository> with,
              int width = 1280) {
        window = std::make_unique<QWidget>();
        window->resize(width, 860);
        auto *layout = new QVBoxLayout(window.get());
        page = new CatalogCategoriesPage({.targets = targets, .repository = with, .revision = 1}, ports(),
                                         window.get());
        layout->addWidget(page);
        LedgraMessageArea::install(window.get());
        window->show();
        settle();
    }
    void make() { make({catalogTarget()}, repository); }

    void settle() {
        for (int n = 0; n < 5; ++n) {
            processEvents();
        }
    }
    qsizetype callsTo(const QString &target) const { return transport.callCount(target); }
    // Gives a JSON null when the target was not called, so at() on the result throws instead of
    // reading an older or made-up value.
    Json lastCallTo(const QString &target) const {
        const QList<FakeLedgraTransport::Call> calls = transport.callsTo(target);
        return calls.isEmpty() ? Json() : calls.last().parameters;
    }
    QStringList subtitles() const {
        QStringList texts;
        for (QLabel *label : page->findChildren<QLabel *>(QStringLiteral("category-subtitle"))) {
            // isHidden() is true only for a label hidden explicitly, so a label is not skipped
            // just because a parent is not on screen.
            if (!label->isHidden()) {
                texts << label->text();
            }
        }
        return texts;
    }
    // The reference is good until the dialog closes. After that, tests look at products, which is
    // then null.
    CatalogCategoryProducts &openProducts() {
        page->assignProducts();
        settle();
        EXPECT_TRUE(products);
        return *products;
    }
    // Finds the row by its object name among those loaded so far, and reports a failure if its
    // page has not been fetched. It clicks rather than sets, so a second tick clears the box and a
    // click on a disabled row does nothing.
    void tick(CatalogCategoryProducts &dialog, int n) {
        for (QCheckBox *row : dialog.rows()) {
            if (row->objectName() == QStringLiteral("category-product-") + test::articleId(n)) {
                row->click();
                return;
            }
        }
        ADD_FAILURE() << "no row " << n;
    }
};

TEST_F(CategoriesPageTest, ShowsTheBrandsOnceAndTheCategoriesAsCards) {
    const InvoiceDraftTarget other = catalogTarget(test::kOtherBrand, 4, QStringLiteral("Autre marque"));
    // The first brand comes three times, with stores 1, 2 and 3, and the other brand stands
    // between them.
    make({catalogTarget(test::kCatalogBrand, 1), catalogTarget(test::kCatalogBrand, 2), other,
          catalogTarget(test::kCatalogBrand, 3)},
         repository);
    ASSERT_EQ(page->brands().size(), 2);
    // The last target wins but keeps the place of the first, so the brand stays at index 0 with
    // store 3 and the order of the list does not jump.
    EXPECT_EQ(page->brands()[0].storeId(), StoreId(test::posStore(3))) << "a later shop replaces in place";
    EXPECT_EQ(page->brandSelector()->comboBox()->count(), 2);
    EXPECT_EQ(page->selectedTarget()->businessProfileId(), test::catalogBrand());
    EXPECT_EQ(subtitles(), (QStringList{QStringLiteral("5 produit(s)"), QStringLiteral("5 produit(s) · Archivée")}));
    EXPECT_TRUE(page->newButton()->isEnabled());
    EXPECT_TRUE(page->assignButton()->isEnabled());
    EXPECT_FALSE(page->findChild<QLabel *>(QStringLiteral("categories-empty"))->isVisible());
}

TEST_F(CategoriesPageTest, WithoutABrandOrARepositoryShowsOnlyTheNotice) {
    for (const bool withTarget : {false, true}) {
        // Each pass leaves out one of the two needed inputs; either gap must stop the page before
        // it reads.
        make(withTarget ? QList<InvoiceDraftTarget>{catalogTarget()} : QList<InvoiceDraftTarget>{},
             withTarget ? nullptr : repository);
        EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("categories-no-brand"))->isVisible());
        EXPECT_FALSE(page->newButton()->isVisible());
        EXPECT_EQ(callsTo(kListCategories), 0);
    }
}

TEST_F(CategoriesPageTest, AFailedReadOrARefusedMemberLeavesOnlyRefreshEnabled) {
    // A well-formed answer that denies managing is treated like a failed read: same message, same
    // locked buttons.
    transport.answer(kListCategories, categoriesReply({categoryRow(1)}, false));
    make();
    EXPECT_EQ(page->errorMessage(), CatalogCategoriesPage::kUnavailable);
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("categories-error"))->isVisible());
    EXPECT_FALSE(page->newButton()->isEnabled());
    EXPECT_FALSE(page->assignButton()->isEnabled());
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    // Called past the disabled button, to show that the method itself opens no editor.
    page->newCategory();
    settle();
    EXPECT_FALSE(editor);

    // An empty list is a valid answer, not an error, so creating and assigning become possible
    // again.
    transport.answer(kListCategories, categoriesReply({}));
    page->refreshButton()->click();
    settle();
    EXPECT_FALSE(page->errorMessage());
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("categories-empty"))->isVisible());
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("categories-empty"))->text(), CatalogCategoriesPage::kEmpty);
    EXPECT_TRUE(page->newButton()->isEnabled());
    EXPECT_TRUE(page->assignButton()->isEnabled());
}

TEST_F(CategoriesPageTest, OnlyTheLatestReadIsApplied) {
    // Holds the first read open, so that a newer one can overtake it.
    transport.hold(kListCategories);
    make();
    ASSERT_TRUE(page->isLoading());
    // Holding ends before the second read starts, so that one is answered at once while the first
    // still waits.
    transport.hold(kListCategories, false);
    transport.answer(kListCategories, categoriesReply({categoryRow(3)}));
    // The raised revision is what starts the second read; equal inputs would be ignored.
    page->setInputs({.targets = {catalogTarget()}, .repository = repository, .revision = 2});
    settle();
    ASSERT_EQ(page->categories().size(), 1u);
    // Index 0 is the read held since make(). It brings two categories, so the list would grow from
    // one to two if the late answer were applied.
    transport.release(0, categoriesReply({categoryRow(1), categoryRow(2)}));
    settle();
    ASSERT_EQ(page->categories().size(), 1u) << "the older answer is dropped";
    EXPECT_EQ(page->categories()[0].id(), categoryId(3));
}

TEST_F(CategoriesPageTest, TheSameInputsKeepTheStateAndANewRevisionSelectsTheFirstBrand) {
    const InvoiceDraftTarget other = catalogTarget(test::kOtherBrand, 4, QStringLiteral("Autre marque"));
    make({catalogTarget(), other}, repository);
    page->chooseBrand(CatalogCategoriesPage::brandKey(other));
    settle();
    EXPECT_EQ(page->selectedTarget()->businessProfileId(), BusinessProfileId(test::kOtherBrand));
    // Counted after the brand change has settled, so equal inputs must add nothing and the new
    // revision exactly one read.
    const qsizetype reads = callsTo(kListCategories);
    page->setInputs({.targets = {catalogTarget(), other}, .repository = repository, .revision = 1});
    settle();
    EXPECT_EQ(callsTo(kListCategories), reads);
    EXPECT_EQ(page->selectedTarget()->businessProfileId(), BusinessProfileId(test::kOtherBrand));
    page->setInputs({.targets = {catalogTarget(), other}, .repository = repository, .revision = 2});
    settle();
    EXPECT_EQ(callsTo(kListCategories), reads + 1);
    EXPECT_EQ(page->selectedTarget()->businessProfileId(), test::catalogBrand());
}

TEST_F(CategoriesPageTest, TheGridFitsItsColumnsToTheWidth) {
    // The limits follow n * 300 - 12: 588 for two columns, 1188 for four, 1488 for five. One pixel
    // less than 588 drops to one column, width 0 still gives one, and five is the most however
    // wide the page is.
    const std::vector<std::pair<int, int>> cases{{0, 1}, {587, 1}, {588, 2}, {1188, 4}, {1488, 5}, {4000, 5}};
    for (const auto &[width, columns] : cases) {
        EXPECT_EQ(CatalogCategoriesPage::gridColumns(width), columns) << width;
    }
}

TEST_F(CategoriesPageTest, TheEditorRetriesWithTheSameIdAndReloadsAfterASave) {
    make();
    // Unlike failOnce(), this failure stays until answerWith() below replaces it.
    transport.fail(kSaveCategory, transportFailure());
    page->newCategory();
    settle();
    ASSERT_TRUE(editor);
    editor->nameField()->lineEdit()->setText(QStringLiteral("  Huiles "));
    editor->save();
    settle();
    EXPECT_EQ(editor->error(), CatalogCategoryEditor::kUnconfirmed);
    EXPECT_TRUE(editor->findChild<QLabel *>(QStringLiteral("category-editor-error"))->isVisible());
    // Kept to compare the ids of both tries. A failed call may still have been stored, and a new
    // id on the retry could then create a second category.
    const Json first = lastCallTo(kSaveCategory);
    // A null revision says that no earlier version is expected, as fits a new category.
    EXPECT_TRUE(first.at("p_expected_revision").is_null());
    EXPECT_EQ(first.at("p_name"), "Huiles") << "the repository trims";

    transport.answerWith(kSaveCategory, [](const FakeLedgraTransport::Call &call) {
        // Echoes the id and the name sent, because the id is made by the client and the test
        // cannot know it beforehand.
        return FakeLedgraTransport::Reply::text(jsonText(categoryRow(
            9, {{"id", call.parameters.at("p_category_id")}, {"name", call.parameters.at("p_name")}, {"revision", "1"}})));
    });
    const qsizetype reads = callsTo(kListCategories);
    // Goes through the button this time, which also shows that it is usable again after the
    // failure.
    editor->saveButton()->click();
    settle();
    EXPECT_EQ(lastCallTo(kSaveCategory).at("p_category_id"), first.at("p_category_id"));
    EXPECT_FALSE(editor) << "closed with true";
    EXPECT_EQ(callsTo(kListCategories), reads + 1);
}

TEST_F(CategoriesPageTest, TheEditorRefusesABlankNameAndSendsTheEditedRevision) {
    make();
    page->editCategory(page->categories()[1]);
    settle();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->activeSwitch()->isChecked());
    EXPECT_EQ(editor->categoryId(), categoryId(2));
    // Spaces alone count as blank. The name is refused before anything is sent, yet the dialog
    // shows the same error as for a failed save.
    editor->nameField()->lineEdit()->setText(QStringLiteral("   "));
    editor->save();
    settle();
    EXPECT_EQ(editor->error(), CatalogCategoryEditor::kUnconfirmed);
    EXPECT_EQ(callsTo(kSaveCategory), 0);
    editor->closeButton()->click();
    settle();
    EXPECT_FALSE(editor);
    // The single read is the one from make(); closing without a save gives the page no reason to
    // read again.
    EXPECT_EQ(callsTo(kListCategories), 1) << "false does not reload";
}

TEST_F(CategoriesPageTest, TheAssignmentOffersActiveCategoriesAndSendsTheTicksInOrder) {
    make();
    CatalogCategoryProducts &dialog = openProducts();
    QComboBox *box = dialog.categorySelector()->comboBox();
    ASSERT_EQ(box->count(), 2) << "the archived category is not offered";
    EXPECT_EQ(box->itemText(0), CatalogCategoryProducts::kNoCategory);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Savons"));
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    ASSERT_EQ(dialog.rows().size(), 50);
    // Ticked as 3 and then 1, against the order of the list, so the request shows whether it
    // follows the ticks or the rows.
    tick(dialog, 3);
    tick(dialog, 1);
    EXPECT_EQ(dialog.counterText(),
              QStringLiteral("2 produit(s) sélectionné(s) · maximum 100 par opération"));
    dialog.chooseCategory(categoryId(1));
    // Counted just before applying, so that the reload after the dialog closes is the one extra
    // read.
    const qsizetype reads = callsTo(kListCategories);
    dialog.applyButton()->click();
    settle();
    const Json sent = lastCallTo(kAssign);
    EXPECT_EQ(sent.at("p_category_id"), categoryId(1).toStdString());
    ASSERT_EQ(sent.at("p_items").size(), 2u);
    EXPECT_EQ(sent.at("p_items")[0].at("item_id"), test::articleId(3).toStdString());
    EXPECT_EQ(sent.at("p_items")[1].at("item_id"), test::articleId(1).toStdString());
    // Each item carries the revision it had when it was listed, so the backend can refuse one that
    // has changed meanwhile.
    EXPECT_EQ(sent.at("p_items")[0].at("expected_revision"), "3");
    EXPECT_FALSE(products);
    EXPECT_EQ(callsTo(kListCategories), reads + 1) << "the page reloads its counts";
}

TEST_F(CategoriesPageTest, TheSelectionStopsAtAHundredAndSurvivesOnlyTheNextPage) {
    make();
    CatalogCategoryProducts &dialog = openProducts();
    ASSERT_TRUE(dialog.hasMore());
    dialog.moreButton()->click();
    settle();
    ASSERT_EQ(dialog.rows().size(), 100);
    // The next page is asked for by the id of the last row loaded, article 50, and is added below
    // the rows already there.
    EXPECT_EQ(lastCallTo(QStringLiteral("ledgra.list_catalog_admin_v1")).at("p_after_id"),
              test::articleId(50).toStdString());
    // Selects both loaded pages, which reaches the limit exactly. Loading the third page must keep
    // all hundred.
    for (int n = 1; n <= 100; ++n) {
        tick(dialog, n);
    }
    dialog.moreButton()->click();
    settle();
    ASSERT_EQ(dialog.rows().size(), 120);
    // This is the hundred and first product: the click must change neither the selection nor the
    // counter.
    tick(dialog, 101);
    EXPECT_EQ(dialog.selection().size(), 100u);
    EXPECT_EQ(dialog.counterText(), QStringLiteral("100 produit(s) sélectionné(s) · maximum 100 par opération"));

    // "Sans catégorie" removes the category.
    dialog.chooseCategory(std::nullopt);
    // Fails just the next assignment. The outcome is then unknown and the listed revisions may be
    // out of date, so the dialog clears the selection and locks the rows until a reload.
    transport.failOnce(kAssign, transportFailure());
    dialog.applyButton()->click();
    settle();
    EXPECT_TRUE(lastCallTo(kAssign).at("p_category_id").is_null());
    EXPECT_EQ(dialog.error(), CatalogCategoryProducts::kAssignFailed);
    EXPECT_TRUE(dialog.selection().empty());
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    EXPECT_FALSE(dialog.rows().front()->isEnabled());
    EXPECT_TRUE(dialog.reloadButton()->isVisible());

    dialog.reloadButton()->click();
    settle();
    EXPECT_FALSE(dialog.error());
    // Puts something back into the selection, so that the search has something to empty.
    tick(dialog, 2);
    dialog.searchField()->lineEdit()->setText(QStringLiteral("savon"));
    dialog.search();
    settle();
    EXPECT_TRUE(dialog.selection().empty()) << "a new search empties the selection";
    EXPECT_EQ(lastCallTo(QStringLiteral("ledgra.list_catalog_admin_v1")).at("p_query"), "savon");
    // Typed but not searched. Loading more must continue the "savon" list, or rows from two
    // different searches would be mixed.
    dialog.searchField()->lineEdit()->setText(QStringLiteral("autre"));
    dialog.moreButton()->click();
    settle();
    EXPECT_EQ(lastCallTo(QStringLiteral("ledgra.list_catalog_admin_v1")).at("p_query"), "savon")
        << "the next page keeps the first page's query";
}

TEST_F(CategoriesPageTest, AFailedArticleReadOffersTheReload) {
    // Set before make(), yet it hits the dialog: the page reads categories only, so the first
    // article read comes when the dialog opens.
    transport.failOnce(QStringLiteral("ledgra.list_catalog_admin_v1"), transportFailure());
    make();
    CatalogCategoryProducts &dialog = openProducts();
    EXPECT_EQ(dialog.error(), CatalogCategoryProducts::kLoadFailed);
    EXPECT_TRUE(dialog.rows().empty());
    EXPECT_TRUE(dialog.reloadButton()->isVisible());
    dialog.reloadButton()->click();
    settle();
    // The failure was for one call, so the reload succeeds and shows the full first page without
    // reopening the dialog.
    EXPECT_EQ(dialog.rows().size(), 50);
    dialog.closeButton()->click();
    settle();
    EXPECT_FALSE(products);
}

TEST_F(CategoriesPageTest, TheKeyboardTypesSavesAndLeavesTheDialogs) {
    make();
    transport.answerWith(kSaveCategory, [](const FakeLedgraTransport::Call &call) {
        return FakeLedgraTransport::Reply::text(jsonText(categoryRow(
            9, {{"id", call.parameters.at("p_category_id")}, {"name", call.parameters.at("p_name")}, {"revision", "1"}})));
    });
    page->newCategory();
    settle();
    ASSERT_TRUE(editor);
    QWidget *focused = QApplication::focusWidget();
    // Asserted rather than expected, because the keys below go to this widget and would otherwise
    // test the wrong one.
    ASSERT_EQ(focused, editor->nameField()->lineEdit()) << "the keyboard starts on the name";
    QTest::keyClicks(focused, QStringLiteral("Huiles"));
    QTest::keyClick(focused, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor->activeSwitch());
    // Goes back from the switch to the name, so that Return is pressed in the text field, where it
    // has to save.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(callsTo(kSaveCategory), 1);
    EXPECT_EQ(lastCallTo(kSaveCategory).at("p_name"), "Huiles");
    EXPECT_FALSE(editor);

    // Taken after the reload caused by the save above, so that it is not counted against Esc.
    const qsizetype reads = callsTo(kListCategories);
    CatalogCategoryProducts &dialog = openProducts();
    EXPECT_EQ(QApplication::focusWidget(), dialog.categorySelector()->comboBox());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(products);
    EXPECT_EQ(callsTo(kListCategories), reads) << "Esc gives no result: no reload";
}

TEST_F(CategoriesPageTest, Screenshots) {
    test::saveScreenshots(QStringLiteral("categories-page"), [this](int width) {
        auto *host = new QWidget;
        host->resize(width, 700);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *shown = new CatalogCategoriesPage({.targets = {catalogTarget()}, .repository = repository, .revision = 1},
                                                ports(), host);
        layout->addWidget(shown);
        host->show();
        settle();
        return host;
    }, 700);
    // The helper above built its own hosts. The dialogs need page and window, so the fixture's own
    // are made here.
    make();
    for (const bool dark : {false, true}) {
        for (const int width : {1280, 560}) {
            // Lives for one pass of the loop, so each of the four combinations sets its own theme
            // before the dialogs are built.
            test::ScopedTheme theme(dark);
            window->resize(width, 760);
            // Names each picture by theme and width, for example dark-560.png, so the four passes
            // do not overwrite each other.
            const QString suffix = QStringLiteral("%1-%2.png").arg(dark ? u"dark" : u"light").arg(width);
            page->newCategory();
            settle();
            ASSERT_TRUE(editor);
            test::saveScreenshot(window.get(), QStringLiteral("category-editor-") + suffix);
            // Closed before the next dialog opens, so the second picture does not show the editor
            // as well.
            editor->closeButton()->click();
            settle();
            CatalogCategoryProducts &dialog = openProducts();
            // One ticked product makes the picture show a selection and a counter that is not
            // zero.
            tick(dialog, 2);
            test::saveScreenshot(window.get(), QStringLiteral("category-products-") + suffix);
            dialog.closeButton()->click();
            settle();
        }
    }
}

} // namespace
} // namespace ledgra

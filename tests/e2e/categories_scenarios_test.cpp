// The categories destination end to end: the real composition root, signed
// in, opens the categories page, which reads the workspace's categories from
// the sample backend; a new category is saved and an assignment moves an
// article into it, both read back with their counts.
#include "await_task.h"
#include "e2e_program.h"
#include "features/catalog/presentation/catalog_categories_page.h"
#include "features/catalog/presentation/catalog_category_editor.h"
#include "features/catalog/presentation/catalog_category_products.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "dialog_answerer.h"
#include "sample_backend_fixture.h"
#include "screenshots.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace ledgra::test {
namespace {

// Works through the categories page as a user does: open it from the navigation, create a
// category, then put one article into it. Each action starts work that finishes later, so the test
// polls the page, the dialogs and the recorded requests until the expected state is there. The new
// category's product count ties the steps together: it is 0 after creation and must become 1 once
// the assignment has been saved and the page has loaded again.
const QByteArray kListCategories = QByteArrayLiteral("/rest/v1/rpc/list_catalog_categories_v1");
const QByteArray kAssign = QByteArrayLiteral("/rest/v1/rpc/assign_catalog_category_v1");

// Returns null when no category has the name. The pointer leads into the page's own list and may
// dangle once the page loads again, so callers look the name up each time instead of keeping the
// result.
const CatalogCategory *named(const CatalogCategoriesPage &page, const QString &name) {
    const auto &categories = page.categories();
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&name](const CatalogCategory &c) { return c.name() == name; });
    return found == categories.end() ? nullptr : &*found;
}

TEST(CategoriesScenarios, TheCategoriesDestinationCreatesACategoryAndAssignsAnArticle) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-nav-categories")));
    CatalogCategoriesPage *page = nullptr;
    // The page pointer is set again at each poll and may be null until the page is visible, which
    // is why it is tested first. Waiting for a filled list keeps the checks below from running on
    // a page that has not loaded.
    ASSERT_TRUE(waitUntil([&] {
        page = program.visible<CatalogCategoriesPage>(QStringLiteral("catalogCategoriesPage"));
        return page && !page->isLoading() && !page->categories().empty();
    }));
    EXPECT_FALSE(page->errorMessage());
    ASSERT_TRUE(named(*page, QStringLiteral("Savons")));
    EXPECT_EQ(program.exchanges(kListCategories).last().status, 200);
    for (const int width : {1280, 560}) {
        program.screen()->window()->resize(width, 860);
        processEvents();
        saveScreenshot(program.screen()->window(), QStringLiteral("categories-shell-%1.png").arg(width));
    }

    // Set up before the click that opens the editor, so that it is ready to fill in the name and
    // save when the dialog appears.
    DialogAnswerer<CatalogCategoryEditor> creating([](CatalogCategoryEditor &editor) {
        editor.nameField()->lineEdit()->setText(QStringLiteral("Coffrets"));
        editor.saveButton()->click();
    });
    ASSERT_TRUE(program.click(QStringLiteral("categories-new")));
    ASSERT_TRUE(creating.wait());
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && named(*page, QStringLiteral("Coffrets")); }));
    // The id is copied out because it is needed in the assignment dialog, after the page may have
    // replaced its categories.
    const QString created = named(*page, QStringLiteral("Coffrets"))->id();
    EXPECT_EQ(named(*page, QStringLiteral("Coffrets"))->productCount(), 0);

    ASSERT_TRUE(program.click(QStringLiteral("categories-assign")));
    CatalogCategoryProducts *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The search goes by type, so another open dialog is not taken for this one. The cast
        // gives null while there is none, and the poll continues.
        dialog = qobject_cast<CatalogCategoryProducts *>(
            visibleDialog([](QDialog *d) { return qobject_cast<CatalogCategoryProducts *>(d) != nullptr; }));
        return dialog && !dialog->isLoading() && !dialog->rows().isEmpty();
    }));
    // A single article is ticked, which is why the count is expected to go from 0 to 1.
    QCheckBox *first = dialog->rows().front();
    first->click();
    dialog->chooseCategory(created);
    dialog->applyButton()->click();
    // Waits for a recorded request, since last() must not be called on an empty list.
    ASSERT_TRUE(waitUntil([&] { return !program.exchanges(kAssign).isEmpty(); }));
    EXPECT_EQ(program.exchanges(kAssign).last().status, 200);
    EXPECT_TRUE(waitUntil([&] {
        // Looked up at each poll because the reload may replace the list, and tested for null in
        // case the name is missing for a moment.
        const CatalogCategory *coffrets = named(*page, QStringLiteral("Coffrets"));
        return !page->isLoading() && coffrets && coffrets->productCount() == 1;
    })) << "the page reads the counts again";
}

} // namespace
} // namespace ledgra::test

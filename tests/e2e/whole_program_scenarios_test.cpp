// The whole program as its users work in it, through the shell's own pages
// against the sample backend: the owner builds an article from the catalog to
// its shop link and label workbook; a cashier, whose role does not manage the
// catalog nor the workspace settings, finds those actions closed and is told
// why.
#include "await_task.h"
#include "core/json/canonical_json.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "e2e_program.h"
#include "features/catalog/presentation/catalog_administration_page.h"
#include "features/catalog/presentation/catalog_categories_page.h"
#include "features/catalog/presentation/catalog_category_products.h"
#include "features/catalog/presentation/catalog_correspondence_dialog.h"
#include "features/catalog/presentation/catalog_item_fields.h"
#include "features/catalog/presentation/catalog_label_export_action.h"
#include "features/catalog/presentation/catalog_resolved_item_editor.h"
#include "features/catalog/presentation/catalog_shop_selector.h"
#include "features/catalog/presentation/shop_picker.h"
#include "dialog_answerer.h"
#include "sample_backend_fixture.h"
#include "sample_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kOnlineShop = u"youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001"_s;
const QString kCoconutOil = u"8d2e4b6a0c1f3e578d2e4b6a0c1f3e578d2e4b6a0c1f3e578d2e4b6a0c1f3e57"_s;

// The first row of a sample table whose column holds the text, or null.
const Json *rowWith(E2eProgram &program, const QString &table, const char *column, const QString &value) {
    for (const Json &row : program.backend->state().rows(table)) {
        if (sample::valueText(row.value(column, Json())) == value) {
            return &row;
        }
    }
    return nullptr;
}

void typeInto(QWidget *in, const QString &name, const QString &text) {
    auto *line = in->findChild<QLineEdit *>(name);
    ASSERT_TRUE(line) << name.toStdString();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

CatalogAdministrationPage *loadedCatalog(E2eProgram &program) {
    CatalogAdministrationPage *page = nullptr;
    const bool loaded = waitUntil([&] {
        page = program.visible<CatalogAdministrationPage>(u"catalogAdministrationPage"_s);
        return page && page->controller() && !page->controller()->isLoading();
    });
    return loaded ? page : nullptr;
}

// What a spreadsheet reader finds in the workbook's "Produits" sheet.
Json readWithOpenpyxl(const QString &path) {
    QProcess reader;
    reader.start(QStringLiteral(LEDGRA_TEST_PYTHON3), {QStringLiteral(LEDGRA_WORKBOOK_READER), path});
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return parseJson(reader.readAllStandardOutput(), u"openpyxl"_s);
}

bool openpyxlAvailable() {
    QProcess probe;
    probe.start(QStringLiteral(LEDGRA_TEST_PYTHON3), {u"-c"_s, u"import openpyxl"_s});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

TEST(WholeProgramScenarios, AnArticleIsCreatedCategorisedLinkedToTheShopAndExportedAsLabels) {
    if (!openpyxlAvailable()) {
        if (!qEnvironmentVariableIsEmpty("CI")) {
            FAIL() << "python3-openpyxl is one of the tool packages (scripts/packages.txt)";
        }
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    }
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(u"ledgra-nav-catalog"_s));
    CatalogAdministrationPage *page = loadedCatalog(program);
    ASSERT_TRUE(page);
    ASSERT_FALSE(page->controller()->errorMessage());
    EXPECT_FALSE(page->newArticleButton()->isEnabled()) << "an article is created in one shop";

    // The shop Kora Akwa, picked by typing in the shop field.
    QTest::mouseClick(page->shopSelector(), Qt::LeftButton);
    processEvents();
    ShopPicker *picker = page->shopSelector()->openPicker();
    ASSERT_TRUE(picker);
    QTest::keyClicks(picker->findChild<QLineEdit *>(u"catalog-shop-search"_s), u"akwa"_s);
    ASSERT_EQ(picker->listedKeys().size(), 1);
    picker->findChild<QPushButton *>(u"catalog-shop-"_s + picker->listedKeys().first())->click();
    ASSERT_TRUE(waitUntil([&] {
        return !page->controller()->isLoading() && page->controller()->selectedShop() &&
               page->newArticleButton()->isEnabled();
    }));
    EXPECT_EQ(page->controller()->selectedShop()->name(), u"Kora Akwa"_s);

    // "Nouvel article": the editor, filled and saved as a user does.
    ASSERT_TRUE(program.click(u"catalog-new-article"_s));
    CatalogResolvedItemEditor *editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = qobject_cast<CatalogResolvedItemEditor *>(
            visibleDialog([](QDialog *d) { return qobject_cast<CatalogResolvedItemEditor *>(d) != nullptr; }));
        return editor && editor->controller()->canSave();
    }));
    typeInto(editor, u"catalog-item-name"_s, u"Lait corporel 200 ml"_s);
    typeInto(editor, u"catalog-item-sku"_s, u"KC-LAIT-200"_s);
    typeInto(editor, u"catalog-item-sale-price"_s, u"4200"_s);
    QPointer<CatalogResolvedItemEditor> open(editor);
    editor->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));
    const Json *stored = rowWith(program, u"ledgra.catalog_items"_s, "name", u"Lait corporel 200 ml"_s);
    ASSERT_TRUE(stored);
    const QString article = sample::valueText(stored->value("id", Json()));
    ASSERT_TRUE(waitUntil([&] {
        return !page->controller()->isLoading() &&
               page->findChild<QToolButton *>(u"catalog-correspondence:"_s + article) != nullptr;
    })) << "the new article is listed in the shop's catalog";

    // Categories: the new article goes into "Savons" through the assignment dialog.
    ASSERT_TRUE(program.click(u"ledgra-nav-categories"_s));
    CatalogCategoriesPage *categories = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        categories = program.visible<CatalogCategoriesPage>(u"catalogCategoriesPage"_s);
        return categories && !categories->isLoading() && !categories->categories().empty();
    }));
    QString soaps;
    for (const CatalogCategory &category : categories->categories()) {
        if (category.name() == u"Savons"_s) {
            soaps = category.id();
        }
    }
    ASSERT_FALSE(soaps.isEmpty());
    ASSERT_TRUE(program.click(u"categories-assign"_s));
    CatalogCategoryProducts *assigning = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        assigning = qobject_cast<CatalogCategoryProducts *>(
            visibleDialog([](QDialog *d) { return qobject_cast<CatalogCategoryProducts *>(d) != nullptr; }));
        return assigning && !assigning->isLoading() &&
               assigning->findChild<QCheckBox *>(u"category-product-"_s + article) != nullptr;
    }));
    assigning->findChild<QCheckBox *>(u"category-product-"_s + article)->click();
    assigning->chooseCategory(soaps);
    ASSERT_TRUE(assigning->applyButton()->isEnabled());
    assigning->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        const Json *row = rowWith(program, u"ledgra.catalog_items"_s, "id", article);
        return row && sample::valueText(row->value("category_id", Json())) == soaps;
    }));

    // Back on the catalog once the page has read the counts again: the row's
    // correspondence links the online shop's coconut oil.
    ASSERT_TRUE(waitUntil([&] {
        auto *catalog = program.visible<QAbstractButton>(u"ledgra-nav-catalog"_s);
        return !categories->isLoading() && catalog && catalog->isEnabled();
    }));
    ASSERT_TRUE(program.click(u"ledgra-nav-catalog"_s));
    page = loadedCatalog(program);
    ASSERT_TRUE(page);
    QToolButton *link = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        link = page->findChild<QToolButton *>(u"catalog-correspondence:"_s + article);
        return link && link->isEnabled();
    }));
    const auto shown = std::find_if(page->controller()->records().begin(), page->controller()->records().end(),
                                     [&](const CatalogRecord &r) { return r.item().id().value() == article; });
    ASSERT_NE(shown, page->controller()->records().end());
    EXPECT_EQ(shown->item().category(), u"Savons"_s);
    link->click();
    CatalogCorrespondenceDialog *corresponding = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        corresponding = qobject_cast<CatalogCorrespondenceDialog *>(
            visibleDialog([](QDialog *d) { return qobject_cast<CatalogCorrespondenceDialog *>(d) != nullptr; }));
        return corresponding && !corresponding->isLoading();
    }));
    corresponding->chooseSource(kOnlineShop);
    QRadioButton *product = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        product = corresponding->findChild<QRadioButton *>(u"catalog-correspondence-row:"_s + kCoconutOil);
        return !corresponding->isLoading() && product && product->isEnabled();
    }));
    EXPECT_EQ(product->text(), u"Huile de coco bio"_s);
    product->click();
    ASSERT_TRUE(corresponding->saveButton()->isEnabled());
    EXPECT_EQ(corresponding->saveButton()->label(), u"Valider la correspondance"_s);
    QPointer<CatalogCorrespondenceDialog> linking(corresponding);
    corresponding->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return linking.isNull() || !linking->isVisible(); }));
    const Json *saved = rowWith(program, u"ledgra.shop_product_links"_s, "key", kCoconutOil);
    ASSERT_TRUE(saved);
    EXPECT_EQ(sample::valueText(saved->value("catalog_item_id", Json())), article);

    // The label workbook of the shop's catalog, read back by a spreadsheet reader.
    QTemporaryDir folder;
    program.saveDialog->path = folder.filePath(u"etiquettes.xlsx"_s);
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->isLoading() && page->labelExport()->canExport(); }));
    ASSERT_TRUE(program.click(u"catalogLabelExportButton"_s));
    ASSERT_TRUE(waitUntil([&] { return !page->labelExport()->isBusy() && QFile::exists(*program.saveDialog->path); }));
    EXPECT_EQ(program.saveDialog->suggested.last(), u"Ledgra_Produits.xlsx"_s);
    EXPECT_TRUE(LedgraMessageArea::of(page->labelExport())->message().startsWith(u"Fichier enregistré · "_s))
        << LedgraMessageArea::of(page->labelExport())->message().toStdString();
    const Json books = readWithOpenpyxl(*program.saveDialog->path);
    ASSERT_TRUE(books.is_array());
    ASSERT_EQ(books.size(), 1u);
    const Json &rows = books[0].at("rows");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], Json::array({"Produit", "SKU", "Prix", "Devise", "Stock Ledgra"}));
    bool listed = false;
    for (const Json &row : rows) {
        if (row[0] == "Lait corporel 200 ml") {
            listed = true;
            EXPECT_EQ(row[1], "KC-LAIT-200");
            EXPECT_EQ(row[2], "4200");
            EXPECT_EQ(row[3], "XAF");
        }
    }
    EXPECT_TRUE(listed) << books.dump();
}

} // namespace
} // namespace ledgra::test

// The whole program as its users work in it, through the shell's own pages
// against the sample backend: the owner builds an article from the catalog to
// its shop link and label workbook, and issues a form submission's draft; a
// cashier, whose role manages neither the catalog, the settings nor the shops,
// finds those actions closed and is told why.
#include "app/root/presentation/ledgra_app.h"
#include "await_task.h"
#include "core/json/canonical_json.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "e2e_program.h"
#include "features/catalog/presentation/catalog_administration_page.h"
#include "features/catalog/presentation/catalog_items_list.h"
#include "features/catalog/presentation/catalog_categories_page.h"
#include "features/catalog/presentation/catalog_category_products.h"
#include "features/catalog/presentation/catalog_correspondence_dialog.h"
#include "features/catalog/presentation/catalog_item_fields.h"
#include "features/catalog/presentation/catalog_label_export_action.h"
#include "features/catalog/presentation/catalog_resolved_item_editor.h"
#include "features/catalog/presentation/catalog_shop_selector.h"
#include "features/catalog/presentation/shop_picker.h"
#include "features/imports/application/connected_import_controller.h"
#include "features/imports/application/quorel_auto_draft.h"
#include "features/imports/presentation/quorel_fast_invoice_dialog.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"
#include "dialog_answerer.h"
#include "sample_backend_fixture.h"
#include "sample_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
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

// These values have to match the sample data. The owner's membership, the workshop and the coconut
// oil also form part of widget names, by which the scenarios find the author button, the edit
// button and the product row.
const QString kOnlineShop = u"youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001"_s;
const QString kOwnerMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;
const CatalogItemId kWorkshop(u"e5b1c2d3-4444-4e5f-9a6b-00000000c005"_s);
const QString kCoconutOil = u"8d2e4b6a0c1f3e578d2e4b6a0c1f3e578d2e4b6a0c1f3e578d2e4b6a0c1f3e57"_s;

// The first row of a sample table whose column holds the text, or null.
const Json *rowWith(E2eProgram &program, const QString &table, const char *column, const QString &value) {
    // A row that lacks the column is compared as a JSON null and does not throw. The result points
    // at the row itself, not at a copy, so waits on a changing row look it up again at each poll.
    for (const Json &row : program.backend->state().rows(table)) {
        if (sample::valueText(row.value(column, Json())) == value) {
            return &row;
        }
    }
    return nullptr;
}

void typeInto(QWidget *in, const QString &name, const QString &text) {
    // Replaces the field's text with real key events, so the field reacts as it does to a user's
    // typing; setText() would not emit textEdited. A missing field fails the test, but ASSERT
    // returns from this helper only and the caller carries on.
    auto *line = in->findChild<QLineEdit *>(name);
    ASSERT_TRUE(line) << name.toStdString();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

CatalogAdministrationPage *loadedCatalog(E2eProgram &program) {
    // Looks for the visible page again at each poll and waits until its controller has stopped
    // loading. A page that shows an error counts as loaded, which the cashier's scenario relies
    // on.
    CatalogAdministrationPage *page = nullptr;
    const bool loaded = waitUntil([&] {
        page = program.visible<CatalogAdministrationPage>(u"catalogAdministrationPage"_s);
        return page && page->controller() && !page->controller()->isLoading();
    });
    // On a timeout the page may exist but still be loading. Null is returned then as well, so
    // callers have to check the result.
    return loaded ? page : nullptr;
}

// What a spreadsheet reader finds in the workbook's "Produits" sheet.
Json readWithOpenpyxl(const QString &path) {
    // Runs the reader script on the file and parses the JSON it prints. The checks are EXPECT and
    // not ASSERT because ASSERT cannot be used in a function that returns a value; after a failure
    // the output is still parsed.
    QProcess reader;
    reader.start(QStringLiteral(LEDGRA_TEST_PYTHON3), {QStringLiteral(LEDGRA_WORKBOOK_READER), path});
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return parseJson(reader.readAllStandardOutput(), u"openpyxl"_s);
}

bool openpyxlAvailable() {
    QProcess probe;
    probe.start(QStringLiteral(LEDGRA_TEST_PYTHON3), {u"-c"_s, u"import openpyxl"_s});
    // False when Python does not start, does not end within 30 seconds, crashes or cannot import
    // the module. The exit status is looked at before the exit code, which means something only
    // after a normal exit.
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

TEST(WholeProgramScenarios, AnArticleIsCreatedCategorisedLinkedToTheShopAndExportedAsLabels) {
    // Checked before the program is built, so a skipped run starts nothing.
    if (!openpyxlAvailable()) {
        // With CI set to a non-empty value a missing module is a failure, since a skip there would
        // leave the workbook unchecked without anyone noticing. Elsewhere the scenario is skipped.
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
    // Lets the click take effect before the open picker is asked for.
    processEvents();
    ShopPicker *picker = page->shopSelector()->openPicker();
    ASSERT_TRUE(picker);
    QTest::keyClicks(picker->findChild<QLineEdit *>(u"catalog-shop-search"_s), u"akwa"_s);
    // The search must leave a single shop, because its key names the button clicked on the next
    // line.
    ASSERT_EQ(picker->listedKeys().size(), 1);
    picker->findChild<QPushButton *>(u"catalog-shop-"_s + picker->listedKeys().first())->click();
    // Choosing a shop loads its catalog. The new-article button, closed while no shop was chosen,
    // opens as part of the same change.
    ASSERT_TRUE(waitUntil([&] {
        return !page->controller()->isLoading() && page->controller()->selectedShop() &&
               page->newArticleButton()->isEnabled();
    }));
    EXPECT_EQ(page->controller()->selectedShop()->name(), u"Kora Akwa"_s);

    // "Nouvel article": the editor, filled and saved as a user does.
    ASSERT_TRUE(program.click(u"catalog-new-article"_s));
    CatalogResolvedItemEditor *editor = nullptr;
    // canSave() is awaited before anything is typed, so here it tells that the editor is ready,
    // not that its fields are filled in.
    ASSERT_TRUE(waitUntil([&] {
        editor = qobject_cast<CatalogResolvedItemEditor *>(
            visibleDialog([](QDialog *d) { return qobject_cast<CatalogResolvedItemEditor *>(d) != nullptr; }));
        return editor && editor->controller()->canSave();
    }));
    typeInto(editor, u"catalog-item-name"_s, u"Lait corporel 200 ml"_s);
    typeInto(editor, u"catalog-item-sku"_s, u"KC-LAIT-200"_s);
    typeInto(editor, u"catalog-item-sale-price"_s, u"4200"_s);
    // The dialog may be destroyed once it closes. The QPointer then turns null, so the wait
    // accepts either a destroyed or a hidden editor without touching a dead pointer.
    QPointer<CatalogResolvedItemEditor> open(editor);
    editor->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));
    // The id is not known to the test beforehand, so the stored row is found by the name just
    // typed. The id then leads to the article's widgets in the later steps.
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
    // The assignment dialog is told a category by id, while the scenario knows only its name. The
    // text stays empty if no category is called "Savons", and the assertion after the loop stops
    // there.
    QString soaps;
    for (const CatalogCategory &category : categories->categories()) {
        if (category.name() == u"Savons"_s) {
            soaps = category.id();
        }
    }
    ASSERT_FALSE(soaps.isEmpty());
    ASSERT_TRUE(program.click(u"categories-assign"_s));
    CatalogCategoryProducts *assigning = nullptr;
    // The dialog is ready only when it lists the new article: the checkbox carrying its id is what
    // the next step clicks.
    ASSERT_TRUE(waitUntil([&] {
        assigning = qobject_cast<CatalogCategoryProducts *>(
            visibleDialog([](QDialog *d) { return qobject_cast<CatalogCategoryProducts *>(d) != nullptr; }));
        return assigning && !assigning->isLoading() &&
               assigning->findChild<QCheckBox *>(u"category-product-"_s + article) != nullptr;
    }));
    assigning->findChild<QCheckBox *>(u"category-product-"_s + article)->click();
    assigning->chooseCategory(soaps);
    // The button is checked once both a product and a category are chosen.
    ASSERT_TRUE(assigning->applyButton()->isEnabled());
    assigning->applyButton()->click();
    // Polls the backend's own row, so the step ends when the category is stored and not merely
    // when the button was pressed.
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
    // The page is looked up again after the navigation, and the pointer from before the categories
    // page is not used any more.
    page = loadedCatalog(program);
    ASSERT_TRUE(page);
    QToolButton *link = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        link = page->findChild<QToolButton *>(u"catalog-correspondence:"_s + article);
        return link && link->isEnabled();
    }));
    // records() is called separately for the beginning, the end and the comparison below, so it
    // has to hand out the same list each time. The assertion comes before the iterator is
    // dereferenced.
    const auto shown = std::find_if(page->controller()->records().begin(), page->controller()->records().end(),
                                     [&](const CatalogRecord &r) { return r.item().id().value() == article; });
    ASSERT_NE(shown, page->controller()->records().end());
    // The backend row holds the category's id, while the catalog record shows its name.
    EXPECT_EQ(shown->item().category(), u"Savons"_s);
    link->click();
    CatalogCorrespondenceDialog *corresponding = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        corresponding = qobject_cast<CatalogCorrespondenceDialog *>(
            visibleDialog([](QDialog *d) { return qobject_cast<CatalogCorrespondenceDialog *>(d) != nullptr; }));
        return corresponding && !corresponding->isLoading();
    }));
    // Choosing the source makes the dialog load that shop's products, so the wait below needs both
    // the end of loading and the row itself.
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
    // Same pattern as for the editor: after saving, the dialog is watched only through this
    // pointer.
    QPointer<CatalogCorrespondenceDialog> linking(corresponding);
    corresponding->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return linking.isNull() || !linking->isVisible(); }));
    // The link is found by the online product's key and must lead to the article created above,
    // which ties the two catalogs together in the backend.
    const Json *saved = rowWith(program, u"ledgra.shop_product_links"_s, "key", kCoconutOil);
    ASSERT_TRUE(saved);
    EXPECT_EQ(sample::valueText(saved->value("catalog_item_id", Json())), article);

    // The label workbook of the shop's catalog, read back by a spreadsheet reader.
    QTemporaryDir folder;
    // Answers the save dialog in advance. The same path is used below to see that the file exists
    // and to read it.
    program.saveDialog->path = folder.filePath(u"etiquettes.xlsx"_s);
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->isLoading() && page->labelExport()->canExport(); }));
    ASSERT_TRUE(program.click(u"catalogLabelExportButton"_s));
    // Both conditions matter: the action must have finished and the file must be on disk before
    // another process opens it.
    ASSERT_TRUE(waitUntil([&] { return !page->labelExport()->isBusy() && QFile::exists(*program.saveDialog->path); }));
    EXPECT_EQ(program.saveDialog->suggested.last(), u"Ledgra_Produits.xlsx"_s);
    EXPECT_TRUE(LedgraMessageArea::of(page->labelExport())->message().startsWith(u"Fichier enregistré · "_s))
        << LedgraMessageArea::of(page->labelExport())->message().toStdString();
    const Json books = readWithOpenpyxl(*program.saveDialog->path);
    ASSERT_TRUE(books.is_array());
    ASSERT_EQ(books.size(), 1u);
    const Json &rows = books[0].at("rows");
    ASSERT_FALSE(rows.empty());
    // The order of the headings is checked first because the rows below are read by position: 0 is
    // the name, 1 the SKU, 2 the price, 3 the currency.
    EXPECT_EQ(rows[0], Json::array({"Produit", "SKU", "Prix", "Devise", "Stock Ledgra"}));
    // Without this flag the checks inside the loop would pass when the article is missing, since
    // none of them would run.
    bool listed = false;
    for (const Json &row : rows) {
        if (row[0] == "Lait corporel 200 ml") {
            listed = true;
            EXPECT_EQ(row[1], "KC-LAIT-200");
            // The price is compared as text: the 4200 typed in the editor comes back as the string
            // "4200", not as a number.
            EXPECT_EQ(row[2], "4200");
            EXPECT_EQ(row[3], "XAF");
        }
    }
    EXPECT_TRUE(listed) << books.dump();
}

// A form's paid request becomes the workspace's draft by itself; the user
// signs it and binds its line to the catalog's service, which has no code yet:
// the issue is refused with the way out, the code is given in Produits, and
// the kept draft is issued.
TEST(WholeProgramScenarios, AFormSubmissionBecomesADraftThatIsIssued) {
    // Set before the program starts, so the run does not depend on what the machine's clipboard
    // happened to hold.
    QGuiApplication::clipboard()->setText(u"Merci pour votre commande"_s);
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    // The shell is looked up each time: the gate may build it anew.
    const auto app = [&] { return qobject_cast<LedgraApp *>(program.screen()); };
    ASSERT_TRUE(app());
    ASSERT_TRUE(program.click(u"dashboardCreateFromFormButton"_s));
    QuorelFastInvoiceDialog *dialog = nullptr;
    // The field is filled only once a target is selected, the catalog has loaded and no search is
    // running.
    ASSERT_TRUE(waitUntil([&] {
        dialog = program.visible<QuorelFastInvoiceDialog>(u"quorelFastInvoiceDialog"_s);
        return dialog && dialog->controller().selectedTarget() && !dialog->controller().isCatalogLoading() &&
               !dialog->controller().isSearching();
    }));
    QTest::keyClicks(program.visible<QLineEdit>(u"quorelIdentifierField"_s), u"+237 677 45 67 89"_s);
    // The search waits for a pause in typing. Moving the test clock past that pause starts it
    // without real waiting.
    program.clock.advance(QuorelFastInvoiceDialog::kDebounce);
    // One exact match is what the automatic draft needs here, so it is awaited before the clock
    // moves again.
    ASSERT_TRUE(waitUntil([&] { return !dialog->controller().isSearching() && dialog->controller().exactCount() == 1; }));
    // Taken before the clock moves, because the dialog then closes by itself without any button
    // being clicked.
    QPointer<QuorelFastInvoiceDialog> open(dialog);
    // A second delay, separate from the typing pause, runs between the match and the draft.
    // Advancing it earlier would come before there was a match to act on.
    program.clock.advance(QuorelAutoDraft::kDelay);
    ASSERT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));

    const auto composerReady = [&](InvoiceManagementPage *&page) {
        // Each poll moves the test clock by 200 ms so that timers running on it can fire, and
        // finds the page afresh through the current shell. The source reference makes sure that
        // the composer shows this submission's draft and not another one. The caller's pointer is
        // updated as it goes.
        return waitUntil([&] {
            program.clock.advance(std::chrono::milliseconds(200));
            page = app() ? app()->currentRoute()->findChild<InvoiceManagementPage *>(u"invoiceManagementPage"_s)
                         : nullptr;
            return page && page->composer() && page->composer()->numberContext() &&
                   page->composer()->draft().presentation() &&
                   page->composer()->draft().sourceReference() == u"quorel:qrl-kora-0002"_s;
        });
    };
    InvoiceManagementPage *page = nullptr;
    ASSERT_TRUE(composerReady(page));
    // A copy, kept to the end of the scenario: its target still names the workspace after the
    // composer has moved on.
    const InvoiceDraft draft = page->composer()->draft();
    EXPECT_EQ(draft.customerName(), u"Brice Kamga"_s);
    ASSERT_EQ(draft.lines().size(), 1);
    // The line's id is part of the names of its product button and of its article list, both
    // looked up below.
    const QString line = QString::number(draft.lines().front().id());
    auto *issue = page->findChild<LedgraActionButton *>(u"issue-invoice"_s);
    ASSERT_TRUE(issue);
    // The draft arrives complete except for its author, and the tooltip adds that reason to the
    // button's label.
    EXPECT_FALSE(issue->isEnabled());
    EXPECT_EQ(issue->tooltipText(), u"Émettre la facture Ledgra · Choisissez un auteur de facture."_s);

    // The owner signs the invoice.
    QAbstractButton *author = nullptr;
    // The author's button is named after the membership, so this picks the owner whatever the
    // displayed name.
    ASSERT_TRUE(waitUntil([&] {
        author = page->findChild<QAbstractButton *>(u"invoice-author-"_s + kOwnerMembership);
        return author && author->isVisible() && author->isEnabled();
    }));
    QTest::mouseClick(author, Qt::LeftButton, {}, author->rect().center());
    processEvents();

    // The requested care is the catalog's workshop, at the declared total.
    auto *choose = page->findChild<QToolButton *>(u"line-product-open-"_s + line);
    ASSERT_TRUE(choose);
    choose->click();
    QListWidget *articles = nullptr;
    // The list can be visible before its articles arrive, so the wait also asks for at least one
    // entry.
    ASSERT_TRUE(waitUntil([&] {
        articles = page->findChild<QListWidget *>(u"catalogMenuList-"_s + line);
        return articles && articles->isVisible() && articles->count() > 0;
    }));
    const QList<QListWidgetItem *> care = articles->findItems(u"Atelier soin du visage"_s, Qt::MatchExactly);
    ASSERT_EQ(care.size(), 1);
    // The click goes to a point in the viewport, so the entry is scrolled into view before its
    // rectangle is taken.
    articles->scrollToItem(care.front());
    QTest::mouseClick(articles->viewport(), Qt::LeftButton, {}, articles->visualItemRect(care.front()).center());
    // The draft itself is polled: the choice counts once the line carries the workshop's id.
    ASSERT_TRUE(waitUntil([&] { return page->composer()->draft().lines().front().catalogItemId() == kWorkshop; }));
    EXPECT_EQ(page->composer()->draft().totalMinor(), 15000);

    // The author and the article are now set, so the button opens even though the article has no
    // code. That rule is applied only when the invoice is issued.
    ASSERT_TRUE(waitUntil([&] { return issue->isEnabled(); })) << issue->tooltipText().toStdString();
    EXPECT_EQ(issue->label(), u"Émettre la facture Ledgra"_s);
    QTest::mouseClick(issue, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page->composer()->issueError().isEmpty(); }));
    EXPECT_EQ(page->composer()->issueError(),
              u"Code produit (SKU) obligatoire : Atelier soin du visage. Renseignez le code dans Produits puis "
              u"sélectionnez l’article du catalogue."_s);
    // A refusal keeps the user in the composer with the draft, which the second attempt below
    // depends on.
    EXPECT_EQ(page->view(), InvoiceManagementPage::View::composer);

    // Produits: the workshop gets its code in the article editor.
    ASSERT_TRUE(waitUntil([&] {
        auto *catalog = program.visible<QAbstractButton>(u"ledgra-nav-catalog"_s);
        return catalog && catalog->isEnabled();
    }));
    ASSERT_TRUE(program.click(u"ledgra-nav-catalog"_s));
    CatalogAdministrationPage *catalog = loadedCatalog(program);
    ASSERT_TRUE(catalog);
    QToolButton *edit = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The edit button carries the article's id, so the right row is opened without searching
        // the list by name.
        edit = catalog->findChild<QToolButton *>(u"catalog-edit:"_s + kWorkshop.value());
        return edit && edit->isEnabled();
    }));
    edit->click();
    CatalogResolvedItemEditor *editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = qobject_cast<CatalogResolvedItemEditor *>(
            visibleDialog([](QDialog *d) { return qobject_cast<CatalogResolvedItemEditor *>(d) != nullptr; }));
        return editor && editor->controller()->canSave();
    }));
    // Only the code is typed; the other fields keep what the editor loaded.
    typeInto(editor, u"catalog-item-sku"_s, u"KC-ATL-VIS"_s);
    QPointer<CatalogResolvedItemEditor> editing(editor);
    editor->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return editing.isNull() || !editing->isVisible(); }));
    // The closed dialog is not taken as proof: the scenario returns to the invoice only when the
    // backend row holds the new code.
    ASSERT_TRUE(waitUntil([&] {
        const Json *row = rowWith(program, u"ledgra.catalog_items"_s, "id", kWorkshop.value());
        return row && sample::valueText(row->value("sku", Json())) == u"KC-ATL-VIS"_s;
    }));

    // Back on the invoices: the kept draft, issued this time.
    ASSERT_TRUE(waitUntil([&] {
        // Waits for the catalog to finish loading too, so that the page is not left in the middle
        // of a read.
        auto *invoices = program.visible<QAbstractButton>(u"ledgra-nav-invoices"_s);
        return !catalog->controller()->isLoading() && invoices && invoices->isEnabled();
    }));
    ASSERT_TRUE(program.click(u"ledgra-nav-invoices"_s));
    ASSERT_TRUE(program.click(u"invoice-nav-edit"_s));
    ASSERT_TRUE(composerReady(page)) << "the draft of the workspace was kept";
    // composerReady() may have found another page, so the button is looked up again on it; the
    // earlier pointer belongs to the page seen before the detour.
    issue = page->findChild<LedgraActionButton *>(u"issue-invoice"_s);
    ASSERT_TRUE(waitUntil([&] { return issue->isEnabled(); })) << issue->tooltipText().toStdString();
    // Kept for the failure text below, which shows the composer's error if the invoice is not
    // issued.
    InvoiceComposerPage *composer = page->composer();
    QTest::mouseClick(issue, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->view() == InvoiceManagementPage::View::issued; }))
        << composer->issueError().toStdString();
    // The page gives the id of the invoice it opened, and the stored row is found by that id and
    // not by customer or amount.
    const Json *stored = rowWith(program, u"ledgra.invoices"_s, "id", page->openInvoiceId()->value());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(sample::valueText(stored->value("invoice_number", Json())).isEmpty());
    // The total is the one the form declared, unchanged by the binding to the catalog and by the
    // two attempts. It is stored as a number.
    EXPECT_EQ(stored->value("total_minor", Json()), 15000);
    // Drafts are remembered by workspace, so the copy taken at the start supplies the key.
    EXPECT_FALSE(app()->rememberedDrafts().contains(draft.target()->workspaceId())) << "the issued draft is gone";
}

// The cashier of Kora Akwa may invoice but neither manage the catalog nor the
// workspace's settings: those pages keep their actions closed and say why, and
// the backend's own refusal of the shops list reaches the page as its message.
TEST(WholeProgramScenarios, ACashierSeesTheActionsHerRoleLacksClosedWithTheirReasons) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kCashierEmail), QString::fromLatin1(kCashierPassword)));
    ASSERT_TRUE(program.waitForShell());

    // Produits: no catalog is shown to a role that does not manage it.
    ASSERT_TRUE(program.click(u"ledgra-nav-catalog"_s));
    // Loading ends for this role as well, with an error in place of articles, so the helper still
    // returns the page.
    CatalogAdministrationPage *catalog = loadedCatalog(program);
    ASSERT_TRUE(catalog);
    // Compared twice: once with the controller's own message, and once with the exact words, so
    // that a change of wording in the controller is noticed.
    EXPECT_EQ(program.labelText(u"catalog-error"_s), CatalogAdministrationController::unavailableMessage());
    EXPECT_EQ(program.labelText(u"catalog-error"_s),
              u"Catalogue indisponible ou droit de gestion absent pour cette marque. Aucune donnée d’un autre "
              u"workspace n’est affichée."_s);
    EXPECT_TRUE(catalog->itemsList()->displayedRecords().empty());
    EXPECT_FALSE(catalog->newArticleButton()->isEnabled());
    EXPECT_FALSE(catalog->labelExport()->canExport());
    // The closed buttons are one half; the list of requests shows that no save reached the backend
    // either.
    EXPECT_TRUE(program.exchanges("/rest/v1/rpc/save_catalog_item_v3").isEmpty());

    // Catégories: the backend lists nothing to this role; the page tells why.
    ASSERT_TRUE(program.click(u"ledgra-nav-categories"_s));
    CatalogCategoriesPage *categories = nullptr;
    // The error is part of the wait because an empty list alone would not tell a refusal from a
    // workspace without categories.
    ASSERT_TRUE(waitUntil([&] {
        categories = program.visible<CatalogCategoriesPage>(u"catalogCategoriesPage"_s);
        return categories && !categories->isLoading() && categories->errorMessage();
    }));
    EXPECT_EQ(program.labelText(u"categories-error"_s),
              u"Catégories indisponibles ou droit de gestion absent pour cet espace."_s);
    EXPECT_TRUE(categories->categories().empty());
    EXPECT_FALSE(program.find<QAbstractButton>(u"categories-new"_s)->isEnabled());
    EXPECT_FALSE(program.find<QAbstractButton>(u"categories-assign"_s)->isEnabled());

    // Paramètres: the pixel and the Meta connection are the owner's.
    ASSERT_TRUE(program.click(u"ledgra-nav-settings"_s));
    // The note is awaited first, so that the closed fields below are checked on a page that
    // already knows the user's role.
    ASSERT_TRUE(waitUntil([&] { return !program.labelText(u"pixel-owner-note"_s).isEmpty(); }));
    EXPECT_EQ(program.labelText(u"pixel-owner-note"_s), u"Seul le propriétaire du workspace peut modifier ce réglage."_s);
    // The fields are closed and, as the line after them shows, no save request was sent.
    EXPECT_FALSE(program.find<QAbstractButton>(u"pixel-save"_s)->isEnabled());
    EXPECT_FALSE(program.find<QLineEdit>(u"pixel-dataset"_s)->isEnabled());
    EXPECT_TRUE(program.exchanges("/rest/v1/rpc/ledgra_pixel_save_v2").isEmpty());

    // Boutiques: the shops are the owner's; the backend refuses the list
    // (42501) and the page says so in French, with nothing to act on.
    ASSERT_TRUE(program.click(u"ledgra-nav-shops"_s));
    // First the request, then its message: the first wait makes sure there is an exchange for
    // last() to read, the second that the page has handled the refusal.
    ASSERT_TRUE(waitUntil([&] { return !program.exchanges("/rest/v1/rpc/list_shop_operations_v1").isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !program.labelText(u"shop-operations-error"_s).isEmpty(); }));
    // 403 and not 401: the cashier is signed in, but her role is refused.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/list_shop_operations_v1").last().status, 403);
    EXPECT_EQ(program.labelText(u"shop-operations-error"_s),
              u"Boutiques non disponibles. Vérifiez votre connexion et vos droits de propriétaire, puis actualisez."_s);
    // The refused list leaves the count at zero shops, beside the error message.
    EXPECT_EQ(program.labelText(u"shop-operations-count"_s), u"0 boutique(s) · 0 active(s)"_s);
    EXPECT_TRUE(program.exchanges("/rest/v1/rpc/set_shop_operation_v1").isEmpty());
}

} // namespace
} // namespace ledgra::test

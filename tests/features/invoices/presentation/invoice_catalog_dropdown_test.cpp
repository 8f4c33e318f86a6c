// The product field of an invoice line: its menu over the target's catalogue,
// stale answers, the bound row scrolled into view and the free description.
#include "features/invoices/domain/invoice_test_support.h"

#include "await_task.h"
#include "deferred.h"
#include "screenshots.h"

#include "core/widgets/ledgra_field_row.h"
#include "features/invoices/presentation/invoice_catalog_dropdown.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace ledgra::invoice_testing {
namespace {

using Catalog = test::Deferred<QList<ConnectedImportCatalogItem>, InvoiceDraftTarget>;

// Pads n to the twelve digits of the last group, so articleId(40) ends in 000000000040 and each n
// gives its own well-formed identifier.
QString articleId(int n) {
    return u"22222222-2222-4222-8222-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
}

// Owner and currency come from the target `on`. The default gives an article the field accepts; a
// target in another currency gives a foreign one, as the dollar case below needs.
ConnectedImportCatalogItem article(int n, const InvoiceDraftTarget &on = target()) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(articleId(n)),
                                       .workspaceId = on.workspaceId(),
                                       .businessProfileId = on.businessProfileId(),
                                       .name = u"Article %1"_s.arg(n, 3, 10, QLatin1Char('0')),
                                       .unitPriceMinor = 1000,
                                       .currencyCode = on.currencyCode(),
                                       .sourceRow = n});
}

QList<ConnectedImportCatalogItem> articles(int count) {
    QList<ConnectedImportCatalogItem> all;
    for (int n = 1; n <= count; ++n) {
        all.append(article(n));
    }
    return all;
}

// A line whose description is the name of article n and whose catalogItemId is that article's, so
// the text shown can be checked against the binding. Its id 7 comes back in the object names
// looked up below, such as catalog-search-7-row and line-product-free-7.
InvoiceLineDraft boundTo(int n) {
    return InvoiceLineDraft({.id = 7, .description = u"Article %1"_s.arg(n, 3, 10, QLatin1Char('0')), .quantity = 1000,
                             .unitPriceMinor = 1000, .catalogItemId = CatalogItemId(articleId(n))});
}

// One invoice line's field on a shown host window, with each callback recorded. The host owns the
// dropdown through its Qt parent, hence the plain pointer with no delete. The catalogue answers
// when a test calls resolve or rejectWith, which lets a test look at the loading state in between.
struct Line {
    QWidget host;
    Catalog catalog;
    QList<ConnectedImportCatalogItem> selected;
    QStringList descriptions;
    int cleared = 0;
    InvoiceCatalogDropdown *dropdown;

    // The callbacks capture this, so a Line must stay where it was built; its QWidget member
    // already forbids copying it.
    explicit Line(InvoiceLineDraft line = boundTo(40)) {
        host.resize(480, 200);
        dropdown = new InvoiceCatalogDropdown(
            target(), catalog.operation(), std::move(line),
            {.selected = [this](const ConnectedImportCatalogItem &a) { selected << a; },
             .descriptionChanged = [this](const QString &text) { descriptions << text; },
             .cleared = [this] { ++cleared; }},
            &host);
        dropdown->setGeometry(10, 10, 460, 80);
        host.show();
        test::processEvents();
    }
    // Reads the texts straight from the list widget, so it gives the rows left after a search, in
    // display order.
    QStringList rows() const {
        QStringList shown;
        for (int i = 0; i < dropdown->list()->count(); ++i) {
            shown << dropdown->list()->item(i)->text();
        }
        return shown;
    }
    // isVisibleTo asks whether the label would show inside its menu, so the answer does not depend
    // on the menu being on screen. A hidden label gives an empty string, even if it still holds an
    // old text.
    QString errorText() const {
        auto *label = dropdown->menu()->findChild<QLabel *>(u"catalogMenuError"_s);
        return label->isVisibleTo(dropdown->menu()) ? label->text() : QString();
    }
};

// Follows one menu from opening to choice: load, scroll to the bound article, search, click, then
// a second opening.
TEST(InvoiceCatalogDropdown, OpensOnTheBoundArticleAndGivesTheOneChosen) {
    Line l;
    QTest::mouseClick(l.dropdown->productField()->lineEdit(), Qt::LeftButton);
    test::processEvents();
    ASSERT_TRUE(l.dropdown->menu()->isVisible());
    EXPECT_EQ(l.dropdown->menu()->width(), l.dropdown->productField()->width());
    EXPECT_GE(l.dropdown->menu()->height(), 140);
    EXPECT_EQ(l.catalog.callCount(), 1);
    l.catalog.resolve(articles(60));
    test::processEvents();
    test::processEvents();
    QScrollBar *bar = l.dropdown->list()->verticalScrollBar();
    // Article 040 is the row at index 39, so its top lies at 39 row heights. The bar cannot go
    // past its maximum, and the smaller of the two is where it must stop.
    EXPECT_EQ(bar->value(), std::min(39 * InvoiceCatalogDropdown::kRowHeight, bar->maximum()));
    EXPECT_GT(bar->value(), 0);

    // The search rebuilds the list from the top.
    auto *search = l.dropdown->menu()->findChild<LedgraFieldRow *>(u"catalog-search-7-row"_s);
    ASSERT_TRUE(search);
    // Lower-case typing still matches. Of the 60 articles, 050 to 059 contain the text; 005 does
    // not, because its digits start with two zeros.
    QTest::keyClicks(search->editor(), u"article 05"_s);
    EXPECT_EQ(l.rows(), (QStringList{u"Article 050"_s, u"Article 051"_s, u"Article 052"_s, u"Article 053"_s,
                                     u"Article 054"_s, u"Article 055"_s, u"Article 056"_s, u"Article 057"_s,
                                     u"Article 058"_s, u"Article 059"_s}));
    EXPECT_EQ(bar->value(), 0);
    // The x is added to the text already typed, and "article 05x" matches nothing, so the empty
    // notice takes over.
    QTest::keyClicks(search->editor(), u"x"_s);
    EXPECT_TRUE(l.dropdown->menu()->findChild<QLabel *>(u"catalogMenuEmpty"_s)->isVisibleTo(l.dropdown->menu()));

    // clear() changes the text from code, for which QLineEdit sends no textEdited, so the row's
    // signal is emitted by hand to bring the whole list back.
    search->lineEdit()->clear();
    emit search->textEdited({});
    // Index 2 is article 3 in the unfiltered list. Under the former search it would not be there,
    // so the choice also proves that the list was restored.
    l.dropdown->list()->itemClicked(l.dropdown->list()->item(2));
    ASSERT_EQ(l.selected.size(), 1);
    EXPECT_EQ(l.selected.first(), article(3));
    EXPECT_FALSE(l.dropdown->menu()->isVisible());

    // Every opening loads again.
    l.dropdown->toggleMenu();
    EXPECT_EQ(l.catalog.callCount(), 2);
    // The second toggle closes the menu that the first one opened.
    l.dropdown->toggleMenu();
    EXPECT_FALSE(l.dropdown->menu()->isVisible());
}

// Three refusals share one message and one way out. The sizes 2001 and 2000 sit on both sides of
// the limit, and a single dollar article is enough to refuse the whole list, even beside a valid
// one.
TEST(InvoiceCatalogDropdown, RefusedOrFailedCataloguesOfferARetryAndStaleAnswersAreDropped) {
    const struct {
        const char *name;
        std::function<void(Catalog &)> answer;
    } failures[] = {
        {"a failed load", [](Catalog &c) { c.rejectWith(StateException(u"réseau"_s)); }},
        {"2001 articles", [](Catalog &c) { c.resolve(articles(2001)); }},
        {"a dollar article", [](Catalog &c) { c.resolve({article(1), article(2, target(u"USD"_s))}); }},
    };
    // A fresh Line for each case keeps the call counts apart: one call for the opening, a second
    // for the retry.
    for (const auto &f : failures) {
        Line l;
        l.dropdown->toggleMenu();
        f.answer(l.catalog);
        test::processEvents();
        EXPECT_EQ(l.errorText(), InvoiceCatalogDropdown::kLoadFailure) << f.name;
        EXPECT_TRUE(l.rows().isEmpty()) << f.name;
        // The retry must start a new load at once and stay loading until the second answer
        // arrives.
        QTest::mouseClick(l.dropdown->menu()->findChild<QPushButton *>(u"catalogMenuRetry"_s), Qt::LeftButton);
        EXPECT_EQ(l.catalog.callCount(), 2) << f.name;
        EXPECT_TRUE(l.dropdown->isLoading()) << f.name;
        // The largest list still accepted: all 2000 articles must become rows, with none cut off.
        l.catalog.resolve(articles(2000));
        test::processEvents();
        EXPECT_EQ(l.rows().size(), 2000) << f.name;
    }

    // The line moved to another target while its catalogue loaded.
    Line l;
    l.dropdown->toggleMenu();
    // Same workspace and store as target(), but another business profile, which is enough to make
    // it a different target.
    const InvoiceDraftTarget other(target().workspaceId(), BusinessProfileId(u"bbbbbbbb-0000-4000-8000-000000000009"_s),
                                   target().storeId(), u"Espace"_s, u"Autre"_s, u"Boutique"_s, u"XAF"_s, std::nullopt);
    // Moving the line while its menu is open leaves the first load without a taker.
    l.dropdown->sync(other, boundTo(40));
    l.catalog.resolve(articles(3));
    test::processEvents();
    // The three articles belong to the first target. They must neither fill the list nor end the
    // loading state of the new one.
    EXPECT_TRUE(l.dropdown->articles().isEmpty());
    EXPECT_TRUE(l.dropdown->isLoading());
}

TEST(InvoiceCatalogDropdown, TheEditButtonUnbindsForAFreeDescriptionAndTheListButtonComesBack) {
    Line l;
    EXPECT_EQ(l.dropdown->productField()->lineEdit()->text(), u"Article 040"_s);
    QTest::mouseClick(l.dropdown->findChild<QToolButton *>(u"line-product-free-7"_s), Qt::LeftButton);
    EXPECT_EQ(l.cleared, 1);
    ASSERT_TRUE(l.dropdown->isFreeDescription());
    EXPECT_TRUE(l.dropdown->descriptionField()->isVisible());
    EXPECT_FALSE(l.dropdown->productField()->isVisible());
    // Unbinding keeps the product's name as the starting text of the free description, so the user
    // edits it rather than starting from nothing.
    EXPECT_EQ(l.dropdown->descriptionField()->text(), u"Article 040"_s);
    EXPECT_EQ(l.dropdown->descriptionField()->label(), u"Désignation libre"_s);
    QTest::keyClicks(l.dropdown->descriptionField()->editor(), u" bis"_s);
    // keyClicks sends one key at a time and the callback may run for each, so the last text
    // recorded is the one that counts.
    EXPECT_EQ(l.descriptions.last(), u"Article 040 bis"_s);

    QTest::mouseClick(l.dropdown->findChild<QToolButton *>(u"line-product-catalog-7"_s), Qt::LeftButton);
    EXPECT_FALSE(l.dropdown->isFreeDescription());
    EXPECT_TRUE(l.dropdown->productField()->isVisible());
    // Going back to the catalogue binds nothing by itself: no article is reported as selected, and
    // cleared is not called a second time.
    EXPECT_TRUE(l.selected.isEmpty());
    EXPECT_EQ(l.cleared, 1);

    // With neither article nor description, the invitation to choose is the field's own text, not
    // a QLineEdit placeholder.
    Line empty(InvoiceLineDraft({.id = 7}));
    EXPECT_EQ(empty.dropdown->productField()->lineEdit()->text(), u"Choisir un produit"_s);
}

TEST(InvoiceCatalogDropdown, LooksRightLightAndDark) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR is not set";
    }
    // The theme is set before the Line is built and outlives it, so the widgets are created, drawn
    // and destroyed under the same colours. Field and menu are saved as separate pictures.
    for (const bool dark : {false, true}) {
        test::ScopedTheme theme(dark);
        Line l(boundTo(2));
        l.dropdown->toggleMenu();
        l.catalog.resolve(articles(12));
        test::processEvents();
        test::saveScreenshot(&l.host, dark ? u"catalog-dropdown-field-dark.png"_s : u"catalog-dropdown-field-light.png"_s);
        test::saveScreenshot(l.dropdown->menu(),
                             dark ? u"catalog-dropdown-menu-dark.png"_s : u"catalog-dropdown-menu-light.png"_s);
    }
}

} // namespace
} // namespace ledgra::invoice_testing

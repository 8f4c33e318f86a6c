// The catalogue picker the form import opens: articles by name, product code
// and price, searched, a failed load inside with its retry, "Fermer" giving none.
#include "features/invoices/domain/invoice_test_support.h"

#include "await_task.h"
#include "deferred.h"
#include "screenshots.h"

#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/invoices/presentation/invoice_catalog_picker.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <list>
#include <QToolButton>

namespace ledgra::invoice_testing {
namespace {

using Outcome = SharedResult<std::optional<ConnectedImportCatalogItem>>;

// An empty currency means the target's own, so a test names a currency only when it wants a
// foreign article. A missing sku and an installment count of 1 are the plain case.
ConnectedImportCatalogItem articleOf(const InvoiceDraftTarget &on, const QString &id, const QString &name,
                                     std::optional<QString> sku, qint64 price, qint64 installments = 1,
                                     const QString &currency = {}) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(id),
                                       .workspaceId = on.workspaceId(),
                                       .businessProfileId = on.businessProfileId(),
                                       .name = name,
                                       .unitPriceMinor = price,
                                       .currencyCode = currency.isEmpty() ? on.currencyCode() : currency,
                                       .sku = sku,
                                       .installmentCount = installments});
}

// Opens the picker on a shown host and keeps both ends of the exchange: the catalogue it asks for
// and the result it gives. The picker is held by a QPointer, which turns null if the dialog is
// destroyed, where a raw pointer would dangle.
struct Picking {
    QWidget host;
    test::Deferred<QList<ConnectedImportCatalogItem>, InvoiceDraftTarget> catalog;
    // Optional because the picker can be started only in the constructor's body, once the host is
    // sized and shown.
    std::optional<Outcome> outcome;
    QPointer<InvoiceCatalogPicker> picker;

    Picking() {
        host.resize(1000, 760);
        host.show();
        outcome = Outcome::start(InvoiceCatalogPicker::show(&host, catalog.operation(), target()));
        test::processEvents();
        // show() returns the pending result, not the widget, so the picker is looked up among the
        // host's children after the events have run.
        picker = host.findChild<InvoiceCatalogPicker *>();
    }
    // A hidden line counts as no message, whatever text it still holds. Qt compares null and empty
    // strings as equal, so the tests can use either.
    QString message() const {
        auto *line = picker->findChild<LedgraStatusLine *>(u"invoiceCatalogMessage"_s);
        return line->isHidden() ? QString() : line->text();
    }
    // Joins the name and details of each row. The object name prefix keeps out the picker's other
    // buttons, such as close and retry. Hidden rows are included, which is why the search test
    // makes its own visibility check.
    QStringList rows() const {
        QStringList shown;
        for (QAbstractButton *row : picker->findChildren<QAbstractButton *>()) {
            if (row->objectName().startsWith(u"catalog-item-"_s)) {
                shown << row->findChild<QLabel *>(u"catalogItemName"_s)->text() + u" | "_s +
                             row->findChild<QLabel *>(u"catalogItemDetails"_s)->text();
            }
        }
        return shown;
    }
};

// Goes through the picker by keyboard alone, from the opening focus to the choice.
TEST(InvoiceCatalogPicker, ListsTheTargetsArticlesAndGivesTheOneChosen) {
    Picking p;
    ASSERT_TRUE(p.picker);
    EXPECT_EQ(p.catalog.callCount(), 1);
    // The catalogue is asked for the very target the picker was opened with, compared by key.
    EXPECT_EQ(std::get<0>(p.catalog.arguments()).key(), target().key());
    // These two articles cover both forms of the details line: one with a code and a count of 1,
    // one without a code and with a count of 3.
    const ConnectedImportCatalogItem care =
        articleOf(target(), u"22222222-2222-4222-8222-222222222222"_s, u"Soin du visage"_s, u"SOIN-01"_s, 15000);
    const ConnectedImportCatalogItem course = articleOf(target(), u"33333333-3333-4333-8333-333333333333"_s,
                                                        u"Formation maquillage"_s, std::nullopt, 250000, 3);
    p.catalog.resolve({care, course});
    test::processEvents();
    // The code leads when there is one. The planned quantity appears for 3 but not for 1, and
    // 15000 is shown in full as 15 000, with no decimals split off. Rows keep the order of the
    // answer.
    EXPECT_EQ(p.rows(), (QStringList{u"Soin du visage | SOIN-01 · 15 000 FCFA"_s,
                                     u"Formation maquillage | Quantité prévue : 3 · 250 000 FCFA"_s}));
    auto *row = p.picker->findChild<QAbstractButton *>(u"catalog-item-33333333-3333-4333-8333-333333333333"_s);
    auto *first = p.picker->findChild<QAbstractButton *>(u"catalog-item-22222222-2222-4222-8222-222222222222"_s);
    // The key goes to whichever widget has the focus inside the picker. The first Tab must reach
    // the first row and the next one the second, with no other stop between them.
    QTest::keyClick(p.picker->focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(row->hasFocus());
    QTest::keyClick(row, Qt::Key_Return);
    test::processEvents();
    ASSERT_TRUE(p.outcome->isDone());
    // The result is an optional, so this equality holds only if an article was given and all that
    // its comparison covers matches the second one.
    EXPECT_EQ(p.outcome->get(), course);
}

// A refused catalogue and an empty one both leave the picker open with a message in it; closing
// then ends the wait without an article.
TEST(InvoiceCatalogPicker, ShowsAFailedOrForeignCatalogueInsideAndClosesWithNothing) {
    // A foreign currency reads the same to the user as a failed load. An empty list is a valid
    // answer and has its own message.
    const struct {
        const char *name;
        std::function<void(test::Deferred<QList<ConnectedImportCatalogItem>, InvoiceDraftTarget> &)> answer;
        QString message;
    } cases[] = {
        {"a failed load", [](auto &c) { c.rejectWith(StateException(u"réseau"_s)); },
         u"Impossible de charger le catalogue de cette marque."_s},
        {"an article in dollars",
         [](auto &c) { c.resolve({articleOf(target(), u"44444444-4444-4444-8444-444444444444"_s, u"X"_s, {}, 1, 1, u"USD"_s)}); },
         u"Impossible de charger le catalogue de cette marque."_s},
        {"an empty catalogue", [](auto &c) { c.resolve({}); }, u"Aucun produit actif pour cette marque."_s},
    };
    for (const auto &c : cases) {
        Picking p;
        c.answer(p.catalog);
        test::processEvents();
        EXPECT_EQ(p.message(), c.message) << c.name;
        EXPECT_TRUE(p.rows().isEmpty()) << c.name;
        QTest::mouseClick(p.picker->titleRow()->closeButton(), Qt::LeftButton);
        test::processEvents();
        // Done and empty are checked apart: closing must finish the result, so that its caller
        // does not wait forever, and the finished result must hold no article.
        ASSERT_TRUE(p.outcome->isDone()) << c.name;
        EXPECT_FALSE(p.outcome->get()) << c.name;
    }
}

// Starts from a failed load, so the search runs over articles that came through the retry.
TEST(InvoiceCatalogPicker, SearchesNameAndCodeAndRetriesAFailedLoad) {
    Picking p;
    auto *search = p.picker->findChild<LedgraFieldRow *>(u"invoice-catalog-search-row"_s);
    ASSERT_TRUE(search);
    // The search field has the focus at opening, so the user can type straight away.
    EXPECT_TRUE(search->editor()->hasFocus());
    p.catalog.rejectWith(StateException(u"réseau"_s));
    test::processEvents();
    auto *retry = p.picker->findChild<QAbstractButton *>(u"invoiceCatalogRetry"_s);
    ASSERT_TRUE(retry->isVisibleTo(p.picker));
    QTest::mouseClick(retry, Qt::LeftButton);
    // The retry asks a second time and takes the old message away before any answer has come.
    EXPECT_EQ(p.catalog.callCount(), 2);
    EXPECT_EQ(p.message(), QString());
    p.catalog.resolve({articleOf(target(), u"22222222-2222-4222-8222-222222222222"_s, u"Élève"_s, u"SOIN-01"_s, 15000),
                       articleOf(target(), u"33333333-3333-4333-8333-333333333333"_s, u"Crème"_s, std::nullopt, 900)});
    test::processEvents();
    EXPECT_FALSE(retry->isVisibleTo(p.picker));
    // Upper case and accents are ignored: "eleve" finds Élève. "soin-0" matches the product code
    // alone, as the name has no such text. The empty query comes after "zz" to show that both rows
    // return and the message goes.
    const struct {
        QString query;
        QStringList names;
        QString message;
    } cases[] = {
        {u"eleve"_s, {u"Élève"_s}, {}},
        {u"soin-0"_s, {u"Élève"_s}, {}},
        {u"creme"_s, {u"Crème"_s}, {}},
        {u"zz"_s, {}, u"Aucun produit ne correspond à cette recherche."_s},
        {u""_s, {u"Élève"_s, u"Crème"_s}, {}},
    };
    for (const auto &c : cases) {
        // Selecting the old text makes the first key replace it; otherwise the queries would run
        // together. An empty query has no key to type, so Backspace deletes the selection instead.
        search->lineEdit()->selectAll();
        if (c.query.isEmpty()) {
            QTest::keyClick(search->lineEdit(), Qt::Key_Backspace);
        } else {
            QTest::keyClicks(search->lineEdit(), c.query);
        }
        QStringList shown;
        for (QAbstractButton *row : p.picker->findChildren<QAbstractButton *>()) {
            // Searching may leave unmatched rows in the picker as hidden widgets, so visibility
            // decides here, not existence.
            if (row->objectName().startsWith(u"catalog-item-"_s) && row->isVisibleTo(p.picker)) {
                shown << row->findChild<QLabel *>(u"catalogItemName"_s)->text();
            }
        }
        EXPECT_EQ(shown, c.names) << c.query.toStdString();
        EXPECT_EQ(p.message(), c.message) << c.query.toStdString();
    }
}

TEST(InvoiceCatalogPicker, LooksRightLightAndDarkWideAndNarrow) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR is not set";
    }
    // A std::list never moves its elements when it grows, so each catalogue keeps its address
    // while later ones are added. Declared out here, they also outlive the callback that hands
    // them to the pickers.
    std::list<test::Deferred<QList<ConnectedImportCatalogItem>, InvoiceDraftTarget>> catalogs;
    const QStringList written = test::saveScreenshots(
        u"invoice-catalog-picker"_s,
        [&catalogs](int width) -> QWidget * {
            auto *host = new QWidget();
            host->resize(width, 760);
            host->show();
            auto &catalog = catalogs.emplace_back();
            // The result is dropped when the callback returns, since no choice is made here; the
            // picker only has to be drawn with its two articles.
            auto pending = InvoiceCatalogPicker::show(host, catalog.operation(), target());
            catalog.resolve({articleOf(target(), u"22222222-2222-4222-8222-222222222222"_s, u"Soin du visage"_s,
                                       u"SOIN-01"_s, 15000),
                             articleOf(target(), u"33333333-3333-4333-8333-333333333333"_s,
                                       u"Formation maquillage professionnel"_s, std::nullopt, 250000, 3)});
            return host;
        },
        760);
    // One picture for each mix of theme and width: light and dark, wide and narrow.
    EXPECT_EQ(written.size(), 4);
    test::processEvents(); // the pickers' ends, queued as their windows went
}

} // namespace
} // namespace ledgra::invoice_testing

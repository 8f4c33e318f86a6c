// A shop order turned into a draft through the widgets of the whole program:
// the dashboard's "Créer depuis un shop" finds the order whose number is on
// the clipboard in the sample backend's shops, the one clean match opens its
// source dialog by itself, and the prepared draft opens on its shop route with
// its address mapping and product comparison cards.
#include "app/root/presentation/ledgra_app.h"
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"

#include "features/imports/application/shop_order_lookup_controller.h"
#include "features/imports/presentation/shop_invoice_source_dialog.h"
#include "features/imports/presentation/shop_quick_invoice_dialog.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>

namespace ledgra::test {
namespace {

using namespace Qt::StringLiterals;

// Each choice the dialog may already have made, the target shop and then the store, is tested
// before it is made here, so the scenario holds whether or not the program preselects them.
TEST(ShopOrderDialogScenarios, AClipboardOrderNumberBecomesADraftOnItsShopRoute) {
    // Filled before the program starts, so the number is already there when the dialog opens.
    QGuiApplication::clipboard()->setText(u"YC-1042"_s);
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(u"awa.mballa@example.com"_s, QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_TRUE(app);
    ASSERT_TRUE(program.click(u"dashboardCreateFromShopButton"_s));

    ShopQuickInvoiceDialog *quick = nullptr;
    // The lambda assigns and tests in one go: the last poll leaves the visible dialog in the
    // pointer, and the wait goes on while it is null.
    ASSERT_TRUE(waitUntil([&] { return (quick = program.visible<ShopQuickInvoiceDialog>(u"shopQuickInvoiceDialog"_s)); }));
    // The dialog closes and may be deleted by itself. This pointer then turns null while the raw
    // one would dangle, so the later waits ask this one first.
    QPointer<ShopQuickInvoiceDialog> open(quick);
    // With several shops of the workspace, the user picks the destination first.
    if (!quick->controller().target()) {
        const QList<InvoiceDraftTarget> targets = quick->controller().targets();
        ASSERT_FALSE(targets.isEmpty());
        for (const InvoiceDraftTarget &target : targets) {
            if (target.storeName() == u"Kora Akwa"_s) {
                // If no shop has this name nothing is selected, and the scenario fails at a later
                // wait.
                quick->controller().selectTarget(target);
            }
        }
    }
    // The null test comes first: once the dialog is gone the controller must not be touched, and
    // the wait ends.
    ASSERT_TRUE(waitUntil([&] { return open.isNull() || !quick->controller().isLoading(); }));
    if (open && !quick->controller().store()) {
        for (const ShopMappingSource &source : quick->controller().sources()) {
            if (source.source() == u"youcan"_s) {
                quick->controller().selectProvider(source.source());
                quick->controller().selectStore(source);
            }
        }
    }
    // The program's clock moves only when told to, so the pause before a search passes here
    // without real waiting.
    program.clock.advance(ShopOrderLookupController::kSearchPause);
    // The one clean match opens the source dialog, which prepares at once and
    // closes both dialogs with the draft.
    ASSERT_TRUE(waitUntil([&] {
        // Every poll moves the clock a little further, so a timer started after the jump above can
        // still come due.
        program.clock.advance(std::chrono::milliseconds(1));
        // A hidden dialog counts as closed, because a closed widget can live on until the event
        // loop deletes it.
        return open.isNull() || !open->isVisible();
    })) << (open ? open->messageText().toStdString() : std::string()) << " / "
        << [&] {
               // Evaluated only when the wait fails: the source dialog's error, busy flag and
               // snapshot tell at which stage the preparation stopped.
               auto *source = program.visible<ShopInvoiceSourceDialog>(u"shopInvoiceSourceDialog"_s);
               return source ? (source->errorText() + u" busy="_s + QString::number(source->isBusy()) +
                                u" snapshot="_s + QString::fromStdString(source->snapshot() ? source->snapshot()->dump() : std::string()))
                                   .toStdString()
                             : std::string("no source dialog");
           }();

    // The dialog closing does not prove that the route has changed yet, hence a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute()->rawRoute().contains(u"shop_source="_s); }));
    const QString route = app->currentRoute()->rawRoute();
    EXPECT_TRUE(route.startsWith(u"/invoices?shop_workspace="_s)) << route.toStdString();
    // The colons of the reference arrive percent-encoded: shop_order:youcan: reads
    // shop_order%3Ayoucan%3A in the route.
    EXPECT_TRUE(route.contains(u"&shop_source=shop_order%3Ayoucan%3A"_s)) << route.toStdString();
    // Searched below the current route, so a page left elsewhere in the window would not count.
    EXPECT_TRUE(app->currentRoute()->findChild<QWidget *>(u"invoiceManagementPage"_s));
    // The composer shows the shop draft bar, not the preparation bar.
    QWidget *bar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (bar = program.visible<QWidget>(u"shopDraftPersistenceBar"_s)); }));
    auto *status = bar->findChild<QLabel *>(u"shop-draft-status"_s);
    ASSERT_TRUE(status);
    // The draft has just been prepared and nothing was saved, so the bar speaks of local entries
    // still to save.
    EXPECT_EQ(status->text(), u"Saisies locales à enregistrer"_s);
    // Beside the lines: where each customer field came from (the shop's saved
    // rules), and the order's price against the catalog's.
    QWidget *addresses = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (addresses = program.visible<QWidget>(u"invoiceShopAddressMapping"_s)); }));
    ASSERT_TRUE(program.click(u"invoiceShopAddressMappingToggle"_s));
    // A missing row gives an empty list, so the comparison fails with a readable difference
    // instead of a null access.
    const auto rowTexts = [&](const QString &key) {
        QStringList texts;
        if (QWidget *row = addresses->findChild<QWidget *>(u"invoice-address-"_s + key)) {
            for (QLabel *text : row->findChildren<QLabel *>()) {
                texts << text->text();
            }
        }
        return texts;
    };
    // A custom rule reads one of the order's extra fields. The order has no such value, and the
    // row still names both the path read and the field it would fill.
    EXPECT_EQ(rowTexts(u"line1"_s),
              (QStringList{u"Adresse de livraison / quartier"_s,
                           u"Personnalisée · /payload/extra_fields/Adresse de livraison\nValeur absente → "
                           u"customer_snapshot.billing_address.line1"_s}));
    // A field the rules leave empty has no source path, which is why nothing stands between the
    // separator and the line break.
    EXPECT_EQ(rowTexts(u"postal_code"_s),
              (QStringList{u"Code postal"_s, u"Laisser vide · \nValeur absente → customer_snapshot.billing_address.postal_code"_s}));
    EXPECT_EQ(rowTexts(u"city"_s),
              (QStringList{u"Ville"_s, u"Automatique · /customer/billing_address/city\nValeur récupérée → "
                                        u"customer_snapshot.billing_address.city"_s}));
    QWidget *comparison = program.visible<QWidget>(u"invoiceShopComparisonCard"_s);
    ASSERT_TRUE(comparison);
    QStringList compared;
    for (QLabel *text : comparison->findChild<QWidget *>(u"invoice-comparison-1"_s)->findChildren<QLabel *>()) {
        compared << text->text();
    }
    // The gap is the order's price less the catalog's, 2 400 - 2 500 = -100, and stays per unit
    // although the order has two.
    EXPECT_EQ(compared, (QStringList{u"Savon noir artisanal → Savon noir 250 g"_s,
                                     u"Commande : 2 × 2 400 FCFA · Catalogue : 2 500 FCFA"_s,
                                     u"Écart commande / catalogue : -100 FCFA par unité"_s}));
    // The backend's own log shows that the order search and the customer preview really went over
    // HTTP.
    EXPECT_FALSE(program.exchanges("/rest/v1/rpc/search_shop_invoice_sources_v1").isEmpty());
    EXPECT_FALSE(program.exchanges("/rest/v1/rpc/shop_invoice_customer_preview_v1").isEmpty());
}

// The clipboard and the quick dialog play no part here: the route alone names the workspace and
// the order.
TEST(ShopOrderDialogScenarios, AHandOffRouteOpensTheOrdersSourceDialogWhichPreparesTheDraft) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(u"awa.mballa@example.com"_s, QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *app = qobject_cast<LedgraApp *>(program.screen());
    ASSERT_TRUE(app);
    const QString workspace = app->workspaceController().selectedWorkspaceId()->value();
    // Four parts joined by colons: the kind of source, the provider, the online store's id and the
    // order's id.
    const QString order = u"shop_order:youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001:b9a0c1d2-bbbb-4d3e-8f4a-00000000b301"_s;
    // Both values go in with one call of arg, so a percent sign inside the first could not be
    // taken for the second placeholder. The colons stay plain here.
    app->replaceRoute({u"/invoices?shop_workspace=%1&shop_source=%2"_s.arg(workspace, order), {}});

    ShopInvoiceSourceDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = program.visible<ShopInvoiceSourceDialog>(u"shopInvoiceSourceDialog"_s)); }));
    QPointer<ShopInvoiceSourceDialog> open(dialog);
    // With a target already chosen the dialog prepares by itself and only its closing is awaited;
    // otherwise the test picks the shop and presses the button.
    if (!dialog->selectedTarget()) {
        // Several shops in the workspace: the user picks the one the order is for.
        auto *targets = program.visible<QComboBox>(u"shopSourceTarget"_s);
        ASSERT_TRUE(targets);
        // The entry may hold more than the shop's name, so a part is enough; findText gives -1
        // when nothing matches.
        const int akwa = targets->findText(u"Kora Akwa"_s, Qt::MatchContains);
        ASSERT_GE(akwa, 0);
        targets->setCurrentIndex(akwa);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is raised by hand.
        emit targets->activated(akwa);
        // The button is pressed only once the snapshot is there and no work is running. A dialog
        // that vanished meanwhile makes this wait fail.
        ASSERT_TRUE(waitUntil([&] { return open && open->snapshot() && !open->isBusy(); }));
        ASSERT_TRUE(program.click(u"shopSourcePrepare"_s));
    }
    ASSERT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }))
        << (open ? open->errorText().toStdString() : std::string());
    // The encoded colons tell the draft's route from the one handed in above, which had plain
    // ones.
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute()->rawRoute().contains(u"shop_source=shop_order%3Ayoucan%3A"_s); }));
    EXPECT_TRUE(waitUntil([&] { return program.visible<QWidget>(u"shopDraftPersistenceBar"_s) != nullptr; }));
}

} // namespace
} // namespace ledgra::test

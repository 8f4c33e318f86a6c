// "Facture boutique": the format chips and the scan field with its one-entry
// catalogue cache.
#include "features/invoice_screens/presentation/invoice_retail_controls.h"

#include "await_task.h"
#include "deferred.h"
#include "fake_clock.h"
#include "screenshots.h"
#include "workspace_test_fixtures.h"

#include "core/domain/ledgra_errors.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using Catalog = test::Deferred<QList<ConnectedImportCatalogItem>, InvoiceDraftTarget>;

// Drives the retail controls with real clicks and keystrokes and checks what reaches the draft.
// Retail wires a draft controller, a hand-answered catalogue loader and the controls together, and
// a change in the controller is passed back to the controls through sync(). A scan goes from the
// line edit to the loader, then into the draft as a line. A load stays pending until the test
// resolves or rejects it, so the states before and after the answer can both be checked, with
// processEvents() letting the answer land.
const InvoiceDraftTarget kShop = test::targetIn(test::kWorkspaceA, u"Atelier"_s, u"1"_s);

// The last two characters of the SKU complete the id: "4001" gives an id ending in 000000000001.
// SKUs must therefore differ in those two characters to get distinct ids.
ConnectedImportCatalogItem article(const QString &sku) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(u"22222222-2222-4222-8222-0000000000"_s + sku.right(2)),
                                       .workspaceId = kShop.workspaceId(),
                                       .businessProfileId = kShop.businessProfileId(),
                                       .name = u"Article "_s + sku,
                                       .unitPriceMinor = 2500,
                                       .currencyCode = u"XAF"_s,
                                       .sku = sku});
}

struct Retail {
    // Without a loader the controls receive an empty InvoiceCatalogLoader, which is how the tests
    // ask for controls with no scan field.
    explicit Retail(bool withLoader = true, InvoiceDocumentFormat format = InvoiceDocumentFormat::pos58)
        : controller(clock, random,
                     InvoiceDraft::defaultDraft().copyWith(
                         {.documentFormat = format, .target = kShop, .templateType = InvoiceTemplateType::retail})) {
        window.resize(800, 300);
        controls = new InvoiceRetailControls(&controller, withLoader ? catalog.operation() : InvoiceCatalogLoader(),
                                             &window);
        controls->setGeometry(0, 0, 800, 260);
        // The host has to make this connection; the chips and fields follow the draft through it.
        QObject::connect(&controller, &InvoiceDraftController::changed, controls, [this] { controls->sync(); });
        window.show();
        test::processEvents();
    }
    QLineEdit *field() const { return controls->scanField()->lineEdit(); }
    // Adds to whatever the field already holds, so a caller must clear text left behind by a
    // refused scan before typing again.
    void type(const QString &reference) {
        field()->setFocus();
        QTest::keyClicks(field(), reference);
        QTest::keyClick(field(), Qt::Key_Return);
    }

    // Members are destroyed in reverse order: the window goes first and deletes the controls,
    // while the controller and loader they use still exist.
    test::FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller;
    Catalog catalog;
    QWidget window;
    InvoiceRetailControls *controls;
};

TEST(InvoiceRetailControls, TheDraftsFormatIsChosenAndAChipChangesIt) {
    Retail r;
    auto *formats = r.controls->findChild<LedgraChipGroup *>(u"retail-formats"_s);
    EXPECT_EQ(formats->checkedKeys(), QStringList{u"pos58"_s});
    QTest::mouseClick(formats->chip(u"a4"_s), Qt::LeftButton);
    EXPECT_EQ(r.controller.draft().documentFormat(), InvoiceDocumentFormat::a4);
    EXPECT_EQ(formats->checkedKeys(), QStringList{u"a4"_s});

    // The window is shown, so a hidden field here comes from the absent loader alone.
    Retail shopOrder(false);
    EXPECT_FALSE(shopOrder.controls->scanField()->isVisible());
}

TEST(InvoiceRetailControls, TwoScansBindThenCountWithOneCatalogueLoad) {
    Retail r;
    r.type(u"4001"_s);
    // Enter again while the catalogue loads scans nothing more.
    QTest::keyClick(r.field(), Qt::Key_Return);
    EXPECT_EQ(r.catalog.callCount(), 1);
    EXPECT_TRUE(r.controls->isBusy());
    // The catalogue holds two articles but only the scanned one becomes a line.
    r.catalog.resolve({article(u"4001"_s), article(u"4002"_s)});
    test::processEvents();
    ASSERT_EQ(r.controller.draft().lines().size(), 1);
    EXPECT_EQ(r.controller.draft().lines().first().sku(), u"4001"_s);
    EXPECT_TRUE(r.field()->text().isEmpty());
    EXPECT_TRUE(r.field()->hasFocus());

    r.type(u"4001"_s);
    test::processEvents();
    // The second scan is answered from the cached catalogue, so the count stays at 1 and the
    // quantity goes from 1 to 2.
    EXPECT_EQ(r.catalog.callCount(), 1);
    EXPECT_EQ(r.controller.draft().lines().first().quantity(), 2);
}

TEST(InvoiceRetailControls, ARefusedScanReadsTheCatalogueAgainAndAFailedLoadKeepsTheFieldReady) {
    Retail r;
    r.type(u"4001"_s);
    r.catalog.resolve({article(u"4001"_s)});
    test::processEvents();
    r.type(u"abc"_s);
    test::processEvents();
    EXPECT_EQ(r.controls->scanField()->error(), u"Scannez une référence numérique."_s);
    r.field()->clear();
    r.type(u"4001"_s);
    // Article 4001 was already loaded, yet the count reaches 2: the refusal of "abc" dropped the
    // cache.
    EXPECT_EQ(r.catalog.callCount(), 2);
    EXPECT_TRUE(r.controls->scanField()->error().isEmpty());
    r.catalog.rejectWith(StateException(u"réseau"_s));
    test::processEvents();
    // The field shows the fixed catalogue text, not the "réseau" message carried by the exception.
    EXPECT_EQ(r.controls->scanField()->error(), InvoiceRetailControls::kCatalogUnavailable);
    EXPECT_TRUE(r.field()->isEnabled());
    EXPECT_TRUE(r.field()->hasFocus());
}

TEST(InvoiceRetailControls, Screenshots) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR is not set";
    }
    // Keeps each Retail alive after the callback returns, because the returned widget still uses
    // its controller and loader.
    auto all = std::make_shared<std::vector<std::unique_ptr<Retail>>>();
    test::saveScreenshots(u"invoice-retail-controls"_s, [all](int width) -> QWidget * {
        auto retail = std::make_unique<Retail>();
        QWidget *widget = retail->controls;
        // Detached from the fixture's window, the controls can be resized and captured on their
        // own.
        widget->setParent(nullptr);
        widget->resize(width, 200);
        all->push_back(std::move(retail));
        return widget;
    });
}

} // namespace
} // namespace ledgra

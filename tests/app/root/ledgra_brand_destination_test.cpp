// The brand destination of the application with the program's own page: the
// presentation of the first shop, its purchase invoice status and numbering.
#include "app/root/presentation/ledgra_app.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_chips.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/documents/presentation/commerce_invoice_status_card.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/invoices/presentation/document_brand_page.h"
#include "features/invoices/presentation/document_presentation_card.h"
#include "features/invoices/presentation/invoice_numbering_settings_card.h"
#include "workspace_test_fixtures.h"

#include "await_task.h"
#include "fake_invoice_composition.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QScrollArea>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::kWorkspaceA;

// Refusing to open any address keeps a test run from starting a browser on the host machine.
class NoLauncher final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// The body awaits nothing, so the release list is ready as soon as the coroutine runs and the app
// gets an empty answer without a request.
QCoro::Task<QList<LedgraAndroidRelease>> noReleases() {
    co_return QList<LedgraAndroidRelease>{};
}

// The argument n is a single digit that completes the store id: "1" gives
// c0000000-1111-4111-8111-000000000001. A longer value would no longer have the length of a UUID.
// Both shops share the workspace and the business profile, so only the store id and the name tell
// them apart.
InvoiceDraftTarget shop(const QString &n, const QString &name) {
    return InvoiceDraftTarget(WorkspaceId(kWorkspaceA), BusinessProfileId(u"b0000000-1111-4111-8111-000000000001"_s),
                              StoreId(u"c0000000-1111-4111-8111-00000000000"_s + n), u"Atelier"_s, u"Atelier Bissi"_s,
                              name, u"XAF"_s, u"Atelier Bissi SARL"_s);
}

// The can_manage flag here is what the canManage() and save button expectations rest on. In a raw
// string the \n in the address stays a JSON escape, so it becomes a line break only when the reply
// is parsed.
const char *const kPresentation = R"({"can_manage":true,"presentation":{"version":1,"model":"retail",
  "brand":{"name":"Atelier Bissi","email":"bonjour@bissi.example.com","phone":"+237677889900",
           "address":"Boulevard de la Liberté\nDouala","website":"https://bissi.example.com"},
  "a4_fields":["author","email","phone"],"pos_fields":["author","phone"],"answers":{},"revision":3}})";
const char *const kForms = R"([{"id":"f-1","title":"Commande sur mesure","usage_contract_version":1,
  "business_usage":"billing","invoice_eligible":true,
  "schema":{"fields":[{"key":"size","label":"Taille"},{"key":"goal","label":"Objectif"}]}}])";

// Runs the whole application on scripted replies and opens it on the brand page. Everything the
// page reads must have its answer registered before the app is built and shown, because the
// constructor already lets the reads run before it returns.
struct BrandApp {
    explicit BrandApp(int width = 1280, LedgraBrightness brightness = LedgraBrightness::light) {
        test::FakeLedgraTransport &wire = *fake.transport;
        wire.answer(u"ledgra.read_document_presentation_settings_v1"_s, kPresentation);
        wire.answer(u"ledgra.list_brand_quorel_forms_v1"_s, kForms);
        wire.answer(u"public.country_normalization"_s, "[]");
        wire.answer(u"ledgra.read_commerce_invoice_status_v1"_s,
                    R"({"enabled":true,"email_enabled":false,"whatsapp_ready":false,
                        "jobs":{"complete":12,"pending_customer":2,"pending_payment":1,"failed":0},
                        "email":{"accepted":9,"failed":1,"uncertain":0}})");
        wire.answer(u"ledgra.read_invoice_numbering_v1"_s, R"({"format":"compact_alphanumeric","next_number":"FA2C7"})");
        wire.answer(u"ledgra.owner_financial_access_v1"_s, "false");

        LedgraApp::Compositions compositions;
        compositions.imports = ImportPageComposition{};
        // Workspaces and numbering are set before fake.composition is assigned to
        // compositions.invoices, which takes it as it stands at that moment. The numbering
        // repository talks to the same fake transport, so its reads are counted with the others.
        fake.composition.workspaces = {test::workspaceNamed(kWorkspaceA, u"Atelier"_s)};
        fake.composition.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(*fake.transport);
        compositions.invoices = fake.composition;
        compositions.tracking = MetaTrackingPageComposition::local();
        compositions.catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*fake.transport, true);
        // Starting on the route itself lets page() find the brand page without any navigation step
        // in the tests.
        compositions.startRoute = u"/brand"_s;
        LedgraApp::Platform platform;
        platform.urlLauncher = std::make_shared<NoLauncher>();
        platform.releases = noReleases;
        // Passing the brightness in keeps the result independent of the theme of the machine that
        // runs the test.
        platform.systemBrightness = brightness;
        app = LedgraApp::authenticatedReadOnly(std::move(compositions), std::move(platform));
        app->resize(width, 1000);
        app->show();
        // Several rounds are run because replies resume waiting coroutines, which may post further
        // events before the cards show their data.
        test::processEvents(6);
    }
    // The app goes first, while the fake transport its repositories refer to is still alive.
    // Processing events does not by itself guarantee that objects given to deleteLater are
    // destroyed, so the deferred deletions are sent explicitly and nothing leaks into the next
    // test.
    ~BrandApp() {
        app.reset();
        test::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Searches the current route on each call and gives null when that route holds no brand page.
    // The refresh test relies on this fresh lookup to see whether the page was rebuilt.
    DocumentBrandPage *page() const { return app->currentRoute()->findChild<DocumentBrandPage *>(); }

    // The order of this list decides which shop is the first one, here Bissi Akwa with the store
    // id ending in 1. Declared before app, the fake also outlives it when members are destroyed.
    test::FakeInvoiceComposition fake{{shop(u"1"_s, u"Bissi Akwa"_s), shop(u"2"_s, u"Bissi Bonapriso"_s)}};
    std::unique_ptr<LedgraApp> app;
};

TEST(LedgraBrandDestinationTest, TheBrandDestinationReadsTheFirstShopItsStatusAndNumbering) {
    BrandApp f;
    DocumentBrandPage *page = f.page();
    ASSERT_NE(page, nullptr);
    const test::FakeLedgraTransport &wire = *f.fake.transport;
    const auto reads = wire.callsTo(u"ledgra.read_document_presentation_settings_v1"_s);
    ASSERT_EQ(reads.size(), 1);
    // The whole parameter object is compared, so an extra or missing parameter fails as well as a
    // wrong one. The store id ending in 1 shows that the second shop was not chosen.
    EXPECT_EQ(reads.constFirst().parameters,
              Json({{"p_workspace_id", kWorkspaceA.toStdString()},
                    {"p_business_profile_id", "b0000000-1111-4111-8111-000000000001"},
                    {"p_store_id", "c0000000-1111-4111-8111-000000000001"}}));
    const auto status = wire.callsTo(u"ledgra.read_commerce_invoice_status_v1"_s);
    ASSERT_EQ(status.size(), 1);
    // The status belongs to the workspace as a whole: neither the shop nor the business profile is
    // sent.
    EXPECT_EQ(status.constFirst().parameters, Json({{"p_workspace_id", kWorkspaceA.toStdString()}}));
    EXPECT_EQ(wire.callCount(u"ledgra.read_invoice_numbering_v1"_s), 1);
    ASSERT_NE(page->presentationCard(), nullptr);
    EXPECT_TRUE(page->presentationCard()->canManage());
    // isHidden() tells whether the button itself was hidden, whatever its ancestors do, so the
    // check does not depend on which part of the page is on show.
    EXPECT_FALSE(page->presentationCard()->saveButton()->isHidden());

    // A workspace refresh reads the clean card again, not the status.
    f.app->workspaceController().refresh();
    test::processEvents(6);
    // The same pointer means the refresh updated the existing page instead of building a new one.
    // The presentation count then goes from 1 to 2 while the status count stays at 1.
    EXPECT_EQ(f.page(), page);
    EXPECT_EQ(wire.callCount(u"ledgra.read_document_presentation_settings_v1"_s), 2);
    EXPECT_EQ(wire.callCount(u"ledgra.read_commerce_invoice_status_v1"_s), 1);
}

// The page inside the shell: each section of the card, then the cards below.
TEST(LedgraBrandDestinationTest, Screens) {
    // Two themes and two widths give four apps. Each saves three section pictures and one of the
    // lower cards, so a full run writes 16 files.
    for (const bool dark : {false, true}) {
        const test::ScopedTheme theme(dark);
        for (const int width : {1280, 560}) {
            const LedgraBrightness brightness = dark ? LedgraBrightness::dark : LedgraBrightness::light;
            BrandApp f(width, brightness);
            DocumentBrandPage *page = f.page();
            ASSERT_NE(page, nullptr);
            // For the dark theme at width 560 this gives dark-560.png, and the images section is
            // then saved as shell-brand-images-dark-560.png.
            const QString suffix = u"%1-%2.png"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width);
            const QStringList tabs{u"details"_s, u"images"_s, u"fields"_s};
            for (const QString &tab : tabs) {
                page->presentationCard()->chips()->chip(tab)->click();
                // The click changes the section shown, and pending layout and paint work must run
                // before the picture is taken.
                test::processEvents();
                test::saveScreenshot(f.app.get(), u"shell-brand-"_s + tab + u'-' + suffix);
            }
            auto *scroll = page->findChild<QScrollArea *>(u"brand-page-scroll"_s);
            // The numbering card can lie below the visible part of the page, so the area is
            // scrolled to it before the last picture.
            scroll->ensureWidgetVisible(page->numberingCard());
            test::processEvents();
            test::saveScreenshot(f.app.get(), u"shell-brand-status-"_s + suffix);
        }
    }
}

} // namespace
} // namespace ledgra

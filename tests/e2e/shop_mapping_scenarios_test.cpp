// The shop mapping configuration end to end: the signed-in program's own
// backend client and transport against the sample backend, and the address
// mapping panel driven through its widgets.
#include "await_task.h"
#include "core/widgets/ledgra_field_row.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "features/catalog/application/shop_product_links_repository.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/shop_address_field_editor.h"
#include "features/catalog/presentation/shop_address_mapping_panel.h"
#include "features/catalog/presentation/shop_product_link_editor.h"
#include "features/catalog/presentation/shop_product_links_page.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra::test {
namespace {

// Each test signs in through the program's own screens, then builds a second stack on the
// program's client: a transport, the catalog repository over it, and the mapping configuration
// that repository hands out. The widgets under test sit in a window owned by the fixture instead
// of being reached through the shell's navigation. signIn has to run first, because catalog and
// configuration are null until then. Loading and saving are asynchronous, so a test waits on the
// matching flag before it reads a label or a list.
const QString kKoraBrand = QStringLiteral("8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001");
const QString kAkwa = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");
const QString kSaveAddress = QStringLiteral("/rest/v1/rpc/save_shop_address_mapping_v1");

// The one target the tests pass to every configuration call and widget. It is built anew per call,
// so the tests share equal values and no object.
InvoiceDraftTarget akwa() {
    return InvoiceDraftTarget(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kKoraBrand), StoreId(kAkwa),
                              QStringLiteral("Maison Kora"), QStringLiteral("Kora Cosmétiques"),
                              QStringLiteral("Kora Akwa"), QStringLiteral("XAF"), std::nullopt);
}

// GoogleTest makes a new fixture for each test, so every test starts with its own program and no
// window.
struct MappingScenario : ::testing::Test {
    // Returns void because the ASSERT macros need it; they end this helper, not the calling test.
    void signIn(const char *email, const char *password) {
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password)));
        ASSERT_TRUE(program.waitForShell());
        // The three objects are made in this order because each one is obtained from the one
        // before. This happens after the shell is up, when the client already has a session.
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
        catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*transport, true);
        configuration = catalog->shopProductLinks()->configuration();
    }

    // A panel in a window of its own, once its rules are read.
    ShopAddressMappingPanel *openPanel(const ShopMappingSource &source) {
        // Replacing the window deletes the previous one together with its panel, so a pointer from
        // an earlier openPanel call must be reassigned, as the owner's test does.
        window = std::make_unique<QWidget>();
        window->resize(1100, 900);
        auto *layout = new QVBoxLayout(window.get());
        auto *panel = new ShopAddressMappingPanel(akwa(), source, configuration, window.get());
        layout->addWidget(panel);
        window->show();
        // EXPECT and not ASSERT, since this function returns a value. The panel is returned even
        // when the wait runs out.
        EXPECT_TRUE(waitUntil([panel] { return !panel->controller()->isLoading(); }));
        return panel;
    }

    // A missing label gives an empty text, so comparing it with a non-empty expected text fails in
    // the normal way instead of dereferencing null.
    static QString label(ShopAddressMappingPanel *panel, const QString &name) {
        auto *found = panel->findChild<QLabel *>(name);
        return found ? found->text() : QString();
    }

    // Declared first, hence destroyed last: the window, the configuration, the catalog and the
    // transport all go before the program whose client and clock they were built on.
    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
    std::shared_ptr<ShopMappingConfigurationRepository> configuration;
    std::unique_ptr<QWidget> window;
};

// Follows one rule from the source list to the backend and back: the map starts at version 3, one
// field is edited, one save makes it version 4, and a new panel must show the same.
TEST_F(MappingScenario, TheOwnerReadsTheSourcesAndSavesAnAddressRule) {
    signIn(kOwnerEmail, kOwnerPassword);
    const std::vector<ShopMappingSource> sources = awaitTask(configuration->sources(akwa()));
    ASSERT_EQ(sources.size(), 2u);
    // Refers into the vector above, which stays unchanged for the whole test.
    const ShopMappingSource &online = sources[0];
    EXPECT_EQ(online.key(), QStringLiteral("youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001"));
    EXPECT_TRUE(online.directoryChecked());
    ASSERT_TRUE(online.storeIdentity());
    EXPECT_EQ(online.storeIdentity()->logoUrl(), QStringLiteral("https://cdn.example.com/kora/logo.png"));
    EXPECT_EQ(sources[1].providerLabel(), QStringLiteral("Vantro"));
    EXPECT_FALSE(sources[1].storeIdentity()) << "its connection still awaits authorisation";

    // With an empty search text both products come back; "coco" below narrows the same read to
    // one.
    const ShopProductLinkPage page = awaitTask(configuration->products(std::nullopt, {}, online, akwa()));
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_TRUE(page.canManage);
    EXPECT_FALSE(page.hasMore);
    EXPECT_EQ(page.items[0].catalogName(), QStringLiteral("Savon noir 250 g"));
    EXPECT_FALSE(page.items[1].isLinked());
    EXPECT_EQ(awaitTask(configuration->products(std::nullopt, QStringLiteral("coco"), online, akwa())).items.size(),
              1u);

    ShopAddressMappingPanel *panel = openPanel(online);
    EXPECT_EQ(label(panel, QStringLiteral("address-mapping-version")), QStringLiteral("Version : 3"));
    EXPECT_EQ(label(panel, QStringLiteral("address-field-rule-line1")),
              QStringLiteral("Personnalisée : /payload/extra_fields/Adresse de livraison"));
    EXPECT_EQ(label(panel, QStringLiteral("address-field-rule-postal_code")), QStringLiteral("Laisser vide"));

    {
        // The answerer is in place before the click that opens the editor, and wait() then
        // confirms that it did its work.
        DialogAnswerer<ShopAddressFieldEditor> answer([](ShopAddressFieldEditor &editor) {
            // The mode is set before the path is typed. The pair is what the rule label later
            // shows: "custom" as "Personnalisée", followed by /order/shipping_city.
            editor.setMode(QStringLiteral("custom"));
            QTest::keyClicks(editor.pathField()->editor(), QStringLiteral("/order/shipping_city"));
            // Return is the only confirmation given; no button of the editor is clicked.
            QTest::keyClick(editor.pathField()->editor(), Qt::Key_Return);
        });
        panel->findChild<QToolButton *>(QStringLiteral("address-field-edit-city"))->click();
        ASSERT_TRUE(answer.wait());
    }
    // Closing the editor changes the panel's own state only; the rule is sent by the save button.
    EXPECT_TRUE(panel->controller()->isDirty());
    panel->findChild<QAbstractButton *>(QStringLiteral("address-mapping-save"))->click();
    ASSERT_TRUE(waitUntil([panel] { return !panel->controller()->isSaving(); }));
    EXPECT_EQ(panel->controller()->error(), QString());
    EXPECT_EQ(label(panel, QStringLiteral("address-mapping-version")), QStringLiteral("Version : 4"));
    EXPECT_EQ(label(panel, QStringLiteral("address-mapping-notice")), ShopAddressMappingController::kSaved);
    // Counts the saves of the whole test, so exactly one also shows that editing the field sent
    // nothing by itself.
    ASSERT_EQ(program.exchanges(kSaveAddress.toUtf8()).size(), 1);
    EXPECT_EQ(program.exchanges(kSaveAddress.toUtf8()).last().status, 200);

    // Read again: the backend kept the whole map.
    panel = openPanel(online);
    // This text comes from a newly built panel that loaded the rules again, not from widgets left
    // over from the edit.
    EXPECT_EQ(label(panel, QStringLiteral("address-field-rule-city")),
              QStringLiteral("Personnalisée : /order/shipping_city"));
    // Only the city was edited, so this rule shows that saving one field does not drop the others.
    EXPECT_EQ(label(panel, QStringLiteral("address-field-rule-postal_code")), QStringLiteral("Laisser vide"));
    EXPECT_EQ(label(panel, QStringLiteral("address-mapping-version")), QStringLiteral("Version : 4"));
}

// Checks the limit twice: the panel disables its controls, then a save is called directly on the
// configuration, past the widgets, and must throw. That save carries version 3, the one the
// owner's test reads before its edit.
TEST_F(MappingScenario, ACashierOnlyReadsTheRules) {
    signIn(kCashierEmail, kCashierPassword);
    const std::vector<ShopMappingSource> sources = awaitTask(configuration->sources(akwa()));
    // Guards the front() calls below, which need a non-empty vector.
    ASSERT_FALSE(sources.empty());
    ShopAddressMappingPanel *panel = openPanel(sources.front());
    EXPECT_TRUE(panel->findChild<QLabel *>(QStringLiteral("address-mapping-read-only"))->isVisibleTo(panel));
    EXPECT_FALSE(panel->findChild<QToolButton *>(QStringLiteral("address-field-edit-line1"))->isEnabled());
    EXPECT_FALSE(panel->findChild<QAbstractButton *>(QStringLiteral("address-mapping-restore"))->isEnabled());
    // The backend refuses the write all the same.
    EXPECT_ANY_THROW(awaitTask(configuration->saveAddress(akwa(), sources.front(), {}, 3)));
}

// The correspondences page over the sample backend: the owner chooses the
// online shop with the keyboard's help, links the unlinked product to an
// article through the link editor, and the page reads the link back.
TEST_F(MappingScenario, TheOwnerLinksAShopProductFromTheCorrespondencesPage) {
    signIn(kOwnerEmail, kOwnerPassword);
    SystemSecureRandom random;
    bool left = false;
    window = std::make_unique<QWidget>();
    window->resize(1280, 900);
    auto *layout = new QVBoxLayout(window.get());
    // The selected shop and the list of targets are the same single shop. The repository comes
    // from the same catalog as the fixture's configuration.
    auto *host = new ShopProductLinksPage({.targets = ShopProductLinksPage::selectedFirst(akwa(), {akwa()}),
                                           .repository = catalog->shopProductLinks(),
                                           .ports = {program.clock, random},
                                           .onBack = [&left] { left = true; }},
                                          window.get());
    layout->addWidget(host);
    window->show();
    ShopMappingConfigurationPage *page = host->page();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    ASSERT_EQ(page->sources().size(), 2u);

    // The provider and the shop, chosen from their boxes.
    auto *provider = page->findChild<QComboBox *>(QStringLiteral("shop-mapping-provider"));
    ASSERT_EQ(provider->count(), 2);
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the test emits it
    // itself, with the index of the entry whose data is "youcan".
    emit provider->activated(provider->findData(QStringLiteral("youcan")));
    auto *shop = page->findChild<QComboBox *>(QStringLiteral("shop-mapping-shop"));
    // Of the two sources only one belongs to the chosen provider, so index 0 is that shop.
    ASSERT_EQ(shop->count(), 1);
    emit shop->activated(0);
    // Waiting for links as well as for the end of loading ties the wait to the products of the
    // chosen shop.
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading() && !page->links().empty(); }));
    ASSERT_EQ(page->tiles().size(), 2);
    EXPECT_TRUE(page->canManage());

    // Enter in the search field reads page 1 of the query.
    QLineEdit *search = page->searchField()->lineEdit();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("coco"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    // The search takes the list from two products to one, which makes front() below the product to
    // link.
    ASSERT_EQ(page->links().size(), 1u);
    EXPECT_EQ(page->query(), QStringLiteral("coco"));
    // Kept to check after the link that the page still shows the same product.
    const QString key = page->links().front().key();
    EXPECT_FALSE(page->links().front().isLinked());

    {
        DialogAnswerer<ShopProductLinkEditor> answer(
            [](ShopProductLinkEditor &editor) {
                // The editor loads its articles after it opens, so the answer waits here before it
                // types.
                ASSERT_TRUE(waitUntil([&editor] { return !editor.isLoading(); }));
                EXPECT_TRUE(editor.searchField()->lineEdit()->hasFocus()) << "the keyboard starts in the search";
                QTest::keyClicks(editor.searchField()->lineEdit(), QStringLiteral("kc-coco"));
                // The object name ends with the catalog item id that the page must report after
                // the save. The article has to be offered for a lower-case query, although its SKU
                // is KC-COCO-50.
                auto *choice = editor.findChild<QRadioButton *>(QStringLiteral("shop-link-choice:e5b1c2d3-4444-4e5f-9a6b-00000000c003"));
                ASSERT_TRUE(choice);
                choice->click();
                editor.findChild<LedgraActionButton *>(QStringLiteral("shop-link-editor-save"))->click();
            },
            std::chrono::seconds(10));
        page->tiles().front()->editButton()->click();
        ASSERT_TRUE(answer.wait());
    }
    // Still one link after the reload means the "coco" search is kept; without it there would be
    // two.
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading() && page->links().size() == 1 &&
                                          page->links().front().isLinked(); }));
    EXPECT_EQ(page->links().front().key(), key);
    EXPECT_EQ(page->links().front().catalogItemId(), QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c003"));
    EXPECT_EQ(page->links().front().catalogSku(), QStringLiteral("KC-COCO-50"));

    // The address rules of the same shop, then back.
    page->showAddresses(true);
    auto *panel = page->findChild<ShopAddressMappingPanel *>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([panel] { return !panel->controller()->isLoading(); }));
    page->findChild<LedgraActionButton *>(QStringLiteral("shop-mapping-back"))->click();
    // Only the onBack callback given to the host sets this flag.
    EXPECT_TRUE(left);
}

} // namespace
} // namespace ledgra::test

// The catalog table and the correspondence dialog end to end: the signed-in
// program's own backend client and transport against the sample backend,
// both driven through their widgets.
#include "await_task.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/widgets/ledgra_action_button.h"
#include "e2e_program.h"
#include "features/catalog/application/catalog_administration_controller.h"
#include "features/catalog/application/shop_product_links_repository.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/catalog_correspondence_dialog.h"
#include "features/catalog/presentation/catalog_items_list.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra::test {
namespace {

// Shows the catalog table fed by a controller and checks what a press on a row leads to. Each time
// the controller signals a change, its state is turned into the list's inputs; the list answers
// through callbacks and the launcher, which here only record what they receive. The test takes the
// recorded article and opens the correspondence dialog on it, picks a shop and a product, and
// saves. The loads in the dialog are asynchronous, so each step waits until loading has ended
// before it reads sources or rows.
const QString kKoraBrand = QStringLiteral("8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001");
const QString kAkwa = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");
const QString kBonaberi = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002");
// The dialog identifies a shop by its source and store id joined with a colon.
const QString kOnlineShop = QStringLiteral("youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001");
const QString kCoconutOil = QStringLiteral("8d2e4b6a0c1f3e578d2e4b6a0c1f3e578d2e4b6a0c1f3e578d2e4b6a0c1f3e57");

InvoiceDraftTarget target(const QString &store, const QString &name) {
    return InvoiceDraftTarget(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kKoraBrand), StoreId(store),
                              QStringLiteral("Maison Kora"), QStringLiteral("Kora Cosmétiques"), name,
                              QStringLiteral("XAF"), std::nullopt);
}

// Stands in for the system browser: it keeps each address and reports success, so the list behaves
// as if the page had opened.
class RecordingLauncher final : public LedgraUrlLauncher {
public:
    QList<QUrl> opened;
    bool openExternal(const QUrl &address) override {
        opened << address;
        return true;
    }
};

struct CatalogTableScenario : ::testing::Test {
    void SetUp() override {
        // If sign-in or the shell fails, GoogleTest does not run the test body, so the pointers
        // set below are not used unset.
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
        ASSERT_TRUE(program.waitForShell());
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
        catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*transport, true);
        window.resize(1280, 900);
        auto *layout = new QVBoxLayout(&window);
        // Only the correspondence callback does something: it stores the record and opens nothing,
        // which leaves the test free to build the dialog with its own settings. The list belongs
        // to window.
        list = new CatalogItemsList({.nextPage = [] {},
                                     .edit = [](const CatalogRecord &) {},
                                     .status = [](const CatalogRecord &) {},
                                     .correspondence = [this](const CatalogRecord &r) { corresponded = r; },
                                     .selectionChanged = [](const QSet<QString> &) {}},
                                    launcher, &window);
        layout->addWidget(list);
        window.show();
    }

    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
    // Declared before window, and so destroyed after it: the list inside the window was given this
    // launcher and must not outlive it.
    RecordingLauncher launcher;
    QWidget window;
    CatalogItemsList *list = nullptr;
    // Empty until a row's correspondence button is pressed, which lets the test tell that the
    // callback ran.
    std::optional<CatalogRecord> corresponded;
};

TEST_F(CatalogTableScenario, TheOwnerSeesTheBrandCatalogAndLinksAnArticleToAShopProduct) {
    const InvoiceDraftTarget akwa = target(kAkwa, QStringLiteral("Kora Akwa"));
    const InvoiceDraftTarget bonaberi = target(kBonaberi, QStringLiteral("Kora Bonabéri"));
    CatalogAdministrationController controller(catalog, {akwa, bonaberi}, program.clock);
    // Connected before the load, because the list gets its records only through this signal. There
    // is no context object, so the connection lasts as long as the controller, which goes before
    // the fixture's list does.
    QObject::connect(&controller, &CatalogAdministrationController::changed,
                     [&] { list->setInputs(CatalogItemsList::inputsOf(controller), {}); });
    awaitTask(controller.load());
    ASSERT_EQ(list->displayedRecords().size(), controller.records().size());
    EXPECT_TRUE(list->summaryText().startsWith(QString::number(controller.records().size()) +
                                               QStringLiteral(" référence(s) affichée(s) · Total filtres : ")))
        << list->summaryText().toStdString();

    // The soap has one public page: a press on its name opens it.
    const CatalogRecord soap = controller.records().front();
    // Row widgets are found by a prefix followed by the article's id. A null result means that the
    // row has no such button.
    auto *name = list->findChild<QPushButton *>(QStringLiteral("catalog-public-name:") + soap.item().id().value());
    ASSERT_TRUE(name);
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_EQ(launcher.opened.size(), 1);
    // The address opened must be the one the repository returned for the article's first public
    // source.
    EXPECT_EQ(launcher.opened.front(), *soap.publicSources()->front().uri());

    // The row's correspondence opens the dialog over the brand's shops.
    const CatalogRecord oilArticle = controller.records()[2];
    list->findChild<QToolButton *>(QStringLiteral("catalog-correspondence:") + oilArticle.item().id().value())
        ->click();
    // click() runs the callback before it returns, so no waiting is needed. The check must come
    // before the record is dereferenced for the dialog.
    ASSERT_TRUE(corresponded);
    auto *dialog = new CatalogCorrespondenceDialog({.target = akwa,
                                                    .targets = controller.targets(),
                                                    .record = *corresponded,
                                                    .links = catalog->shopProductLinks(),
                                                    .configuration = catalog->shopProductLinks()->configuration(),
                                                    .clock = &program.clock},
                                                   &window);
    // Kept and not awaited yet: the task ends with the dialog's answer, and the steps that lead to
    // it come below. Awaiting it here would leave nobody to press Save.
    QCoro::Task<std::optional<bool>> result = CatalogCorrespondenceDialog::run(dialog);
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isLoading(); }));
    // The brand has two points of sale, and a shop that both of them list must not appear twice.
    ASSERT_EQ(dialog->sources().size(), 2u) << "the shop both points of sale list comes once";
    EXPECT_FALSE(dialog->message());

    // Choosing a shop starts another load, so the rows are read only after the next wait.
    dialog->chooseSource(kOnlineShop);
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isLoading(); }));
    ASSERT_EQ(dialog->rows().size(), 2u);
    dialog->chooseRow(kCoconutOil);
    // Confirms that the choice was taken before saving; a row hidden by the filter could not serve
    // here.
    ASSERT_EQ(dialog->chosenRow(), kCoconutOil) << "unlinked: shown by the default filter";
    dialog->saveButton()->click();
    // The task is moved because it cannot be copied. Comparing with a filled optional makes an
    // empty answer fail as well as a false one.
    EXPECT_EQ(awaitTask(std::move(result)), std::optional<bool>(true));
    const auto saves = program.exchanges("/rest/v1/rpc/save_shop_product_link_v2");
    // One press of Save sends exactly one request.
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.last().status, 200);
}

} // namespace
} // namespace ledgra::test

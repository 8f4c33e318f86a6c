// The shops destination end to end: the real composition root, signed in as
// the owner, shows the workspace's shops from the sample backend; a switch
// confirmed with "Enregistrer" is sent once and the list read again; the
// journal of a shop opens on its movements; a local shop is created and the
// list read again; the console link reaches the launcher.
#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_field_row.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "features/shop_operations/presentation/shop_creation_dialog.h"
#include "features/shop_operations/presentation/shop_operation_history_dialog.h"
#include "features/shop_operations/presentation/shop_operations_page.h"
#include "ledgra_build_settings.h"
#include "sample_backend_fixture.h"
#include "screenshots.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

// Every test starts with openShops, which signs in, goes to the shops page and returns its panel
// once the list is there. From then on a test clicks controls by object name, answers the dialogs
// they open, and compares the controller's state with the calls the backend recorded under the
// paths below. To show that the list was read again, a test notes the number of list calls before
// an action, then waits until it has grown and the controller is idle.
const QByteArray kList = QByteArrayLiteral("/rest/v1/rpc/list_shop_operations_v1");
const QByteArray kChange = QByteArrayLiteral("/rest/v1/rpc/set_shop_operation_v1");
const QByteArray kCreate = QByteArrayLiteral("/rest/v1/rpc/create_local_shop_v1");
const QByteArray kHistory = QByteArrayLiteral("/rest/v1/rpc/shop_operation_stock_history_v1");
// Shop keys are the source, a colon and an id; the panel's per-shop controls carry them in their
// object names.
const QString kOnline = QStringLiteral("youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001");
const QString kAkwa = QStringLiteral("ledgra:9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");

// Saves four pictures per call, two themes by two widths, for example
// shops-page-loaded-dark-560.png.
void shoot(E2eProgram &program, const QString &name) {
    for (const bool dark : {false, true}) {
        ScopedTheme theme(dark);
        for (const int width : {1280, 560}) {
            // The events are processed after the resize so that the new layout is in place before
            // the picture is taken.
            program.screen()->window()->resize(width, 860);
            processEvents();
            saveScreenshot(program.screen()->window(),
                           QStringLiteral("%1-%2-%3.png").arg(name, dark ? u"dark" : u"light").arg(width));
        }
    }
    // Goes back to the wide window, so the steps after a picture do not run at 560.
    program.screen()->window()->resize(1280, 860);
    processEvents();
}

struct ShopOperationsScenario : ::testing::Test {
    // Uses EXPECT because it returns a value. The result is null when the page never shows, which
    // is why each test asserts it first.
    ShopOperationsPanel *openShops() {
        EXPECT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
        EXPECT_TRUE(program.waitForShell());
        EXPECT_TRUE(program.click(QStringLiteral("ledgra-nav-shops")));
        ShopOperationsPanel *panel = nullptr;
        // The panel is looked up again on each poll. It counts as ready when it is visible, idle
        // and has shops; an idle panel with an empty list keeps the wait going.
        EXPECT_TRUE(waitUntil([&] {
            auto *page = program.visible<ShopOperationsPage>(QStringLiteral("shopOperationsPage"));
            panel = page ? page->panel() : nullptr;
            return panel && !panel->controller().isBusy() && !panel->controller().shops().isEmpty();
        }));
        return panel;
    }
    // Searches all descendants of the panel. A per-shop name is a prefix plus the key:
    // "shop-toggle:" + kOnline gives "shop-toggle:youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001".
    QAbstractButton *control(ShopOperationsPanel *panel, const QString &name) {
        return panel->findChild<QAbstractButton *>(name);
    }

    E2eProgram program;
};

TEST_F(ShopOperationsScenario, TheOwnerSwitchesAShopOnceAndTheListIsReadAgain) {
    ShopOperationsPanel *panel = openShops();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->controller().errorMessage());
    EXPECT_EQ(panel->controller().workspaceId(), QString::fromLatin1(kKora));
    // Guards the indexed reads of shops 1 and 2 below.
    ASSERT_EQ(panel->controller().shops().size(), 3);
    EXPECT_FALSE(panel->controller().shops()[2].active); // "Kora Vantro" in the seed
    shoot(program, QStringLiteral("shops-page-loaded"));
    // Taken after the first load, so only a later read can exceed it.
    const qsizetype reads = program.exchanges(kList).size();

    {
        // Set up before the switch is clicked. The pictures are taken while the confirmation is
        // open, and only then is its save button clicked.
        DialogAnswerer<LedgraDialog> confirm([&](LedgraDialog &dialog) {
            shoot(program, QStringLiteral("shops-confirmation"));
            dialog.findChild<LedgraActionButton *>(QStringLiteral("shop-operation-confirmation-save"))->click();
        }, std::chrono::seconds(10));
        control(panel, QStringLiteral("shop-toggle:") + kOnline)->click();
        ASSERT_TRUE(confirm.wait());
    }
    // The higher count shows that a new read was made, the idle controller that its result has
    // been taken in.
    ASSERT_TRUE(waitUntil([&] { return program.exchanges(kList).size() > reads && !panel->controller().isBusy(); }));
    EXPECT_EQ(program.exchanges(kChange).size(), 1);
    EXPECT_EQ(program.exchanges(kChange).last().status, 200);
    EXPECT_FALSE(panel->controller().errorMessage());
    // Index 1 is the kOnline shop just switched; its revision is 1 after this single accepted
    // change.
    EXPECT_FALSE(panel->controller().shops()[1].active);
    EXPECT_EQ(panel->controller().shops()[1].revision, 1);

    // A text that matches no shop gives the empty state for the picture; the search is cleared
    // again right after.
    panel->setSearch(QStringLiteral("aucune boutique de ce nom"));
    shoot(program, QStringLiteral("shops-page-filtered-none"));
    panel->setSearch({});

    ASSERT_TRUE(control(panel, QStringLiteral("shop-operations-connect"))->isEnabled());
    control(panel, QStringLiteral("shop-operations-connect"))->click();
    // The launcher keeps the addresses it was given, so the test can compare the link without a
    // browser.
    ASSERT_EQ(program.launcher->opened.size(), 1);
    EXPECT_EQ(program.launcher->opened[0], QUrl(QString::fromLatin1(build::kShopConsoleUrl)));
}

TEST_F(ShopOperationsScenario, TheJournalOfAShopOpensOnItsMovements) {
    ShopOperationsPanel *panel = openShops();
    ASSERT_TRUE(panel);
    DialogAnswerer<ShopOperationHistoryDialog> journal([&](ShopOperationHistoryDialog &dialog) {
        ASSERT_TRUE(waitUntil([&] { return !dialog.isLoading(); }));
        EXPECT_FALSE(dialog.errorMessage());
        EXPECT_TRUE(dialog.historyAvailable());
        EXPECT_EQ(dialog.timezone(), QStringLiteral("Africa/Douala"));
        // The picture is taken only when the journal has a further page; a journal that fits on
        // one page passes without it.
        if (dialog.hasNextCursor()) {
            shoot(program, QStringLiteral("shops-history-page"));
        }
        dialog.reject();
    }, std::chrono::seconds(10));
    control(panel, QStringLiteral("shop-history:") + kAkwa)->click();
    ASSERT_TRUE(journal.wait());
    // At least one read, not exactly one: the test leaves the number of history calls open and
    // checks the first.
    ASSERT_GE(program.exchanges(kHistory).size(), 1);
    EXPECT_EQ(program.exchanges(kHistory).first().status, 200);
}

// Two attempts in one test: the refused one must leave the list at three shops, the accepted one
// must make it four.
TEST_F(ShopOperationsScenario, TheOwnerCreatesALocalShopAndTheListShowsIt) {
    ShopOperationsPanel *panel = openShops();
    ASSERT_TRUE(panel);
    {
        // A code the workspace already uses is refused: the one message, the
        // form locked.
        DialogAnswerer<ShopCreationDialog> refused([&](ShopCreationDialog &dialog) {
            // The name is new, so the code below is the value that clashes.
            dialog.nameField()->lineEdit()->setText(QStringLiteral("Kora Akwa bis"));
            dialog.codeField()->lineEdit()->setText(QStringLiteral("DLA-AKWA"));
            dialog.submitButton()->click();
            ASSERT_TRUE(waitUntil([&] { return !dialog.isSaving(); }));
            EXPECT_EQ(dialog.errorMessage(), ShopCreationDialog::kUnconfirmedMessage);
            EXPECT_TRUE(dialog.codeField()->isReadOnly());
            shoot(program, QStringLiteral("shops-creation-failed"));
            // The refused form is still open at this point and has to be closed by hand.
            dialog.reject();
        }, std::chrono::seconds(10));
        control(panel, QStringLiteral("shop-operations-create"))->click();
        ASSERT_TRUE(refused.wait());
    }
    ASSERT_TRUE(waitUntil([&] { return !panel->controller().isBusy(); }));
    EXPECT_EQ(panel->controller().shops().size(), 3);
    // Counted after the refused attempt, so a list read caused by that attempt cannot satisfy the
    // wait below.
    const qsizetype reads = program.exchanges(kList).size();
    {
        DialogAnswerer<ShopCreationDialog> create([](ShopCreationDialog &dialog) {
            dialog.nameField()->lineEdit()->setText(QStringLiteral("Kora Bonapriso"));
            dialog.codeField()->lineEdit()->setText(QStringLiteral("DLA-BONAPRISO"));
            // Submitting is the last step here; unlike the refused case, the test does not close
            // the dialog.
            dialog.submitButton()->click();
        }, std::chrono::seconds(10));
        control(panel, QStringLiteral("shop-operations-create"))->click();
        ASSERT_TRUE(create.wait());
    }
    ASSERT_TRUE(waitUntil([&] { return program.exchanges(kList).size() > reads && !panel->controller().isBusy(); }));
    // One refused and one accepted call, so last() is the accepted one.
    ASSERT_EQ(program.exchanges(kCreate).size(), 2);
    EXPECT_EQ(program.exchanges(kCreate).last().status, 200);
    // Three seeded shops plus the new one, which is expected at the end of the list.
    ASSERT_EQ(panel->controller().shops().size(), 4);
    EXPECT_EQ(panel->controller().shops().last().name, QStringLiteral("Kora Bonapriso"));
    EXPECT_EQ(panel->controller().shops().last().source, QStringLiteral("ledgra"));
}

} // namespace
} // namespace ledgra::test

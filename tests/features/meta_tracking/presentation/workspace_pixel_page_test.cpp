/*
 * Checks the pixel settings page from loading to saving, and the column arithmetic of the settings
 * grid. The fixture gives the page two workspaces and a deferred repository, so a test can look at
 * the form while a read or save is pending and then settle it. Input goes through ScreenDriver,
 * while results are read from the widgets, the form state and the arguments the repository
 * received. The usual order is to open the page, answer its first read, act, and then answer
 * whatever the action sent. Cases that loop replace the repository before opening again, which
 * starts call counts afresh.
 */
#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_switch.h"
#include "fake_ledgra_transport.h"
#include "features/meta_tracking/presentation/workspace_commerce_card.h"
#include "features/meta_tracking/presentation/workspace_pixel_form_state.h"
#include "features/meta_tracking/presentation/workspace_pixel_page.h"
#include "features/meta_tracking/presentation/workspace_settings_grid.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "features/meta_tracking/tracking_test_support.h"
#include "features/meta_tracking/presentation/tracking_widget_support.h"

#include <gtest/gtest.h>

#include <QToolButton>

namespace ledgra::test {
namespace {

using Configure = std::function<void(Json &)>;

struct PixelPageTest : ::testing::Test {
    // A test made with TEST_F uses the default, so it starts with workspaces A and B, and the page
    // opens on A.
    explicit PixelPageTest(bool withWorkspaces = true)
        : workspaces(withWorkspaces ? QList<InvoiceDraftTarget>{targetIn(kWorkspaceA, QStringLiteral("Kora"), QStringLiteral("1")),
                                                                targetIn(kWorkspaceB, QStringLiteral("Bissi"), QStringLiteral("2"))}
                                    : QList<InvoiceDraftTarget>{},
                     {}, QString()) {}

    // Without a commerce repository the page is built for the pixel form alone.
    void open(std::shared_ptr<WorkspaceCommerceRepository> commerce = nullptr) {
        page = std::make_unique<WorkspacePixelPage>(workspaces, pixels, std::move(commerce));
        page->resize(1280, 1000);
        page->show();
        processEvents();
    }
    // Opens the page and answers its first read.
    void loaded(const Configure &change = {}) {
        open();
        // There must be exactly one pending read, since the next line answers it.
        ASSERT_EQ(pixels->reads.callCount(), 1);
        pixels->reads.resolve(pixelConfiguration(change));
        processEvents();
    }
    // Needs an open page with a workspace, as form() is null without one. The reference belongs to
    // the current form, so fetch it again after a workspace change.
    WorkspacePixelFormState &state() { return page->form()->state(); }

    LedgraWorkspaceController workspaces;
    std::shared_ptr<DeferredPixelRepository> pixels = std::make_shared<DeferredPixelRepository>();
    std::unique_ptr<WorkspacePixelPage> page;
    ScreenDriver ui{nullptr};
};

// Adds a ScreenDriver bound to the page. Its open() and loaded() hide the base versions rather
// than override them, since those are not virtual: the base loaded() would call the base open()
// and leave ui without a root. Tests that use ui must therefore derive from this fixture.
struct PixelPageDriven : PixelPageTest {
    void open(std::shared_ptr<WorkspaceCommerceRepository> commerce = nullptr) {
        PixelPageTest::open(std::move(commerce));
        // Bound again on each open, because a second open destroys the page the old driver pointed
        // to.
        ui = ScreenDriver(page.get());
    }
    void loaded(const Configure &change = {}) {
        open();
        pixels->reads.resolve(pixelConfiguration(change));
        processEvents();
    }
};

TEST(WorkspacePixelPageStandalone, WithoutAWorkspaceOnlyAsksToChooseOne) {
    // An empty controller leaves nothing selected, so the page shows its prompt, creates no form
    // and reads nothing.
    LedgraWorkspaceController none({}, {}, QString());
    auto pixels = std::make_shared<DeferredPixelRepository>();
    WorkspacePixelPage page(none, pixels, nullptr);
    page.show();
    processEvents();
    ScreenDriver ui(&page);
    EXPECT_EQ(ui.label(QStringLiteral("workspacePixelNoWorkspace")), QStringLiteral("Sélectionnez un workspace."));
    EXPECT_EQ(page.form(), nullptr);
    EXPECT_EQ(pixels->reads.callCount(), 0);
}

TEST_F(PixelPageDriven, EachWorkspaceGetsAFreshFormThatLoadsAtOnce) {
    open();
    EXPECT_FALSE(ui.shown(QStringLiteral("workspacePixelNoWorkspace")));
    // The first read is left unanswered to see the loading state: progress shown, refresh locked
    // and the status not yet configured.
    ASSERT_EQ(pixels->reads.callCount(), 1);
    EXPECT_EQ(std::get<0>(pixels->reads.arguments()), kWorkspaceA);
    EXPECT_TRUE(ui.shown(QStringLiteral("pixel-progress")));
    EXPECT_FALSE(ui.enabled(QStringLiteral("pixel-refresh")));
    EXPECT_EQ(ui.label(QStringLiteral("pixel-status")), QStringLiteral("Non configuré"));

    // Kept only to compare addresses; it is not dereferenced after the switch.
    WorkspacePixelForm *first = page->form();
    // Selecting B replaces the form and starts a second read, while the first one is still
    // pending.
    workspaces.select(WorkspaceId(kWorkspaceB));
    processEvents();
    ASSERT_EQ(pixels->reads.callCount(), 2);
    EXPECT_EQ(std::get<0>(pixels->reads.arguments()), kWorkspaceB);
    EXPECT_NE(page->form(), first);
    // The first form's answer comes too late and goes nowhere.
    pixels->reads.resolveAt(0, pixelConfiguration());
    processEvents();
    EXPECT_FALSE(state().configuration());
    // The reply must name B as well as be parsed for B, because this read belongs to the form of
    // B.
    pixels->reads.resolveAt(1, WorkspacePixelConfiguration::fromJson(
                                   pixelReply([](Json &r) { r["workspace_id"] = kWorkspaceB.toStdString(); }), kWorkspaceB));
    processEvents();
    EXPECT_EQ(state().configuration()->workspaceId(), kWorkspaceB);
}

TEST_F(PixelPageDriven, TheOwnerEditsAMemberOnlyReads) {
    struct Case {
        const char *name;
        bool canManage;
    };
    for (const Case c : {Case{"owner", true}, Case{"member", false}}) {
        SCOPED_TRACE(c.name);
        // Reopening with a new repository gives both cases the same first read, with can_manage as
        // the only difference.
        pixels = std::make_shared<DeferredPixelRepository>();
        loaded([&](Json &r) { r["can_manage"] = c.canManage; });
        EXPECT_EQ(ui.text(QStringLiteral("pixel-dataset")), kDataset);
        EXPECT_EQ(ui.text(QStringLiteral("pixel-business")), kBusiness);
        EXPECT_EQ(ui.text(QStringLiteral("pixel-account-1")), kAccount);
        EXPECT_EQ(ui.find<LedgraFieldRow>(QStringLiteral("pixel-account-1-row"))->label(),
                  QStringLiteral("Compte publicitaire 1 (principal)"));
        EXPECT_TRUE(ui.find<LedgraSwitch>(QStringLiteral("pixel-enabled"))->isChecked());
        EXPECT_EQ(ui.label(QStringLiteral("pixel-status")), QStringLiteral("Prêt pour panier"));
        // Every editing control follows can_manage, whereas refresh stays open to a member as
        // well.
        for (const char *control : {"pixel-dataset", "pixel-business", "pixel-account-1", "pixel-account-remove-1",
                                    "pixel-add-account", "pixel-enabled", "pixel-save", "pixel-connect"}) {
            EXPECT_EQ(ui.enabled(QString::fromLatin1(control)), c.canManage) << control;
        }
        EXPECT_TRUE(ui.enabled(QStringLiteral("pixel-refresh")));
        EXPECT_EQ(ui.shown(QStringLiteral("pixel-owner-note")), !c.canManage);
        if (!c.canManage) {
            EXPECT_EQ(ui.label(QStringLiteral("pixel-owner-note")),
                      QStringLiteral("Seul le propriétaire du workspace peut modifier ce réglage."));
        }
        EXPECT_FALSE(ui.shown(QStringLiteral("pixel-progress")));
        EXPECT_FALSE(ui.shown(QStringLiteral("pixel-dirty-note")));
    }
}

TEST_F(PixelPageDriven, AtMostTwentyAccountsAndRemovalRenumbers) {
    loaded();
    // The loaded reply has one account, and 19 more reach the limit of 20, at which the add button
    // locks.
    for (int i = 0; i < 19; ++i) {
        ui.click(QStringLiteral("pixel-add-account"));
    }
    EXPECT_EQ(state().accounts().size(), 20);
    EXPECT_FALSE(ui.enabled(QStringLiteral("pixel-add-account")));
    EXPECT_TRUE(ui.shown(QStringLiteral("pixel-account-20")));
    ui.type(QStringLiteral("pixel-account-2"), QStringLiteral("22222"));

    // Removing the first of 20 moves the others up one place, so 22222 typed as account 2 becomes
    // account 1 and takes over the label of the principal.
    ui.click(QStringLiteral("pixel-account-remove-1"));
    EXPECT_EQ(state().accounts().size(), 19);
    EXPECT_TRUE(ui.enabled(QStringLiteral("pixel-add-account")));
    EXPECT_EQ(ui.text(QStringLiteral("pixel-account-1")), QStringLiteral("22222")) << "the second became the principal";
    EXPECT_EQ(ui.find<LedgraFieldRow>(QStringLiteral("pixel-account-1-row"))->label(),
              QStringLiteral("Compte publicitaire 1 (principal)"));
    EXPECT_EQ(ui.find<QToolButton>(QStringLiteral("pixel-account-remove-19"))->toolTip(),
              QStringLiteral("Retirer le compte 19"));
    EXPECT_FALSE(ui.has(QStringLiteral("pixel-account-20")));
    // Objects waiting for deleteLater stay children of the page until a DeferredDelete event
    // reaches them, and processing events from a test does not deliver it. Sending it explicitly
    // lets the next count see the final tree.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // 19 accounts plus the dataset and business rows make 21.
    EXPECT_EQ(page->findChildren<LedgraFieldRow *>().size(), 21) << "the removed field is gone after the turn";
}

TEST_F(PixelPageDriven, FieldChecksRunOnSaveAndStopIt) {
    loaded();
    ui.click(QStringLiteral("pixel-add-account"));
    // The same identifier with a trailing space. It counts as a duplicate, which shows that values
    // are trimmed before they are compared.
    ui.type(QStringLiteral("pixel-account-2"), kAccount + QStringLiteral(" "));
    ui.click(QStringLiteral("pixel-add-account"));
    EXPECT_TRUE(ui.fieldError(QStringLiteral("pixel-account-1")).isEmpty()) << "no check before saving";
    ui.type(QStringLiteral("pixel-business"), QString());
    ui.click(QStringLiteral("pixel-save"));
    // A duplicate is reported on both fields, and the empty third account fails as not numeric.
    // Any one of these errors is enough to keep the save from being sent.
    EXPECT_EQ(ui.fieldError(QStringLiteral("pixel-account-1")), QStringLiteral("Cet identifiant est déjà dans la liste."));
    EXPECT_EQ(ui.fieldError(QStringLiteral("pixel-account-2")), QStringLiteral("Cet identifiant est déjà dans la liste."));
    EXPECT_EQ(ui.fieldError(QStringLiteral("pixel-account-3")), QStringLiteral("Saisissez un identifiant numérique valide."));
    EXPECT_TRUE(ui.fieldError(QStringLiteral("pixel-business")).isEmpty()) << "the Business Manager may be empty";
    EXPECT_EQ(pixels->saves.callCount(), 0);

    ui.type(QStringLiteral("pixel-dataset"), QStringLiteral("12a45"));
    // Removed from the end, because removal renumbers: taking out account 2 first would turn
    // account 3 into account 2, and the second name would no longer exist.
    ui.click(QStringLiteral("pixel-account-remove-3"));
    ui.click(QStringLiteral("pixel-account-remove-2"));
    ui.click(QStringLiteral("pixel-save"));
    EXPECT_EQ(ui.fieldError(QStringLiteral("pixel-dataset")), QStringLiteral("Saisissez un identifiant numérique valide."));
    EXPECT_EQ(pixels->saves.callCount(), 0);

    // The spaces must be gone from the saved value, so 5555566666 is expected below.
    ui.type(QStringLiteral("pixel-dataset"), QStringLiteral(" 5555566666 "));
    ui.click(QStringLiteral("pixel-save"));
    ASSERT_EQ(pixels->saves.callCount(), 1);
    const auto &[configuration, accounts, business, dataset, enabled] = pixels->saves.arguments();
    // The save carries the configuration it was loaded from, whose revision 3 tells the backend
    // which state was edited.
    EXPECT_EQ(configuration.revision(), 3);
    EXPECT_EQ(accounts, QStringList{kAccount});
    EXPECT_EQ(business, QString()) << "an empty field is sent as the empty text";
    EXPECT_EQ(dataset, QStringLiteral("5555566666"));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(ui.fieldError(QStringLiteral("pixel-dataset")).isEmpty());
    EXPECT_FALSE(ui.enabled(QStringLiteral("pixel-save"))) << "busy";
    EXPECT_FALSE(ui.enabled(QStringLiteral("pixel-refresh")));
    // The reply has a null business where the field is empty. The form must treat the two as
    // equal, or it would still be dirty after a successful save.
    pixels->saves.resolve(pixelConfiguration([](Json &r) {
        r["revision"] = 4;
        r["dataset_id"] = "5555566666";
        r["business_id"] = nullptr;
    }));
    processEvents();
    EXPECT_EQ(ui.label(QStringLiteral("pixel-message")), QStringLiteral("Configuration enregistrée."));
    EXPECT_EQ(state().configuration()->revision(), 4);
    EXPECT_FALSE(state().dirty());
}

TEST_F(PixelPageDriven, AFailedSaveKeepsTheTypedValuesAndThePreviousConfiguration) {
    loaded();
    ui.type(QStringLiteral("pixel-dataset"), QStringLiteral("7777788888"));
    ui.click(QStringLiteral("pixel-save"));
    // The rejection leaves the loaded configuration at revision 3 and the typed dataset in its
    // field, and save is enabled again so that the user can retry.
    pixels->saves.reject(FakeLedgraTransport::restError(QStringLiteral("40001"), QStringLiteral("stale")));
    processEvents();
    EXPECT_EQ(ui.label(QStringLiteral("pixel-message")),
              QStringLiteral("Enregistrement non confirmé. Actualisez avant de réessayer."));
    EXPECT_EQ(ui.text(QStringLiteral("pixel-dataset")), QStringLiteral("7777788888"));
    EXPECT_EQ(state().configuration()->revision(), 3);
    EXPECT_TRUE(ui.enabled(QStringLiteral("pixel-save")));
}

TEST_F(PixelPageDriven, TypingMakesTheFormDirtyAndKeepsTheKeyHandOffAway) {
    loaded();
    EXPECT_TRUE(ui.enabled(QStringLiteral("pixel-connect")));
    auto *dataset = ui.find<QLineEdit>(QStringLiteral("pixel-dataset"));
    dataset->setFocus();
    // The cursor goes to the end without a selection, so the key adds one digit.
    // ScreenDriver::type() would replace the whole text instead.
    dataset->end(false);
    QTest::keyClick(dataset, Qt::Key_9);
    processEvents();
    EXPECT_EQ(ui.label(QStringLiteral("pixel-dirty-note")), QStringLiteral("Enregistrez les modifications avant de connecter CAPI."));
    EXPECT_FALSE(ui.enabled(QStringLiteral("pixel-connect")));
    // Taking the digit out restores the saved text. The form is clean again because it compares
    // values with the saved ones rather than remembering that something was typed.
    QTest::keyClick(dataset, Qt::Key_Backspace);
    processEvents();
    EXPECT_FALSE(ui.shown(QStringLiteral("pixel-dirty-note")));
    EXPECT_TRUE(ui.enabled(QStringLiteral("pixel-connect")));
    // Spaces around a value change nothing.
    QTest::keyClick(dataset, Qt::Key_Space);
    // One space now stands after the value and another goes in front, so both ends are covered.
    dataset->home(false);
    QTest::keyClick(dataset, Qt::Key_Space);
    processEvents();
    EXPECT_FALSE(state().dirty());
    EXPECT_TRUE(ui.enabled(QStringLiteral("pixel-connect")));
    // So does the switch.
    ui.click(QStringLiteral("pixel-enabled"));
    EXPECT_TRUE(state().dirty());
    ui.click(QStringLiteral("pixel-enabled"));
    EXPECT_FALSE(state().dirty());
}

TEST_F(PixelPageDriven, TheKeyboardWalksTheFormInScreenOrderAndEnterSaves) {
    loaded();
    // An account added after loading must take its place between the first account and the add
    // button in the tab order, not at the end.
    ui.click(QStringLiteral("pixel-add-account"));
    ui.type(QStringLiteral("pixel-account-2"), QStringLiteral("22222"));
    auto *dataset = ui.find<QLineEdit>(QStringLiteral("pixel-dataset"));
    dataset->setFocus();
    processEvents();
    // The walk starts from the dataset field, so the list begins with the stop after it. Each
    // account is followed by its own remove button.
    const QStringList expected{QStringLiteral("pixel-business"),   QStringLiteral("pixel-account-1"),
                               QStringLiteral("pixel-account-remove-1"), QStringLiteral("pixel-account-2"),
                               QStringLiteral("pixel-account-remove-2"), QStringLiteral("pixel-add-account"),
                               QStringLiteral("pixel-enabled"),    QStringLiteral("pixel-save"),
                               QStringLiteral("pixel-refresh")};
    // The connect button waits for the save.
    QStringList walked;
    // One Tab for each expected stop. The connect button is passed over because the form has
    // unsaved changes and the button is disabled.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        processEvents();
        walked << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    // Compared as one joined text, so a failure prints both orders in full.
    EXPECT_EQ(walked.join(u' ').toStdString(), expected.join(u' ').toStdString());

    // Enter in a field saves, as "Enregistrer" does.
    ui.type(QStringLiteral("pixel-account-2"), QStringLiteral("33333"));
    // Sent to the field itself, not to the save button. One save with both accounts in screen
    // order shows that Enter takes the same path.
    QTest::keyClick(ui.find<QLineEdit>(QStringLiteral("pixel-account-2")), Qt::Key_Return);
    processEvents();
    ASSERT_EQ(pixels->saves.callCount(), 1);
    EXPECT_EQ(std::get<1>(pixels->saves.arguments()), (QStringList{kAccount, QStringLiteral("33333")}));
    // The reply confirms both accounts under revision 4, which finishes the save so that the focus
    // can be checked.
    pixels->saves.resolve(pixelConfiguration([](Json &r) {
        r["ad_account_ids"] = Json::array({"11111", "33333"});
        r["revision"] = 4;
    }));
    processEvents();
    EXPECT_EQ(QApplication::focusWidget(), ui.find<QLineEdit>(QStringLiteral("pixel-account-2")))
        << "the focus comes back after the save";
}

TEST_F(PixelPageDriven, ReadinessAndConnectionStateDecideTheStatusAndTheWarning) {
    struct Case {
        const char *name;
        Configure change;
        QString status;
        bool connect;
        bool warning;
    };
    // The readiness flags decide the status text and connection_state decides the warning, so a
    // revoked connection still reads as ready for the cart. Connecting needs cart readiness and an
    // owner.
    const Case cases[] = {
        {"not cart ready", [](Json &r) { r["cart_ready"] = false; }, QStringLiteral("Non configuré"), false, false},
        {"sales ready", [](Json &r) { r["sales_ready"] = true; r["connection_state"] = "verified"; },
         QStringLiteral("Prêt pour ventes"), true, false},
        {"provider error", [](Json &r) { r["connection_state"] = "provider_error"; }, QStringLiteral("Prêt pour panier"),
         true, true},
        {"revoked", [](Json &r) { r["connection_state"] = "revoked"; }, QStringLiteral("Prêt pour panier"), true, true},
        {"member", [](Json &r) { r["can_manage"] = false; }, QStringLiteral("Prêt pour panier"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pixels = std::make_shared<DeferredPixelRepository>();
        loaded(c.change);
        EXPECT_EQ(ui.label(QStringLiteral("pixel-status")), c.status);
        EXPECT_EQ(ui.enabled(QStringLiteral("pixel-connect")), c.connect);
        EXPECT_EQ(ui.shown(QStringLiteral("pixel-connection-warning")), c.warning);
        if (c.warning) {
            EXPECT_EQ(ui.label(QStringLiteral("pixel-connection-warning")),
                      QStringLiteral("Erreur fournisseur ou connexion révoquée. Reconnectez CAPI."));
        }
    }
}

TEST_F(PixelPageDriven, ALoadFailureLeavesOnlyRefresh) {
    struct Case {
        const char *name;
        std::exception_ptr failure;
        QString message;
    };
    const Case cases[] = {
        {"refused", FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied"), 403),
         QStringLiteral("Pour consulter cette configuration, utilisez un compte propriétaire ou membre actif de cet espace.")},
        {"malformed", std::make_exception_ptr(FormatException(QStringLiteral("Configuration pixel non vérifiée."))),
         QStringLiteral("Impossible de charger la configuration de ce workspace.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pixels = std::make_shared<DeferredPixelRepository>();
        // Only opened and not loaded, because the read has to stay pending for the rejection.
        open();
        pixels->reads.reject(c.failure);
        processEvents();
        EXPECT_EQ(ui.label(QStringLiteral("pixel-message")), c.message);
        // Without a configuration there is nothing to edit, so the inputs, save and connect are
        // locked and refresh is the way out.
        for (const char *control : {"pixel-dataset", "pixel-add-account", "pixel-enabled", "pixel-save", "pixel-connect"}) {
            EXPECT_FALSE(ui.enabled(QString::fromLatin1(control))) << control;
        }
        ui.click(QStringLiteral("pixel-refresh"));
        // The second read is still pending here, so the text is cleared by the start of the load
        // and not by its answer.
        EXPECT_FALSE(ui.shown(QStringLiteral("pixel-message"))) << "a new load clears the text";
        // Answers the read that the refresh started; after this success the form is usable again.
        pixels->reads.resolve(pixelConfiguration());
        processEvents();
        EXPECT_TRUE(ui.enabled(QStringLiteral("pixel-save")));
    }
}

TEST_F(PixelPageDriven, AWorkspaceRefreshReloadsOnlyACleanIdleForm) {
    loaded();
    // An unsaved value makes the form dirty, and the refresh must not read over it.
    ui.type(QStringLiteral("pixel-business"), QStringLiteral("55555"));
    workspaces.refresh();
    processEvents();
    EXPECT_EQ(pixels->reads.callCount(), 1) << "unsaved values are kept";
    EXPECT_EQ(ui.text(QStringLiteral("pixel-business")), QStringLiteral("55555"));

    // Typing the saved value again makes the form clean, so the next refresh does start a read.
    ui.type(QStringLiteral("pixel-business"), kBusiness);
    workspaces.refresh();
    processEvents();
    ASSERT_EQ(pixels->reads.callCount(), 2);
    // A refresh during that load is not repeated afterwards.
    workspaces.refresh();
    pixels->reads.resolve(pixelConfiguration());
    processEvents();
    EXPECT_EQ(pixels->reads.callCount(), 2);
}

// Covers the static arithmetic first and then a real grid of three children, whose positions must
// agree with it.
TEST(WorkspaceSettingsGridTest, ColumnsFollowTheWidth) {
    struct Case {
        int width;
        int children;
        int columns;
        int childWidth;
    };
    // The cases fit columns of at least 280 with gaps of 12. Two columns need 280 + 12 + 280 =
    // 572, and 279 still gets one. At 1000 there is room for three, but two children cap it at two
    // of (1000 - 12) / 2 = 494. At 1200 four columns take (1200 - 36) / 4 = 291 each. Without
    // children the count stays at 1, so the width is not divided by zero.
    const Case cases[] = {{572, 3, 2, 280}, {279, 3, 1, 279}, {1000, 2, 2, 494}, {1200, 5, 4, 291}, {100, 0, 1, 100}};
    for (const Case &c : cases) {
        const int columns = WorkspaceSettingsGrid::columnsFor(c.width, c.children);
        EXPECT_EQ(columns, c.columns) << c.width;
        EXPECT_EQ(WorkspaceSettingsGrid::childWidthFor(c.width, columns), c.childWidth) << c.width;
    }
    WorkspaceSettingsGrid grid;
    grid.resize(572, 10);
    EXPECT_EQ(grid.sizeHint().height(), 0) << "nothing drawn without children";
    QList<QWidget *> children;
    for (int i = 0; i < 3; ++i) {
        auto *child = new QWidget(&grid);
        child->setFixedHeight(40);
        children << child;
    }
    grid.setChildren(children);
    grid.show();
    // The height depends on the width and on the children, so it is asked for after setChildren().
    grid.resize(572, grid.heightForWidth(572));
    processEvents();
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, 280, 40));
    // The second column starts at 280 + 12 = 292.
    EXPECT_EQ(children[1]->geometry(), QRect(292, 0, 280, 40));
    // The third child wraps to a second row at 40 + 16 = 56, so the gap between rows is 16, and
    // the total height is 56 + 40 = 96.
    EXPECT_EQ(children[2]->geometry(), QRect(0, 56, 280, 40));
    EXPECT_EQ(grid.heightForWidth(572), 96);
}

} // namespace
} // namespace ledgra::test

/*
 * Follows a secret key from the dialog where it is typed to the one request that may carry it, and
 * checks that it stays nowhere else. The dialog trims the key, empties its field, goes busy and
 * hands the key to a pixel repository; success closes it with a new configuration, failure leaves
 * it open with a fixed message. The tests run this path over a fake backend, over repositories
 * answered by hand, through the whole form, and over a loopback server. Dialogs delete themselves
 * on close, so tests that outlive a dialog hold it in a QPointer.
 */
#include "dialog_answerer.h"
#include "captured_messages.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_status_line.h"
#include "fake_backend_client.h"
#include "fake_clock.h"
#include "features/meta_tracking/data/supabase_workspace_pixel_repository.h"
#include "features/meta_tracking/presentation/secure_capi_dialog.h"
#include "features/meta_tracking/presentation/workspace_pixel_form_state.h"
#include "features/meta_tracking/presentation/workspace_pixel_page.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "integrations/supabase/supabase_client_fixture.h"
#include "features/meta_tracking/tracking_test_support.h"
#include "features/meta_tracking/presentation/tracking_widget_support.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStyle>

namespace ledgra::test {
namespace {

// Has no space at either end, so it can be compared directly with what is sent after trimming.
const QString kKey = QStringLiteral("EAAGm0PX4ZCpsBAKZC-capi-secret-7f3a");

// Returns null when no such dialog is visible; the tests use that both to find the dialog and to
// show that it has closed.
SecureCapiDialog *openDialog() {
    return qobject_cast<SecureCapiDialog *>(
        visibleDialog([](QDialog *d) { return qobject_cast<SecureCapiDialog *>(d) != nullptr; }));
}

// Every text a widget of the tree shows or keeps where Qt can read it back.
QStringList textsOf(const QObject *root) {
    QStringList texts;
    // findChildren searches the whole tree below root but leaves out root itself, so root is put
    // in first.
    QList<const QObject *> objects{root};
    for (const QObject *child : root->findChildren<QObject *>()) {
        objects << child;
    }
    for (const QObject *object : objects) {
        texts << object->objectName();
        // Dynamic properties are included because a value set with setProperty stays readable on
        // the object without being shown. One that can't be converted to a string adds an empty
        // text.
        for (const QByteArray &name : object->dynamicPropertyNames()) {
            texts << object->property(name.constData()).toString();
        }
        if (const auto *widget = qobject_cast<const QWidget *>(object)) {
            texts << widget->toolTip() << widget->accessibleName() << widget->windowTitle() << widget->statusTip();
        }
        if (const auto *edit = qobject_cast<const QLineEdit *>(object)) {
            // Both texts are needed: for a masked field displayText gives only the mask
            // characters, while text gives what was really typed.
            texts << edit->text() << edit->displayText() << edit->placeholderText();
        }
        if (const auto *label = qobject_cast<const QLabel *>(object)) {
            texts << label->text();
        }
    }
    return texts;
}

struct CapiDialogTest : ::testing::Test {
    void SetUp() override {
        // The session ends an hour after the fake clock's present time, so it is valid for the
        // test whatever time that clock starts at.
        client.signInAs({kWorkspaceA, QStringLiteral("access"), QStringLiteral("refresh"),
                         clock.now().secondsSinceEpoch() + 3600});
        anchor.resize(1280, 800);
        anchor.show();
        processEvents();
    }
    SecureCapiDialog *open() {
        auto *dialog = new SecureCapiDialog(repository, pixelConfiguration(), &anchor);
        // From here a closed dialog is also deleted. The pointer returned is good only while the
        // dialog is open, and a caller that looks at it after closing needs a QPointer.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        processEvents();
        return dialog;
    }

    // The order matters: the repository is built from the client and the clock, so it comes after
    // them. The anchor is last and so destroyed first, taking any dialog still parented to it
    // while the repository's client and clock exist.
    FakeClock clock;
    FakeBackendClient client;
    std::shared_ptr<SupabaseWorkspacePixelRepository> repository =
        std::make_shared<SupabaseWorkspacePixelRepository>(client, clock);
    QWidget anchor;
};

TEST_F(CapiDialogTest, TheKeyFieldIsMaskedAndOffersNothingToCopy) {
    QPointer<SecureCapiDialog> dialog = open();
    QLineEdit *edit = dialog->keyEdit();
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // Compares the full set of flags, so adding a hint fails as well as dropping one.
    EXPECT_EQ(edit->inputMethodHints(), Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                                            Qt::ImhHiddenText);
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(edit->dragEnabled());
    EXPECT_FALSE(edit->acceptDrops());
    // The mask character is fixed through the style hint, so the displayed text can be compared
    // exactly: "abc" must show as three of them.
    EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), 0x2022);
    EXPECT_TRUE(edit->hasFocus()) << "the keyboard starts in the field";
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->displayText(), QString(3, QChar(0x2022)));
    ScreenDriver ui(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Connecter Conversions API"));
    EXPECT_EQ(ui.find<LedgraActionButton>(QStringLiteral("capi-connect"))->label(),
              QStringLiteral("Valider et connecter"));
    QTest::keyClick(edit, Qt::Key_Escape);
    processEvents();
    // Closing hides the dialog at once but may leave its deletion posted, so either state counts
    // as closed.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "Esc closes an idle dialog";
    EXPECT_TRUE(client.functionCalls.isEmpty());
}

TEST_F(CapiDialogTest, AKeyOfSpacesDoesNothing) {
    SecureCapiDialog *dialog = open();
    QTest::keyClicks(dialog->keyEdit(), QStringLiteral("   "));
    // Tries the button and then the Return key, since either could start a hand-off. Spaces trim
    // to nothing, so neither may make a call or turn the dialog busy.
    dialog->connectButton()->click();
    QTest::keyClick(dialog->keyEdit(), Qt::Key_Return);
    processEvents();
    EXPECT_TRUE(client.functionCalls.isEmpty());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    processEvents();
}

TEST_F(CapiDialogTest, TheFieldIsEmptyBeforeTheCallAndAfterAFailure) {
    QPointer<SecureCapiDialog> dialog = open();
    bool emptyWhenSent = false;
    bool busyWhenSent = false;
    // Runs at the moment of the call, the only point where it can be seen that the field was
    // emptied before sending and not just afterwards. The exception carries the key in its last
    // argument, so an error line built from the backend's answer would show it and fail the search
    // below.
    client.onFunction = [&](const FakeBackendClient::FunctionCall &) -> BackendFunctionReply {
        emptyWhenSent = dialog->keyEdit()->text().isEmpty();
        busyWhenSent = dialog->isBusy();
        throw BackendRestException(409, QStringLiteral("stale"), kKey);
    };
    // Two spaces before and one after the key: the body must hold the key without them.
    QTest::keyClicks(dialog->keyEdit(), QStringLiteral("  ") + kKey + QStringLiteral(" "));
    QTest::keyClick(dialog->keyEdit(), Qt::Key_Return);
    processEvents();
    ASSERT_EQ(client.functionCalls.size(), 1);
    EXPECT_EQ(client.functionCalls[0].body.at("access_token"), kKey.toStdString()) << "trimmed";
    EXPECT_TRUE(emptyWhenSent);
    EXPECT_TRUE(busyWhenSent);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_TRUE(dialog->keyEdit()->text().isEmpty());
    // An empty field is not enough, because a line edit's undo history could bring the key back.
    EXPECT_FALSE(dialog->keyEdit()->isUndoAvailable());
    EXPECT_EQ(ScreenDriver(dialog).label(QStringLiteral("capi-error")),
              QStringLiteral("Connexion non confirmée. Rechargez le réglage avant de réessayer."));
    EXPECT_FALSE(dialog->connectedConfiguration());
    for (const QString &text : textsOf(dialog)) {
        EXPECT_FALSE(text.contains(kKey)) << text.toStdString();
    }
    dialog->reject();
    processEvents();
}

// A hand-off whose answer the test gives.
struct LateRepository final : WorkspacePixelRepository {
    // One result serves the three methods. Each call stays suspended on it until the test sets a
    // value, which keeps the dialog busy for as long as the test needs.
    SharedResult<WorkspacePixelConfiguration> reply;
    // The arguments are taken by value, so the suspended coroutine owns its copies and does not
    // depend on the caller's.
    QCoro::Task<WorkspacePixelConfiguration> read(QString) override { co_return co_await reply; }
    QCoro::Task<WorkspacePixelConfiguration> save(WorkspacePixelConfiguration, QStringList, QString, QString,
                                                  bool) override {
        co_return co_await reply;
    }
    QCoro::Task<WorkspacePixelConfiguration> connectCapi(WorkspacePixelConfiguration, QString) override {
        co_return co_await reply;
    }
};

TEST_F(CapiDialogTest, ABusyDialogCannotBeDismissed) {
    auto late = std::make_shared<LateRepository>();
    QPointer<SecureCapiDialog> busy = new SecureCapiDialog(late, pixelConfiguration(), &anchor);
    busy->setAttribute(Qt::WA_DeleteOnClose);
    busy->open();
    processEvents();
    QTest::keyClicks(busy->keyEdit(), kKey);
    busy->connectButton()->click();
    processEvents();
    EXPECT_TRUE(busy->isBusy());
    EXPECT_EQ(busy->connectButton()->label(), QStringLiteral("Vérification…"));
    EXPECT_FALSE(busy->connectButton()->isEnabled());
    EXPECT_FALSE(busy->keyEdit()->isEnabled());
    EXPECT_FALSE(ScreenDriver(busy).enabled(QStringLiteral("capi-cancel")));
    // Sent to the dialog itself, because the key field is disabled by now. Escape, reject and
    // close are tried one after the other, as close passes through the close event and needs its
    // own guard.
    QTest::keyClick(busy, Qt::Key_Escape);
    busy->reject();
    busy->close();
    processEvents();
    // Stops here if the dialog was deleted, since the next line would go through a null pointer.
    ASSERT_FALSE(busy.isNull());
    EXPECT_TRUE(busy->isVisible());
    late->reply.setValue(pixelConfiguration([](Json &r) { r["revision"] = 4; }));
    processEvents();
    EXPECT_TRUE(busy.isNull() || !busy->isVisible()) << "closed with the configuration";
    // Carries out the posted deletion now; a deferred delete otherwise waits for an event loop
    // that this test does not run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// From the form: the hand-off, then the next save with the new revision.
TEST_F(CapiDialogTest, ASuccessfulHandOffClosesTheDialogAndTheFormTakesTheNewRevision) {
    // A controller with a single workspace, the one that the stock pixel replies belong to.
    LedgraWorkspaceController workspaces({targetIn(kWorkspaceA, QStringLiteral("Kora"), QStringLiteral("1"))}, {},
                                         QString());
    auto pixels = std::make_shared<DeferredPixelRepository>();
    WorkspacePixelPage page(workspaces, pixels, nullptr, &anchor);
    page.resize(1280, 800);
    page.show();
    // The read is answered before the connect button is clicked, so the dialog opens with revision
    // 3 from this reply.
    pixels->reads.resolve(pixelConfiguration());
    processEvents();
    ScreenDriver ui(&page);
    ui.click(QStringLiteral("pixel-connect"));
    SecureCapiDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->keyEdit(), kKey);
    dialog->connectButton()->click();
    processEvents();
    ASSERT_EQ(pixels->connections.callCount(), 1);
    EXPECT_EQ(std::get<1>(pixels->connections.arguments()), kKey);
    // The dialog must hand over the configuration the form had loaded, as its revision tells the
    // server which state the user saw.
    EXPECT_EQ(std::get<0>(pixels->connections.arguments()).revision(), 3);
    // Jumps from revision 3 to 5, so a form that merely added one would send 4 with the next save
    // and fail.
    pixels->connections.resolve(pixelConfiguration([](Json &r) {
        r["revision"] = 5;
        r["connection_state"] = "verified";
        r["sales_ready"] = true;
    }));
    processEvents();
    // No visible dialog is left, so the label and the save below belong to the form alone.
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(ui.label(QStringLiteral("pixel-status")), QStringLiteral("Prêt pour ventes"));
    ui.click(QStringLiteral("pixel-save"));
    ASSERT_EQ(pixels->saves.callCount(), 1);
    EXPECT_EQ(std::get<0>(pixels->saves.arguments()).revision(), 5);
    // Answers the save as well, so the search for the key looks at the form after the whole round
    // trip.
    pixels->saves.resolve(pixelConfiguration([](Json &r) { r["revision"] = 6; }));
    processEvents();
    for (const QString &text : textsOf(&page)) {
        EXPECT_FALSE(text.contains(kKey)) << text.toStdString();
    }
}

TEST_F(CapiDialogTest, ClosingWithoutResultChangesNothing) {
    LedgraWorkspaceController workspaces({targetIn(kWorkspaceA, QStringLiteral("Kora"), QStringLiteral("1"))}, {},
                                         QString());
    auto pixels = std::make_shared<DeferredPixelRepository>();
    WorkspacePixelPage page(workspaces, pixels, nullptr, &anchor);
    page.show();
    pixels->reads.resolve(pixelConfiguration());
    processEvents();
    ScreenDriver(&page).click(QStringLiteral("pixel-connect"));
    SecureCapiDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->keyEdit(), kKey);
    // The key is already typed when Cancel is clicked, so this shows that leaving the dialog does
    // not send it.
    ScreenDriver(dialog).click(QStringLiteral("capi-cancel"));
    processEvents();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(pixels->connections.callCount(), 0);
    // Still the revision from the first read: a dialog closed without a configuration must leave
    // the form's own in place.
    EXPECT_EQ(page.form()->state().configuration()->revision(), 3);
}

// The real client over the loopback server, with every Qt message captured:
// a hand-off that fails and one that succeeds leave the key nowhere but in
// the one request body.
struct CapiDialogOverTheWire : SupabaseClientTest {};

TEST_F(CapiDialogOverTheWire, TheKeyReachesNoLogNoErrorNoSettingAndNoWidget) {
    // Starts before the client is made, so messages from its creation and from sign-in are
    // captured too.
    CapturedMessages messages;
    makeClient();
    signIn();
    auto repository = std::make_shared<SupabaseWorkspacePixelRepository>(*client, clock);
    QWidget anchor;
    anchor.resize(1280, 800);
    anchor.show();
    processEvents();
    QStringList errorTexts;

    // Replies are used in order: the first attempt fails with a body that repeats the key, the
    // second succeeds. The repeated key would end up in the error line or in a message if the
    // server's text were passed on.
    server.enqueue(ScriptedReply::json(500, QByteArray(R"({"message":"echo )") + kKey.toUtf8() + R"("})"));
    server.enqueue(ScriptedReply::json(200, QByteArray::fromStdString(pixelReply([](Json &r) {
                                                                           r["revision"] = 4;
                                                                           r["connection_state"] = "verified";
                                                                       }).dump())));
    QPointer<SecureCapiDialog> dialog = new SecureCapiDialog(repository, pixelConfiguration(), &anchor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    processEvents();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The key is typed anew each round. If the failure had left the old one in the field, the
        // second request would hold it twice and differ from the expected body.
        QTest::keyClicks(dialog->keyEdit(), kKey);
        dialog->connectButton()->click();
        // Replies come over a real socket here, so the test waits for a state instead of handling
        // events once. On success the dialog may already be deleted, hence the null check first.
        ASSERT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isBusy(); }));
        processEvents();
        if (attempt == 0) {
            ASSERT_FALSE(dialog.isNull());
            // Kept now, because the successful second round closes the dialog and its error label
            // goes with it.
            errorTexts << ScreenDriver(dialog).label(QStringLiteral("capi-error"));
            for (const QString &text : textsOf(dialog)) {
                EXPECT_FALSE(text.contains(kKey)) << text.toStdString();
            }
        }
    }
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
    // Deletes the closed dialog, so the last search sees what is left under the anchor once the
    // dialog is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    // Both requests must be identical. The second still expects revision 3, because a failed
    // attempt does not change the configuration the dialog holds.
    for (const RecordedRequest &request : sent) {
        EXPECT_EQ(request.path, "/functions/v1/ledgra-meta-connection");
        EXPECT_EQ(request.header("authorization"), "Bearer access-1") << "the user's session, never the public key";
        const Json body = parseJson(request.body, QStringLiteral("corps"));
        EXPECT_EQ(body, Json({{"workspace_id", kWorkspaceA.toStdString()},
                              {"expected_revision", 3},
                              {"access_token", kKey.toStdString()}}));
    }
    // Opened with the application's default names, and searched by value across every key it can
    // see.
    QSettings settings;
    for (const QString &name : settings.allKeys()) {
        EXPECT_FALSE(settings.value(name).toString().contains(kKey)) << name.toStdString();
    }
    // Joins the captured messages, the saved error line and the remaining widget texts, so one
    // search covers them all.
    for (const QString &line : messages.all() + errorTexts + textsOf(&anchor)) {
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
    }
}

} // namespace
} // namespace ledgra::test

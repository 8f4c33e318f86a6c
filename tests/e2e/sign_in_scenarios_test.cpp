// Sign-in and the shell, end to end: the real program against the sample
// backend, driven through its widgets.
#include "app/root/presentation/ledgra_app.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "await_task.h"
#include "e2e_program.h"
#include "ledgra_build_settings.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QUrlQuery>

namespace ledgra::test {
namespace {

using namespace Qt::StringLiterals;

// One text for a refused password and a refused code, so the message does not tell which of them
// was wrong.
const QString kFailure = QStringLiteral("Connexion impossible. Vérifiez vos identifiants ou demandez un nouveau code.");

// Null while another screen is shown, the sign-in screen for instance, so call it only once the
// shell is up.
LedgraApp *appOf(E2eProgram &program) {
    return qobject_cast<LedgraApp *>(program.screen());
}

TEST(SignInScenarios, PasswordSignInOpensEveryDestinationRefreshesAndSignsOutLocally) {
    E2eProgram program;
    ASSERT_TRUE(program.host);
    // Taken from the build setting instead of written out, so the check follows the build.
    EXPECT_EQ(program.configuredAddress, QUrl(QStringLiteral("https://") + QString::fromUtf8(build::kMakerApiHost)));
    // Typed with blanks and capitals, as people do.
    ASSERT_TRUE(program.signInWithPassword(QStringLiteral("  Awa.Mballa@Example.com "), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    EXPECT_TRUE(program.diagnostics.contains(QStringLiteral("ledgra.bootstrap.sessionRecheck.ready")));
    // Read by the stock and the invoice compositions alike.
    const auto workspaceReads = program.exchanges("/rest/v1/rpc/list_accessible_workspaces_v1");
    // Without this an empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(workspaceReads.isEmpty());
    for (const auto &read : workspaceReads) {
        EXPECT_EQ(read.status, 200);
    }

    // An entry without a title leaves the app bar unchecked; the invoices entry is the one that
    // does so.
    struct Destination {
        const char *entry;
        const char *page;
        const char *title;
    };
    // The overview stands last on purpose: the refresh further down expects the dashboard to be
    // the page on show.
    const Destination destinations[] = {
        {"ledgra-nav-invoices", "invoiceManagementPage", nullptr},
        {"ledgra-nav-brand", "documentBrandPage", "Brand"},
        {"ledgra-nav-customers", "telluraCustomersPage", "Clients"},
        {"ledgra-nav-catalog", "catalogAdministrationPage", "Produits"},
        {"ledgra-nav-categories", "catalogCategoriesPage", "Catégories"},
        {"ledgra-nav-shops", "shopOperationsPage", "Boutiques"},
        {"ledgra-nav-stock", "stockPage", "Stock"},
        {"ledgra-nav-settings", "workspacePixelPage", "Paramètres"},
        {"ledgra-nav-downloads", "androidUpdatesPage", "Téléchargements"},
        {"ledgra-nav-overview", "dashboardPage", "Aperçu"},
    };
    for (const Destination &destination : destinations) {
        const QString page = QString::fromUtf8(destination.page);
        ASSERT_TRUE(program.click(QString::fromUtf8(destination.entry))) << destination.entry;
        // The page may appear some time after the click, so it is waited for; a page that fails is
        // reported and the walk goes on.
        EXPECT_TRUE(waitUntil([&] { return program.visible(page) != nullptr; })) << destination.page;
        // The real page, not the plain stand-in a destination shows until its area is built.
        if (QWidget *shown = program.visible(page)) {
            // The class name is the widget's own only if its class declares Q_OBJECT. A page
            // without that macro would report its base class and could fail here.
            EXPECT_STRNE(shown->metaObject()->className(), "QWidget") << destination.page;
        }
        if (destination.title) {
            auto *title = program.visible<LedgraElidedLabel>(QStringLiteral("ledgra-app-bar-title"));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), QString::fromUtf8(destination.title));
        }
        if (page == u"androidUpdatesPage") {
            // The release catalog of the seed, read from the backend.
            EXPECT_TRUE(waitUntil([&] { return program.screen()->findChildren<QWidget *>(u"androidReleaseCard"_s).size() == 3; }));
            EXPECT_EQ(program.labelText(QStringLiteral("androidUpdatesError")), QString());
        }
    }
    // Moving through all the destinations must change pages inside one shell, not stack up new
    // shells.
    EXPECT_EQ(appOf(program)->findChildren<LedgraShell *>().size(), 1);

    // Refresh keeps the page and raises the revision the pages follow.
    const qint64 revision = appOf(program)->workspaceController().revision();
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-header-refresh")));
    EXPECT_EQ(appOf(program)->workspaceController().revision(), revision + 1);
    EXPECT_NE(program.visible(QStringLiteral("dashboardPage")), nullptr);
    // Gives the work started by the refresh a turn of the event loop before the log is read.
    processEvents();
    // Goes over all the exchanges logged since the start, so a refused request on any page visited
    // above fails here, even if the page showed nothing.
    for (const sample::SampleExchange &exchange : program.backend->exchanges()) {
        // A shop whose brand must be chosen first stays unbound: the backend's ordinary answer.
        if (exchange.path == "/rest/v1/rpc/ensure_stock_shop_v1" && exchange.status == 400) {
            continue;
        }
        EXPECT_LT(exchange.status, 400) << exchange.path.toStdString();
    }

    // The local sign-out: the sign-in screen, and the session ends at the backend too.
    const QString token = program.client->currentSession()->accessToken;
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-header-logout")));
    ASSERT_TRUE(program.waitForScreen(QStringLiteral("nativeLoginApp")));
    // The sign-in screen can appear before the backend has been told, so the request is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !program.exchanges("/auth/v1/logout").isEmpty(); }));
    EXPECT_EQ(program.exchanges("/auth/v1/logout").first().status, 204);
    // The backend no longer knows the token, so the sign-out did more than clear the client.
    EXPECT_EQ(program.backend->sessions().checkAccessToken(token).check, sample::SampleSessions::Check::unknown);
    // Retired at the next return to the event loop, which a test has none of.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(program.root->findChildren<LedgraShell *>().isEmpty());
}

// The workspace picker offers the seed's workspaces, fed from the start-up load.
TEST(SignInScenarios, ThePickerOffersTheSeedWorkspaces) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    auto *picker = program.visible<QAbstractButton>(QStringLiteral("ledgra-header-workspace"));
    ASSERT_NE(picker, nullptr);
    // The button's tooltip names the workspace selected at the start.
    EXPECT_EQ(picker->toolTip().toStdString(), "Maison Kora");
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-header-workspace")));
    QStringList offered;
    // The names are gathered in the order of these ids, so the comparison proves that each row has
    // its name, not how the rows are arranged.
    for (const char *id : {kKora, kBissi, kLumiere}) {
        auto *row = program.visible<QAbstractButton>(QStringLiteral("ledgra-workspace-choice-") + QString::fromLatin1(id));
        ASSERT_NE(row, nullptr) << id;
        offered << row->accessibleName();
    }
    EXPECT_EQ(offered, (QStringList{u"Maison Kora"_s, u"Atelier Bissi"_s, u"Boutique Lumière"_s}));
}

// The submit button works twice here: with only an address it asks for a code, and with the code
// filled in it signs in.
TEST(SignInScenarios, SignsInWithTheCodeTheBackendIssued) {
    E2eProgram program;
    ASSERT_TRUE(program.waitForScreen(QStringLiteral("nativeLoginApp")));
    ASSERT_TRUE(program.type(QStringLiteral("loginEmailField"), QString::fromLatin1(kCashierEmail)));
    ASSERT_TRUE(program.click(QStringLiteral("loginSubmitButton")));
    ASSERT_TRUE(waitUntil([&] { return program.visible(QStringLiteral("loginCodeField")) != nullptr; }));
    // The wording stays the same whether or not the account exists, so it gives no hint about the
    // address.
    EXPECT_EQ(program.labelText(QStringLiteral("loginMessage")),
              QStringLiteral("Si ce compte existe, un code a été envoyé par e-mail."));
    // No mail is sent in the test; the code is taken from the console lines the program collected.
    // If it is missing, those lines are printed.
    const QString code = lastCodeFor(program.console, QString::fromLatin1(kCashierEmail));
    ASSERT_EQ(code.size(), 6) << program.console.join(u'\n').toStdString();

    ASSERT_TRUE(program.type(QStringLiteral("loginCodeField"), code));
    ASSERT_TRUE(program.click(QStringLiteral("loginSubmitButton")));
    ASSERT_TRUE(program.waitForShell());
    // The session belongs to the cashier whose address was typed, not to the owner the other
    // scenarios use.
    EXPECT_EQ(program.client->currentSession()->userId, QStringLiteral("5e1c0a2b-7d3f-4a6e-9b10-2c4d6e8fa002"));
}

// Both refusals happen on one sign-in screen, one after the other, so the second also shows that
// the first left the form usable.
TEST(SignInScenarios, AWrongPasswordAndAWrongCodeShowTheirMessages) {
    E2eProgram program;
    // True although the password is wrong: the helper reports that the form was sent, not that the
    // sign-in succeeded.
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QStringLiteral("pas le bon")));
    auto *submit = program.find<QAbstractButton>(QStringLiteral("loginSubmitButton"));
    // Waits for any message and compares it afterwards, so a wrong text fails with both texts
    // shown instead of timing out.
    ASSERT_TRUE(waitUntil([&] { return !program.labelText(QStringLiteral("loginMessage")).isEmpty(); }));
    EXPECT_EQ(program.labelText(QStringLiteral("loginMessage")), kFailure);
    EXPECT_TRUE(submit->isEnabled());
    // Refused for wrong credentials, the help page was asked for (this machine has no browser).
    ASSERT_EQ(program.launcher->opened.size(), 1);
    // The help page's parameters stand in the fragment of the address, which has the form of a
    // query and is parsed as one.
    const QUrlQuery help(program.launcher->opened.first().fragment());
    EXPECT_EQ(help.queryItemValue(QStringLiteral("auth_action")), QStringLiteral("password_help"));
    // Full decoding turns percent escapes, such as one for the at sign, back into plain text
    // before the comparison.
    EXPECT_EQ(help.queryItemValue(QStringLiteral("login_hint"), QUrl::FullyDecoded), QString::fromLatin1(kOwnerEmail));

    // The code road: a wrong code is refused, the field stays for another try.
    ASSERT_TRUE(program.click(QStringLiteral("loginCodeModeChip")));
    ASSERT_TRUE(program.click(QStringLiteral("loginSubmitButton")));
    ASSERT_TRUE(waitUntil([&] { return program.visible(QStringLiteral("loginCodeField")) != nullptr; }));
    const QString issued = lastCodeFor(program.console, QString::fromLatin1(kOwnerEmail));
    ASSERT_FALSE(issued.isEmpty());
    // The code sent must differ from the issued one: 123456 is used, unless that is the very code
    // issued, and then 654321.
    ASSERT_TRUE(program.type(QStringLiteral("loginCodeField"), issued == u"123456" ? u"654321"_s : u"123456"_s));
    ASSERT_TRUE(program.click(QStringLiteral("loginSubmitButton")));
    // Waits for the exact text, since asking for a code can already have put another message in
    // this label.
    ASSERT_TRUE(waitUntil([&] { return program.labelText(QStringLiteral("loginMessage")) == kFailure; }));
    EXPECT_TRUE(submit->isEnabled());
    EXPECT_EQ(program.exchanges("/auth/v1/verify").last().status, 403);
    EXPECT_EQ(program.screenName(), QStringLiteral("nativeLoginApp"));
    // Neither refusal may leave a session behind.
    EXPECT_EQ(program.client->currentSession(), std::nullopt);
}

} // namespace
} // namespace ledgra::test

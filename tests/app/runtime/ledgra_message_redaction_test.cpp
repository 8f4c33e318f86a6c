/*
 * Checks that queries and fragments are cut from addresses in log text, first on plain strings
 * through withoutAddressSecrets and then on a real Qt warning through the installed message
 * handler. The second test puts its own capturing handler in place before the redaction, so what
 * it collects is what the redaction passes on.
 */
#include "app/runtime/ledgra_message_redaction.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>

using namespace ledgra;

namespace {

// Shared at file level because a Qt message handler is a plain function pointer and can carry no
// state of its own.
QStringList captured;

void capture(QtMsgType, const QMessageLogContext &, const QString &message) {
    captured << message;
}

} // namespace

TEST(LedgraMessageRedaction, CutsQueriesAndFragmentsFromEveryAddress) {
    struct Case {
        const char *message;
        const char *expected;
    };
    // In the first case the cut runs from the question mark to the closing quote, which stays. In
    // the second the closing bracket goes with the fragment it touches. A mailto address keeps
    // only its scheme, and a question mark outside an address is left alone.
    const Case cases[] = {
        {"Unable to detect a web browser to launch 'https://sso.example/start?state=ab12&login_hint=a%40b.c#x'",
         "Unable to detect a web browser to launch 'https://sso.example/start'"},
        {"Launch failed (xdg-open https://a.example/p#access_token=t) and http://b.example/?x=1 too",
         "Launch failed (xdg-open https://a.example/p and http://b.example/ too"},
        {"open mailto:ada@example.com?subject=x", "open mailto:"},
        {"no address here? none#", "no address here? none#"},
        {"https://bare.example/path", "https://bare.example/path"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(withoutAddressSecrets(QString::fromUtf8(c.message)), QString::fromUtf8(c.expected)) << c.message;
    }
}

TEST(LedgraMessageRedaction, QtsWarningAboutAnAddressItCouldNotOpenHoldsNoQuery) {
    // No browser can be found, so Qt warns instead of opening anything.
    qputenv("DEFAULT_BROWSER", "/nonexistent/ledgra-no-browser");
    qputenv("BROWSER", "/nonexistent/ledgra-no-browser");
    captured.clear();
    const QtMessageHandler original = qInstallMessageHandler(capture);
    installLedgraMessageRedaction();
    installLedgraMessageRedaction(); // a second call changes nothing
    const QString state(64, u'a');
    const QUrl address(QStringLiteral("https://sso.example/start?state=") + state +
                       QStringLiteral("&login_hint=ada%40example.com#frag"));
    EXPECT_FALSE(QDesktopServices::openUrl(address));
    // Copied before the next message, whose query is meant to survive and would fail the checks on
    // Qt's own lines.
    const QStringList fromQt = captured;
    // Our own categories pass as they are.
    QMessageLogger(nullptr, 0, nullptr, "ledgra.bootstrap").warning("ledgra.bootstrap.probe https://x.example/?kept=1");
    // Restored before the assertions, since a fatal one returns early and would leave the
    // capturing handler installed for later tests.
    qInstallMessageHandler(original);

    ASSERT_FALSE(fromQt.isEmpty());
    EXPECT_TRUE(fromQt.join(u'\n').contains(u"https://sso.example/start")) << fromQt.join(u'\n').toStdString();
    for (const QString &message : fromQt) {
        EXPECT_FALSE(message.contains(state)) << message.toStdString();
        EXPECT_FALSE(message.contains(u"example.com")) << message.toStdString();
        EXPECT_FALSE(message.contains(u'?')) << message.toStdString();
    }
    EXPECT_EQ(captured.constLast(), QStringLiteral("ledgra.bootstrap.probe https://x.example/?kept=1"));
}

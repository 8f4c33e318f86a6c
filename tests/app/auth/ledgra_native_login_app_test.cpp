/*
 * Drives the sign-in screen as a user would, with typed keys and clicks on widgets found by object
 * name, then checks the visible texts, the focus and the calls that reached the fake backend,
 * random source and launcher. SignInScreen builds a new screen for each test, and its click helper
 * runs pending events so that the result of a submit is there to check. Tests choose an outcome by
 * setting the backend's onSendCode or onSignIn before they submit. SignInKeyboard adds an active
 * window, which the focus checks need.
 */
#include "app/auth/presentation/ledgra_native_login_app.h"

#include "app/auth/auth_test_fakes.h"
#include "await_task.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "fake_backend_client.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace ledgra;
using namespace ledgra::test;

namespace {

// Worded so that it does not tell whether the account exists; an accepted request and a refused
// unknown account must both show it.
const QString kNeutral = QStringLiteral("Si ce compte existe, un code a été envoyé par e-mail.");
// The one failure text for a wrong code, a refused password and a code that could not be sent.
const QString kFailure = QStringLiteral("Connexion impossible. Vérifiez vos identifiants ou demandez un nouveau code.");

BackendSession sessionFor(const QString &userId) {
    return BackendSession{userId, QStringLiteral("access"), QStringLiteral("refresh"), 4'102'444'800};
}

// The coroutine waits on nothing and yields an empty list, so the screen has a release loader that
// needs no network.
LedgraAndroidReleaseLoader noReleases() {
    return []() -> QCoro::Task<QList<LedgraAndroidRelease>> { co_return QList<LedgraAndroidRelease>(); };
}

class SignInScreen : public ::testing::Test {
protected:
    void SetUp() override { build(LedgraBrightness::light); }

    // The theme test calls this again. The new screen is constructed before the old one is
    // destroyed, and the fakes stay, so recorded calls and callbacks carry over from one screen to
    // the next.
    void build(LedgraBrightness brightness) {
        screen = std::make_unique<LedgraNativeLoginApp>(LedgraNativeLoginClient(backend),
                                                        LedgraNativeLoginServices{random, launcher, noReleases()},
                                                        brightness);
        screen->resize(560, 980);
        // Children of a window that was never shown report isVisible() as false, so the screen is
        // shown before a test looks at it.
        screen->show();
        processEvents();
    }

    template <typename T>
    T *find(const char *name) const {
        T *found = screen->findChild<T *>(QString::fromLatin1(name));
        // Reports a missing widget by its name but does not end the test; the null pointer is
        // still returned to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void type(const char *name, const QString &text) {
        QLineEdit *edit = find<QLineEdit>(name);
        // The new text replaces the old. It is sent as key events, not through setText(), so that
        // the field's own input limits apply as they do for a user.
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    void click(const char *name) {
        QAbstractButton *button = find<QAbstractButton>(name);
        // A real mouse event, so a disabled button does not react to it; the busy test relies on
        // that.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        processEvents();
    }

    QString messageText() const {
        QLabel *label = find<QLabel>("loginMessage");
        // A hidden label counts as no message, even if it still holds an earlier text.
        return label->isVisible() ? label->text() : QString();
    }

    // This and enabled() depend on the ancestors too: a widget inside a hidden or disabled parent
    // counts as hidden or disabled.
    bool shown(const char *name) const { return find<QWidget>(name)->isVisible(); }
    bool enabled(const char *name) const { return find<QWidget>(name)->isEnabled(); }
    QString submitLabel() const { return find<LedgraActionButton>("loginSubmitButton")->label(); }

    // The fakes are declared before the screen so that they are destroyed after it, since the
    // screen's client and services are built on them.
    FakeBackendClient backend;
    CountingRandom random;
    RecordingLauncher launcher;
    std::unique_ptr<LedgraNativeLoginApp> screen;
};

} // namespace

TEST_F(SignInScreen, RequestsACodeThenVerifiesIt) {
    EXPECT_EQ(submitLabel(), u"Recevoir un code");
    EXPECT_FALSE(shown("loginCodeField"));
    // The spaces and capitals are there to show that the address is trimmed and lowered before it
    // is sent.
    type("loginEmailField", QStringLiteral("  Ana.Diallo@Example.COM "));
    click("loginSubmitButton");

    EXPECT_EQ(backend.codeRequests, QList<QString>{QStringLiteral("ana.diallo@example.com")});
    EXPECT_EQ(messageText(), kNeutral);
    EXPECT_FALSE(enabled("loginEmailField"));
    EXPECT_TRUE(shown("loginCodeField"));
    EXPECT_EQ(submitLabel(), u"Se connecter");

    // Accepts a single code value; a different one gets an answer without a session, so the
    // sign-in below succeeds only if the typed code arrives unchanged.
    backend.onSignIn = [](const FakeBackendClient::SignIn &attempt) -> std::optional<BackendSession> {
        if (attempt.secret == u"48213307") {
            return sessionFor(QStringLiteral("user-1"));
        }
        return std::nullopt;
    };
    type("loginCodeField", QStringLiteral("48213307"));
    click("loginSubmitButton");

    ASSERT_EQ(backend.codeVerifications.size(), 1);
    EXPECT_EQ(backend.codeVerifications[0].email, u"ana.diallo@example.com");
    EXPECT_EQ(backend.codeVerifications[0].secret, u"48213307");
    ASSERT_TRUE(backend.currentSession().has_value());
    EXPECT_EQ(backend.currentSession()->userId, u"user-1");
    EXPECT_TRUE(find<QLineEdit>("loginCodeField")->text().isEmpty());
    // The neutral message from the first step must be gone too, not just the code.
    EXPECT_EQ(messageText(), QString());
    EXPECT_FALSE(screen->isBusy());
}

TEST_F(SignInScreen, AWrongCodeShowsTheFailureAndKeepsTheCodeSent) {
    type("loginEmailField", QStringLiteral("ana@example.com"));
    click("loginSubmitButton");
    backend.onSignIn = [](const FakeBackendClient::SignIn &) -> std::optional<BackendSession> {
        throw BackendAuthException(403, QStringLiteral("otp_expired"), QStringLiteral("Token has expired or is invalid"));
    };
    type("loginCodeField", QStringLiteral("111111"));
    click("loginSubmitButton");

    EXPECT_EQ(messageText(), kFailure);
    // The screen stays on the code step with the address locked, so another code can be tried
    // without a new request.
    EXPECT_TRUE(screen->isCodeSent());
    EXPECT_FALSE(enabled("loginEmailField"));
    EXPECT_EQ(find<QLineEdit>("loginEmailField")->text(), u"ana@example.com");
    // A wrong code opens no help page, unlike the wrong password in
    // WrongCredentialsOfferPasswordHelp.
    EXPECT_TRUE(launcher.opened.isEmpty());

    // An answer without a session is a failure too.
    backend.onSignIn = [](const FakeBackendClient::SignIn &) { return std::optional<BackendSession>(); };
    type("loginCodeField", QStringLiteral("222222"));
    click("loginSubmitButton");
    // The failure text was already on screen from the first attempt, so this count is what shows
    // that the second code was really sent and refused.
    EXPECT_EQ(backend.codeVerifications.size(), 2);
    EXPECT_EQ(messageText(), kFailure);
}

TEST_F(SignInScreen, AnUnknownAccountReadsLikeASentCode) {
    // The refusal must look exactly like a sent code, down to the move to the code step; a
    // different reaction would reveal which addresses have an account.
    backend.onSendCode = [](const QString &) {
        throw BackendAuthException(422, QStringLiteral("otp_disabled"), QStringLiteral("Signups not allowed for otp"));
    };
    type("loginEmailField", QStringLiteral("nobody@example.com"));
    click("loginSubmitButton");
    EXPECT_EQ(messageText(), kNeutral);
    EXPECT_TRUE(screen->isCodeSent());
}

TEST_F(SignInScreen, ASendThatFailsOtherwiseShowsTheFailure) {
    // A network failure says nothing about the account, so it is shown as a failure. The screen
    // stays on the address step, ready for another try.
    backend.onSendCode = [](const QString &) {
        throw BackendNetworkException(BackendNetworkException::Reason::unreachable);
    };
    type("loginEmailField", QStringLiteral("ana@example.com"));
    click("loginSubmitButton");
    EXPECT_EQ(messageText(), kFailure);
    EXPECT_FALSE(screen->isCodeSent());
    EXPECT_TRUE(enabled("loginEmailField"));
    EXPECT_EQ(submitLabel(), u"Recevoir un code");
}

TEST_F(SignInScreen, WrongCredentialsOfferPasswordHelp) {
    click("loginPasswordModeChip");
    ASSERT_TRUE(screen->isPasswordMode());
    EXPECT_EQ(submitLabel(), u"Se connecter");
    backend.onSignIn = [](const FakeBackendClient::SignIn &) -> std::optional<BackendSession> {
        throw BackendAuthException(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
    };
    type("loginEmailField", QStringLiteral(" Ana@Example.com"));
    // Spaces at the ends belong to a password and must arrive unchanged, while the address beside
    // it is trimmed and lowered.
    type("loginPasswordField", QStringLiteral(" mot de passe "));
    click("loginSubmitButton");

    ASSERT_EQ(backend.passwordSignIns.size(), 1);
    EXPECT_EQ(backend.passwordSignIns[0].email, u"ana@example.com");
    EXPECT_EQ(backend.passwordSignIns[0].secret, u" mot de passe ");
    ASSERT_EQ(launcher.opened.size(), 1);
    const QUrl help = launcher.opened.first();
    EXPECT_EQ(help.host(), u"accounts.orvane.com");
    // Compared in encoded form, where the "@" of the address has to appear as %40; a decoded
    // reading would not show whether it was encoded.
    EXPECT_EQ(help.fragment(QUrl::FullyEncoded),
              u"auth_action=password_help&login_hint=ana%40example.com&return_mode=manual");
    // Opening the help page takes one draw of 32 bytes from the random source.
    EXPECT_EQ(random.requested, QList<int>{32});
    EXPECT_TRUE(find<QLineEdit>("loginPasswordField")->text().isEmpty());
    EXPECT_EQ(messageText(), QString());
}

TEST_F(SignInScreen, APasswordRefusedForAnotherReasonShowsTheFailure) {
    click("loginPasswordModeChip");
    backend.onSignIn = [](const FakeBackendClient::SignIn &) -> std::optional<BackendSession> {
        // The error code decides: only the invalid_credentials of the test above leads to the help
        // page, so this refusal must leave the launcher unused.
        throw BackendAuthException(429, QStringLiteral("over_request_rate_limit"), QStringLiteral("Too many requests"));
    };
    type("loginEmailField", QStringLiteral("ana@example.com"));
    type("loginPasswordField", QStringLiteral("secret"));
    // Return in the field submits as the button does. keyClick() does not run the pending events
    // the way click() does, hence the separate call after it.
    QTest::keyClick(find<QLineEdit>("loginPasswordField"), Qt::Key_Return);
    processEvents();
    EXPECT_EQ(backend.passwordSignIns.size(), 1);
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(messageText(), kFailure);
}

TEST_F(SignInScreen, BusyDisablesEveryAction) {
    std::optional<bool> busyDuringCall;
    // Collects names instead of a count, so that a failed comparison says which controls were left
    // enabled.
    QStringList enabledDuringCall;
    // The state is read inside the backend call because that is when the screen is busy; by the
    // time click() returns, the call is over.
    backend.onSendCode = [&](const QString &) {
        busyDuringCall = screen->isBusy();
        for (const char *name : {"loginSubmitButton", "loginCodeModeChip", "loginPasswordModeChip",
                                 "loginUseOrvaneAccountButton", "loginEmailField"}) {
            if (enabled(name)) {
                enabledDuringCall << QString::fromLatin1(name);
            }
        }
        screen->submit(); // a second press while busy does nothing
        // The chip is disabled at this moment, so the click must not change the mode; the
        // isPasswordMode() check after the call shows that it did not.
        click("loginPasswordModeChip");
    };
    type("loginEmailField", QStringLiteral("ana@example.com"));
    click("loginSubmitButton");

    EXPECT_EQ(busyDuringCall, true);
    EXPECT_EQ(enabledDuringCall, QStringList());
    // One request in all, although submit() was called a second time from inside the first.
    EXPECT_EQ(backend.codeRequests.size(), 1);
    EXPECT_FALSE(screen->isPasswordMode());
    EXPECT_FALSE(screen->isBusy());
    EXPECT_TRUE(enabled("loginSubmitButton"));
    EXPECT_TRUE(enabled("loginCodeField"));
    EXPECT_TRUE(enabled("loginChangeAddressButton"));
}

TEST_F(SignInScreen, ValidatesOnlyOnSubmit) {
    // An address that stops at "example" is not valid, yet nothing is said about it while it is
    // being typed.
    type("loginEmailField", QStringLiteral("ana@example"));
    EXPECT_FALSE(shown("loginEmailError"));
    click("loginSubmitButton");
    EXPECT_TRUE(backend.codeRequests.isEmpty());
    EXPECT_EQ(find<QLabel>("loginEmailError")->text(), u"Indiquez une adresse e-mail valide.");
    EXPECT_TRUE(shown("loginEmailError"));

    type("loginEmailField", QStringLiteral("ana@example.com"));
    click("loginSubmitButton");
    ASSERT_TRUE(screen->isCodeSent());
    EXPECT_FALSE(shown("loginEmailError"));

    // The code field takes digits only, ten at most; five are not enough.
    QLineEdit *code = find<QLineEdit>("loginCodeField");
    // The two letters are dropped, which leaves eleven digits, 12345678901; the last one no longer
    // fits and the field keeps 1234567890.
    QTest::keyClicks(code, QStringLiteral("12a3b45678901"));
    EXPECT_EQ(code->text(), u"1234567890");
    type("loginCodeField", QStringLiteral("12345"));
    click("loginSubmitButton");
    EXPECT_TRUE(backend.codeVerifications.isEmpty());
    EXPECT_EQ(find<QLabel>("loginCodeError")->text(), u"Indiquez le code reçu.");

    // The valid address is kept across the switch, so the empty password is the only thing left to
    // complain about.
    click("loginPasswordModeChip");
    click("loginSubmitButton");
    EXPECT_TRUE(backend.passwordSignIns.isEmpty());
    EXPECT_EQ(find<QLabel>("loginPasswordError")->text(), u"Indiquez votre mot de passe.");
}

TEST_F(SignInScreen, ModeSwitchesEmptyPasswordAndCodeAndKeepTheEmail) {
    type("loginEmailField", QStringLiteral("ana@example.com"));
    click("loginSubmitButton");
    type("loginCodeField", QStringLiteral("123456"));

    // Going back to the address step drops the code and the neutral message but keeps the address
    // for editing.
    click("loginChangeAddressButton");
    EXPECT_FALSE(screen->isCodeSent());
    EXPECT_TRUE(enabled("loginEmailField"));
    EXPECT_TRUE(find<QLineEdit>("loginCodeField")->text().isEmpty());
    EXPECT_EQ(messageText(), QString());
    EXPECT_EQ(submitLabel(), u"Recevoir un code");

    // This button is a second way into password mode, so the mode chip has to follow and show as
    // checked.
    click("loginUseOrvaneAccountButton");
    EXPECT_TRUE(screen->isPasswordMode());
    EXPECT_TRUE(find<QPushButton>("loginPasswordModeChip")->isChecked());
    type("loginPasswordField", QStringLiteral("secret"));
    click("loginCodeModeChip");
    EXPECT_FALSE(screen->isPasswordMode());
    EXPECT_TRUE(find<QPushButton>("loginCodeModeChip")->isChecked());
    EXPECT_FALSE(shown("loginPasswordField"));
    click("loginPasswordModeChip");
    // The password typed before the detour through code mode must not come back.
    EXPECT_TRUE(find<QLineEdit>("loginPasswordField")->text().isEmpty());
    EXPECT_EQ(find<QLineEdit>("loginEmailField")->text(), u"ana@example.com");
}

TEST_F(SignInScreen, PasswordVisibilityToggle) {
    click("loginPasswordModeChip");
    QLineEdit *password = find<QLineEdit>("loginPasswordField");
    QToolButton *toggle = find<QToolButton>("loginPasswordVisibilityToggle");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The tooltip names what the next click will do, not the present state, so it changes together
    // with the echo mode.
    EXPECT_EQ(toggle->toolTip(), u"Afficher le mot de passe");
    click("loginPasswordVisibilityToggle");
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(toggle->toolTip(), u"Masquer le mot de passe");
}

TEST_F(SignInScreen, DrawsBothModesInBothThemes) {
    // Pictures are saved only when this variable names a directory; otherwise the test just checks
    // that the screen draws and that the two modes differ.
    const QString directory = qEnvironmentVariable("LEDGRA_SCREENSHOT_DIR");
    for (LedgraBrightness brightness : {LedgraBrightness::light, LedgraBrightness::dark}) {
        // As the program starts: the application in the theme, the screen in it too.
        LedgraTheme::forBrightness(brightness).applyToApplication();
        build(brightness);
        const QString theme = brightness == LedgraBrightness::light ? u"light"_qs : u"dark"_qs;
        type("loginEmailField", QStringLiteral("ana@example.com"));
        click("loginSubmitButton");
        EXPECT_TRUE(find<LedgraActionButton>("loginSubmitButton")->content()->isLabelShown());
        const QImage code = screen->grab().toImage();
        click("loginPasswordModeChip");
        type("loginPasswordField", QStringLiteral("secret"));
        const QImage password = screen->grab().toImage();
        EXPECT_FALSE(code.isNull());
        // Equal pictures would mean that the mode switch changed nothing on the screen.
        EXPECT_NE(code, password);
        // With an error in each mode: a refused password, then a wrong code.
        backend.onSignIn = [](const FakeBackendClient::SignIn &) -> std::optional<BackendSession> {
            throw BackendAuthException(429, QStringLiteral("over_request_rate_limit"), QStringLiteral("Too many"));
        };
        click("loginSubmitButton");
        const QImage passwordError = screen->grab().toImage();
        click("loginCodeModeChip");
        type("loginEmailField", QStringLiteral("ana@example"));
        click("loginSubmitButton");
        const QImage emailError = screen->grab().toImage();
        type("loginEmailField", QStringLiteral("ana@example.com"));
        click("loginSubmitButton");
        type("loginCodeField", QStringLiteral("123456"));
        click("loginSubmitButton");
        const QImage codeError = screen->grab().toImage();
        // The backend outlives the screen that build() replaces, so the refusing callback is
        // removed before the next theme's round.
        backend.onSignIn = {};
        if (!directory.isEmpty()) {
            code.save(QDir(directory).filePath(QStringLiteral("sign_in_code_%1.png").arg(theme)));
            password.save(QDir(directory).filePath(QStringLiteral("sign_in_password_%1.png").arg(theme)));
            passwordError.save(QDir(directory).filePath(QStringLiteral("sign_in_password_error_%1.png").arg(theme)));
            emailError.save(QDir(directory).filePath(QStringLiteral("sign_in_email_error_%1.png").arg(theme)));
            codeError.save(QDir(directory).filePath(QStringLiteral("sign_in_code_error_%1.png").arg(theme)));
            // On X11 the picture is also taken from the display itself, which shows the window as
            // presented and not as the widget renders itself. The wait gives the window time to be
            // drawn.
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                QTest::qWait(150);
                const QRect area(screen->mapToGlobal(QPoint(0, 0)), screen->size());
                screen->screen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(QDir(directory).filePath(QStringLiteral("sign_in_code_error_%1-screen.png").arg(theme)));
            }
        }
    }
    // The theme belongs to the whole application and the loop ends on dark, so the light one is
    // put back for the tests that follow.
    LedgraTheme::light().applyToApplication();
}

namespace {

// Where the screen's keyboard focus is, by object name.
QString focusName() {
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("<none>");
}

// The sum of the three channel differences, from 0 for equal colours to 765 between black and
// white: (200, 30, 30) and (180, 40, 30) are 30 apart.
int distance(const QColor &a, const QColor &b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The colour of a label's text as drawn in its window: the pixel that stands
// out most from the label's own background (its inner left edge).
QColor inkOf(QLabel *label) {
    QWidget *window = label->window();
    // Grabbed from the window and not from the label alone, so that whatever is painted behind the
    // label is in the picture.
    const QImage image = window->grab(QRect(label->mapTo(window, QPoint(0, 0)), label->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // Taken three pixels in at half height, which gives the background only as long as no letter
    // reaches that point.
    const QColor background = image.pixelColor(3, image.height() / 2);
    QColor ink = background;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edge pixels lie between the background and the text colour, so they lose to
            // a pixel from the full stroke.
            if (distance(c, background) > distance(ink, background)) {
                ink = c;
            }
        }
    }
    return ink;
}

} // namespace

class SignInKeyboard : public SignInScreen {
protected:
    void SetUp() override {
        SignInScreen::SetUp();
        screen->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, and key()
        // would have nothing to send to. A fatal failure in SetUp() keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // The target is looked up at each press, so a series of calls follows the focus as it
        // moves.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        processEvents();
    }
    // Adds to the text already in the focused field, unlike type(), which empties its field first.
    void typeHere(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
};

TEST_F(SignInKeyboard, StartsInTheEmailAndEnterRunsTheModesMainAction) {
    EXPECT_EQ(focusName(), u"loginEmailField");
    typeHere(QStringLiteral("ana@example.com"));
    key(Qt::Key_Return);
    EXPECT_EQ(backend.codeRequests, QList<QString>{QStringLiteral("ana@example.com")});
    // On to the code that was just sent.
    EXPECT_EQ(focusName(), u"loginCodeField");

    backend.onSignIn = [](const FakeBackendClient::SignIn &) -> std::optional<BackendSession> {
        throw BackendAuthException(403, QStringLiteral("otp_expired"),
                                   QStringLiteral("Token has expired or is invalid"));
    };
    // No field is named here: the digits reach the code field only because the screen moved the
    // focus there itself.
    typeHere(QStringLiteral("123456"));
    key(Qt::Key_Return);
    EXPECT_EQ(backend.codeVerifications.size(), 1);
    EXPECT_EQ(messageText(), kFailure);
    // Back to the field to correct, not on to the downloads button.
    EXPECT_EQ(focusName(), u"loginCodeField");
}

TEST_F(SignInKeyboard, TabVisitsOnlyTheControlsAndAFailureReturnsToItsField) {
    QStringList stops;
    for (int i = 0; i < 12; ++i) {
        key(Qt::Key_Tab);
        stops << focusName();
    }
    EXPECT_FALSE(stops.contains(QStringLiteral("ledgraAuthShellScroll"))) << stops.join(u' ').toStdString();
    EXPECT_TRUE(stops.contains(QStringLiteral("loginSubmitButton"))) << stops.join(u' ').toStdString();
    for (const QString &stop : std::as_const(stops)) {
        QWidget *widget = screen->findChild<QWidget *>(stop);
        ASSERT_NE(widget, nullptr) << stop.toStdString();
        EXPECT_TRUE(widget->isVisible()) << stop.toStdString();
    }

    struct Case {
        const char *name;
        bool passwordMode;
        QString email;
        QString password;
        const char *focused;
    };
    const Case cases[] = {
        {"invalid e-mail", false, QStringLiteral("ana@example"), {}, "loginEmailField"},
        {"empty password", true, QStringLiteral("ana@example.com"), {}, "loginPasswordField"},
        {"refused password", true, QStringLiteral("ana@example.com"), QStringLiteral("secret"), "loginPasswordField"},
    };
    // Only the third case gets as far as this refusal; the first two are stopped by the screen's
    // own checks before a sign-in is sent.
    backend.onSignIn = [](const FakeBackendClient::SignIn &) -> std::optional<BackendSession> {
        throw BackendAuthException(429, QStringLiteral("over_request_rate_limit"), QStringLiteral("Too many requests"));
    };
    for (const Case &c : cases) {
        click(c.passwordMode ? "loginPasswordModeChip" : "loginCodeModeChip");
        type("loginEmailField", c.email);
        if (c.passwordMode) {
            type("loginPasswordField", c.password);
        }
        // The focus is put on the button and Space presses it, so finding the focus in a field
        // afterwards must be the screen's doing.
        find<QWidget>("loginSubmitButton")->setFocus();
        key(Qt::Key_Space);
        EXPECT_EQ(focusName(), QString::fromLatin1(c.focused)) << c.name;
    }
}

TEST_F(SignInKeyboard, TheDownloadsPageOpensInsideTheProgramsWindow) {
    // Counted before the page opens: a page with a window of its own would raise the number of
    // top-level widgets.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    auto *downloads = find<QWidget>("androidUpdatesOpenButton");
    downloads->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    auto *page = screen->window()->findChild<QWidget *>(QStringLiteral("androidUpdatesPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(page->window(), screen->window());
    // The page has to cover the whole window, so that nothing of the sign-in screen shows beside
    // it.
    EXPECT_EQ(page->size(), screen->window()->size());
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
    // The screen behind is out of the keyboard's reach; Esc goes back to it.
    for (int i = 0; i < 6; ++i) {
        key(Qt::Key_Tab);
        EXPECT_TRUE(page->isAncestorOf(QApplication::focusWidget())) << focusName().toStdString();
    }
    key(Qt::Key_Escape);
    // The page may still exist when the key press returns, so the test polls until it can no
    // longer be found.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !screen->window()->findChild<QWidget *>(QStringLiteral("androidUpdatesPage")); }));
    // The focus must return to the button that opened the page, not to the first field.
    EXPECT_EQ(focusName(), u"androidUpdatesOpenButton");
}

TEST_F(SignInScreen, AFailureReadsInTheErrorColourAndTheColumnStaysPut) {
    const LedgraThemeColors colours = LedgraTheme::light().colors();
    QWidget *submit = find<QWidget>("loginSubmitButton");
    // Measured again at each call and in the screen's coordinates, so an equal value means that a
    // message appearing above did not push the button down.
    const auto submitTop = [&] { return submit->mapTo(screen.get(), QPoint(0, 0)).y(); };
    const int resting = submitTop();

    type("loginEmailField", QStringLiteral("ana@example"));
    click("loginSubmitButton");
    ASSERT_TRUE(shown("loginEmailError"));
    EXPECT_EQ(submitTop(), resting);

    // A plain std::runtime_error and not one of the backend's exception types: it must end in the
    // same failure text.
    backend.onSendCode = [](const QString &) { throw std::runtime_error("offline"); };
    type("loginEmailField", QStringLiteral("ana@example.com"));
    click("loginSubmitButton");
    ASSERT_EQ(messageText(), kFailure);
    EXPECT_EQ(submitTop(), resting);
    const QColor failureInk = inkOf(find<QLabel>("loginMessage"));
    // Smoothed text seldom reaches its exact colour, so nearness is asked for. The neutral text
    // must be more than 150 away, so no colour can pass both checks.
    EXPECT_LT(distance(failureInk, colours.error), 90) << failureInk.name().toStdString();

    // Without the callback the fake accepts the request again, as in the first test.
    backend.onSendCode = {};
    click("loginSubmitButton");
    ASSERT_EQ(messageText(), kNeutral);
    const QColor neutralInk = inkOf(find<QLabel>("loginMessage"));
    EXPECT_GT(distance(neutralInk, colours.error), 150) << neutralInk.name().toStdString();
}

TEST_F(SignInScreen, ThePasswordFieldIsAsWideAsTheEmailWithItsEyeInside) {
    click("loginPasswordModeChip");
    QLineEdit *email = find<QLineEdit>("loginEmailField");
    QLineEdit *password = find<QLineEdit>("loginPasswordField");
    EXPECT_EQ(password->width(), email->width());
    QToolButton *toggle = find<QToolButton>("loginPasswordVisibilityToggle");
    // Checked with ASSERT because mapTo() below requires the field to be an ancestor of the
    // toggle.
    ASSERT_TRUE(password->isAncestorOf(toggle));
    const QRect inField = QRect(toggle->mapTo(password, QPoint(0, 0)), toggle->size());
    EXPECT_TRUE(password->rect().contains(inField));
    // Typed text stops before the eye.
    type("loginPasswordField", QString(80, QLatin1Char('x')));
    password->grab(); // the field scrolls its text when it paints
    // Eighty letters overflow the field, so the cursor stands where the visible text ends; its
    // right edge may pass the left edge of the toggle by two pixels at most.
    EXPECT_LE(password->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), inField.left() + 2);
}

TEST_F(SignInScreen, SwitchingModeHidesTheEmailError) {
    type("loginEmailField", QStringLiteral("ana"));
    click("loginSubmitButton");
    ASSERT_TRUE(shown("loginEmailError"));
    click("loginPasswordModeChip");
    EXPECT_FALSE(shown("loginEmailError"));
    // The switch hid the error but kept the address, so submitting in the other mode finds it
    // invalid again.
    click("loginSubmitButton");
    EXPECT_TRUE(shown("loginEmailError"));
    click("loginCodeModeChip");
    EXPECT_FALSE(shown("loginEmailError"));
}

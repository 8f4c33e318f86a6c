/*
 * Turns a password sign-in refused for wrong credentials into a visit to the sign-on page in the
 * browser. The error is classified first; only then is an address with a fresh random state built
 * and handed to the launcher. An exception on the way to the browser ends as false, so the caller
 * can show its ordinary message.
 */
#include "app/auth/ledgra_password_help.h"

#include "app/auth/ledgra_native_login_client.h"
#include "app/auth/ledgra_sso_contract.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/domain/secure_random.h"
#include "integrations/supabase/ledgra_backend_client.h"

namespace ledgra {

namespace {

bool isWrongCredentials(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const BackendAuthException &refusal) {
        // A refusal with a code is judged by that code alone; the message text counts only when
        // there is none.
        if (refusal.code()) {
            return *refusal.code() == u"invalid_credentials";
        }
        return refusal.backendMessage().toLower() == u"invalid login credentials";
    } catch (...) {
        return false;
    }
}

} // namespace

QUrl ledgraPasswordHelpAddress(SecureRandomSource &random, const QString &email) {
    // 32 bytes give 64 hex digits, inside the 24 to 180 characters that startUri() accepts.
    const QByteArray bytes = random.bytes(32);
    if (bytes.size() != 32) {
        throw StateException(QStringLiteral("Source aléatoire indisponible."));
    }
    QUrl address = LedgraSsoContract::startUri(QString::fromLatin1(bytes.toHex()));
    // The fields travel in the fragment, which a browser does not send with its request.
    address.setFragment(LedgraSsoContract::formEncodedQuery({
                            {QStringLiteral("auth_action"), QStringLiteral("password_help")},
                            {QStringLiteral("login_hint"), LedgraNativeLoginClient::normalisedEmail(email)},
                            {QStringLiteral("return_mode"), QStringLiteral("manual")},
                        }),
                        QUrl::StrictMode);
    return address;
}

bool ledgraOfferPasswordHelp(const std::exception_ptr &error, const QString &email, SecureRandomSource &random,
                             LedgraUrlLauncher &launcher) {
    // The null test has to come first, since rethrowing a null exception_ptr is undefined
    // behaviour.
    if (!error || !isWrongCredentials(error)) {
        return false;
    }
    try {
        return launcher.openExternal(ledgraPasswordHelpAddress(random, email));
    } catch (...) {
        return false;
    }
}

} // namespace ledgra

/*
 * Signs a user in through the backend with an emailed code or a password, normalising the address
 * first. Sending a code hides the refusals that would reveal an unknown account, while the two
 * sign-in calls return normally only when a session exists.
 */
#include "app/auth/ledgra_native_login_client.h"

#include "integrations/supabase/ledgra_backend_client.h"

namespace ledgra {

namespace {

// The authentication service's answers for an address without an account when
// no account may be created.
bool revealsUnknownAccount(const BackendAuthException &refusal) {
    static const QStringList codes{QStringLiteral("otp_disabled"), QStringLiteral("signup_disabled"),
                                   QStringLiteral("user_not_found")};
    // A code, when present, decides alone; the message text is searched only without one.
    if (refusal.code()) {
        return codes.contains(*refusal.code());
    }
    const QString message = refusal.backendMessage().toLower();
    return message.contains(u"signups not allowed") || message.contains(u"user not found");
}

void requireSession(const std::optional<BackendSession> &session) {
    if (!session) {
        throw StateException(QStringLiteral("session_required"));
    }
}

} // namespace

// Only a pointer is kept, so the backend must outlive this client and its running tasks.
LedgraNativeLoginClient::LedgraNativeLoginClient(LedgraBackendClient &backend) : m_backend(&backend) {}

QString LedgraNativeLoginClient::normalisedEmail(const QString &email) {
    return email.trimmed().toLower();
}

// The address is taken by value so that it lives in the coroutine's frame across the suspension.
QCoro::Task<void> LedgraNativeLoginClient::sendCode(QString email) const {
    LedgraBackendClient &backend = *m_backend;
    try {
        co_await backend.sendEmailCode(normalisedEmail(email));
    } catch (const BackendAuthException &refusal) {
        // An unknown account ends like a sent code; other refusals reach the caller unchanged.
        if (!revealsUnknownAccount(refusal)) {
            throw;
        }
    }
}

QCoro::Task<void> LedgraNativeLoginClient::verifyCode(QString email, QString code) const {
    LedgraBackendClient &backend = *m_backend;
    requireSession(co_await backend.verifyEmailCode(normalisedEmail(email), code.trimmed()));
}

QCoro::Task<void> LedgraNativeLoginClient::password(QString email, QString password) const {
    LedgraBackendClient &backend = *m_backend;
    // The password goes on untrimmed, unlike the emailed code, since spaces may belong to it.
    requireSession(co_await backend.signInWithPassword(normalisedEmail(email), password));
}

} // namespace ledgra

#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

namespace ledgra {

class LedgraBackendClient;

// The three sign-in operations. A success only changes the backend client's
// session; whoever follows its authentication stream reacts to it.
class LedgraNativeLoginClient {
public:
    explicit LedgraNativeLoginClient(LedgraBackendClient &backend);

    // Sends an e-mail one-time code to an existing account. A refusal that would
    // tell whether the account exists ends like a success.
    QCoro::Task<void> sendCode(QString email) const;
    // StateException "session_required" when the answer carries no session.
    QCoro::Task<void> verifyCode(QString email, QString code) const;
    QCoro::Task<void> password(QString email, QString password) const;

    static QString normalisedEmail(const QString &email);

private:
    LedgraBackendClient *m_backend;
};

} // namespace ledgra

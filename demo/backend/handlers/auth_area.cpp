// The authentication service: e-mail one-time codes (printed on the console,
// never sent), e-mail and password, refresh with rotation, sign-out, the user.
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_sessions.h"
#include "sample_state.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace ledgra::sample {

namespace {

// Answers the sign-in calls of the sample backend: one-time codes, passwords, refresh tokens,
// sign-out and the current user. The POST handlers for codes and tokens parse their body with
// authBody, look the account up in call.state and leave codes, tokens and sessions to
// call.sessions. sendCode issues the code that verifyCode later consumes. Refusals are thrown as
// SampleError. The five routes are registered with public key access, so logout and currentUser
// check the bearer themselves through liveBearer.
QString emailOf(const Json &body) {
    const QString email = body.value("email", Json()).is_string()
                              ? QString::fromStdString(body.at("email").get<std::string>()).trimmed().toLower()
                              : QString();
    static const QRegularExpression pattern(QStringLiteral("\\A[^\\s@]+@[^\\s@]+\\.[^\\s@]+\\z"));
    if (!pattern.match(email).hasMatch()) {
        throw SampleError::auth(400, QStringLiteral("validation_failed"),
                                QStringLiteral("Unable to validate email address: invalid format"));
    }
    return email;
}

// A missing field or one of another type reads as empty text, so callers refuse it like a wrong
// value.
QString textField(const Json &body, const char *name) {
    const Json value = body.value(name, Json());
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The first grant_type in the query wins; without one the empty result ends in the unsupported
// grant error of token().
QString grantType(const loopback::HttpRequest &request) {
    for (const auto &[name, value] : request.queryItems()) {
        if (name == u"grant_type") {
            return value;
        }
    }
    return {};
}

Json authBody(const loopback::HttpRequest &request) {
    // Exceptions are switched off, so bad JSON comes back as a discarded value and becomes a 400
    // here. Arrays and plain values are refused too, because the handlers read fields by name,
    // which needs an object.
    Json body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        throw SampleError::auth(400, QStringLiteral("bad_json"), QStringLiteral("Could not parse request body as JSON"));
    }
    return body;
}

// The live session behind the bearer of an authentication call.
SampleSessions::Bearer liveBearer(const SampleCall &call) {
    // The scheme is compared without regard to case, but the token is cut from the original header
    // after the 7 characters of "bearer ", since its own case matters. Without the scheme an empty
    // token is checked.
    const QByteArray authorization = call.request.header("authorization").trimmed();
    const QString token = authorization.toLower().startsWith("bearer ")
                              ? QString::fromUtf8(authorization.mid(7).trimmed())
                              : QString();
    const SampleSessions::Bearer bearer = call.sessions.checkAccessToken(token);
    if (bearer.check != SampleSessions::Check::valid) {
        throw SampleError::auth(401, QStringLiteral("bad_jwt"),
                                bearer.check == SampleSessions::Check::expired
                                    ? QStringLiteral("invalid JWT: unable to parse or verify signature, token has expired")
                                    : QStringLiteral("invalid JWT: unable to parse or verify signature"));
    }
    return bearer;
}

// Copies chosen fields only, so the account's password does not reach the reply.
Json userJson(const SampleUser &user) {
    return Json{{"id", user.id.toStdString()},
                {"aud", "authenticated"},
                {"role", "authenticated"},
                {"email", user.email.toStdString()}};
}

loopback::HttpResponse sendCode(SampleCall &call) {
    const Json body = authBody(call.request);
    const QString email = emailOf(body);
    const SampleUser *user = call.state.userByEmail(email);
    if (!user) {
        // Codes go to existing accounts only; nobody is signed up here.
        throw SampleError::auth(422, QStringLiteral("otp_disabled"), QStringLiteral("Signups not allowed for otp"));
    }
    // Issued under the account's stored address, the same one verifyCode consumes it with, not the
    // spelling of the request.
    const QString code = call.sessions.issueCode(user->email);
    call.console(QStringLiteral("Code de connexion pour %1 : %2 (valable une heure, une seule fois)").arg(user->email, code));
    return jsonReply(200, Json::object());
}

loopback::HttpResponse verifyCode(SampleCall &call) {
    const Json body = authBody(call.request);
    const QString type = textField(body, "type");
    const QString email = emailOf(body);
    const SampleUser *user = call.state.userByEmail(email);
    // consumeCode stands last, so a wrong type or an unknown account does not use up a code. The
    // three causes share one answer, which does not tell whether the account exists.
    if ((type != u"email" && type != u"magiclink") || !user ||
        !call.sessions.consumeCode(user->email, textField(body, "token").trimmed())) {
        throw SampleError::auth(403, QStringLiteral("otp_expired"), QStringLiteral("Token has expired or is invalid"));
    }
    return jsonReply(200, call.sessions.signIn(*user));
}

loopback::HttpResponse token(SampleCall &call) {
    const Json body = authBody(call.request);
    const QString grant = grantType(call.request);
    if (grant == u"password") {
        // The address is looked up as sent, without emailOf, so a malformed one is answered as bad
        // credentials and not as a format error.
        const SampleUser *user = call.state.userByEmail(textField(body, "email"));
        if (!user || user->password != textField(body, "password")) {
            throw SampleError::auth(400, QStringLiteral("invalid_credentials"),
                                    QStringLiteral("Invalid login credentials"));
        }
        return jsonReply(200, call.sessions.signIn(*user));
    }
    if (grant == u"refresh_token") {
        return jsonReply(200, call.sessions.refresh(textField(body, "refresh_token"), call.state));
    }
    throw SampleError::auth(400, QStringLiteral("validation_failed"),
                            QStringLiteral("unsupported_grant_type"));
}

loopback::HttpResponse logout(SampleCall &call) {
    const SampleSessions::Bearer bearer = liveBearer(call);
    // Signing out without a scope is global. If the parameter is repeated, the last value wins.
    QString scope = QStringLiteral("global");
    for (const auto &[name, value] : call.request.queryItems()) {
        if (name == u"scope") {
            scope = value;
        }
    }
    // Checked before signOut, so an unknown scope ends no session.
    if (scope != u"global" && scope != u"local" && scope != u"others") {
        throw SampleError::auth(400, QStringLiteral("validation_failed"),
                                QStringLiteral("Parameter scope must be one of global, local, others"));
    }
    call.sessions.signOut(bearer.sessionId, scope);
    return jsonReply(204, Json());
}

loopback::HttpResponse currentUser(SampleCall &call) {
    const SampleSessions::Bearer bearer = liveBearer(call);
    // The session can still be valid when its account is no longer found, hence a separate 403.
    const SampleUser *user = call.state.userById(bearer.userId);
    if (!user) {
        throw SampleError::auth(403, QStringLiteral("user_not_found"),
                                QStringLiteral("User from sub claim in JWT does not exist"));
    }
    return jsonReply(200, userJson(*user));
}

} // namespace

void registerAuthArea(SampleRegistry &registry) {
    registry.addRoute("POST", "/auth/v1/otp", SampleAccess::publicKey, sendCode);
    registry.addRoute("POST", "/auth/v1/verify", SampleAccess::publicKey, verifyCode);
    registry.addRoute("POST", "/auth/v1/token", SampleAccess::publicKey, token);
    registry.addRoute("POST", "/auth/v1/logout", SampleAccess::publicKey, logout);
    registry.addRoute("GET", "/auth/v1/user", SampleAccess::publicKey, currentUser);
}

} // namespace ledgra::sample

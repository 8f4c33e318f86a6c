/*
 * Builds the addresses of the browser sign-on and decides whether an incoming address is an
 * ordinary start, a logout or a callback. A callback may sit in the path or in the fragment;
 * callbackSource() reduces both forms to one URL whose query holds the code and state.
 * LedgraSsoCallbackRequest::parse() refuses token names, then checks the route, the parameters and
 * the values in that order, and each refusal is an exception with its own code.
 * LedgraInitialAuthIntent::capture() turns those exceptions into a rejected intent. Nothing is
 * kept between calls.
 */
#include "app/auth/ledgra_sso_contract.h"

#include "app/runtime/ledgra_callback_guard.h"
#include "ledgra_build_settings.h"


namespace ledgra {

namespace {

const QString kCodeName = QStringLiteral("code");
const QString kStateName = QStringLiteral("state");

QUrl httpsAddress(const QString &host, const QString &path) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path);
    return url;
}

// Both bounds are inclusive. Only ASCII letters, digits and . _ ~ - pass, so an accepted text
// reads the same before and after percent-encoding.
bool isUnreservedText(const QString &text, qsizetype minimum, qsizetype maximum) {
    if (text.size() < minimum || text.size() > maximum) {
        return false;
    }
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' ||
                        u == '_' || u == '~' || u == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The name is trimmed and lower-cased before the lookup, so the match depends on the guard listing
// its keys in lower case.
bool isTokenKey(const QString &name) {
    return LedgraCallbackGuard::tokenKeys().contains(name.trimmed().toLower());
}

bool anyTokenName(const QString &rawQuery) {
    for (const auto &[name, value] : LedgraSsoContract::formQueryItems(rawQuery)) {
        Q_UNUSED(value);
        if (isTokenKey(name)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The base class is initialised before m_code, so the message is formatted while the code still
// holds its text; the move comes last.
LedgraSsoContractException::LedgraSsoContractException(QString code)
    : LedgraException(QStringLiteral("Connexion par navigateur refusée (%1).").arg(code)), m_code(std::move(code)) {}

QUrl LedgraSsoContract::authStartBase() {
    return httpsAddress(QString::fromLatin1(kSignOnHost), QStringLiteral("/sso/start"));
}

QUrl LedgraSsoContract::callbackUri() {
    return httpsAddress(QString::fromLatin1(kProductWebHost), QString::fromLatin1(kCallbackPath));
}

QUrl LedgraSsoContract::exchangeEndpoint() {
    return httpsAddress(QString::fromUtf8(build::kMakerApiHost), QStringLiteral("/functions/v1/orvane-sso-handoff"));
}

QList<std::pair<QString, QString>> LedgraSsoContract::formQueryItems(const QString &rawQuery) {
    QList<std::pair<QString, QString>> items;
    const auto decode = [](QStringView part) {
        QByteArray bytes = part.toUtf8();
        // Plus signs become blanks before percent-decoding, so an encoded plus survives: "a+b%2Bc"
        // gives "a b+c". In the other order both would end as blanks.
        bytes.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
    };
    for (QStringView part : QStringView(rawQuery).split(u'&', Qt::SkipEmptyParts)) {
        // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c". A part
        // without "=" is kept as a name with an empty value, and empty parts, as in "a&&b", are
        // dropped.
        const qsizetype equals = part.indexOf(u'=');
        if (equals < 0) {
            items.append({decode(part), QString()});
        } else {
            items.append({decode(part.left(equals)), decode(part.mid(equals + 1))});
        }
    }
    return items;
}

QString LedgraSsoContract::formEncodedQuery(const QList<std::pair<QString, QString>> &items) {
    QStringList parts;
    for (const auto &[name, value] : items) {
        const auto encode = [](const QString &text) {
            // A literal plus is already "%2B" when "%20" is replaced, so the two cannot be
            // confused: "a b+c" becomes "a+b%2Bc", which formQueryItems() reads back unchanged.
            return QString::fromLatin1(QUrl::toPercentEncoding(text).replace("%20", "+"));
        };
        parts << encode(name) + u'=' + encode(value);
    }
    return parts.join(u'&');
}

QUrl LedgraSsoContract::startUri(const QString &state) {
    if (!isValidState(state)) {
        throw LedgraSsoContractException(QStringLiteral("sso_state_invalid"));
    }
    QUrl url = authStartBase();
    // The state is sent trimmed because isValidState() judges the trimmed text. The query is
    // already encoded, hence strict mode, which does not try to repair it.
    url.setQuery(formEncodedQuery({{QStringLiteral("app"), QStringLiteral("ledgra")},
                                   {QStringLiteral("return_to"), callbackUri().toString(QUrl::FullyEncoded)},
                                   {kStateName, state.trimmed()}}),
                 QUrl::StrictMode);
    return url;
}

// Besides length and alphabet, a state may not contain a token key anywhere, whatever its
// capitals. Otherwise a text search for such keys could mistake the state for a sign-in payload.
bool LedgraSsoContract::isValidState(const QString &text) {
    const QString trimmed = text.trimmed();
    if (!isUnreservedText(trimmed, 24, 180)) {
        return false;
    }
    const QString lower = trimmed.toLower();
    for (const QString &key : LedgraCallbackGuard::tokenKeys()) {
        if (lower.contains(key)) {
            return false;
        }
    }
    return true;
}

bool LedgraSsoContract::isValidCode(const QString &text) {
    return isUnreservedText(text.trimmed(), 32, 512);
}

// port() is -1 only when the address names no port, so even an explicit ":443" is refused.
bool LedgraSsoContract::isOfficialBrowserAddress(const QUrl &address) {
    return address.isValid() && address.scheme().compare(u"https", Qt::CaseInsensitive) == 0 &&
           address.host().compare(QString::fromLatin1(kProductWebHost), Qt::CaseInsensitive) == 0 &&
           address.port() == -1 && address.userInfo().isEmpty() &&
           !address.authority(QUrl::FullyEncoded).contains(u'@');
}

std::optional<QUrl> LedgraSsoContract::fragmentAddress(const QUrl &address) {
    const QString fragment = address.fragment(QUrl::FullyEncoded).trimmed();
    if (fragment.isEmpty()) {
        return std::nullopt;
    }
    // A fragment starting with "/" is read as a path with its own query: "#/auth/logout?x=1" has
    // the path "/auth/logout". Other fragments are read as a bare query, so "#x=1" becomes "?x=1"
    // with an empty path.
    const QString relative = fragment.startsWith(u'/') ? fragment : u'?' + fragment;
    return QUrl(relative, QUrl::TolerantMode);
}

// The route matches exactly, either as the path of the address or as the path inside its fragment.
// Another host, scheme or port has no route here.
bool LedgraSsoContract::hasRoute(const QUrl &address, const QString &path) {
    if (!isOfficialBrowserAddress(address)) {
        return false;
    }
    if (address.path(QUrl::FullyEncoded) == path) {
        return true;
    }
    const auto inner = fragmentAddress(address);
    return inner && inner->path(QUrl::FullyEncoded) == path;
}

bool LedgraSsoContract::isCallback(const QUrl &address) {
    return hasRoute(address, QString::fromLatin1(kCallbackPath));
}

bool LedgraSsoContract::isLogout(const QUrl &address) {
    return hasRoute(address, QString::fromLatin1(kLogoutPath));
}

// Token names are looked for in the query, in the query inside the fragment, and in the raw
// fragment text. One hit is enough.
bool LedgraSsoContract::hasForbiddenTokenParameters(const QUrl &address) {
    if (anyTokenName(address.query(QUrl::FullyEncoded))) {
        return true;
    }
    if (const auto inner = fragmentAddress(address); inner && anyTokenName(inner->query(QUrl::FullyEncoded))) {
        return true;
    }
    return LedgraCallbackGuard::assignsTokenKey(address.fragment(QUrl::FullyEncoded));
}

// Exactly one "code" and one "state" are allowed, in any order and with exact spelling.
// "code=a&code=b" is refused with two codes and no state, and an additional name is refused at
// once. The values are left to parse().
void LedgraSsoContract::requireCallbackParameters(const QUrl &source) {
    int codes = 0;
    int states = 0;
    for (const auto &[name, value] : formQueryItems(source.query(QUrl::FullyEncoded))) {
        Q_UNUSED(value);
        if (name == kCodeName) {
            ++codes;
        } else if (name == kStateName) {
            ++states;
        } else {
            throw LedgraSsoContractException(QStringLiteral("callback_parameters_invalid"));
        }
    }
    if (codes != 1 || states != 1) {
        throw LedgraSsoContractException(QStringLiteral("callback_parameters_invalid"));
    }
}

// In the path form the address is returned whole and may have no fragment, not even an empty "#".
// In the fragment form the outer address may have no query and only an empty path or "/". The
// result is then the relative inner URL, for example "/auth/sso/callback?code=…&state=…", without
// scheme or host.
QUrl LedgraSsoContract::callbackSource(const QUrl &address) {
    if (!isOfficialBrowserAddress(address)) {
        throw LedgraSsoContractException(QStringLiteral("callback_origin_invalid"));
    }
    const QString path = address.path(QUrl::FullyEncoded);
    if (path == QLatin1String(kCallbackPath)) {
        if (address.hasFragment()) {
            throw LedgraSsoContractException(QStringLiteral("callback_parameters_invalid"));
        }
        requireCallbackParameters(address);
        return address;
    }
    if (address.hasQuery()) {
        throw LedgraSsoContractException(QStringLiteral("callback_parameters_invalid"));
    }
    const auto inner = fragmentAddress(address);
    if ((!path.isEmpty() && path != u"/") || !inner || inner->path(QUrl::FullyEncoded) != QLatin1String(kCallbackPath)) {
        throw LedgraSsoContractException(QStringLiteral("callback_route_invalid"));
    }
    requireCallbackParameters(*inner);
    return *inner;
}

QUrl LedgraSsoContract::cleanReturnTo(const QUrl &address) {
    callbackSource(address);
    if (hasForbiddenTokenParameters(address)) {
        throw LedgraSsoContractException(QStringLiteral("auth_payload_rejected"));
    }
    return callbackUri();
}

LedgraSsoCallbackRequest LedgraSsoCallbackRequest::parse(const QUrl &address) {
    // Tokens are refused before the route is examined, so an address with a token reports
    // "auth_payload_rejected" even if its parameters are wrong too.
    if (LedgraSsoContract::hasForbiddenTokenParameters(address)) {
        throw LedgraSsoContractException(QStringLiteral("auth_payload_rejected"));
    }
    const QUrl source = LedgraSsoContract::callbackSource(address);
    QString code;
    QString state;
    // callbackSource() has already proved that the names are one "code" and one "state", so a name
    // that is not the code must be the state.
    for (const auto &[name, value] : LedgraSsoContract::formQueryItems(source.query(QUrl::FullyEncoded))) {
        (name == kCodeName ? code : state) = value.trimmed();
    }
    if (!LedgraSsoContract::isValidCode(code) || !LedgraSsoContract::isValidState(state)) {
        throw LedgraSsoContractException(QStringLiteral("expired_handoff"));
    }
    LedgraSsoContract::cleanReturnTo(address);
    return LedgraSsoCallbackRequest();
}

// The order decides which code is reported: a logout address with a token counts as a rejected
// payload, not as a logout. Addresses on neither route are ordinary. A callback is rejected even
// when parse() accepts it; parse() only makes the reason more precise.
LedgraInitialAuthIntent LedgraInitialAuthIntent::capture(const QUrl &address) {
    using Kind = LedgraInitialAuthIntentKind;
    if (LedgraSsoContract::hasForbiddenTokenParameters(address)) {
        return {Kind::rejected, QStringLiteral("auth_payload_rejected")};
    }
    if (LedgraSsoContract::isLogout(address)) {
        return {Kind::rejected, QStringLiteral("callback_url_cleanup_failed")};
    }
    if (!LedgraSsoContract::isCallback(address)) {
        return {Kind::ordinary, std::nullopt};
    }
    try {
        LedgraSsoCallbackRequest::parse(address);
    } catch (const LedgraSsoContractException &refused) {
        return {Kind::rejected, refused.code()};
    }
    // The visible address cannot be cleaned on this platform.
    return {Kind::rejected, QStringLiteral("callback_url_cleanup_failed")};
}

} // namespace ledgra

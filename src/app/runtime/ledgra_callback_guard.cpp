/*
 * Decides whether a start address must be refused, and gives the reason as a short code.
 * blockedReason() first looks for token keys in the query and the fragment, then compares the
 * normalised path and fragment with the callback route. Token keys are sought twice: among the
 * decoded parameter names, which catches escaped spellings, and in the raw text, which still works
 * when decoding fails.
 */
#include "app/runtime/ledgra_callback_guard.h"

#include <QRegularExpression>
#include <QStringList>

namespace ledgra {

namespace {

const QString kCallbackRoute = QStringLiteral("/auth/sso/callback");

int hexValue(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// Strict percent-decoding to UTF-8: a broken escape or invalid UTF-8 is no text.
std::optional<QString> percentDecoded(const QString &text, bool plusIsSpace) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%') {
            // Both digits must exist: for "%4" at index 0 the size is 2, so 0 + 2 >= 2 refuses it.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = hexValue(text.at(i + 1));
            const int low = hexValue(text.at(i + 2));
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            bytes.append(char(high * 16 + low));
            i += 2;
        } else if (plusIsSpace && c == u'+') {
            bytes.append(' ');
        } else {
            bytes.append(QString(c).toUtf8());
        }
    }
    QString decoded = QString::fromUtf8(bytes);
    // fromUtf8() puts a replacement character where bytes are invalid, so encoding again gives
    // different bytes. "%FF" decodes to U+FFFD, which encodes as EF BF BD rather than FF, and is
    // refused.
    if (decoded.toUtf8() != bytes) {
        return std::nullopt;
    }
    return decoded;
}

// The names of a query string; nothing when any part cannot be decoded.
std::optional<QStringList> queryNames(const QString &query) {
    QStringList names;
    for (const QString &pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const auto name = percentDecoded(pair.section(u'=', 0, 0), true);
        // The value is decoded just to validate it; one broken value makes the whole query
        // undecodable, and the caller then relies on the raw search.
        const auto value = percentDecoded(pair.section(u'=', 1), true);
        if (!name || !value) {
            return std::nullopt;
        }
        names << *name;
    }
    return names;
}

bool namesHoldTokenKey(const QStringList &names) {
    for (const QString &name : names) {
        if (LedgraCallbackGuard::tokenKeys().contains(name.toLower())) {
            return true;
        }
    }
    return false;
}

// Reduces a path or fragment to a comparable route: "/Auth/SSO/Callback/?x=1" loses its query,
// then its trailing slash, then its capitals, and becomes "/auth/sso/callback". Text that cannot
// be decoded ends up as "/".
QString normalisedRoute(QString text) {
    if (text.startsWith(u'#')) {
        text.remove(0, 1);
    }
    if (const qsizetype question = text.indexOf(u'?'); question >= 0) {
        text.truncate(question);
    }
    QString route = percentDecoded(text, false).value_or(QString());
    if (!route.startsWith(u'/')) {
        route.prepend(u'/');
    }
    // The size test keeps the root route "/" from becoming empty.
    if (route.size() > 1 && route.endsWith(u'/')) {
        route.chop(1);
    }
    return route.toLower();
}

} // namespace

const QSet<QString> &LedgraCallbackGuard::tokenKeys() {
    static const QSet<QString> keys{QStringLiteral("access_token"), QStringLiteral("refresh_token"),
                                    QStringLiteral("id_token"),     QStringLiteral("token"),
                                    QStringLiteral("jwt"),          QStringLiteral("session")};
    return keys;
}

bool LedgraCallbackGuard::assignsTokenKey(const QString &raw) {
    static const QRegularExpression pattern = [] {
        QStringList alternatives;
        for (const QString &key : tokenKeys()) {
            alternatives << QRegularExpression::escape(key);
        }
        // The anchor before the key stops longer names from matching: "&token=" is found,
        // "&mytoken=" is not.
        return QRegularExpression(QStringLiteral("(?:^|[?&#])(?:%1)=").arg(alternatives.join(u'|')));
    }();
    return pattern.match(raw.toLower()).hasMatch();
}

bool LedgraCallbackGuard::carriesTokenKey(const QUrl &address) {
    const QString query = address.query(QUrl::FullyEncoded);
    const QString fragment = address.fragment(QUrl::FullyEncoded);
    if (const auto names = queryNames(query); names && namesHoldTokenKey(*names)) {
        return true;
    }
    // A fragment may hold a route with its own query, as in "/home?jwt=x"; a fragment without "?"
    // is left to the raw search below.
    if (const qsizetype question = fragment.indexOf(u'?'); question >= 0) {
        if (const auto names = queryNames(fragment.mid(question + 1)); names && namesHoldTokenKey(*names)) {
            return true;
        }
    }
    // Undecodable parts are searched as written; the query as well as the fragment.
    return assignsTokenKey(query) || assignsTokenKey(fragment);
}

std::optional<QString> LedgraCallbackGuard::blockedReason(const QUrl &address) {
    // Tested before the route, so a callback address that also carries a token reports the payload
    // reason.
    if (carriesTokenKey(address)) {
        return QStringLiteral("auth_payload_rejected");
    }
    if (normalisedRoute(address.path(QUrl::FullyEncoded)) == kCallbackRoute ||
        normalisedRoute(address.fragment(QUrl::FullyEncoded)) == kCallbackRoute) {
        return QStringLiteral("auth_handoff_not_available");
    }
    return std::nullopt;
}

} // namespace ledgra

/*
 * Judges by the text and the host name alone, without any lookup, whether an address that others
 * chose may be shown or fetched. The rules build on one another: ledgraIsPublicImageAddress first
 * puts the address through ledgraPublicLogoAddress and then holds its host to the stricter
 * ledgraIsPublicHostName. They share no changing state, so they can be called in any order.
 */
#include "core/platform/ledgra_public_address.h"

#include <QRegularExpression>
#include <QStringList>

namespace ledgra {

namespace {

constexpr qsizetype kMaxAddressLength = 2048;

// True for an empty host as well; the caller has refused that one before it asks.
bool isDigitsAndDots(const QString &host) {
    for (const QChar c : host) {
        if (!c.isDigit() && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ledgraIsPublicHostName(const QString &host) {
    static const QRegularExpression pattern(QStringLiteral("\\A[a-zA-Z0-9][a-zA-Z0-9.-]+\\.[a-zA-Z]{2,63}\\z"));
    if (!pattern.match(host).hasMatch()) {
        return false;
    }
    const QStringList labels = host.split(QLatin1Char('.'));
    for (const QString &label : labels) {
        // The pattern lets dots stand side by side, so "shop..fr" matches it; the split gives
        // "shop", "" and "fr", and the empty label refuses it here.
        if (label.isEmpty() || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-'))) {
            return false;
        }
    }
    const QString last = labels.last().toLower();
    return last != QLatin1String("local") && last != QLatin1String("localhost") && last != QLatin1String("internal") &&
           last != QLatin1String("lan");
}

std::optional<QString> ledgraPublicLogoAddress(const QString &text) {
    if (text.size() > kMaxAddressLength) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (c.isSpace()) {
            return std::nullopt;
        }
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString host = url.host();
    // QUrl lowers the case of scheme and host, so plain comparisons suffice; port() is -1 when the
    // address names none.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || host.isEmpty() || !url.userInfo().isEmpty() ||
        url.hasQuery() || url.hasFragment() || (url.port() != -1 && url.port() != 443)) {
        return std::nullopt;
    }
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".local")) ||
        !host.contains(QLatin1Char('.')) || isDigitsAndDots(host)) {
        return std::nullopt;
    }
    return text;
}

bool ledgraIsPublicImageAddress(const QUrl &address) {
    if (!address.isValid() || !ledgraPublicLogoAddress(address.toString(QUrl::FullyEncoded))) {
        return false;
    }
    // "[::1]" arrives here as "::1", and "shop.local." as itself: the dot goes
    // before the rule so that it cannot hide the last label.
    QString host = address.host(QUrl::FullyEncoded);
    if (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    return ledgraIsPublicHostName(host);
}

} // namespace ledgra

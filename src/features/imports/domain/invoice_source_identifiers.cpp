/*
 * Reads a typed or pasted text as an e-mail address or a phone number, and decides which clipboard
 * texts may start a search. Both readers pass their input through clean first, so an invisible
 * mark copied along does not make the same identifier read differently. The clipboard filter tries
 * both readers, then leaves the remaining texts to the shared clipboard rule.
 */
#include "features/imports/domain/invoice_source_identifiers.h"

#include "core/platform/ledgra_clipboard.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isInvisibleMark(char16_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) ||
           c == 0xFEFF;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isPhoneSign(QChar c) {
    const char16_t u = c.unicode();
    return isAsciiDigit(c) || c.isSpace() || u == u'+' || u == u'(' || u == u')' || u == u'.' || u == u'-' ||
           (u >= 0x2010 && u <= 0x2015);
}

} // namespace

QString InvoiceSourceIdentifiers::clean(const QString &text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!isInvisibleMark(c.unicode())) {
            kept.append(c);
        }
    }
    return kept.trimmed();
}

std::optional<QString> InvoiceSourceIdentifiers::email(const QString &text) {
    QString address = clean(text).toLower();
    if (address.startsWith(u"mailto:"_s)) {
        // Seven is the length of "mailto:"; the text is already in lower case, so "MAILTO:" is cut
        // too.
        address.remove(0, 7);
    }
    address.remove(QRegularExpression(u"\\s+"_s));
    static const QRegularExpression pattern(u"\\A[^<>@,;\\s]+@[^<>@,;\\s]+\\.[^<>@,;\\s]+\\z"_s);
    if (!pattern.match(address).hasMatch()) {
        return std::nullopt;
    }
    return address;
}

std::optional<QString> InvoiceSourceIdentifiers::phone(const QString &text) {
    const QString cleaned = clean(text);
    QString digits;
    for (const QChar c : cleaned) {
        if (!isPhoneSign(c)) {
            return std::nullopt;
        }
        if (isAsciiDigit(c)) {
            digits.append(c);
        }
    }
    if (digits.size() < 5 || digits.size() > 17) {
        return std::nullopt;
    }
    // The length test keeps short numbers whole: "0012345678" (10 digits) becomes "12345678",
    // while "001234567" (9 digits) stays as it is.
    if (digits.size() >= 10 && digits.startsWith(u"00"_s)) {
        digits.remove(0, 2);
    }
    return digits;
}

QString InvoiceSourceIdentifiers::searchableClipboardText(const QString &text) {
    const QString cleaned = clean(text);
    if (cleaned.isEmpty()) {
        return {};
    }
    // The readers serve only as a test here: the cleaned text is returned as written, not in its
    // normalised form.
    if (email(cleaned) || phone(cleaned)) {
        return cleaned;
    }
    // The number rule is the house's own clipboard rule.
    return ledgraSearchableClipboardText(cleaned);
}

} // namespace ledgra

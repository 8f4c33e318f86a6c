/*
 * Reads and writes the application's clipboard as plain text, and decides which text may serve as
 * a search term. The text is trimmed, then returned if any one of three tests accepts its shape.
 */
#include "core/platform/ledgra_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>

namespace ledgra {

QString LedgraSystemClipboard::text() const {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void LedgraSystemClipboard::setText(const QString &text) {
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
}

namespace {

bool looksLikeEmail(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(\A[A-Za-z0-9._%+\-]{1,64}@[A-Za-z0-9](?:[A-Za-z0-9\-]{0,61}[A-Za-z0-9])?)"
                       R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9\-]{0,61}[A-Za-z0-9])?)+\z)"));
    return text.size() <= 254 && pattern.match(text).hasMatch();
}

// Counts ASCII digits only; QChar::isDigit would also accept those of other scripts.
qsizetype digitCount(const QString &text) {
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The pattern limits the characters, the count the digits: "(----)" fits the pattern but has no
// digit and is refused.
bool looksLikePhone(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral(R"(\A\+?[0-9 ().\-]{6,30}\z)"));
    const qsizetype digits = digitCount(text);
    return pattern.match(text).hasMatch() && digits >= 6 && digits <= 15;
}

// 1 to 100 letters, digits, spaces and - _ / # °, at least one digit, and at
// least as many digits as letters.
bool looksLikeReference(const QString &text) {
    if (text.isEmpty() || text.size() > 100) {
        return false;
    }
    qsizetype letters = 0;
    qsizetype digits = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c.isLetter()) {
            ++letters;
        } else if (c != u' ' && c != u'-' && c != u'_' && c != u'/' && c != u'#' && c != u'°') {
            return false;
        }
    }
    // The same as digits >= letters: "FAC-2024" passes with 8 >= 7, "facture 12" fails with 4 >=
    // 9.
    return digits > 0 && digits * 2 >= digits + letters;
}

} // namespace

QString ledgraSearchableClipboardText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (looksLikeEmail(trimmed) || looksLikePhone(trimmed) || looksLikeReference(trimmed)) {
        return trimmed;
    }
    return {};
}

} // namespace ledgra

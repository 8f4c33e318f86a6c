/*
 * Reads single JSON values strictly and answers none or false instead of throwing, so that each
 * decoder picks its own error.
 */
#include "features/invoices/domain/veyra_reply_values.h"

#include "core/domain/exact_integer.h"
#include "features/invoices/domain/invoice_json_values.h"

#include <QRegularExpression>

namespace ledgra {

std::optional<qint64> VeyraReplyValues::integerText(const Json &value) {
    QString text;
    // Numbers take the same path as texts, so one range check serves both.
    if (value.is_number_integer()) {
        text = QString::fromStdString(value.dump());
    } else if (value.is_string()) {
        text = jsonToQString(value);
    } else {
        return std::nullopt;
    }
    // Leading zeros stay out of the second group, which still needs one digit: "0007" captures "7"
    // and "000" captures "0". Padding therefore does not count towards the 16 digits.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)0*([0-9]+)")));
    const QRegularExpressionMatch match = pattern.match(text);
    // 16 digits hold 2^53−1; a longer run of digits is out of range anyway.
    if (!match.hasMatch() || match.capturedLength(2) > 16) {
        return std::nullopt;
    }
    // Cannot overflow: 16 digits reach at most 9999999999999999, far below the limit of qint64.
    const qint64 magnitude = match.captured(2).toLongLong();
    if (magnitude > kMaxExactInteger) {
        return std::nullopt;
    }
    return match.captured(1) == u"-" ? -magnitude : magnitude;
}

// Stricter than integerText: the text "3" is handed to jsonInteger as it is, and 0 or a negative
// number gives none.
std::optional<qint64> VeyraReplyValues::revision(const Json &value) {
    const std::optional<qint64> number = jsonInteger(value);
    if (!number || *number < 1 || *number > kMaxExactInteger) {
        return std::nullopt;
    }
    return number;
}

std::optional<QString> VeyraReplyValues::text(const Json &value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return jsonToQString(value);
}

bool VeyraReplyValues::isLowerSha256(const QString &text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    return pattern.match(text).hasMatch();
}

} // namespace ledgra

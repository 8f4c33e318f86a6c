/*
 * Strips an edit down to its digits, then accepts or refuses the number they form. The caller's
 * text and caret are written only on acceptance, so a refusal leaves both untouched.
 */
#include "core/widgets/maximum_integer_input_formatter.h"

namespace ledgra {

MaximumIntegerInputFormatter::MaximumIntegerInputFormatter(qint64 maximum, QObject *parent)
    : QValidator(parent), m_maximum(maximum) {}

void MaximumIntegerInputFormatter::setMaximum(qint64 maximum) {
    if (maximum == m_maximum) {
        return;
    }
    m_maximum = maximum;
    emit changed();
}

QValidator::State MaximumIntegerInputFormatter::validate(QString &input, int &position) const {
    QString digits;
    digits.reserve(input.size());
    int caret = position;
    for (int index = 0; index < input.size(); ++index) {
        const QChar c = input.at(index);
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        } else if (index < position) {
            // Each character dropped before the caret moves it back by one: "1 500" with the caret
            // at 5 becomes "1500" with it at 4.
            --caret;
        }
    }
    // Input without a single digit, such as "abc", also becomes an accepted empty field.
    if (digits.isEmpty()) {
        input.clear();
        position = 0;
        return Acceptable;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok); // false beyond the 64-bit range
    if (!ok || value < 0 || value > m_maximum) {
        return Invalid;
    }
    input = digits;
    position = qBound(0, caret, int(digits.size()));
    return Acceptable;
}

std::optional<qint64> MaximumIntegerInputFormatter::valueOf(const QString &text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Empty text fails to convert, which keeps an empty field distinct from 0.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

MaximumIntegerInputFormatter *invoiceAmountInputFormatters(QObject *parent) {
    return new MaximumIntegerInputFormatter(MaximumIntegerInputFormatter::kExactLimit, parent);
}

} // namespace ledgra

#pragma once

#include <QValidator>

#include <optional>

namespace ledgra {

// The input rule of amount and quantity fields typed as whole numbers (minor
// units): every character that is not a digit is dropped (a pasted "1 500"
// becomes 1500, "-5" becomes 5); the edit is then accepted when the field is
// empty or holds an integer from 0 to `maximum`, and otherwise refused, which
// leaves the previous text and caret as they were.
//
//   lineEdit->setValidator(new MaximumIntegerInputFormatter(maximumQuantity, lineEdit));
class MaximumIntegerInputFormatter : public QValidator {
    Q_OBJECT
public:
    // The largest amount that stays exact at the backend boundary (2^53 − 1).
    static constexpr qint64 kExactLimit = 9'007'199'254'740'991;

    explicit MaximumIntegerInputFormatter(qint64 maximum, QObject *parent = nullptr);

    qint64 maximum() const noexcept { return m_maximum; }
    void setMaximum(qint64 maximum);

    State validate(QString &input, int &position) const override;

    // The value of a text this rule accepted; none when it is empty.
    static std::optional<qint64> valueOf(const QString &text);

private:
    qint64 m_maximum;
};

// The rule of amount fields typed in minor units: at most 2^53 − 1.
MaximumIntegerInputFormatter *invoiceAmountInputFormatters(QObject *parent = nullptr);

} // namespace ledgra

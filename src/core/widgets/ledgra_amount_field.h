#pragma once

#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/maximum_integer_input_formatter.h"

#include <optional>

namespace ledgra {

// A field row for a whole number typed in minor units or a quantity: digits
// only, at most `maximum` (2^53 − 1 unless told otherwise), through
// MaximumIntegerInputFormatter. A refused keystroke or paste leaves the text
// and caret as they were and is not reported, also when the maximum fell
// below the text shown. valueEdited() follows textEdited() with the typed
// value (none for an empty field).
//
//   auto *price = new LedgraAmountField({.objectName = u"line-price-7"_s,
//                                        .label = u"Prix unitaire (FCFA)"_s}, maximumUnitPrice, parent);
//   connect(price, &LedgraAmountField::valueEdited, this, [](std::optional<qint64> v) { ... v.value_or(0) ... });
class LedgraAmountField : public LedgraFieldRow {
    Q_OBJECT
public:
    explicit LedgraAmountField(Options options, qint64 maximum = MaximumIntegerInputFormatter::kExactLimit,
                               QWidget *parent = nullptr);

    void setMaximum(qint64 maximum);
    qint64 maximum() const { return m_formatter->maximum(); }
    std::optional<qint64> value() const;
    // The owner's value, as syncText() (none shows an empty field).
    void syncValue(std::optional<qint64> value);
    MaximumIntegerInputFormatter *formatter() const { return m_formatter; }

signals:
    void valueEdited(std::optional<qint64> value);

protected:
    bool acceptEdit(const QString &text) override;
    void textReplaced() override;

private:
    MaximumIntegerInputFormatter *m_formatter;
    QString m_accepted;
    int m_acceptedCaret = 0;
};

} // namespace ledgra

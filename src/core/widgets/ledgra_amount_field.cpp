#include "core/widgets/ledgra_amount_field.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace ledgra {

namespace {

LedgraFieldRow::Options oneLine(LedgraFieldRow::Options options) {
    options.lines = 1;
    return options;
}

} // namespace

LedgraAmountField::LedgraAmountField(Options options, qint64 maximum, QWidget *parent)
    : LedgraFieldRow(oneLine(std::move(options)), parent),
      m_formatter(new MaximumIntegerInputFormatter(maximum, this)) {
    QLineEdit *line = lineEdit();
    line->setValidator(m_formatter);
    line->setInputMethodHints(Qt::ImhDigitsOnly);
    // A caret moved by the user in accepted text is where a refused edit returns.
    connect(line, &QLineEdit::cursorPositionChanged, this, [this, line](int, int position) {
        if (line->text() == m_accepted) {
            m_acceptedCaret = position;
        }
    });
    connect(this, &LedgraFieldRow::textEdited, this, [this] { emit valueEdited(value()); });
}

void LedgraAmountField::setMaximum(qint64 maximum) {
    m_formatter->setMaximum(maximum);
}

std::optional<qint64> LedgraAmountField::value() const {
    return MaximumIntegerInputFormatter::valueOf(text());
}

void LedgraAmountField::syncValue(std::optional<qint64> value) {
    syncText(value ? QString::number(*value) : QString());
}

bool LedgraAmountField::acceptEdit(const QString &text) {
    QLineEdit *line = lineEdit();
    QString copy = text;
    int caret = line->cursorPosition();
    // The line edit undoes a refused edit itself only when the text before it
    // was acceptable: a maximum lowered under the text shown is caught here.
    if (m_formatter->validate(copy, caret) == QValidator::Invalid) {
        const QSignalBlocker blocker(line);
        line->setText(m_accepted);
        line->setCursorPosition(m_acceptedCaret);
        return false;
    }
    m_accepted = text;
    m_acceptedCaret = line->cursorPosition();
    return true;
}

void LedgraAmountField::textReplaced() {
    m_accepted = lineEdit()->text();
    m_acceptedCaret = lineEdit()->cursorPosition();
}

} // namespace ledgra

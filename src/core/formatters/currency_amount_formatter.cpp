#include "core/formatters/currency_amount_formatter.h"

#include "core/domain/money.h"

namespace ledgra {

namespace {
QString displayCode(const QString &code) {
    return code == QLatin1String("XAF") ? QStringLiteral("FCFA") : code;
}

qint64 powerOfTen(int digits) {
    qint64 value = 1;
    for (int i = 0; i < digits; ++i) {
        value *= 10;
    }
    return value;
}
} // namespace

QString formatCurrencyMinor(qint64 minorUnits, const QString &code) {
    const Currency currency = currencyForCode(code);
    const int digits = currency.fractionDigits();
    const bool negative = minorUnits < 0;
    // The magnitude in unsigned arithmetic: defined even for the most negative value.
    const quint64 magnitude = negative ? quint64(0) - quint64(minorUnits) : quint64(minorUnits);
    QString text = QString::number(magnitude);
    if (text.size() < digits + 1) {
        text = QString(digits + 1 - text.size(), QLatin1Char('0')) + text;
    }
    const QString integerPart = text.left(text.size() - digits);
    const QString fraction = text.right(digits);

    QString grouped;
    grouped.reserve(integerPart.size() + integerPart.size() / 3);
    const qsizetype firstGroup = integerPart.size() % 3 == 0 ? 3 : integerPart.size() % 3;
    grouped += integerPart.left(firstGroup);
    for (qsizetype i = firstGroup; i < integerPart.size(); i += 3) {
        grouped += QLatin1Char(' ');
        grouped += integerPart.mid(i, 3);
    }

    QString result;
    if (negative) {
        result += QLatin1Char('-');
    }
    result += grouped;
    if (digits > 0) {
        result += QLatin1Char(',') + fraction;
    }
    result += QLatin1Char(' ') + displayCode(currency.code());
    return result;
}

QString minorInputUnit(const QString &code) {
    const Currency currency = currencyForCode(code);
    switch (currency.fractionDigits()) {
    case 0:
        return displayCode(currency.code());
    case 2:
        return QStringLiteral("centimes ") + currency.code();
    case 3:
        return QStringLiteral("millièmes ") + currency.code();
    default:
        return QStringLiteral("unités mineures ") + currency.code();
    }
}

std::optional<QString> minorInputHelp(const QString &code) {
    const Currency currency = currencyForCode(code);
    if (currency.fractionDigits() == 0) {
        return std::nullopt;
    }
    const qint64 unit = powerOfTen(currency.fractionDigits());
    return QStringLiteral("Saisie en ") + minorInputUnit(code) + QStringLiteral(" : ") + QString::number(unit) +
           QStringLiteral(" = ") + formatCurrencyMinor(unit, code) + QStringLiteral(".");
}

} // namespace ledgra

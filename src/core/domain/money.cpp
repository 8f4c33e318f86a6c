#include "core/domain/money.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

namespace {
QString normalisedCode(const QString &rawCode) {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Z]{3}\\z"));
    const QString code = rawCode.trimmed().toUpper();
    if (!pattern.match(code).hasMatch()) {
        throw ArgumentException(QStringLiteral("Code ISO 4217 invalide"), QStringLiteral("rawCode"), rawCode);
    }
    return code;
}
} // namespace

Currency::Currency(const QString &rawCode, int fractionDigits)
    : m_code(normalisedCode(rawCode)), m_fractionDigits(fractionDigits) {
    if (fractionDigits < 0 || fractionDigits > 3) {
        throw ArgumentException(QStringLiteral("La précision doit être comprise entre 0 et 3"),
                                QStringLiteral("fractionDigits"), QString::number(fractionDigits));
    }
}

Money Money::operator-(const Money &other) const {
    if (!(m_currency == other.m_currency)) {
        throw ArgumentException(QStringLiteral("Les devises doivent être identiques"));
    }
    qint64 result = 0;
    if (__builtin_sub_overflow(m_minorUnits, other.m_minorUnits, &result)) {
        throw ArgumentException(QStringLiteral("Montant hors précision exacte"));
    }
    return Money(result, m_currency);
}

int displayFractionDigits(const QString &code) noexcept {
    static const QStringList zero{QStringLiteral("XAF"), QStringLiteral("XOF"), QStringLiteral("GNF"),
                                  QStringLiteral("JPY"), QStringLiteral("KRW")};
    static const QStringList three{QStringLiteral("BHD"), QStringLiteral("IQD"), QStringLiteral("JOD"),
                                   QStringLiteral("KWD"), QStringLiteral("LYD"), QStringLiteral("OMR"),
                                   QStringLiteral("TND")};
    if (zero.contains(code)) {
        return 0;
    }
    if (three.contains(code)) {
        return 3;
    }
    return 2;
}

Currency currencyForCode(const QString &code) {
    const QString normalised = normalisedCode(code);
    return Currency(normalised, displayFractionDigits(normalised));
}

} // namespace ledgra

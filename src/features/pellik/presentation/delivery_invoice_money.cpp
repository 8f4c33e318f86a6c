/*
 * Turns minor-unit amounts and instants into display text by working on the digit strings, so
 * amounts never pass through floating point.
 */
#include "features/pellik/presentation/delivery_invoice_money.h"

#include "features/pellik/domain/delivery_invoice_state.h"

#include <QHash>

#include <optional>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// An unknown code gives nullopt rather than 0, which would pass for a currency without decimals.
// The lookup is case-sensitive, so the caller uppercases the code first.
std::optional<int> decimalsOf(const QString &code) {
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (const char *c : {"XAF", "XOF", "JPY", "KRW", "GNF", "RWF"}) {
            t.insert(QString::fromLatin1(c), 0);
        }
        for (const char *c : {"BHD", "JOD", "KWD", "OMR", "TND"}) {
            t.insert(QString::fromLatin1(c), 3);
        }
        for (const char *c : {"EUR", "USD", "GBP", "CAD", "AUD", "CHF", "AED", "MAD", "DZD", "NGN",
                              "GHS", "KES", "ZAR", "CNY", "INR", "BRL", "MXN", "SAR", "QAR", "EGP"}) {
            t.insert(QString::fromLatin1(c), 2);
        }
        return t;
    }();
    const auto found = table.constFind(code);
    if (found == table.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace

QString formatDeliveryInvoiceMoney(const DeliveryMinor &amount, const QString &currencyCode) {
    const QString code = currencyCode.toUpper();
    const std::optional<int> decimals = decimalsOf(code);
    if (!decimals) {
        return (amount.isNegative() ? u"-"_s : QString()) + amount.magnitude() + u' ' + code +
               u" (unités mineures)"_s;
    }
    QString digits = amount.magnitude();
    // Zeros are added in front until one digit is left before the comma: 5 in EUR becomes "005",
    // then "0,05 EUR".
    if (digits.size() < *decimals + 1) {
        digits = QString(*decimals + 1 - digits.size(), u'0') + digits;
    }
    const QString whole = digits.left(digits.size() - *decimals);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // Counting from the right end, "1234567" gets a separator before index 1 and index 4,
        // giving 1, 234 and 567.
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped += QChar(0x202F);
        }
        grouped += whole.at(i);
    }
    if (*decimals > 0) {
        grouped += u',' + digits.right(*decimals);
    }
    return (amount.isNegative() ? QString(QChar(0x2212)) : QString()) + grouped + u' ' + code;
}

QString formatDeliveryInvoiceTime(const Instant &instant, const QTimeZone &zone) {
    const QDateTime local = instant.toDateTime(zone);
    // The remainder of a negative number is negative in C++, so a second is added and the
    // remainder taken again: -1 becomes 999999.
    const qint64 micros = ((instant.microsecondsSinceEpoch() % 1'000'000) + 1'000'000) % 1'000'000;
    const QString base = local.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // The fraction is padded to a fixed width: 7000 microseconds give ".007" and 7001 give
    // ".007001".
    if (micros % 1000 != 0) {
        return base + u'.' + QString::number(micros).rightJustified(6, u'0');
    }
    return base + u'.' + QString::number(micros / 1000).rightJustified(3, u'0');
}

} // namespace ledgra

/*
 * Turns imported values into text and digests that depend only on their content. A Json value goes
 * through canonical, which replaces floating-point numbers by their floatText at every depth, and
 * then through the sorting writer; row hashes the resulting bytes and canonicalJson returns them
 * as text. Instants join that path only when a caller puts the result of instantText in the map.
 * deterministicUuid stands apart and hashes two joined strings. No state is kept between calls,
 * but a change to one of the text formats changes the digests of the data that uses it.
 */
#include "features/invoices/domain/import_fingerprint.h"

#include <QCryptographicHash>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace ledgra {

namespace {

// Rounds down where C++ rounds towards zero, so that a time before 1970 falls in its own day:
// floorDiv(-1, 86400000000) is -1, not 0. b must not be zero.
qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

struct CivilDate {
    qint64 year;
    int month;
    int day;
};

// Days since 1970-01-01 to the proleptic Gregorian date, over the whole range
// of an Instant (std::chrono::year stops at ±32767).
CivilDate civilFromDays(qint64 days) {
    // Moves day 0 to 0000-03-01. With years that start in March, the leap day comes last and
    // shifts no other month. An era is 400 years, or 146097 days.
    const qint64 z = days + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 dayOfEra = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives 0 to 399. The last term matters on day
    // 146096 alone, which would otherwise give 400.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counts months from March = 0. For days = 0, dayOfYear is 306 and mp is 10, hence day 1 of
    // month 1, and the year goes up by one to 1970.
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

QString padded(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString ImportFingerprint::deterministicUuid(const QString &nameSpace, const QString &name) {
    // The separator keeps pairs such as ("ab", "c") and ("a", "bc") from hashing the same text.
    const QString joined = nameSpace + QChar(0x1F) + name;
    QByteArray bytes = QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256).left(16);
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(bytes.toHex());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) +
           QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

QString ImportFingerprint::row(const Json &values) {
    // The namespace must be spelled out: inside the class, the bare name finds the member that
    // returns a QString.
    const std::string text = ledgra::canonicalJson(canonical(values));
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                                       QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

QString ImportFingerprint::canonicalJson(const Json &values) {
    return QString::fromStdString(ledgra::canonicalJson(canonical(values)));
}

Json ImportFingerprint::canonical(const Json &value) {
    switch (value.type()) {
    case Json::value_t::number_float:
        return qStringToJson(floatText(value.get<double>()));
    case Json::value_t::array: {
        Json list = Json::array();
        for (const Json &element : value) {
            list.push_back(canonical(element));
        }
        return list;
    }
    case Json::value_t::object: {
        // The writer sorts the keys.
        Json map = Json::object();
        for (const auto &[key, element] : value.items()) {
            map[key] = canonical(element);
        }
        return map;
    }
    case Json::value_t::binary:
        return Json(value.dump());
    case Json::value_t::discarded:
        return Json();
    default:
        return value;
    }
}

QString ImportFingerprint::floatText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    if (value == 0) {
        // ECMAScript writes -0 as "0" too.
        return QStringLiteral("0.0");
    }
    // The shortest round-trip digits, always as "d[.ddd]e±x".
    char buffer[64];
    // The sign is left out here and put back in text below, so that scientific always starts with
    // a digit.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string digits(1, scientific[0]);
    // "1e+21" has its e at 1 and no point; in "1.5e+03" the e is at 3, and the copy starts at 2 to
    // skip the point.
    if (e > 1) {
        digits += scientific.substr(2, e - 2);
    }
    int exponent = 0;
    const char *exponentText = scientific.c_str() + e + 1;
    // std::from_chars reads a minus sign but refuses a plus sign.
    if (*exponentText == '+') {
        ++exponentText;
    }
    std::from_chars(exponentText, scientific.c_str() + scientific.size(), exponent);

    // k is the number of digits and n the place of the decimal point among them. 1500 has "15" and
    // n = 4, giving "1500.0"; 12.5 has "125" and n = 2, giving "12.5"; 0.00012 has "12" and n =
    // -3, giving "0.00012".
    const int k = int(digits.size());
    const int n = exponent + 1; // value = 0.digits × 10^n
    std::string text = value < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        text += digits + std::string(std::size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, std::size_t(n)) + '.' + digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        text += "0." + std::string(std::size_t(-n), '0') + digits;
    } else {
        text += digits.substr(0, 1);
        if (k > 1) {
            text += '.' + digits.substr(1);
        }
        text += 'e';
        text += n - 1 < 0 ? '-' : '+';
        text += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString ImportFingerprint::instantText(const Instant &instant) {
    constexpr qint64 microsPerDay = 86'400'000'000;
    const qint64 micros = instant.microsecondsSinceEpoch();
    // Rounding down keeps ofDay from 0 to 86399999999, so -1 microsecond reads
    // "1969-12-31T23:59:59.999999Z".
    const qint64 days = floorDiv(micros, microsPerDay);
    const qint64 ofDay = micros - days * microsPerDay;
    const CivilDate date = civilFromDays(days);
    const qint64 seconds = ofDay / 1'000'000;
    const qint64 fraction = ofDay % 1'000'000;

    QString year;
    if (date.year >= 0 && date.year <= 9999) {
        year = padded(date.year, 4);
    } else {
        year = (date.year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(std::abs(date.year), 6);
    }
    QString text = year + QLatin1Char('-') + padded(date.month, 2) + QLatin1Char('-') + padded(date.day, 2) +
                   QLatin1Char('T') + padded(seconds / 3600, 2) + QLatin1Char(':') + padded(seconds / 60 % 60, 2) +
                   QLatin1Char(':') + padded(seconds % 60, 2) + QLatin1Char('.') + padded(fraction / 1000, 3);
    if (fraction % 1000 != 0) {
        text += padded(fraction % 1000, 3);
    }
    return text + QLatin1Char('Z');
}

QString ImportFingerprint::instantText(const QDateTime &dateTime) {
    return instantText(Instant::fromDateTime(dateTime));
}

} // namespace ledgra

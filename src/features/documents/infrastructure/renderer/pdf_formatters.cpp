/*
 * Writes amounts, dates, times, colours and percentages in the form the PDF layouts print. Amounts
 * and percentages are worked out in integers alone, with the sign split off first, so no digit is
 * lost to floating point. Dates and times are read straight from the instant, without a locale or
 * a time zone.
 */
#include "features/documents/infrastructure/renderer/pdf_formatters.h"

#include "core/domain/exact_integer.h"

#include <chrono>

namespace ledgra {

namespace {

// A space goes before a digit when the count of digits left is a multiple of three: in 1234567
// that is at indexes 1 and 4, giving "1 234 567". The test on index keeps 123456 from starting
// with a space.
QString grouped(quint64 whole) {
    const QString digits = QString::number(whole);
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    for (qsizetype index = 0; index < digits.size(); ++index) {
        if (index > 0 && (digits.size() - index) % 3 == 0) {
            result += QChar(u' ');
        }
        result += digits.at(index);
    }
    return result;
}

QString twoDigits(unsigned value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

} // namespace

QString PdfFormatters::money(const Money &amount) {
    const int digits = amount.currency().fractionDigits();
    quint64 scale = 1;
    for (int index = 0; index < digits; ++index) {
        scale *= 10;
    }
    const qint64 minor = amount.minorUnits();
    // Unsigned negation keeps the most negative amount exact.
    const quint64 magnitude = minor < 0 ? quint64(0) - quint64(minor) : quint64(minor);
    // The sign is written apart because the whole part may be zero: -5 minor units with two digits
    // must read "-0,05", and the padding keeps the zero after the comma.
    QString text = minor < 0 ? QStringLiteral("-") : QString();
    text += grouped(magnitude / scale);
    if (digits > 0) {
        text += QChar(u',') + QStringLiteral("%1").arg(magnitude % scale, digits, 10, QChar(u'0'));
    }
    return text + QChar(u' ') + amount.currency().code();
}

QString PdfFormatters::date(const Instant &time) {
    // Floor, unlike truncation, also puts instants before 1970 on their own day, and it keeps the
    // time of day below from being negative.
    const auto day = std::chrono::floor<std::chrono::days>(time.timePoint());
    const std::chrono::year_month_day ymd{day};
    return twoDigits(unsigned(ymd.day())) + QChar(u'/') + twoDigits(unsigned(ymd.month())) + QChar(u'/') +
           QString::number(int(ymd.year()));
}

QString PdfFormatters::time(const Instant &time) {
    const auto point = time.timePoint();
    const auto day = std::chrono::floor<std::chrono::days>(point);
    const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(point - day)};
    return twoDigits(unsigned(clock.hours().count())) + QChar(u':') + twoDigits(unsigned(clock.minutes().count()));
}

QColor PdfFormatters::color(DocumentColor color) { return QColor::fromRgba(color.argb); }

QString PdfFormatters::discountPercent(qint64 discountMinor, qint64 subtotalMinor) {
    if (subtotalMinor <= 0) {
        return QStringLiteral("0.00");
    }
    // Hundredths of a per cent.
    const Int128 hundredths = divideRoundHalfUp(Int128(discountMinor) * 10000, Int128(subtotalMinor));
    const bool negative = hundredths < 0;
    const Int128 magnitude = negative ? -hundredths : hundredths;
    return (negative ? QStringLiteral("-") : QString()) + int128ToDecimal(magnitude / 100) + QChar(u'.') +
           twoDigits(unsigned(magnitude % 100));
}

} // namespace ledgra

// Amounts as form answers write them, in francs and in dollars: each reader
// gives exactly what its rule, written out here step by step without
// patterns, gives for the same text (the amount, or the refusal and its
// text), and dollars convert to francs half up within the exact bound.
#include "core/domain/exact_integer.h"
#include "features/invoices/domain/quorel_amount_parser.h"
#include "features/invoices/domain/quorel_source_currency.h"

#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <variant>

using namespace ledgra;

namespace {

// An amount, or the text of its refusal.
using Outcome = std::variant<qint64, QString>;

// Reads the text with each parser and again with a rule spelled out here, and requires the same
// Outcome from both: the same amount or the same refusal text. For francs the rule runs with ASCII
// blanks first and, if that disagrees, once more with Unicode blanks. A dollar amount that was
// read goes on to the conversion, which is held against 128-bit arithmetic at four rates.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text) {
    // The empty test is needed because all_of holds for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

// White space next to the unit. The rule does not say which kind; either
// reading is taken: the ASCII kind or any Unicode white space.
bool isAsciiBlank(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isUnicodeBlank(QChar c) {
    return c.isSpace();
}

QString withoutSpaces(QString text) {
    return text.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F));
}

// Digit groups separated by "," or ".".
bool isDigitGroups(const QString &text) {
    // Separators may be mixed here, so "1,500.25" passes; "1,,5", a lone "," and an empty text
    // fail because each leaves an empty group.
    const QStringList groups = QString(text).replace(u',', u'.').split(u'.');
    return std::all_of(groups.begin(), groups.end(), [](const QString &group) { return allDigits(group); });
}

// 1 to 3 digits, then groups of one separator (the same one throughout) and
// exactly 3 digits.
bool isThousands(const QString &text) {
    // "1,234,567" passes at the comma. "1.234,567" fails both ways: cut at "," the first group is
    // "1.234", cut at "." the second is "234,567".
    for (const QChar separator : {u',', u'.'}) {
        const QStringList groups = text.split(separator);
        if (groups.size() < 2 || groups.front().size() > 3 || !allDigits(groups.front())) {
            continue;
        }
        if (std::all_of(groups.begin() + 1, groups.end(),
                        [](const QString &group) { return group.size() == 3 && allDigits(group); })) {
            return true;
        }
    }
    return false;
}

Outcome xafByRule(const std::optional<QString> &text, bool (*isBlank)(QChar)) {
    // A missing or blank text is zero francs, not a refusal.
    if (!text || text->trimmed().isEmpty()) {
        return qint64(0);
    }
    QString value = text->trimmed();
    // At most one unit is taken off: "100 XAF FCFA" keeps its XAF and then fails the digit check.
    for (const QLatin1String unit : {QLatin1String("FCFA"), QLatin1String("XAF")}) {
        if (value.endsWith(unit, Qt::CaseInsensitive)) {
            value.chop(unit.size());
            while (!value.isEmpty() && isBlank(value.back())) {
                value.chop(1);
            }
            break;
        }
    }
    value = withoutSpaces(value);
    if (!isDigitGroups(value)) {
        return QStringLiteral("Montant Quorel invalide.");
    }
    QString digits;
    // The thousands reading goes before the decimal one, so "1.500" is 1500 and not one and a
    // half.
    if (isThousands(value)) {
        digits = value;
        digits.remove(u',').remove(u'.');
    } else {
        // The first separator starts the decimals, which may only be one or two zeros: "1500,00"
        // gives 1500, while "1500,50" and "1500,000" are refused.
        const qsizetype separator = QString(value).replace(u',', u'.').indexOf(u'.');
        const QString decimals = separator < 0 ? QString() : value.mid(separator + 1);
        const bool zeros = decimals.size() <= 2 && std::all_of(decimals.begin(), decimals.end(),
                                                               [](QChar c) { return c == u'0'; });
        if (separator >= 0 && (decimals.isEmpty() || !zeros)) {
            return QStringLiteral("Les montants XAF doivent être entiers.");
        }
        digits = value.left(separator < 0 ? value.size() : separator);
    }
    const std::optional<Int128> amount = int128FromDecimal(digits);
    // The bound is tested in 128 bits, before the narrowing to qint64; digits that
    // int128FromDecimal gives no value for are refused the same way.
    if (!amount || *amount > kMaxExactInteger) {
        return QStringLiteral("Montant Quorel hors précision exacte.");
    }
    return qint64(*amount);
}

Outcome usdByRule(const std::optional<QString> &text) {
    // Only a missing text stands for "0"; a blank one leaves no digits and is refused, unlike in
    // the franc rule.
    QString value = text.value_or(QStringLiteral("0")).trimmed();
    // The unit is removed wherever and however often it occurs, so "$12 USD" and "1USD2" both read
    // as 12.
    value.remove(QStringLiteral("USD"), Qt::CaseInsensitive).remove(u'$');
    value = withoutSpaces(value).replace(u',', u'.');
    const qsizetype point = value.indexOf(u'.');
    const QString whole = point < 0 ? value : value.left(point);
    const QString decimals = point < 0 ? QString() : value.mid(point + 1);
    // A second separator ends up in the decimals and fails there: "1,234.56" becomes "1.234.56",
    // with "234.56" after the first point.
    if (!allDigits(whole) || (point >= 0 && (decimals.size() > 2 || !allDigits(decimals)))) {
        return QStringLiteral("Montant USD invalide : deux décimales maximum.");
    }
    const QString tooHigh = QStringLiteral("Montant USD trop élevé.");
    const std::optional<Int128> units = int128FromDecimal(whole);
    if (!units || *units > kMaxExactInteger) {
        return tooHigh;
    }
    // Decimals are padded on the right, so "12.5" gives 1250 cents and "12" gives 1200. Cents need
    // a bound check of their own, because units within the bound can pass it once multiplied by
    // 100.
    const Int128 cents = *units * 100 + decimals.leftJustified(2, u'0').toInt();
    return cents > kMaxExactInteger ? Outcome(tooHigh) : Outcome(qint64(cents));
}

template <typename Read>
Outcome outcomeOf(Read read) {
    try {
        return read();
    } catch (const FormatException &refusal) {
        return refusal.message();
    }
}

void compare(const Outcome &read, const Outcome &rule, const char *what) {
    // Variants are equal only when they hold the same alternative, so an amount never equals a
    // refusal.
    if (read == rule) {
        return;
    }
    const auto text = [](const Outcome &outcome) {
        return std::holds_alternative<qint64>(outcome) ? QString::number(std::get<qint64>(outcome))
                                                       : std::get<QString>(outcome);
    };
    std::fprintf(stderr, "read %s, rule %s\n", qPrintable(text(read)), qPrintable(text(rule)));
    fuzz::require(false, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<QString> text = fuzz::textOf(data, size);

    const Outcome francs = outcomeOf([&] { return QuorelAmountParser::xaf(text); });
    const Outcome asciiRule = xafByRule(text, isAsciiBlank);
    compare(francs, francs == asciiRule ? asciiRule : xafByRule(text, isUnicodeBlank),
            "a franc amount reads as its rule says");
    const Outcome cents = outcomeOf([&] { return QuorelSourceCurrency::usdCents(text); });
    compare(cents, usdByRule(text), "a dollar amount reads as its rule says");

    if (const qint64 *value = std::get_if<qint64>(&cents)) {
        for (const qint64 rate : {qint64(1), qint64(567), qint64(655957), kMaxExactInteger}) {
            std::optional<qint64> xaf;
            fuzz::accepts<FormatException>([&] { xaf = QuorelSourceCurrency::toXaf(*value, rate); });
            // Adding 50 before the division rounds half up, as cents are not negative here: 1 cent
            // at 567 gives 617 / 100 = 6, and at rate 1, 50 cents give 1 but 49 give 0.
            const Int128 exact = (Int128(*value) * rate + 50) / 100;
            fuzz::require(xaf ? *xaf == exact : exact > kMaxExactInteger,
                          "cents convert half up, refused only beyond the exact bound");
        }
    }
    return 0;
}

/*
 * Table-driven checks that typed amounts become whole minor units, typed local times become
 * instants, and both print back as text the codec can read. Accepted rows compare a value, while
 * refused rows compare the message the call fails with, so the French wording is pinned too. The
 * date shortcuts are checked on the same text form, because they take a field's text and return
 * its new text. Zones and the current instant are passed in, so no expected value depends on the
 * machine's clock or local zone.
 */
#include "features/payments/presentation/financial_input_codec.h"
#include "features/payments/presentation/payment_date_shortcuts.h"

#include "payments_test_support.h"

#include <gtest/gtest.h>

#include <variant>

namespace ledgra::payments_testing {
namespace {

using Codec = FinancialInputCodec;

// kShape covers text the currency cannot hold. kPositive answers well-formed digits whose value is
// out of range: zero, but also anything above 9007199254740991 minor units.
const QString kShape = u"Saisissez un montant exact dans la devise."_s;
const QString kPositive = u"Le montant doit être positif."_s;
const QString kDateShape = u"Date attendue : AAAA-MM-JJ HH:mm."_s;
// For text in the right layout that names no real moment: 30 February, 24:00, or an hour skipped
// by a clock change.
const QString kMissing = u"Date inexistante."_s;

// Paris supplies the clock changes. With UTC, the typed digits and the expected instant are the
// same, which keeps the layout cases free of offsets.
const QTimeZone kParis("Europe/Paris");
const QTimeZone kUtc = QTimeZone::utc();

TEST(FinancialInputCodecTest, AmountsAreReadExactlyInTheCurrencysMinorUnits) {
    struct Case {
        QString typed;
        QString currency;
        // The alternative held selects the branch in the loop below: a number must be returned, a
        // string must be the failure.
        std::variant<qint64, QString> expected; // minor units or the refusal
    };
    // The currency sets how many decimals fit: "12,5" is 1250 in USD (two), "0,5" is 500 in KWD
    // (three), and XAF takes no separator at all. The upper bound, 2^53 - 1, applies to minor
    // units rather than to the typed number, so 90071992547409.91 USD passes and one cent more is
    // refused. Leading zeros do not count towards it.
    const QList<Case> cases = {
        {u"1500"_s, u"XAF"_s, qint64(1500)},
        {u"1500,5"_s, u"XAF"_s, kShape},
        {u"00012"_s, u"XAF"_s, qint64(12)},
        {u"12,5"_s, u"USD"_s, qint64(1250)},
        {u"  0.05 "_s, u"USD"_s, qint64(5)},
        {u"12,505"_s, u"USD"_s, kShape},
        {u"0,00"_s, u"USD"_s, kPositive},
        {u"0,5"_s, u"KWD"_s, qint64(500)},
        {u"0,1234"_s, u"KWD"_s, kShape},
        {u"1 500"_s, u"XAF"_s, kShape},
        {u"1500,"_s, u"XAF"_s, kShape},
        {u"12,"_s, u"USD"_s, kShape},
        {u",5"_s, u"USD"_s, kShape},
        {u"-5"_s, u"XAF"_s, kShape},
        {u"+5"_s, u"XAF"_s, kShape},
        {u"1e3"_s, u"XAF"_s, kShape},
        {u"1.2.3"_s, u"USD"_s, kShape},
        {u"١٢"_s, u"XAF"_s, kShape}, // digits of another script
        {u""_s, u"XAF"_s, kShape},
        {u"0"_s, u"XAF"_s, kPositive},
        {u"12,5"_s, u"GNF"_s, kShape}, // no minor unit
        {u"9007199254740991"_s, u"XAF"_s, qint64(9007199254740991)},
        {u"9007199254740992"_s, u"XAF"_s, kPositive},
        {u"99999999999999999999"_s, u"XAF"_s, kPositive},
        {u"90071992547409.91"_s, u"USD"_s, qint64(9007199254740991)},
        {u"90071992547409.92"_s, u"USD"_s, kPositive},
        {u"000000000000000000000000012"_s, u"XAF"_s, qint64(12)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + c.currency.toStdString());
        const Currency currency = currencyForCode(c.currency);
        if (const auto *units = std::get_if<qint64>(&c.expected)) {
            EXPECT_EQ(Codec::amount(c.typed, currency), *units);
        } else {
            // The call sits in a lambda so that it runs inside failureOfCall; as a plain argument
            // it would throw before the helper was entered.
            EXPECT_EQ(failureOfCall([&] { Codec::amount(c.typed, currency); }), format(std::get<QString>(c.expected)));
        }
    }
}

TEST(FinancialInputCodecTest, AmountsArePrintedAsTheBackendWritesThem) {
    struct Case {
        qint64 units;
        QString currency;
        QString text;
    };
    // Printing takes zero and negative units, which reading refuses. The decimals are padded to
    // the currency's width, so -5 in USD gives -0.05.
    const QList<Case> cases = {
        {1250, u"USD"_s, u"12.50"_s},   {-5, u"USD"_s, u"-0.05"_s},  {1500, u"XAF"_s, u"1500"_s},
        {0, u"USD"_s, u"0.00"_s},       {-1, u"XAF"_s, u"-1"_s},     {500, u"KWD"_s, u"0.500"_s},
        {1500, u"GNF"_s, u"1500"_s},    {9007199254740991, u"USD"_s, u"90071992547409.91"_s},
    };
    for (const Case &c : cases) {
        const Currency currency = currencyForCode(c.currency);
        EXPECT_EQ(Codec::amountText(c.units, currency), c.text);
        EXPECT_EQ(Codec::display(c.units, currency), c.text + u' ' + c.currency);
        // Zero and negative rows are left out because amount refuses them, even in the form
        // amountText prints.
        if (c.units > 0) {
            EXPECT_EQ(Codec::amount(c.text, currency), c.units); // printed text reads back
        }
    }
    // The first value past the range on each side, then the minimum of qint64, whose negation
    // overflows: a range check that took the absolute value first would break on it.
    for (const qint64 units : {qint64(1) << 53, -(qint64(1) << 53), std::numeric_limits<qint64>::min()}) {
        EXPECT_EQ(failureOfCall([&] { Codec::amountText(units, currencyForCode(u"XAF"_s)); }),
                  format(u"Montant entier invalide"_s));
    }
}

TEST(FinancialInputCodecTest, LocalDateTimesReadInTheTypedFormOnly) {
    struct Case {
        QString typed;
        // The instant is a const char pointer so that the two alternatives have different types
        // and the row itself tells acceptance from refusal.
        std::variant<const char *, QString> expected; // UTC instant or the refusal
    };
    // Layout is judged before existence: "2024-13-01 10:00" has the right digits in the right
    // places and is missing, while "2024-3-05 09:07" already fails on its shape. Outer spaces are
    // dropped, but a doubled inner space is not. 24:00 is refused rather than read as the next
    // midnight.
    const QList<Case> cases = {
        {u"2024-02-29 10:00"_s, "2024-02-29T10:00:00Z"},
        {u"  2024-03-05 09:07 "_s, "2024-03-05T09:07:00Z"},
        {u"2023-02-29 10:00"_s, kMissing},
        {u"2024-02-30 10:00"_s, kMissing},
        {u"2024-13-01 10:00"_s, kMissing},
        {u"2024-00-10 10:00"_s, kMissing},
        {u"2024-03-05 24:00"_s, kMissing},
        {u"2024-03-05 23:60"_s, kMissing},
        {u"0000-01-01 00:00"_s, kMissing},
        {u"2024-3-05 09:07"_s, kDateShape},
        {u"2024-03-05 9:07"_s, kDateShape},
        {u"2024-03-05T09:07"_s, kDateShape},
        {u"2024-03-05  09:07"_s, kDateShape},
        {u"2024-03-05 09:07:00"_s, kDateShape},
        {u"05/03/2024 09:07"_s, kDateShape},
        {u""_s, kDateShape},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        if (const auto *iso = std::get_if<const char *>(&c.expected)) {
            EXPECT_EQ(Codec::localDateTime(c.typed, kUtc), instantAt(*iso));
        } else {
            EXPECT_EQ(failureOfCall([&] { Codec::localDateTime(c.typed, kUtc); }),
                      format(std::get<QString>(c.expected)));
        }
    }
    // Seconds are cut, not rounded: 09:07:59.999 prints as 09:07.
    EXPECT_EQ(Codec::dateText(instantAt("2024-03-05T09:07:59.999Z"), kUtc), u"2024-03-05 09:07"_s);
    // What it prints reads back, the years before 1000 too (a zone's local mean
    // time of the first years included).
    for (const QString &typed : {u"0001-01-01 00:00"_s, u"0999-12-31 23:59"_s, u"9999-12-31 23:59"_s}) {
        // Local mean time in Paris is 9 minutes 21 seconds ahead of UTC, so reading and printing
        // must both keep the offset's seconds or the text would shift by a minute.
        for (const QTimeZone &zone : {kUtc, kParis}) {
            EXPECT_EQ(Codec::dateText(Codec::localDateTime(typed, zone), zone), typed);
        }
    }
}

// Paris skips 02:00–03:00 on 31 March 2024 and lives 02:00–03:00 twice on 27 October.
TEST(FinancialInputCodecTest, ClockChangesAreHandledInTheGivenZone) {
    // Stops here when the system has no data for the zone, since the checks below would then fail
    // for an unrelated reason.
    ASSERT_TRUE(kParis.isValid());
    // A time inside the gap is refused, not moved. Its two edges, 01:59 at +1 and 03:00 at +2, are
    // one minute apart in UTC.
    EXPECT_EQ(failureOfCall([] { Codec::localDateTime(u"2024-03-31 02:30"_s, kParis); }), format(kMissing));
    EXPECT_EQ(Codec::localDateTime(u"2024-03-31 03:00"_s, kParis), instantAt("2024-03-31T01:00:00Z"));
    EXPECT_EQ(Codec::localDateTime(u"2024-03-31 01:59"_s, kParis), instantAt("2024-03-31T00:59:00Z"));

    // A repeated time means its first pass, at +2. The second pass, 01:30Z, prints the same text,
    // so reading that text back gives an instant one hour earlier.
    const Instant earlier = Codec::localDateTime(u"2024-10-27 02:30"_s, kParis);
    EXPECT_EQ(earlier, instantAt("2024-10-27T00:30:00Z"));
    EXPECT_EQ(Codec::dateText(earlier, kParis), u"2024-10-27 02:30"_s);
    EXPECT_EQ(Codec::dateText(instantAt("2024-10-27T01:30:00Z"), kParis), u"2024-10-27 02:30"_s);
    EXPECT_EQ(Codec::dateText(instantAt("2024-03-05T08:07:00Z"), kParis), u"2024-03-05 09:07"_s);
}

TEST(PaymentDateShortcutsTest, TheEightShortcutsInTheirOrder) {
    QStringList labels;
    for (const PaymentDateShortcut &shortcut : PaymentDateShortcut::all()) {
        labels << shortcut.label();
    }
    // The first label starts with the minus sign U+2212, not a hyphen. The next test picks
    // shortcuts by position, so a new order changes both tests.
    EXPECT_EQ(labels, (QStringList{u"\u221224 h"_s, u"+24 h"_s, u"+7 jours"_s, u"+14 jours"_s, u"+21 jours"_s,
                                   u"+30 jours"_s, u"Maintenant"_s, u"Effacer"_s}));
}

TEST(PaymentDateShortcutsTest, ShortcutsShiftTheFieldOrStartFromNow) {
    // Kept in a named list because the references below, and those in the cases, point into it.
    const QList<PaymentDateShortcut> all = PaymentDateShortcut::all();
    const PaymentDateShortcut &back24 = all.at(0);
    const PaymentDateShortcut &plus24 = all.at(1);
    const PaymentDateShortcut &plus7 = all.at(2);
    const PaymentDateShortcut &plus30 = all.at(5);
    const Instant now = instantAt("2024-03-27T08:15:42Z"); // 09:15 in Paris (winter time)

    struct Case {
        const char *name;
        const PaymentDateShortcut &shortcut;
        QString field;
        QString written;
    };
    // Day shortcuts move the calendar date and keep the clock time; the 24 h ones move the
    // instant. A field that cannot be read, or is empty, counts from now. A day shift landing on
    // the skipped 02:30 gives 03:30, although the same text typed by hand is refused.
    const QList<Case> cases = {
        // Across the spring change: the wall-clock time stays, 167 hours pass.
        {"+7 jours across the change", plus7, u"2024-03-27 09:00"_s, u"2024-04-03 09:00"_s},
        // Exactly 24 hours, so the wall-clock moves by the change.
        {"+24 h across the change", plus24, u"2024-03-30 09:00"_s, u"2024-03-31 10:00"_s},
        {"−24 h across the change", back24, u"2024-03-31 10:00"_s, u"2024-03-30 09:00"_s},
        {"+30 jours over a month end", plus30, u"2024-01-31 23:30"_s, u"2024-03-01 23:30"_s},
        {"+7 jours landing in the gap", plus7, u"2024-03-24 02:30"_s, u"2024-03-31 03:30"_s},
        {"+7 jours on an empty field", plus7, u""_s, u"2024-04-03 09:15"_s},
        {"+24 h on an unreadable field", plus24, u"demain"_s, u"2024-03-28 09:15"_s},
        {"+24 h on a field that does not exist", plus24, u"2024-02-30 09:00"_s, u"2024-03-28 09:15"_s},
        {"Maintenant", all.at(6), u"2024-01-01 00:00"_s, u"2024-03-27 09:15"_s},
        {"Effacer", all.at(7), u"2024-01-01 00:00"_s, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shortcut.apply(c.field, now, kParis), c.written);
    }
    // Seven days are 168 hours, less the one skipped on 31 March.
    EXPECT_EQ(Codec::localDateTime(u"2024-04-03 09:00"_s, kParis).secondsSinceEpoch() -
                  Codec::localDateTime(u"2024-03-27 09:00"_s, kParis).secondsSinceEpoch(),
              167 * 3600);
}

} // namespace
} // namespace ledgra::payments_testing

/*
 * Checks how shop-local dates, times and typed quantities turn into stored values and back. A wall
 * time is resolved in a named time zone and refused when that zone skips it or has it twice,
 * instead of one reading being picked. Quantities become whole thousandths, and identifiers are
 * built from an injected random source so that their fixed bits can be observed.
 * StockEntryTimestamp sits on top of the zone rules: it returns its initial instant until it is
 * edited, and resolves the wall time from then on.
 */
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/domain/stock_retail_dates.h"

#include "core/domain/ledgra_errors.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::messageOf;

const QString kGap = u"Cette heure n’existe pas dans le fuseau de la boutique."_s;
const QString kAmbiguous =
    u"Cette heure est ambiguë dans le fuseau de la boutique. Choisissez une heure hors changement d’heure."_s;

// For literals known to parse: the optional is dereferenced without a check.
Instant at(const char *iso) {
    return *Instant::parseIso8601(QString::fromLatin1(iso));
}

// Paris skips 02:00 to 02:59 on 31 March 2024 and has that hour twice on 27 October. The minutes
// on either side resolve normally: 01:59 is still UTC+2, giving 23:59Z the day before, and 03:00
// is already UTC+1, giving 02:00Z. In Havana the skipped hour starts at midnight, so even the
// start of a day may not exist; 01:00 there is UTC-4, hence 05:00Z.
TEST(StockRetailDatesTest, WallTimesBecomeInstantsOrAreRefused) {
    struct Case {
        const char *zone;
        QDate date;
        int hour;
        int minute;
        const char *expected; // nullptr: `failure`
        QString failure;
    };
    const Case cases[] = {
        {"Africa/Douala", QDate(2025, 3, 1), 0, 0, "2025-02-28T23:00:00Z", {}},
        {"Europe/Paris", QDate(2024, 3, 31), 2, 30, nullptr, kGap},
        {"Europe/Paris", QDate(2024, 10, 27), 2, 0, nullptr, kAmbiguous},
        {"Europe/Paris", QDate(2024, 10, 27), 2, 59, nullptr, kAmbiguous},
        {"Europe/Paris", QDate(2024, 10, 27), 1, 59, "2024-10-26T23:59:00Z", {}},
        {"Europe/Paris", QDate(2024, 10, 27), 3, 0, "2024-10-27T02:00:00Z", {}},
        {"America/Havana", QDate(2024, 3, 10), 0, 0, nullptr, kGap},
        {"America/Havana", QDate(2024, 3, 10), 1, 0, "2024-03-10T05:00:00Z", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.date.toString(Qt::ISODate).toStdString());
        const QString zone = QString::fromLatin1(c.zone);
        if (c.expected) {
            EXPECT_EQ(StockRetailDates::instant(c.date, zone, c.hour, c.minute).toIso8601(),
                      at(c.expected).toIso8601());
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { StockRetailDates::instant(c.date, zone, c.hour, c.minute); }),
                      c.failure);
        }
    }
}

TEST(StockRetailDatesTest, AnUnknownZoneShowsTheFallback) {
    std::exception_ptr failure;
    try {
        StockRetailDates::instant(QDate(2025, 1, 1), u"Mars/Olympus"_s);
    } catch (...) {
        failure = std::current_exception();
    }
    // Needed before the message check: a null exception_ptr also yields the fallback text, so
    // without this line the test would pass even if the unknown zone were accepted.
    ASSERT_TRUE(failure);
    EXPECT_EQ(StockRetailErrors::message(failure), StockRetailErrors::kDefaultFallback);
}

// Comma and point both serve as the decimal mark, so 12,5 gives 12500 and 1,000.5 is refused for
// having two marks. Outer spaces are ignored. Nine integer digits pass and ten do not, even when
// they are leading zeros; four decimals, signs, exponents and non-ASCII digits are refused too.
// 0,000 is well formed but has a message of its own.
TEST(StockRetailDatesTest, Quantities) {
    struct Case {
        const char *text;
        // Zero can stand for a refusal because no accepted quantity is ever 0.
        qint64 expected; // 0: `failure`
        QString failure;
    };
    const QString malformed = u"Quantité positive, avec trois décimales au maximum."_s;
    const Case cases[] = {
        {" 12,5 ", 12500, {}},
        {"0,125", 125, {}},
        {"7", 7000, {}},
        {"999999999.999", 999999999999, {}},
        {"1.2345", 0, malformed},
        {"1,000.5", 0, malformed},
        {"-1", 0, malformed},
        {"1e3", 0, malformed},
        {"", 0, malformed},
        {"0000000001", 0, malformed},
        {"١٢", 0, malformed},
        {"0,000", 0, u"La quantité doit être positive."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        if (c.expected) {
            EXPECT_EQ(StockRetailDates::quantity(text), c.expected);
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { StockRetailDates::quantity(text); }), c.failure);
        }
    }
}

TEST(StockRetailDatesTest, DaysAndTimestamps) {
    // The year is not padded to four digits, so year 7 ends in a bare 7. Timestamps are shifted
    // into the given zone, 13:07Z becoming 14:07 in Douala, and the seconds are cut and not
    // rounded: 08:05:59 shows as 08:05.
    EXPECT_EQ(StockRetailDates::day(QDate(7, 3, 5)), u"05/03/7"_s);
    EXPECT_EQ(StockRetailDates::timestamp(at("2025-03-05T13:07:00Z"), u"Africa/Douala"_s), u"05/03/2025 14:07"_s);
    EXPECT_EQ(StockRetailDates::timestamp(at("2025-03-05T08:05:59Z"), u"UTC"_s), u"05/03/2025 08:05"_s);
}

// Repeats one byte for as long as asked, so an identifier built from it is fully predictable.
class FixedRandom final : public SecureRandomSource {
public:
    explicit FixedRandom(char byte) : m_byte(byte) {}
    QByteArray bytes(int count) override { return QByteArray(count, m_byte); }

private:
    char m_byte;
};

// All ones reveal the bits that get cleared and all zeros the bits that get set. The version digit
// is 4 in both, and the variant digit keeps its two low bits: f becomes b, 0 becomes 8.
TEST(StockRetailDatesTest, NewIdsAreVersionFour) {
    FixedRandom ones('\xff');
    FixedRandom zeros('\0');
    EXPECT_EQ(StockRetailDates::newId(ones), u"ffffffff-ffff-4fff-bfff-ffffffffffff"_s);
    EXPECT_EQ(StockRetailDates::newId(zeros), u"00000000-0000-4000-8000-000000000000"_s);
}

TEST(StockEntryTimestampTest, UntouchedKeepsTheInitialInstantEditedResolvesTheMinute) {
    // 02:30:15.123456 in Paris, inside the October overlap.
    const Instant inOverlap = at("2024-10-27T00:30:15.123456Z");
    StockEntryTimestamp untouched(u"Europe/Paris"_s, inOverlap);
    EXPECT_EQ(untouched.day(), QDate(2024, 10, 27));
    EXPECT_EQ(untouched.hour(), 2);
    EXPECT_EQ(untouched.minute(), 30);
    EXPECT_FALSE(untouched.edited());
    EXPECT_EQ(untouched.instant(), inOverlap);

    StockEntryTimestamp edited = untouched;
    // Setting the same 02:30 still counts as an edit. From here the instant is worked out from the
    // wall time, which happens twice that night, so the value that was fine untouched is now
    // refused.
    edited.changeTime(2, 30);
    EXPECT_TRUE(edited.edited());
    EXPECT_EQ(messageOf<FormatException>([&] { edited.instant(); }), kAmbiguous);

    StockEntryTimestamp elsewhere(u"Africa/Douala"_s, at("2025-03-05T13:07:42.5Z"));
    // 14:07 is what the entry already showed, yet the edit drops the 42.5 seconds: the result is
    // the start of the minute. Changing the day afterwards keeps the chosen 14:07, that is 13:07Z.
    elsewhere.changeTime(14, 7);
    EXPECT_EQ(elsewhere.instant(), at("2025-03-05T13:07:00Z"));
    elsewhere.changeDay(QDate(2025, 3, 4));
    EXPECT_EQ(elsewhere.instant(), at("2025-03-04T13:07:00Z"));
}

} // namespace
} // namespace ledgra

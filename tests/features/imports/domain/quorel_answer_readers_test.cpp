#include "features/imports/imports_test_support.h"

#include "features/imports/domain/quorel_payment_date.h"
#include "features/invoices/domain/quorel_amount_parser.h"
#include "features/invoices/domain/quorel_source_currency.h"

namespace ledgra::imports_testing {
namespace {

TEST(QuorelPaymentDate, ReadsTheDayAndTimeAsLocalDateTimes) {
    const struct {
        const char *name;
        Json answers;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"day/month/year with a time, seconds dropped",
         {{"payment_date", "5/3/2024"}, {"payment_time", "14:30:59"}},
         localTime(2024, 3, 5, 14, 30)},
        {"day/month/year alone is midnight", {{"payment_date", "05/03/2024"}}, localTime(2024, 3, 5)},
        {"a day the calendar lacks", {{"payment_date", "31/02/2024"}}, std::nullopt},
        {"day zero", {{"payment_date", "0/05/2024"}}, std::nullopt},
        {"before 2000", {{"payment_date", "1999-12-31"}}, std::nullopt},
        {"after 2100", {{"payment_date", "2101-01-01"}}, std::nullopt},
        {"the last year", {{"payment_date", "31/12/2100"}}, localTime(2100, 12, 31)},
        {"24:00 keeps midnight", {{"payment_date", "5/3/2024"}, {"payment_time", "24:00"}}, localTime(2024, 3, 5)},
        {"minutes past 59 keep midnight", {{"payment_date", "5/3/2024"}, {"Heure", "9:60"}}, localTime(2024, 3, 5)},
        {"an ISO day", {{"payment_date", "2024-03-05"}}, localTime(2024, 3, 5)},
        {"an ISO local time", {{"date_paid", "2024-03-05T10:15"}}, localTime(2024, 3, 5, 10, 15)},
        {"an ISO instant", {{"Date", "2024-03-05T10:15:00.250Z"}},
         QDateTime(QDate(2024, 3, 5), QTime(11, 15, 0, 250), douala())},
        {"an ISO instant with an offset", {{"payment_date", "2024-03-05 10:15:00+02:00"}},
         localTime(2024, 3, 5, 9, 15)},
        {"the time answer replaces an ISO time",
         {{"payment_date", "2024-03-05T10:15:00"}, {"time_paid", "8:05"}},
         localTime(2024, 3, 5, 8, 5)},
        {"an unreadable ISO text", {{"payment_date", "2024-13-01"}}, std::nullopt},
        {"an ISO prefix with more after it", {{"payment_date", "2024-03-05 au matin"}}, std::nullopt},
        {"words", {{"payment_date", "hier"}}, std::nullopt},
        {"a number", {{"payment_date", 2024}}, std::nullopt},
        {"blank answers give way", {{"payment_date", "  "}, {"date_paid", nullptr}, {"Date", "6/3/2024"}},
         localTime(2024, 3, 6)},
        {"no date", {{"payment_time", "10:00"}}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDateTime> date = quorelPaymentDate(c.answers, douala());
        ASSERT_EQ(date.has_value(), c.expected.has_value());
        if (date) {
            EXPECT_EQ(*date, *c.expected);
            EXPECT_EQ(date->timeZone(), douala()) << "held as a local date-time of the zone";
        }
    }
}

TEST(QuorelPaymentDate, ClockChangesTakeTheEarlierInstantAndSkipTimesThatNeverWere) {
    const QTimeZone paris("Europe/Paris");
    // On 27 October 2024 Paris went from 03:00 summer time back to 02:00.
    const auto twice = quorelPaymentDate({{"payment_date", "27/10/2024"}, {"payment_time", "02:30"}}, paris);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->toUTC(), QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC));
    const auto iso = quorelPaymentDate({{"payment_date", "2024-10-27T02:30:00"}}, paris);
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->toUTC(), QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC));
    // On 31 March 2024 it skipped from 02:00 to 03:00.
    const auto skipped = quorelPaymentDate({{"payment_date", "31/3/2024"}, {"payment_time", "02:30"}}, paris);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(*skipped, QDateTime(QDate(2024, 3, 31), QTime(0, 0), paris)) << "a time that never was keeps the day";
    const auto plain = quorelPaymentDate({{"payment_date", "27/10/2024"}, {"payment_time", "14:00"}}, paris);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->toUTC(), QDateTime(QDate(2024, 10, 27), QTime(13, 0), Qt::UTC));
}

// The amount readers take whole texts: a line break is no digit.
TEST(QuorelAmounts, ALineBreakInsideAnAmountIsRefused) {
    EXPECT_EQ(messageOf<FormatException>([] { QuorelSourceCurrency::usdCents(u"150\n$"_s); }),
              u"Montant USD invalide : deux décimales maximum."_s);
    EXPECT_EQ(messageOf<FormatException>([] { QuorelAmountParser::xaf(u"1000\n\u00A0FCFA"_s); }),
              u"Montant Quorel invalide."_s);
    EXPECT_EQ(QuorelAmountParser::xaf(u"1000 \n FCFA"_s), 1000);
}

} // namespace
} // namespace ledgra::imports_testing

/*
 * Pins how old history records are filtered, parsed and shown: a window of calendar days, readers
 * for amounts, dates and single values, and a view that turns one record into French texts. Bad
 * input is treated in two ways: the readers throw a FormatException with an exact message, while
 * the view shows a dash, an empty text or no date. The current time comes from a FakeClock or a
 * fixed moment and the zone is passed in, so the expected days do not move with the real date.
 */
#include "fake_clock.h"
#include "invoice_test_support.h"

#include "features/invoices/domain/tellura_historical_values.h"
#include "features/invoices/domain/tellura_history_filters.h"
#include "features/invoices/domain/tellura_history_view.h"
#include "features/invoices/domain/tellura_projection_fields.h"

namespace ledgra::invoice_testing {
namespace {

using test::FakeClock;

// One hour ahead of UTC all year, with no daylight saving; the expected local times below rest on
// that offset.
const QTimeZone kDouala("Africa/Douala");

Instant localInstant(int year, int month, int day, int hour = 12, int minute = 0) {
    return Instant::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), kDouala));
}

ConnectedImportSubmission record(const Json &answers) {
    return ConnectedImportSubmission(
        {.id = u"r-1"_s, .formId = u"tellura"_s, .templateKey = u"training"_s, .answers = answers});
}

TEST(TelluraHistoryFilters, PresetsAndShiftsStepByCalendarDays) {
    // Half past midnight here is still 23:30 on 9 March in UTC, so today() gives the 10th only
    // when the instant is converted to the zone passed in.
    FakeClock clock(localInstant(2026, 3, 10, 0, 30));
    TelluraHistoryFilters filters(clock, kDouala);
    EXPECT_EQ(filters.today(), QDate(2026, 3, 10));
    EXPECT_EQ(filters.from(), QDate(2026, 2, 9));
    // The end is exclusive: thirty days run from 9 February up to, but not including, 11 March,
    // which keeps today as the last day inside.
    EXPECT_EQ(filters.until(), QDate(2026, 3, 11));
    EXPECT_EQ(filters.presetDays(), 30);
    EXPECT_EQ(filters.status(), u"all"_s);
    EXPECT_EQ(filters.dateField(), u"payment"_s);
    EXPECT_EQ(filters.sort(), u"date"_s);
    EXPECT_FALSE(filters.ascending());
    EXPECT_FALSE(filters.canForward());

    filters.preset(7);
    EXPECT_EQ(filters.from(), QDate(2026, 3, 4));
    EXPECT_EQ(filters.until(), QDate(2026, 3, 11));
    // A step moves both ends by the window's length, here 7 days. The old start, 4 March, becomes
    // the new end, so no day is skipped or counted twice.
    filters.shift(-1);
    EXPECT_EQ(filters.from(), QDate(2026, 2, 25));
    EXPECT_EQ(filters.until(), QDate(2026, 3, 4));
    EXPECT_TRUE(filters.canForward());
    filters.shift(1);
    EXPECT_EQ(filters.from(), QDate(2026, 3, 4));
    EXPECT_FALSE(filters.canForward());
    EXPECT_EQ(TelluraHistoryFilters::requestDate(filters.from()), u"2026-03-04"_s);

    // Zero means no limit: both ends are empty, a shift has nothing to move, and requestDate
    // passes the missing end on as nullopt.
    filters.preset(0);
    EXPECT_EQ(filters.from(), std::nullopt);
    EXPECT_EQ(filters.until(), std::nullopt);
    filters.shift(-1);
    EXPECT_EQ(filters.from(), std::nullopt);
    EXPECT_FALSE(filters.canForward());
    EXPECT_EQ(TelluraHistoryFilters::requestDate(filters.until()), std::nullopt);

    filters.setStatus(u"open"_s);
    filters.setAscending(true);
    // The window is still the unlimited one from preset(0) here, so the 30 below shows that a
    // reset restores the window as well as status and order.
    filters.reset();
    EXPECT_EQ(filters.status(), u"all"_s);
    EXPECT_FALSE(filters.ascending());
    EXPECT_EQ(filters.presetDays(), 30);
}

// Across the spring clock change the window keeps whole calendar days.
TEST(TelluraHistoryFilters, AClockChangeInsideTheWindowKeepsCalendarDays) {
    const QTimeZone paris("Europe/Paris");
    FakeClock clock(Instant::fromDateTime(QDateTime(QDate(2026, 3, 30), QTime(0, 10), paris)));
    TelluraHistoryFilters filters(clock, paris);
    EXPECT_EQ(filters.today(), QDate(2026, 3, 30));
    // Paris loses an hour on 29 March 2026. Three days before midnight on the 31st is the 28th,
    // whereas 72 hours before it is 23:00 on the 27th, so counting in hours would put the window
    // one day off.
    filters.preset(3);
    filters.shift(-1);
    EXPECT_EQ(filters.from(), QDate(2026, 3, 25));
    EXPECT_EQ(filters.until(), QDate(2026, 3, 28));
}

// Decimals pass when they are zeros: 12.00 reads as 12, while 12.5 is refused and not rounded. The
// limit is 9007199254740991, or 2^53 - 1, up to which a double holds whole numbers exactly; one
// more fails with the precision message instead of the format one. Blank or missing text is no
// amount, not zero.
TEST(TelluraHistoricalValues, Integers) {
    const struct {
        std::optional<QString> text;
        std::optional<qint64> value;
        QString failure;
    } cases[] = {
        {u"12.00"_s, 12, {}},
        {u" 12 "_s, 12, {}},
        {u"0.0"_s, 0, {}},
        {u"9007199254740991"_s, 9007199254740991, {}},
        {u"  "_s, std::nullopt, {}},
        {std::nullopt, std::nullopt, {}},
        {u"12.5"_s, std::nullopt, u"Montant historique invalide"_s},
        {u"-1"_s, std::nullopt, u"Montant historique invalide"_s},
        {u"1,0"_s, std::nullopt, u"Montant historique invalide"_s},
        {u"+3"_s, std::nullopt, u"Montant historique invalide"_s},
        {u"12."_s, std::nullopt, u"Montant historique invalide"_s},
        {u"9007199254740992"_s, std::nullopt, u"Montant historique hors précision"_s},
        {u"123456789012345678901234567890"_s, std::nullopt, u"Montant historique hors précision"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.value_or(u"<none>"_s).toStdString());
        if (c.failure.isEmpty()) {
            EXPECT_EQ(telluraHistoricalInteger(c.text), c.value);
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { telluraHistoricalInteger(c.text); }), c.failure);
        }
    }
}

// Slashed dates are day first, so 5/3/2021 is 5 March. A date alone starts at local midnight, a
// time without a zone is local, and 10:30Z becomes 11:30. A day that does not exist, such as
// 31/02/2020, is refused and does not roll into March.
TEST(TelluraHistoricalValues, Dates) {
    const struct {
        QString text;
        std::optional<QDateTime> date;
    } cases[] = {
        {u"5/3/2021"_s, QDateTime(QDate(2021, 3, 5), QTime(0, 0), kDouala)},
        {u"05/03/2021"_s, QDateTime(QDate(2021, 3, 5), QTime(0, 0), kDouala)},
        {u"2021-03-05"_s, QDateTime(QDate(2021, 3, 5), QTime(0, 0), kDouala)},
        {u"2021-03-05 10:30"_s, QDateTime(QDate(2021, 3, 5), QTime(10, 30), kDouala)},
        {u"2021-03-05T10:30:00Z"_s, QDateTime(QDate(2021, 3, 5), QTime(11, 30), kDouala)},
        {u"1999-01-01"_s, std::nullopt},
        {u"31/02/2020"_s, std::nullopt},
        {u"2020-02-30"_s, std::nullopt},
        {u"2101-01-01"_s, std::nullopt},
        {u"2021-03-05 midi"_s, std::nullopt},
        {u"mars 2021"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // An empty date in a row means a failure is expected, unlike the amounts, where it can be
        // a valid result. Blank text gives no date without failing, so it cannot be a row and is
        // checked after the loop.
        if (c.date) {
            EXPECT_EQ(telluraHistoricalDate(c.text, kDouala), c.date);
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { telluraHistoricalDate(c.text, kDouala); }),
                      u"Date historique invalide"_s);
        }
    }
    EXPECT_EQ(telluraHistoricalDate(u" "_s, kDouala), std::nullopt);
}

TEST(TelluraProjectionFields, ScalarsAndBirthDates) {
    EXPECT_EQ(telluraScalar(Json(" Awa ")), u"Awa"_s);
    EXPECT_EQ(telluraScalar(Json(12)), u"12"_s);
    EXPECT_EQ(telluraScalar(Json(true)), u"true"_s);
    EXPECT_EQ(telluraScalar(Json("  ")), std::nullopt);
    EXPECT_EQ(telluraScalar(Json()), std::nullopt);
    // A fraction, a list and an object share one refusal; none of them is rounded or flattened
    // into text.
    for (const Json &value : {Json(12.5), Json::array({1}), Json::object()}) {
        EXPECT_EQ(messageOf<FormatException>([&] { telluraScalar(value); }),
                  u"La correspondance attend une valeur simple."_s);
    }
    EXPECT_EQ(telluraBirthDate(Json("1990-07-14")), u"1990-07-14"_s);
    EXPECT_EQ(telluraBirthDate(Json()), std::nullopt);
    // This text has the right shape but names no real day. The ones in the loop name real days in
    // the wrong shape, unpadded, day first or with a time, and get the other message.
    EXPECT_EQ(messageOf<FormatException>([] { telluraBirthDate(Json("2020-02-30")); }),
              u"Date de naissance invalide."_s);
    for (const char *text : {"2020-2-3", "14/07/1990", "1990-07-14T00:00:00Z"}) {
        EXPECT_EQ(messageOf<FormatException>([&] { telluraBirthDate(Json(text)); }),
                  u"Date de naissance ISO requise."_s)
            << text;
    }
    EXPECT_EQ(telluraDate(QDate(987, 3, 5)), u"0987-03-05"_s);
}

TEST(TelluraHistoryView, RelativeDurations) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), kDouala);
    // Months count 30 days and years 365, and remainders are cut, not rounded. 364 days give 12
    // months and 4 days; 400 days leave 35 after the year, shown as 1 month with the last 5 days
    // dropped.
    const struct {
        qint64 secondsAgo;
        QString text;
    } cases[] = {
        {0, u"0 minute(s)"_s},
        {59 * 60, u"59 minute(s)"_s},
        {3 * 3600 + 5, u"3 heure(s)"_s},
        {86400, u"1 jour(s)"_s},
        {29 * 86400, u"29 jour(s)"_s},
        {45 * 86400, u"1 mois 15 jour(s)"_s},
        {364 * 86400, u"12 mois 4 jour(s)"_s},
        {400 * 86400, u"1 an(s) 1 mois"_s},
        {-60, u"—"_s},
    };
    for (const auto &c : cases) {
        // The row of -60 puts the moment one minute after now; a future moment shows the same dash
        // as a missing one.
        EXPECT_EQ(TelluraHistoryView::relativeDuration(now.addSecs(-c.secondsAgo), now), c.text) << c.secondsAgo;
    }
    EXPECT_EQ(TelluraHistoryView::relativeDuration(std::nullopt, now), u"—"_s);
    EXPECT_EQ(TelluraHistoryView::displayDate(now), u"10/03/2026"_s);
    EXPECT_EQ(TelluraHistoryView::displayDate(std::nullopt), u"—"_s);
}

TEST(TelluraHistoryView, TextsOfOneRecord) {
    FakeClock clock(localInstant(2026, 3, 10));
    const ConnectedImportSubmission full = record({{"first_name", " Awa "},
                                                   {"last_name", "Mballa"},
                                                   {"customer.birth_date", "1990-03-11"},
                                                   {"member.last_active_at", "2026-03-07T11:00:00Z"},
                                                   {"legacy_product_1", "Formation A"},
                                                   {"legacy_product_2", "0"},
                                                   {"legacy_product_3", " "},
                                                   {"legacy_product_4", "Coaching"},
                                                   {"history.category", "paid"},
                                                   {"history.paid", "12.00"},
                                                   {"history.left", "12.5"},
                                                   {"history.masked", "***"},
                                                   {"history.big", 1234567},
                                                   {"history.date", "5/3/2021"}});
    const TelluraHistoryView view(full, clock, kDouala);
    EXPECT_EQ(view.name(), u"Awa Mballa"_s);
    EXPECT_EQ(view.age(), u"35"_s); // the anniversary is tomorrow
    // 11:00 UTC is noon here, exactly three days before the clock's noon.
    EXPECT_EQ(view.activity(), u"07/03/2026 (3 jour(s))"_s);
    // Slots holding 0 or blanks are skipped, and the remaining products keep their order.
    EXPECT_EQ(view.products(), u"Formation A • Coaching"_s);
    EXPECT_EQ(view.statusLabel(), u"Actif / Payé"_s);
    EXPECT_EQ(view.money(u"history.paid"_s), u"12 FCFA"_s);
    EXPECT_EQ(view.money(u"history.big"_s), u"1 234 567 FCFA"_s);
    // The integer reader throws on 12.5, but the view shows a dash. A masked amount passes through
    // as it is, which keeps it distinct from a missing one.
    EXPECT_EQ(view.money(u"history.left"_s), u"—"_s);
    EXPECT_EQ(view.money(u"history.masked"_s), u"***"_s);
    EXPECT_EQ(view.money(u"history.none"_s), u"—"_s);
    EXPECT_EQ(view.date(u"history.date"_s), QDateTime(QDate(2021, 3, 5), QTime(0, 0), kDouala));
    EXPECT_EQ(view.text(u"last_name"_s), u"Mballa"_s);
    EXPECT_EQ(view.text(u"history.none"_s), u"—"_s);
    EXPECT_EQ(view.text(u"history.none"_s, u"?"_s), u"?"_s);

    // A birth in 1890 would make the customer 136, so the age comes from customer.age instead. An
    // unknown category gets the same label as none, and an unreadable date becomes no date.
    const TelluraHistoryView sparse(record({{"customer.birth_date", "1890-01-01"},
                                            {"customer.age", "41"},
                                            {"history.category", "refunded"},
                                            {"history.date", "1999-01-01 garbage"}}),
                                    clock, kDouala);
    EXPECT_EQ(sparse.name(), QString());
    EXPECT_EQ(sparse.age(), u"41"_s);
    EXPECT_EQ(sparse.activity(), u"—"_s);
    EXPECT_EQ(sparse.products(), QString());
    EXPECT_EQ(sparse.statusLabel(), u"Statut non renseigné"_s);
    EXPECT_EQ(sparse.date(u"history.date"_s), std::nullopt);
    const TelluraHistoryView empty(record(Json::object()), clock, kDouala);
    EXPECT_EQ(empty.age(), u"—"_s);
    EXPECT_EQ(empty.statusLabel(), u"Statut non renseigné"_s);
    for (const auto &[category, label] : {std::pair{"open", u"Actif / À payer"_s}, {"suspended", u"Suspendu"_s}}) {
        EXPECT_EQ(TelluraHistoryView(record({{"history.category", category}}), clock, kDouala).statusLabel(), label);
    }
}

} // namespace
} // namespace ledgra::invoice_testing

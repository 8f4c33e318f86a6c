// The payment day and time of a form submission, from two texts cut at the
// first newline. A date read is a local date-time of the zone, in 2000 to
// 2100, and a time that replaced the day's own has no seconds.
#include "features/imports/domain/quorel_payment_date.h"

#include "fuzz_support.h"

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto [day, time] = fuzz::twoTextsOf(data, size);
    static const QTimeZone zones[] = {QTimeZone("Africa/Douala"), QTimeZone("Europe/Paris"),
                                      QTimeZone("America/Sao_Paulo")};
    for (const QTimeZone &zone : zones) {
        const Json answers{{"payment_date", qStringToJson(day)}, {"payment_time", qStringToJson(time)}};
        std::optional<QDateTime> read;
        fuzz::refusing([&] { read = quorelPaymentDate(answers, zone); });
        if (!read) {
            continue;
        }
        fuzz::require(read->isValid(), "a valid date-time");
        fuzz::require(read->timeZone() == zone, "in the zone given");
        fuzz::require(read->date().year() >= 2000 && read->date().year() <= 2100, "a year of 2000 to 2100");
        const std::optional<QDateTime> alone = quorelPaymentDate(Json{{"payment_date", qStringToJson(day)}}, zone);
        fuzz::require(alone && alone->date() == read->date(), "the time never moves the day");
    }
    return 0;
}

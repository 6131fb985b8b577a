// Any bytes given to the DWD daily reader: it never crashes and answers with
// days in order within the plausible range, or a German reason in UTF-8;
// what it accepts it accepts again, unchanged, once written back in DWD's
// own shape; and the temperature sums and the forecast over those days
// answer too, from 20 April and from the first day read.

#include "fuzz_checks.h"
#include "numbers/civil_date.h"
#include "text/utf8.h"
#include "weather/dwd_daily.h"
#include "weather/temperature_sum.h"
#include "weather/weather_forecast.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace talvenor;
using talvenor::fuzz::check;

namespace {

std::string value(const std::optional<double>& v)
{
    if (!v)
        return "-999";
    char out[32];
    std::snprintf(out, sizeof out, "%.4f", *v);
    return out;
}

std::string writtenBack(const DailyObservations& obs)
{
    std::string out = "STATIONS_ID;MESS_DATUM;TMK;TXK;TNK;eor\r\n";
    for (const auto& d : obs.days) {
        const CivilDate c = civilFromDays(d.day);
        char date[32];
        std::snprintf(date, sizeof date, "%04lld%02u%02u", static_cast<long long>(c.year), c.month, c.day);
        out += "  " + std::to_string(obs.station) + ";" + date + ";" + value(d.mean) + ";" + value(d.max) + ";" +
               value(d.min) + ";eor\r\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // The cap itself is a test's; the fuzzer's inputs stay small.
    if (size > (1u << 20))
        return 0;
    const auto read = readDwdDaily(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* refusal = std::get_if<std::string>(&read)) {
        check(!refusal->empty() && validUtf8(*refusal), "a refusal is German text in UTF-8");
        return 0;
    }
    const auto& obs = std::get<DailyObservations>(read);
    check(!obs.days.empty(), "an accepted file has a day");
    for (std::size_t i = 0; i < obs.days.size(); ++i) {
        const auto& d = obs.days[i];
        check(i == 0 || d.day > obs.days[i - 1].day, "days in order, each once");
        for (const auto& t : {d.min, d.max, d.mean})
            check(!t || (*t >= -80 && *t <= 60), "values within -80..60 °C");
        check(!(d.min && d.max) || *d.min <= *d.max, "no minimum above the maximum");
    }

    const auto again = readDwdDaily(writtenBack(obs));
    const auto* back = std::get_if<DailyObservations>(&again);
    check(back != nullptr, "written back, it is read again");
    check(back->station == obs.station && back->days.size() == obs.days.size(), "the same station and days");
    for (std::size_t i = 0; i < obs.days.size(); ++i) {
        const auto& a = obs.days[i];
        const auto& b = back->days[i];
        check(a.day == b.day && a.min.has_value() == b.min.has_value() && a.max.has_value() == b.max.has_value() &&
                  a.mean.has_value() == b.mean.has_value(),
              "the same days, missing where they were");
        check((!a.min || std::abs(*a.min - *b.min) < 1e-4) && (!a.max || std::abs(*a.max - *b.max) < 1e-4),
              "the same values");
    }

    // The sums from the first day, and a forecast of the last day's season
    // with one sample on its last day and without.
    const auto sums = temperatureSums(obs.days, obs.days.front().day);
    if (const auto* s = std::get_if<TemperatureSums>(&sums)) {
        for (std::size_t i = 1; i < s->sums.size(); ++i)
            check(s->sums[i] >= s->sums[i - 1] && std::isfinite(s->sums[i]), "the sum never falls");
    } else {
        check(validUtf8(std::get<std::string>(sums)), "a sum's refusal in UTF-8");
    }
    // And the first day's season sown on that day, so that the sum starts
    // where the file does rather than on 20 April, with a sample on that
    // year's last day read.
    const CivilDate last = civilFromDays(obs.days.back().day);
    const CivilDate first = civilFromDays(obs.days.front().day);
    CivilDate firstYearsLast = first;
    for (const auto& d : obs.days)
        if (civilFromDays(d.day).year == first.year)
            firstYearsLast = civilFromDays(d.day);
    const SeasonSample sample[] = {{last, 25}};
    const SeasonSample sownSample[] = {{firstYearsLast, 27}};
    for (const int variant : {0, 1, 2}) {
        WeatherForecastInput in;
        in.observed = obs.days;
        in.seasonYear = last.year;
        if (variant == 1)
            in.samples = sample;
        if (variant == 2) {
            in.seasonYear = first.year;
            in.sown = first;
            in.samples = sownSample;
        }
        in.maturity = 240;
        const auto f = weatherForecast(in);
        if (const auto* forecast = std::get_if<WeatherForecast>(&f)) {
            check(forecast->upper.day >= forecast->target.day, "35 % comes no earlier than 32 %");
            check(std::isfinite(forecast->pointsPerDay), "a finite rate");
        } else {
            check(validUtf8(std::get<std::string>(f)), "a forecast's refusal in UTF-8");
        }
    }
    return 0;
}

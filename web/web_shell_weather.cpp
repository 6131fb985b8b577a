// The shell's side of the weather and the harvest plan: the files the page
// unpacked handed to the core's readers and the season, the store's weather
// records at loading and after another tab wrote, a field's outlook, and the
// plan as its view, its CSV and its print show it.

#include "fields/season.h"
#include "page_values.h"
#include "weather/mosmix_reader.h"
#include "weather/weather_texts.h"
#include "web_shell.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace talvenor {

namespace {

std::vector<std::string> stringsOf(const val& list)
{
    std::vector<std::string> out;
    if (!list.isArray())
        return out;
    const std::size_t n = list["length"].as<std::size_t>();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const val each = list[i];
        out.push_back(each.isString() ? each.as<std::string>() : std::string());
    }
    return out;
}

val linesValue(const std::vector<std::string>& lines)
{
    val list = val::array();
    for (const std::string& line : lines)
        list.call<void>("push", line);
    return list;
}

// A file the page picked and unpacked, as [{ name, bytes }], each bytes a
// Uint8Array (or a text of bytes, as a binary string holds them).
std::vector<WeatherEntry> entriesOf(const val& entries)
{
    std::vector<WeatherEntry> out;
    const std::size_t n = entries["length"].as<std::size_t>();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const val e = entries[i];
        const val name = e["name"];
        const val bytes = e["bytes"];
        WeatherEntry entry;
        entry.name = name.isString() ? name.as<std::string>() : std::string();
        if (bytes.isString()) {
            // One byte a UTF-16 unit, as a binary string holds them.
            const std::wstring units = bytes.as<std::wstring>();
            entry.bytes.reserve(units.size());
            for (const wchar_t unit : units)
                entry.bytes.push_back(static_cast<char>(static_cast<unsigned char>(unit)));
        } else {
            entry.bytes = bytesOf(bytes);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::optional<UnzipProblem> unzipProblemOf(const std::string& key)
{
    if (key == "damaged")
        return UnzipProblem::Damaged;
    if (key == "tooManyEntries")
        return UnzipProblem::TooManyEntries;
    if (key == "tooLarge")
        return UnzipProblem::TooLarge;
    if (key == "encrypted")
        return UnzipProblem::Encrypted;
    return std::nullopt;
}

// Reading a file takes memory the page may not have: said in German, as
// the file's or the archive's, never thrown out to the page.
template <typename Act>
val weatherGuarded(Act act, const std::string& tooLarge, const std::string& notRead)
{
    try {
        return act();
    } catch (const std::bad_alloc&) {
        return refusal(tooLarge);
    } catch (const std::exception&) {
        return refusal(notRead);
    }
}

val planDaysValue(const std::vector<PlanDayRow>& days)
{
    val list = val::array();
    for (const PlanDayRow& d : days) {
        val row = val::object();
        row.set("day", d.day);
        row.set("fields", linesValue(d.fields));
        row.set("area", d.area);
        row.set("tonnes", d.tonnes);
        row.set("idle", d.idle);
        row.set("late", d.late);
        row.set("mark", d.mark);
        list.call<void>("push", row);
    }
    return list;
}

val planFieldsValue(const std::vector<PlanFieldRow>& fields)
{
    val list = val::array();
    for (const PlanFieldRow& f : fields) {
        val row = val::object();
        row.set("name", f.name);
        row.set("area", f.area);
        row.set("window", f.window);
        row.set("chopped", f.chopped);
        row.set("tonnes", f.tonnes);
        row.set("late", f.late);
        row.set("mark", f.mark);
        list.call<void>("push", row);
    }
    return list;
}

}  // namespace

val WebShell::weatherZipBounds()
{
    val v = val::object();
    v.set("mostEntries", static_cast<double>(weatherZipMostEntries));
    v.set("largestEntry", static_cast<double>(weatherZipLargestEntry));
    v.set("largestTotal", static_cast<double>(weatherZipLargestTotal));
    return v;
}

bool WebShell::isZip(val firstBytes)
{
    return talvenor::isZip(bytesOf(firstBytes));
}

std::string WebShell::unzipProblem(const std::string& problem, const std::string& fileName)
{
    return unzipProblemText(unzipProblemOf(problem).value_or(UnzipProblem::Damaged), fileName);
}

val WebShell::loadWeather(val entries, const std::string& fileName)
{
    return weatherGuarded(
        [&] {
            const std::vector<WeatherEntry> read = entriesOf(entries);
            return weatherEffects(season_.loadWeather(readWeatherFiles(read, fileName), settings_));
        },
        unzipProblemText(UnzipProblem::TooLarge, fileName), unzipProblemText(UnzipProblem::Damaged, fileName));
}

bool WebShell::isKmlEntry(const std::string& name)
{
    // The readers' own rule for a forecast's entry: a name ending in .kml,
    // case aside (weatherEntryWanted).
    std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".kml";
}

namespace {

std::optional<double> numberOrNone(const val& v)
{
    if (!v.isNumber())
        return std::nullopt;
    const double d = v.as<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// What mosmix_kml.js gave of the core's MosmixReader: { station, latitude,
// longitude, days: [{ day, min, max, mean }] }. Came back from the page, so
// taken only as the reader writes it: anything else is no forecast.
std::optional<MosmixForecast> forecastOf(const val& read)
{
    const val station = read["station"];
    const val days = read["days"];
    if (!station.isString() || !days.isArray())
        return std::nullopt;
    MosmixForecast f;
    f.station = station.as<std::string>();
    f.latitude = numberOrNone(read["latitude"]);
    f.longitude = numberOrNone(read["longitude"]);
    const std::size_t n = days["length"].as<std::size_t>();
    if (n > mostWeatherDays)
        return std::nullopt;
    for (std::size_t i = 0; i < n; ++i) {
        const val d = days[i];
        const std::optional<double> day = numberOrNone(d["day"]);
        if (!day || *day != std::floor(*day) || std::fabs(*day) > 1e7)
            return std::nullopt;
        f.days.push_back(
            {static_cast<std::int64_t>(*day), numberOrNone(d["min"]), numberOrNone(d["max"]), numberOrNone(d["mean"])});
    }
    return f;
}

}  // namespace

val WebShell::loadForecast(val read, const std::string& fileName, const std::string& entryName)
{
    return weatherGuarded(
        [&] {
            const val why = read["refusal"];
            if (why.isString())
                return refusal(weatherText(WeatherText::FilesRefused, {fileName, entryName, why.as<std::string>()}));
            const std::optional<MosmixForecast> forecast = forecastOf(read);
            if (!forecast)
                return refusal(unzipProblemText(UnzipProblem::Damaged, fileName));
            StationWeather w = weatherOfForecast(*forecast);
            if (const std::optional<std::string> problem = weatherProblem(w))
                return refusal(weatherText(WeatherText::FilesRefused, {fileName, entryName, *problem}));
            return weatherEffects(season_.loadWeather(std::vector<StationWeather>{std::move(w)}, settings_));
        },
        unzipProblemText(UnzipProblem::TooLarge, fileName), unzipProblemText(UnzipProblem::Damaged, fileName));
}

void WebShell::loadWeatherTexts(val texts)
{
    try {
        season_.loadWeatherTexts(stringsOf(texts));
    } catch (...) {
        // The weather here stays as it was; the next reading tries again.
    }
}

val WebShell::weatherUnreadable() const
{
    return linesValue(season_.weatherUnreadable());
}

val WebShell::mergeWeather(val texts)
{
    return weatherGuarded([&] { return weatherEffects(season_.mergeWeatherTexts(stringsOf(texts))); },
                          std::string(talvenor::fieldText(FieldText::ArchiveTooBigForMemory)),
                          std::string(talvenor::fieldText(FieldText::ArchiveNotRead)));
}

val WebShell::archiveWeather() const
{
    val list = val::array();
    for (const StationWeather& w : read_.weather)
        list.call<void>("push", writeWeatherRecord(w));
    return list;
}

val WebShell::joinedWeatherText(const std::string& stored, const std::string& mine)
{
    const auto kept = readWeatherRecord(stored);
    if (const auto* why = std::get_if<std::string>(&kept))
        return refusal(*why);
    const auto loaded = readWeatherRecord(mine);
    if (const auto* why = std::get_if<std::string>(&loaded))
        return refusal(*why);
    val v = val::object();
    v.set("text", writeWeatherRecord(joinedWeather(std::get<StationWeather>(kept), std::get<StationWeather>(loaded))));
    return v;
}

val WebShell::outlook(const std::string& fieldId, double target) const
{
    const FieldOutlook o = season_.outlook(fieldId, clampedTarget(target), settings_);
    val v = val::object();
    v.set("weather", o.method == OutlookMethod::Weather);
    v.set("methodText", o.methodText);
    v.set("forecast", o.forecast);
    v.set("window", o.window);
    v.set("notes", linesValue(o.notes));
    return v;
}

val WebShell::plan(val fieldIds, const std::string& capacity, double target, int year, int month, int day) const
{
    const PlanView view =
        season_.plan(stringsOf(fieldIds), capacity, clampedTarget(target), settings_, date(year, month, day));
    if (view.refusal) {
        val v = refusal(*view.refusal);
        // Whether it is the capacity box's, said beside it, or the plan's own.
        v.set("box",
              std::string(std::holds_alternative<std::string>(chopperCapacity(capacity, settings_)) ? "capacity" : ""));
        v.set("leftOut", linesValue(view.leftOut));
        return v;
    }
    val v = val::object();
    v.set("title", view.title);
    v.set("capacity", view.capacity);
    v.set("days", planDaysValue(view.days));
    v.set("fields", planFieldsValue(view.fields));
    v.set("summary", view.summary);
    v.set("leftOut", linesValue(view.leftOut));
    v.set("legend", linesValue(view.legend));
    return v;
}

val WebShell::planCsv(val fieldIds, const std::string& capacity, double target, int year, int month, int day) const
{
    if (const std::optional<std::string> why = season_.incompleteRefusal())
        return refusal(*why);
    const PlanView view =
        season_.plan(stringsOf(fieldIds), capacity, clampedTarget(target), settings_, date(year, month, day));
    if (view.refusal)
        return refusal(*view.refusal);
    val v = val::object();
    v.set("name", talvenor::planCsvName());
    v.set("bytes", bytesValue(talvenor::planCsv(view)));
    return v;
}

}  // namespace talvenor

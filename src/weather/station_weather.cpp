#include "weather/station_weather.h"

#include "numbers/civil_date.h"
#include "text/utf8.h"
#include "weather/dwd_station.h"
#include "weather/mosmix.h"
#include "weather/weather_texts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <new>

namespace talvenor {

namespace {

using json = nlohmann::json;

constexpr double coldest = -80;
constexpr double warmest = 60;
// Far longer than any station's name or id DWD gives; the name as long as
// the station description's reader takes (100 characters of UTF-8).
constexpr std::size_t longestName = 400;
constexpr std::size_t longestStation = 16;

const char* kindKey(WeatherKind kind)
{
    return kind == WeatherKind::Observed ? "beobachtet" : "vorhersage";
}

bool stationIdTaken(std::string_view id)
{
    if (id.empty() || id.size() > longestStation)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
    });
}

bool nameTaken(std::string_view name)
{
    if (name.size() > longestName || !validUtf8(name))
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

// A day as the record writes it: 20260914, readable beside the values.
std::int64_t dateNumber(std::int64_t day)
{
    const CivilDate d = civilFromDays(day);
    return d.year * 10000 + d.month * 100 + d.day;
}

std::optional<std::int64_t> dayOfNumber(std::int64_t n)
{
    if (n < 17000101 || n > 22001231)
        return std::nullopt;
    const CivilDate d{n / 10000, static_cast<unsigned>(n / 100 % 100), static_cast<unsigned>(n % 100)};
    if (d.month < 1 || d.month > 12 || d.day < 1)
        return std::nullopt;
    const std::int64_t day = daysFromCivil(d);
    if (civilFromDays(day) != d)
        return std::nullopt;
    return day;
}

json valueJson(const std::optional<double>& x)
{
    return x ? json(*x) : json(nullptr);
}

std::string refusedValue(const char* key, WeatherText what)
{
    return weatherText(WeatherText::RecordValue, {key, weatherText(what)});
}

// The bounds the readers of DWD's files keep.
bool daySound(const DailyTemperatures& d)
{
    for (const auto& x : {d.min, d.max, d.mean})
        if (x && !(std::isfinite(*x) && *x >= coldest && *x <= warmest))
            return false;
    return !(d.min && d.max && *d.min > *d.max);
}

std::variant<StationWeather, std::string> fromJson(const json& root)
{
    if (!root.is_object())
        return std::string(weatherText(WeatherText::RecordNotJson));
    static constexpr const char* keys[] = {"id", "art", "station", "name", "breite", "laenge", "tage"};
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        if (std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; }) == std::end(keys))
            return weatherText(WeatherText::RecordKey, {quotedText(key, 40)});
    }
    StationWeather w;
    const auto art = root.find("art");
    if (art == root.end() || !art->is_string() || (*art != "beobachtet" && *art != "vorhersage"))
        return refusedValue("art", WeatherText::RecordKindExpected);
    w.kind = *art == "beobachtet" ? WeatherKind::Observed : WeatherKind::Forecast;
    const auto station = root.find("station");
    if (station == root.end() || !station->is_string() || !stationIdTaken(station->get_ref<const std::string&>()))
        return refusedValue("station", WeatherText::RecordStationExpected);
    w.station = *station;
    if (const auto name = root.find("name"); name != root.end()) {
        if (!name->is_string() || !nameTaken(name->get_ref<const std::string&>()))
            return refusedValue("name", WeatherText::RecordNameExpected);
        w.name = *name;
    }
    const auto place = [&](const char* key, double bound, std::optional<double>& out) -> bool {
        const auto it = root.find(key);
        if (it == root.end())
            return true;
        if (!it->is_number())
            return false;
        const double x = *it;
        if (!std::isfinite(x) || x < -bound || x > bound)
            return false;
        out = x;
        return true;
    };
    if (!place("breite", 90, w.latitude))
        return refusedValue("breite", WeatherText::RecordLatitudeExpected);
    if (!place("laenge", 180, w.longitude))
        return refusedValue("laenge", WeatherText::RecordLongitudeExpected);
    if (w.latitude.has_value() != w.longitude.has_value())
        return refusedValue(w.latitude ? "laenge" : "breite", WeatherText::RecordPlaceExpected);
    const auto id = root.find("id");
    if (id == root.end() || !id->is_string() || *id != weatherId(w))
        return refusedValue("id", WeatherText::RecordIdExpected);
    const auto days = root.find("tage");
    if (days == root.end() || !days->is_array())
        return refusedValue("tage", WeatherText::RecordDaysExpected);
    if (days->size() > mostWeatherDays)
        return weatherText(WeatherText::RecordTooManyDays, {std::to_string(mostWeatherDays)});
    w.days.reserve(days->size());
    std::size_t place1 = 0;
    for (const json& row : *days) {
        ++place1;
        const std::string at = std::to_string(place1);
        if (!row.is_array() || row.size() != 4 || !row[0].is_number_integer())
            return weatherText(WeatherText::RecordDay, {at, weatherText(WeatherText::RecordDayShape)});
        const auto day = dayOfNumber(row[0].get<std::int64_t>());
        if (!day)
            return weatherText(WeatherText::RecordDay, {at, weatherText(WeatherText::RecordDayShape)});
        DailyTemperatures d{*day, {}, {}, {}};
        std::optional<double>* slots[] = {&d.min, &d.max, &d.mean};
        for (int i = 0; i < 3; ++i) {
            const json& v = row[static_cast<std::size_t>(i) + 1];
            if (v.is_null())
                continue;
            if (!v.is_number())
                return weatherText(WeatherText::RecordDay, {at, weatherText(WeatherText::RecordDayShape)});
            *slots[i] = v.get<double>();
        }
        if (!daySound(d))
            return weatherText(WeatherText::RecordDay, {at, weatherText(WeatherText::RecordDayValues)});
        if (!w.days.empty() && w.days.back().day >= d.day)
            return weatherText(WeatherText::RecordDayOrder, {at});
        w.days.push_back(d);
    }
    return w;
}

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The entry's own name, without the folders a zip may put it in.
std::string baseName(std::string_view name)
{
    const auto slash = name.find_last_of("/\\");
    return lowered(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

enum class EntryKind { Other, Product, Geography, Kml };

EntryKind kindOf(std::string_view name)
{
    const std::string base = baseName(name);
    const auto ends = [&](std::string_view tail) { return base.size() >= tail.size() && base.ends_with(tail); };
    if (base.starts_with("produkt_klima_tag") && ends(".txt"))
        return EntryKind::Product;
    if (base.starts_with("metadaten_geographie") && ends(".txt"))
        return EntryKind::Geography;
    if (ends(".kml"))
        return EntryKind::Kml;
    return EntryKind::Other;
}

// A picked file that is no zip, under a name of the user's: its first
// bytes tell DWD's daily text (its header) from a KML.
EntryKind kindOfContent(std::string_view bytes)
{
    std::string_view head = bytes.substr(0, 512);
    if (head.starts_with("\xef\xbb\xbf"))
        head.remove_prefix(3);
    while (!head.empty() &&
           (head.front() == ' ' || head.front() == '\t' || head.front() == '\r' || head.front() == '\n'))
        head.remove_prefix(1);
    if (lowered(head.substr(0, 11)) == "stations_id")
        return EntryKind::Product;
    if (head.starts_with("<"))
        return EntryKind::Kml;
    return EntryKind::Other;
}

std::string refusedIn(std::string_view fileName, std::string_view entry, const std::string& why)
{
    return weatherText(WeatherText::FilesRefused, {fileName, entry, why});
}

}  // namespace

std::string weatherId(const StationWeather& weather)
{
    return std::string(kindKey(weather.kind)) + "-" + weather.station;
}

std::string writeWeatherRecord(const StationWeather& weather)
{
    json days = json::array();
    for (const DailyTemperatures& d : weather.days)
        days.push_back(json::array({dateNumber(d.day), valueJson(d.min), valueJson(d.max), valueJson(d.mean)}));
    json root = {{"id", weatherId(weather)}, {"art", kindKey(weather.kind)}, {"station", weather.station}};
    if (!weather.name.empty())
        root["name"] = weather.name;
    if (weather.latitude && weather.longitude) {
        root["breite"] = *weather.latitude;
        root["laenge"] = *weather.longitude;
    }
    root["tage"] = std::move(days);
    return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::variant<StationWeather, std::string> readWeatherRecord(std::string_view text)
{
    if (text.size() > largestWeatherRecord)
        return weatherText(WeatherText::RecordTooLarge, {std::to_string(largestWeatherRecord >> 20)});
    try {
        const json root = json::parse(text, nullptr, false);
        if (root.is_discarded())
            return std::string(weatherText(WeatherText::RecordNotJson));
        return fromJson(root);
    } catch (const std::bad_alloc&) {
        return weatherText(WeatherText::RecordTooLarge, {std::to_string(largestWeatherRecord >> 20)});
    } catch (...) {
        return std::string(weatherText(WeatherText::RecordNotJson));
    }
}

StationWeather joinedWeather(const StationWeather& kept, const StationWeather& loaded)
{
    StationWeather out = loaded;
    if (out.name.empty())
        out.name = kept.name;
    if (!out.latitude || !out.longitude) {
        out.latitude = kept.latitude;
        out.longitude = kept.longitude;
    }
    if (loaded.kind == WeatherKind::Forecast)
        return out;
    out.days.clear();
    out.days.reserve(kept.days.size() + loaded.days.size());
    std::size_t i = 0, j = 0;
    while (i < kept.days.size() || j < loaded.days.size()) {
        if (j == loaded.days.size() || (i < kept.days.size() && kept.days[i].day < loaded.days[j].day))
            out.days.push_back(kept.days[i++]);
        else {
            if (i < kept.days.size() && kept.days[i].day == loaded.days[j].day)
                ++i;
            out.days.push_back(loaded.days[j++]);
        }
    }
    return out;
}

StationWeather mergedWeather(const StationWeather& kept, const StationWeather& archived)
{
    if (kept.kind == WeatherKind::Forecast && !kept.days.empty())
        return kept;
    StationWeather out = kept;
    if (out.name.empty())
        out.name = archived.name;
    if (!out.latitude || !out.longitude) {
        out.latitude = archived.latitude;
        out.longitude = archived.longitude;
    }
    out.days.clear();
    out.days.reserve(kept.days.size() + archived.days.size());
    std::size_t i = 0, j = 0;
    while (i < kept.days.size() || j < archived.days.size()) {
        if (j == archived.days.size() || (i < kept.days.size() && kept.days[i].day <= archived.days[j].day)) {
            if (j < archived.days.size() && kept.days[i].day == archived.days[j].day)
                ++j;
            out.days.push_back(kept.days[i++]);
        } else {
            out.days.push_back(archived.days[j++]);
        }
    }
    return out;
}

bool weatherEntryWanted(std::string_view name)
{
    return kindOf(name) != EntryKind::Other;
}

bool isZip(std::string_view firstBytes)
{
    return firstBytes.starts_with(std::string_view("PK\x03\x04", 4));
}

std::string unzipProblemText(UnzipProblem problem, std::string_view fileName)
{
    switch (problem) {
    case UnzipProblem::Damaged:
        break;
    case UnzipProblem::TooManyEntries:
        return weatherText(WeatherText::UnzipTooManyEntries, {fileName, std::to_string(weatherZipMostEntries)});
    case UnzipProblem::TooLarge:
        return weatherText(WeatherText::UnzipTooLarge, {fileName, std::to_string(weatherZipLargestEntry >> 20),
                                                        std::to_string(weatherZipLargestTotal >> 20)});
    case UnzipProblem::Encrypted:
        return weatherText(WeatherText::UnzipEncrypted, {fileName});
    }
    return weatherText(WeatherText::UnzipDamaged, {fileName});
}

std::string weatherFileProblemText(ReadProblem problem, std::string_view fileName)
{
    switch (problem) {
    case ReadProblem::Folder:
        return weatherText(WeatherText::FileFolder, {fileName});
    case ReadProblem::NotARegularFile:
        return weatherText(WeatherText::FileNotRegular, {fileName});
    case ReadProblem::Missing:
    case ReadProblem::Unreadable:
        break;
    }
    return weatherText(WeatherText::FileUnreadable, {fileName});
}

StationWeather weatherOfForecast(const MosmixForecast& forecast)
{
    StationWeather w;
    w.kind = WeatherKind::Forecast;
    w.station = forecast.station;
    w.latitude = forecast.latitude;
    w.longitude = forecast.longitude;
    if (!w.latitude || !w.longitude)
        w.latitude = w.longitude = std::nullopt;
    w.days = forecast.days;
    return w;
}

std::optional<std::string> weatherProblem(const StationWeather& w)
{
    if (!stationIdTaken(w.station))
        return weatherText(WeatherText::WeatherStationInvalid, {quotedText(w.station, 40)});
    const std::string station = w.station;
    if (w.days.size() > mostWeatherDays)
        return weatherText(WeatherText::RecordTooManyDays, {std::to_string(mostWeatherDays)});
    for (std::size_t i = 0; i < w.days.size(); ++i) {
        const DailyTemperatures& d = w.days[i];
        const CivilDate c = civilFromDays(d.day);
        if (c.year < 1700 || c.year > 2200)
            return weatherText(WeatherText::WeatherDaysInvalid, {station, weatherText(WeatherText::RecordDayShape)});
        if (!daySound(d))
            return weatherText(WeatherText::WeatherDaysInvalid, {station, weatherText(WeatherText::RecordDayValues)});
        if (i > 0 && w.days[i - 1].day >= d.day)
            return weatherText(WeatherText::WeatherDaysInvalid,
                               {station, weatherText(WeatherText::RecordDayOrder, {std::to_string(i + 1)})});
    }
    if (!nameTaken(w.name) || (w.latitude.has_value() != w.longitude.has_value()) ||
        (w.latitude && !(std::isfinite(*w.latitude) && std::abs(*w.latitude) <= 90)) ||
        (w.longitude && !(std::isfinite(*w.longitude) && std::abs(*w.longitude) <= 180)))
        return weatherText(WeatherText::WeatherStationInvalid, {quotedText(w.station, 40)});
    return std::nullopt;
}

std::variant<std::vector<StationWeather>, std::string> readWeatherFiles(std::span<const WeatherEntry> entries,
                                                                        std::string_view fileName)
{
    try {
        const WeatherEntry* product = nullptr;
        const WeatherEntry* geography = nullptr;
        const WeatherEntry* kml = nullptr;
        for (const WeatherEntry& e : entries) {
            EntryKind kind = kindOf(e.name);
            if (kind == EntryKind::Other && entries.size() == 1)
                kind = kindOfContent(e.bytes);
            if (kind == EntryKind::Product) {
                if (product)
                    return weatherText(WeatherText::FilesTwoProducts, {fileName});
                product = &e;
            } else if (kind == EntryKind::Geography) {
                if (geography)
                    return weatherText(WeatherText::FilesTwoProducts, {fileName});
                geography = &e;
            } else if (kind == EntryKind::Kml) {
                if (kml)
                    return weatherText(WeatherText::FilesTwoForecasts, {fileName});
                kml = &e;
            }
        }
        if (!product && !kml)
            return weatherText(WeatherText::FilesNoWeather, {fileName});
        std::vector<StationWeather> out;
        if (product) {
            auto read = readDwdDaily(product->bytes);
            if (const auto* why = std::get_if<std::string>(&read))
                return refusedIn(fileName, baseName(product->name), *why);
            auto& observed = std::get<DailyObservations>(read);
            StationWeather w;
            w.kind = WeatherKind::Observed;
            w.station = std::to_string(observed.station);
            w.days = std::move(observed.days);
            if (geography) {
                auto place = readDwdGeography(geography->bytes);
                if (const auto* why = std::get_if<std::string>(&place))
                    return refusedIn(fileName, baseName(geography->name), *why);
                const auto& p = std::get<DwdStationPlace>(place);
                if (p.station != observed.station)
                    return weatherText(WeatherText::FilesOtherStation,
                                       {fileName, std::to_string(p.station), w.station});
                w.name = p.name;
                w.latitude = p.latitude;
                w.longitude = p.longitude;
            }
            if (w.days.size() > mostWeatherDays)
                return refusedIn(fileName, baseName(product->name),
                                 weatherText(WeatherText::RecordTooManyDays, {std::to_string(mostWeatherDays)}));
            out.push_back(std::move(w));
        }
        if (kml) {
#if TALVENOR_MOSMIX_EXPAT
            auto read = readMosmix(kml->bytes);
            if (const auto* why = std::get_if<std::string>(&read))
                return refusedIn(fileName, baseName(kml->name), *why);
            out.push_back(weatherOfForecast(std::get<MosmixForecast>(read)));
#else
            return weatherText(WeatherText::FilesKmlElsewhere, {fileName});
#endif
        }
        for (const StationWeather& w : out)
            if (const auto why = weatherProblem(w))
                return weatherText(WeatherText::FilesRefused, {fileName, w.station, *why});
        return out;
    } catch (const std::bad_alloc&) {
        return unzipProblemText(UnzipProblem::TooLarge, fileName);
    }
}

}  // namespace talvenor

// The MOSMIX reader for the page's own XML parser (site/mosmix_kml.js): the
// parser's events in, the forecast out as plain values for the scripts.

#include "weather/mosmix_reader.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <string>
#include <vector>

using emscripten::val;

namespace talvenor {
namespace {

// A number from the page, as the size the file has: NaN or a negative one
// is no size, and one beyond 2^53 is past any cap all the same.
bool bytes(MosmixReader& reader, double size)
{
    if (!(size >= 0) || size > 9007199254740992.0)
        size = 9007199254740992.0;
    return reader.bytes(static_cast<std::uint64_t>(size));
}

// The attributes as one flat array, [space, local, value, space, ...]: one
// value across per attribute part rather than an object each.
bool start(MosmixReader& reader, const std::string& space, const std::string& local, const val& attributes)
{
    const auto count = attributes["length"].as<unsigned>();
    std::vector<std::string> parts;
    parts.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        parts.push_back(attributes[i].as<std::string>());
    std::vector<MosmixAttribute> list;
    for (std::size_t i = 0; i + 3 <= parts.size(); i += 3)
        list.push_back({parts[i], parts[i + 1], parts[i + 2]});
    return reader.start(space, local, list);
}

bool characters(MosmixReader& reader, const std::string& text)
{
    return reader.characters(text);
}

// As bytes(): no count is read as a count past the bound.
bool markup(MosmixReader& reader, double count)
{
    if (!(count >= 0) || count > 9007199254740992.0)
        count = 9007199254740992.0;
    return reader.markup(static_cast<std::uint64_t>(count));
}

bool doctype(MosmixReader& reader)
{
    return reader.doctype();
}

// The browser's parser names no line the same way in every engine.
bool notXml(MosmixReader& reader)
{
    return reader.notXml(0);
}

bool end(MosmixReader& reader)
{
    return reader.end();
}

val orNull(const std::optional<double>& v)
{
    return v ? val(*v) : val::null();
}

// { refusal } or { station, latitude, longitude, days: [{ day, min, max, mean }] }:
// day the days since 1 January 1970 (daysFromCivil), null where a value is missing.
val finish(MosmixReader& reader)
{
    auto read = reader.finish();
    val out = val::object();
    if (const auto* refusal = std::get_if<std::string>(&read)) {
        out.set("refusal", *refusal);
        return out;
    }
    const auto& forecast = std::get<MosmixForecast>(read);
    out.set("station", forecast.station);
    out.set("latitude", orNull(forecast.latitude));
    out.set("longitude", orNull(forecast.longitude));
    val days = val::array();
    for (const DailyTemperatures& d : forecast.days) {
        val day = val::object();
        day.set("day", static_cast<double>(d.day));
        day.set("min", orNull(d.min));
        day.set("max", orNull(d.max));
        day.set("mean", orNull(d.mean));
        days.call<void>("push", day);
    }
    out.set("days", days);
    return out;
}

}  // namespace
}  // namespace talvenor

EMSCRIPTEN_BINDINGS(talvenor_mosmix_reader)
{
    using namespace talvenor;
    emscripten::class_<MosmixReader>("MosmixReader")
        .constructor<>()
        .function("bytes", &bytes)
        .function("markup", &markup)
        .function("doctype", &doctype)
        .function("notXml", &notXml)
        .function("start", &start)
        .function("characters", &characters)
        .function("end", &end)
        .function("finish", &finish);
}

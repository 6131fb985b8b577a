#include "records/archive.h"

#include "fields/field_texts.h"
#include "fields/key_figures.h"
#include "fields/panel_part.h"
#include "form/inventory.h"
#include "numbers/failure.h"
#include "text/utf8.h"
#include "weather/weather_texts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <variant>
#include <vector>

namespace talvenor {

namespace {

using nlohmann::json;

// Why a file is refused, in German; thrown while reading, caught at the top.
struct Damaged {
    // A fragment without a full stop: the catch puts a prefix before it and "." after it.
    std::string detail;
};
struct Newer {
    std::string message;
};

// An unset value leaves its key out; number takes a missing key and null alike as unset, so it is
// unset again after reading.
template <typename T>
void putOptional(json& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object[key] = *value;
}

// A key's value refused, the key named.
Damaged refused(FieldText text, std::string_view key)
{
    return {fieldText(text, {key})};
}

const json& member(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw refused(FieldText::KeyMissing, key);
    return *it;
}

std::string text(const json& object, const char* key, bool required = true)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required)
            throw refused(FieldText::KeyMissing, key);
        return {};
    }
    if (!it->is_string())
        throw refused(FieldText::KeyNotText, key);
    return it->get<std::string>();
}

std::optional<double> number(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw refused(FieldText::KeyNotNumber, key);
    return it->get<double>();
}

CivilDate date(const json& object, const char* key)
{
    const auto d = parseIsoDate(text(object, key));
    if (!d)
        throw refused(FieldText::KeyNotDate, key);
    return *d;
}

std::string id(const json& object, const char* key)
{
    std::string value = text(object, key);
    if (!isUuid(value))
        throw refused(FieldText::KeyNotId, key);
    return value;
}

Field readField(const json& f)
{
    if (!f.is_object())
        throw Damaged{std::string(fieldText(FieldText::ArchiveFieldNotObject))};
    Field field;
    field.id = id(f, "id");
    field.name = text(f, "name");
    field.variety = text(f, "sorte", false);
    if (f.contains("saat") && !f["saat"].is_null())
        field.sown = date(f, "saat");
    field.areaHectares = number(f, "flaeche_ha");
    field.latitude = number(f, "breite");
    field.longitude = number(f, "laenge");
    field.notes = text(f, "notizen", false);
    // Before it is held as a whole number: 240.5 or 1e300 would not fit.
    if (const auto maturity = number(f, "reifezahl")) {
        if (const auto problem = detailProblem(FieldDetail::Maturity, *maturity))
            throw Damaged{*problem};
        field.maturity = static_cast<std::int32_t>(*maturity);
    }
    if (const auto problem = fieldProblem(field))
        throw Damaged{*problem};
    return field;
}

Sample readSample(const json& s)
{
    if (!s.is_object())
        throw Damaged{std::string(fieldText(FieldText::ArchiveSampleNotObject))};
    Sample sample;
    sample.id = id(s, "id");
    sample.fieldId = id(s, "feld");
    sample.date = date(s, "datum");
    const auto panel = panelNamed(text(s, "formular"));
    if (!panel)
        throw refused(FieldText::KeyUnknown, "formular");
    sample.panel = *panel;
    sample.snapshot = text(s, "sitzung");
    auto& k = sample.figures;
    k.freshYield = number(s, "frischmasse_dt_ha");
    k.dryYield = number(s, "trockenmasse_dt_ha");
    k.grainYield = number(s, "korn_dt_ha");
    k.ccmYield = number(s, "ccm_dt_ha");
    k.dryMatter = number(s, "tm_prozent");
    if (const auto plants = number(s, "pflanzen")) {
        if (!(*plants >= 0 && *plants <= 2147483647.0) || *plants != static_cast<std::int32_t>(*plants))
            throw refused(FieldText::KeyNotCount, "pflanzen");
        k.plants = static_cast<std::int32_t>(*plants);
    }
    if (const auto problem = sampleProblem(sample))
        throw Damaged{*problem};
    return sample;
}

// "Feld 2 („Nord“)", "Probe 3 vom 01.09.2026 im Feld „Nord“": where in the
// file the refused record is, with what of it could be read.
std::string fieldPlace(std::size_t index, const json& f)
{
    const std::string number = std::to_string(index + 1);
    if (f.is_object())
        if (const auto name = f.find("name"); name != f.end() && name->is_string())
            return fieldText(FieldText::ArchiveFieldPlaceNamed, {number, quotedText(name->get<std::string>())});
    return fieldText(FieldText::ArchiveFieldPlace, {number});
}

std::string samplePlace(std::size_t index, const json& s, const std::map<std::string, std::string>& fieldNames)
{
    const std::string number = std::to_string(index + 1);
    if (!s.is_object())
        return fieldText(FieldText::ArchiveSamplePlace, {number});
    std::string dated, inField;
    if (const auto day = s.find("datum"); day != s.end() && day->is_string())
        if (const auto d = parseIsoDate(day->get<std::string>())) {
            char text[32];
            std::snprintf(text, sizeof text, "%02u.%02u.%04lld", d->day, d->month, static_cast<long long>(d->year));
            dated = text;
        }
    if (const auto field = s.find("feld"); field != s.end() && field->is_string())
        if (const auto name = fieldNames.find(field->get<std::string>()); name != fieldNames.end())
            inField = quotedText(name->second);
    if (dated.empty())
        return inField.empty() ? fieldText(FieldText::ArchiveSamplePlace, {number})
                               : fieldText(FieldText::ArchiveSamplePlaceInField, {number, inField});
    return inField.empty() ? fieldText(FieldText::ArchiveSamplePlaceDated, {number, dated})
                           : fieldText(FieldText::ArchiveSamplePlaceDatedInField, {number, dated, inField});
}

Archive readArchiveJson(const json& root)
{
    const json& versionValue = member(root, "version");
    if (!versionValue.is_number_integer())
        throw refused(FieldText::KeyNotWhole, "version");
    const auto version = versionValue.get<std::int64_t>();
    if (version > archiveVersion)
        throw Newer{fieldText(FieldText::ArchiveNewer, {std::to_string(version)})};
    if (version < 1)
        throw refused(FieldText::KeyInvalid, "version");

    Archive archive;
    std::set<std::string> fieldIds, sampleIds;
    const json& fields = member(root, "felder");
    const json& samples = member(root, "proben");
    if (!fields.is_array() || !samples.is_array())
        throw Damaged{std::string(fieldText(FieldText::ArchiveNotLists))};
    std::map<std::string, std::string> fieldNames;
    for (const auto& f : fields) {
        try {
            Field field = readField(f);
            if (!fieldIds.insert(field.id).second)
                throw Damaged{std::string(fieldText(FieldText::ArchiveFieldIdTwice))};
            fieldNames.emplace(field.id, field.name);
            archive.fields.push_back(std::move(field));
        } catch (const Damaged& d) {
            throw Damaged{fieldPlace(archive.fields.size(), f) + ": " + d.detail};
        }
    }
    for (const auto& s : samples) {
        try {
            Sample sample = readSample(s);
            if (!sampleIds.insert(sample.id).second)
                throw Damaged{std::string(fieldText(FieldText::ArchiveSampleIdTwice))};
            if (!fieldIds.contains(sample.fieldId))
                throw Damaged{std::string(fieldText(FieldText::ArchiveSampleFieldMissing))};
            archive.samples.push_back(std::move(sample));
        } catch (const Damaged& d) {
            throw Damaged{samplePlace(archive.samples.size(), s, fieldNames) + ": " + d.detail};
        }
    }
    // What a store could not read, carried as it was; not read any further.
    if (const auto kept = root.find("unlesbar"); kept != root.end()) {
        if (!kept->is_array())
            throw Damaged{std::string(fieldText(FieldText::ArchiveUnreadableNotList))};
        for (const auto& u : *kept) {
            if (!u.is_object())
                throw Damaged{std::string(fieldText(FieldText::ArchiveUnreadableNotObject))};
            const std::string kind = text(u, "art");
            if (kind != "feld" && kind != "probe")
                throw Damaged{std::string(fieldText(FieldText::ArchiveUnreadableKind))};
            archive.unreadable.push_back({kind == "probe", text(u, "text"), {}});
        }
    }
    if (const auto weather = root.find("wetter"); weather != root.end()) {
        if (!weather->is_array())
            throw Damaged{std::string(weatherText(WeatherText::ArchiveWeatherNotList))};
        std::set<std::string> ids;
        for (const auto& w : *weather) {
            const std::string place = std::to_string(archive.weather.size() + 1);
            auto read = readWeatherRecord(w.dump());
            if (const auto* why = std::get_if<std::string>(&read))
                throw Damaged{weatherText(WeatherText::ArchiveWeather, {place, *why})};
            auto& station = std::get<StationWeather>(read);
            if (!ids.insert(weatherId(station)).second)
                throw Damaged{
                    weatherText(WeatherText::ArchiveWeather, {place, weatherText(WeatherText::ArchiveWeatherTwice)})};
            archive.weather.push_back(std::move(station));
        }
    }
    return archive;
}

json fieldJson(const Field& field)
{
    json f = {{"id", field.id}, {"name", field.name}, {"sorte", field.variety}, {"notizen", field.notes}};
    if (field.sown)
        f["saat"] = isoDate(*field.sown);
    putOptional(f, "flaeche_ha", field.areaHectares);
    putOptional(f, "breite", field.latitude);
    putOptional(f, "laenge", field.longitude);
    putOptional(f, "reifezahl", field.maturity);
    return f;
}

json sampleJson(const Sample& sample)
{
    json s = {{"id", sample.id},
              {"feld", sample.fieldId},
              {"datum", isoDate(sample.date)},
              {"formular", panelName(sample.panel)},
              {"sitzung", sample.snapshot}};
    const auto& k = sample.figures;
    putOptional(s, "frischmasse_dt_ha", k.freshYield);
    putOptional(s, "trockenmasse_dt_ha", k.dryYield);
    putOptional(s, "korn_dt_ha", k.grainYield);
    putOptional(s, "ccm_dt_ha", k.ccmYield);
    putOptional(s, "tm_prozent", k.dryMatter);
    putOptional(s, "pflanzen", k.plants);
    return s;
}

// Texts that are not valid UTF-8 cannot stand in JSON; they are replaced
// rather than failing the whole write.
std::string dumped(const json& root, int indent)
{
    // An indent of 1 gives one tab per level, -1 puts everything on one line. The false leaves
    // umlauts as UTF-8 instead of escaping them.
    return root.dump(indent, '\t', false, json::error_handler_t::replace) + "\n";
}

// A value as the file writes it (1e+300, -5.0), for the messages.
std::string shown(double x)
{
    if (std::isnan(x))
        return "keine Zahl";
    if (std::isinf(x))
        return x < 0 ? "minus unendlich" : "unendlich";
    if (std::fabs(x) < 1e15 && x == std::floor(x))
        return std::to_string(static_cast<long long>(x));
    return json(x).dump();
}

// The ranges' ends are whole numbers, written out in full.
std::string bound(double x)
{
    return std::to_string(static_cast<long long>(x));
}

// The archive's file is refused as damaged; one record of its lists, read
// as the archive reads it but kept apart from an archive, is one entry of a
// store. Where the memory runs out (the page's is bounded), neither is
// called damaged: it may be sound, only too large for this device.
std::string damaged(std::string_view why)
{
    return fieldText(FieldText::ArchiveDamaged, {why});
}

std::string damagedRecord(std::string_view why)
{
    return fieldText(FieldText::RecordDamaged, {why});
}

std::string archiveTooLarge()
{
    return std::string(fieldText(FieldText::ArchiveTooLargeForMemory));
}

std::string recordTooLarge()
{
    return std::string(fieldText(FieldText::RecordTooLargeForMemory));
}
}  // namespace

std::string archiveOutOfMemoryMessage()
{
    return archiveTooLarge();
}

namespace {

// Where the bytes stop being JSON the reader takes: the byte, and for a
// number beyond a double the number and the keys and places of the lists
// it stands in, from the outermost in ("felder", 1, "breite").
struct Fault {
    bool overflow = false;
    bool memory = false;  // too large for the memory
    std::size_t at = 0;
    // The number's bytes, and of them no more than a message quotes.
    std::size_t numberBytes = 0;
    std::string number;
    std::vector<std::variant<std::string, std::size_t>> path;
};

// A number as a message quotes it: a hostile file's may be megabytes long.
constexpr std::size_t quotedNumberLength = 20;
std::string quotedNumber(const std::string& number)
{
    return quotedText(number, quotedNumberLength);
}

// The DOM as nlohmann builds it, and where each value stands: a fault
// comes with its own byte and token, so the bytes are never searched for
// it, and the reader relies on no wording of nlohmann's.
class Reader : public nlohmann::detail::json_sax_dom_parser<json> {
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;

public:
    Reader(json& root, Fault& fault) : Dom(root, false), fault_(fault) {}

    bool null() { return met(), Dom::null(); }
    bool boolean(bool b) { return met(), Dom::boolean(b); }
    bool number_integer(number_integer_t n) { return met(), Dom::number_integer(n); }
    bool number_unsigned(number_unsigned_t n) { return met(), Dom::number_unsigned(n); }
    bool number_float(number_float_t x, const string_t& text) { return met(), Dom::number_float(x, text); }
    bool string(string_t& text) { return met(), Dom::string(text); }
    bool binary(binary_t& bytes) { return met(), Dom::binary(bytes); }
    bool start_object(std::size_t n) { return open(false), Dom::start_object(n); }
    bool start_array(std::size_t n) { return open(true), Dom::start_array(n); }
    bool end_object() { return frames_.pop_back(), Dom::end_object(); }
    bool end_array() { return frames_.pop_back(), Dom::end_array(); }
    bool key(string_t& name)
    {
        // Only the records' keys are ever named: deeper ones are not kept.
        if (frames_.size() <= 3)
            frames_.back().key = name;
        return Dom::key(name);
    }

    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e)
    {
        // 406: a number beyond a double; the position is just past it.
        fault_.overflow = e.id == 406;
        fault_.at = position;
        if (fault_.overflow) {
            fault_.numberBytes = token.size();
            fault_.number = token.substr(0, quotedNumberLength + 1);
            fault_.at = position >= token.size() ? position - token.size() : 0;
            // An array's place: of the value open in it, or the number itself.
            for (std::size_t i = 0; i < frames_.size(); ++i)
                if (!frames_[i].array)
                    fault_.path.emplace_back(frames_[i].key);
                else if (i + 1 < frames_.size())
                    fault_.path.emplace_back(frames_[i].count - 1);
                else
                    fault_.path.emplace_back(frames_[i].count);
        }
        return Dom::parse_error(position, token, e);
    }

private:
    struct Frame {
        bool array = false;
        std::size_t count = 0;
        std::string key;
    };
    void met()
    {
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().count;
    }
    void open(bool array)
    {
        met();
        frames_.push_back({array, 0, {}});
    }

    Fault& fault_;
    std::vector<Frame> frames_;
};

// Why the bytes are no JSON the reader takes: cut short or malformed (with
// the byte), or a number beyond a double (with the number and its line).
// Empty where they parse.
std::string parsed(std::string_view bytes, json& root, Fault& fault)
{
    try {
        Reader reader(root, fault);
        if (json::sax_parse(bytes.begin(), bytes.end(), &reader))
            return {};
    } catch (const std::bad_alloc&) {
        fault.memory = true;
        return std::string(fieldText(FieldText::JsonTooLargeForMemory));
    } catch (const std::exception&) {
        return std::string(fieldText(FieldText::JsonInvalid));
    }
    if (!fault.overflow)
        return fieldText(FieldText::JsonInvalidAt, {std::to_string(fault.at)});
    const auto at = static_cast<std::ptrdiff_t>(std::min(fault.at, bytes.size()));
    return fieldText(
        FieldText::JsonNumberTooLarge,
        {quotedNumber(fault.number), std::to_string(1 + std::count(bytes.begin(), bytes.begin() + at, '\n'))});
}

// The field or sample that holds a number beyond a double, and its key:
// the file is read once more with null in the number's place, so that the
// record's name, date and field can be told though they follow the number.
// None where it is no record's value.
std::optional<std::string> overflowPlace(std::string_view bytes, const Fault& fault)
{
    const auto* list = fault.path.size() == 3 ? std::get_if<std::string>(&fault.path[0]) : nullptr;
    const auto* index = list ? std::get_if<std::size_t>(&fault.path[1]) : nullptr;
    const auto* key = index ? std::get_if<std::string>(&fault.path[2]) : nullptr;
    if (!key || (*list != "felder" && *list != "proben"))
        return std::nullopt;
    json root;
    try {
        std::string patched;
        patched.reserve(bytes.size());
        patched.append(bytes.substr(0, fault.at)).append("null").append(bytes.substr(fault.at + fault.numberBytes));
        // Whatever stands before a second fault is enough to name the first.
        Fault again;
        Reader reader(root, again);
        json::sax_parse(patched.begin(), patched.end(), &reader);
    } catch (const std::exception&) {
        root = json();
    }
    const auto inList = [&](const char* name, std::size_t i) -> const json* {
        if (!root.is_object())
            return nullptr;
        const auto it = root.find(name);
        return it != root.end() && it->is_array() && i < it->size() ? &(*it)[i] : nullptr;
    };
    const json none;
    const auto record = [&](const char* name) -> const json& {
        const json* r = inList(name, *index);
        return r ? *r : none;
    };
    const std::string said = ": " + fieldText(FieldText::KeyTooLarge, {quotedText(*key), quotedNumber(fault.number)});
    if (*list == "felder")
        return fieldPlace(*index, record("felder")) + said;
    std::map<std::string, std::string> fieldNames;
    for (std::size_t i = 0; const json* f = inList("felder", i); ++i)
        if (f->is_object())
            if (const auto id = f->find("id"), name = f->find("name");
                id != f->end() && id->is_string() && name != f->end() && name->is_string())
                fieldNames.emplace(id->get<std::string>(), name->get<std::string>());
    return samplePlace(*index, record("proben"), fieldNames) + said;
}

template <typename Record>
std::variant<Record, std::string> readRecord(std::string_view bytes, Record (*read)(const json&))
{
    json root;
    Fault fault;
    if (const std::string why = parsed(bytes, root, fault); fault.memory)
        return recordTooLarge();
    else if (!why.empty())
        return damagedRecord(why);
    try {
        return read(root);
    } catch (const Damaged& d) {
        return damagedRecord(d.detail);
    } catch (const std::bad_alloc&) {
        return recordTooLarge();
    } catch (const std::exception&) {
        return damagedRecord(fieldText(FieldText::UnexpectedContent));
    }
}

}  // namespace

std::optional<std::string> fieldProblem(const Field& field)
{
    if (!isUuid(field.id))
        return fieldText(FieldText::KeyNotId, {"id"});
    // Earlier versions took any text, and a paste keeps a tab or a C1
    // control where the program's own inputs are bypassed; such a file must
    // still read, and its texts are quoted safely wherever they are shown.
    // NUL alone is refused: no version could type one, and it would cut the
    // text short wherever it passes as a C string.
    const struct {
        const char* key;
        const std::string& value;
    } texts[] = {{"name", field.name}, {"sorte", field.variety}, {"notizen", field.notes}};
    for (const auto& t : texts) {
        if (!validUtf8(t.value))
            return fieldText(FieldText::KeyNotUtf8, {t.key});
        if (t.value.find('\0') != std::string::npos)
            return fieldText(FieldText::KeyNul, {t.key});
    }
    if (isBlankName(field.name))
        return fieldText(FieldText::KeyEmpty, {"name"});
    if (field.sown && !parseIsoDate(isoDate(*field.sown)))
        return fieldText(FieldText::KeyNotDate, {"saat"});
    for (const DetailRange& r : detailRanges())
        if (const auto x = detailValue(field, r.detail))
            if (auto problem = detailProblem(r.detail, *x))
                return problem;
    return std::nullopt;
}

std::optional<std::string> detailProblem(FieldDetail detail, double x)
{
    const DetailRange& r = detailRange(detail);
    if (detailAllows(r, x))
        return std::nullopt;
    const FieldText message = r.whole         ? FieldText::KeyWholeRange
                              : r.lowIncluded ? FieldText::KeyRange
                                              : FieldText::KeyAboveRange;
    return fieldText(message, {r.archiveKey, shown(x), bound(r.low), bound(r.high)});
}

std::optional<std::string> sampleProblem(const Sample& sample)
{
    if (!isUuid(sample.id))
        return fieldText(FieldText::KeyNotId, {"id"});
    if (!isUuid(sample.fieldId))
        return fieldText(FieldText::KeyNotId, {"feld"});
    if (!parseIsoDate(isoDate(sample.date)))
        return fieldText(FieldText::KeyNotDate, {"datum"});
    const KeyFigures& k = sample.figures;
    // A share above 100 % is what earlier versions saved where the panel
    // showed one (a dried weight above the fresh one): taken only where the
    // part shows it so, below the largest number a result can show.
    const bool earlierShare = k.dryMatter && *k.dryMatter > 100 && *k.dryMatter < largestYield;
    const struct {
        const char* key;
        std::optional<double> value;
        double low, high;
        bool highIncluded;
    } numbers[] = {
        {"frischmasse_dt_ha", k.freshYield, 0, largestYield, false},
        {"trockenmasse_dt_ha", k.dryYield, 0, largestYield, false},
        {"korn_dt_ha", k.grainYield, 0, largestYield, false},
        {"ccm_dt_ha", k.ccmYield, 0, largestYield, false},
        {"tm_prozent", earlierShare ? std::nullopt : k.dryMatter, 0, 100, true},
        {"pflanzen", k.plants ? std::optional<double>(*k.plants) : std::nullopt, 0, plantCount, true},
    };
    for (const auto& n : numbers) {
        if (!n.value)
            continue;
        const double x = *n.value;
        if (std::isfinite(x) && x >= n.low && (n.highIncluded ? x <= n.high : x < n.high))
            continue;
        return fieldText(n.highIncluded ? FieldText::KeyRange : FieldText::KeyBelowRange,
                         {n.key, shown(x), bound(n.low), bound(n.high)});
    }

    const auto part = readPanelPart(sample.snapshot, SessionState{});
    if (const auto* why = std::get_if<std::string>(&part)) {
        // "Die Probe kann nicht gelesen werden: Zeile 1 ist …" as the detail's tail.
        const std::string_view refusal = fieldText(FieldText::PartUnreadable);
        const std::string_view prefix = refusal.substr(0, refusal.find("{0}"));
        std::string detail = why->starts_with(prefix) ? why->substr(prefix.size()) : *why;
        if (detail.ends_with('.'))
            detail.pop_back();
        return fieldText(FieldText::SnapshotUnreadable, {detail});
    }
    const SessionState& state = std::get<SessionState>(part);
    if (state.visible != sample.panel)
        return fieldText(FieldText::SnapshotOtherPanel, {panelName(sample.panel), panelName(state.visible)});
    const std::vector<KeyFigures> possible = possibleKeyFigures(state, sample.panel);
    if (std::find(possible.begin(), possible.end(), k) != possible.end())
        return std::nullopt;
    if (earlierShare)
        return fieldText(FieldText::KeyRange, {"tm_prozent", shown(*k.dryMatter), "0", "100"});
    // Named by the first figure that differs from what the part shows.
    const KeyFigures& shownThere = possible.front();
    const auto plants = [](const std::optional<std::int32_t>& p) {
        return p ? std::optional<double>(*p) : std::nullopt;
    };
    const struct {
        const char* key;
        std::optional<double> here, there;
    } figures[] = {
        {"frischmasse_dt_ha", k.freshYield, shownThere.freshYield},
        {"trockenmasse_dt_ha", k.dryYield, shownThere.dryYield},
        {"korn_dt_ha", k.grainYield, shownThere.grainYield},
        {"ccm_dt_ha", k.ccmYield, shownThere.ccmYield},
        {"tm_prozent", k.dryMatter, shownThere.dryMatter},
        {"pflanzen", plants(k.plants), plants(shownThere.plants)},
    };
    for (const auto& f : figures)
        if (f.here != f.there)
            return fieldText(FieldText::SnapshotOtherFigure,
                             {f.key, f.here ? shown(*f.here) : std::string(fieldText(FieldText::FigureNotGiven)),
                              f.there ? shown(*f.there) : std::string(fieldText(FieldText::FigureNoValue))});
    return std::string(fieldText(FieldText::SnapshotOtherFigures));
}

std::optional<std::string> archiveSizeRefusal(std::uint64_t fileBytes)
{
    if (fileBytes <= largestArchiveBytes)
        return std::nullopt;
    // Whole MiB, rounded up: a file just over the limit must not read as
    // the limit itself.
    const std::uint64_t mebibytes = fileBytes / (1u << 20) + (fileBytes % (1u << 20) != 0);
    return fieldText(FieldText::ArchiveTooLarge,
                     {std::to_string(mebibytes), std::to_string(largestArchiveBytes >> 20)});
}

std::string writeArchive(const Records& records, const std::vector<UnreadableRecord>& unreadable,
                         const std::vector<StationWeather>& weather)
{
    json fields = json::array(), samples = json::array();
    for (const Field& field : records.allFields())
        fields.push_back(fieldJson(field));
    for (const Sample& sample : records.allSamples())
        samples.push_back(sampleJson(sample));
    json root = {{"format", archiveFormatName}, {"version", archiveVersion}, {"felder", fields}, {"proben", samples}};
    if (!unreadable.empty()) {
        json kept = json::array();
        for (const UnreadableRecord& u : unreadable)
            kept.push_back({{"art", u.isSample ? "probe" : "feld"}, {"text", u.text}});
        root["unlesbar"] = std::move(kept);
    }
    if (!weather.empty()) {
        json stations = json::array();
        for (const StationWeather& w : weather)
            stations.push_back(json::parse(writeWeatherRecord(w)));
        root["wetter"] = std::move(stations);
    }
    return dumped(root, 1);
}

std::variant<Archive, std::string> readArchive(std::string_view bytes)
{
    if (const auto tooLarge = archiveSizeRefusal(bytes.size()))
        return *tooLarge;
    json root;
    Fault fault;
    if (const std::string why = parsed(bytes, root, fault); !why.empty()) {
        if (fault.memory)
            return archiveTooLarge();
        if (fault.overflow) {
            root = json();  // the partial reading's memory, before the second
            if (const auto place = overflowPlace(bytes, fault))
                return damaged(*place);
        }
        return damaged(why);
    }
    try {
        if (!root.is_object() || !root.contains("format") || root["format"] != archiveFormatName)
            return std::string(fieldText(FieldText::ArchiveNotTalvenor));
        return readArchiveJson(root);
    } catch (const Damaged& d) {
        return damaged(d.detail);
    } catch (const Newer& newer) {
        return newer.message;
    } catch (const std::bad_alloc&) {
        return archiveTooLarge();
    } catch (const std::exception&) {
        return damaged(fieldText(FieldText::UnexpectedContent));
    }
}

UnreadableIds unreadableIds(const std::vector<UnreadableRecord>& unreadable)
{
    UnreadableIds ids;
    for (const UnreadableRecord& u : unreadable) {
        // A text cut short still names its id where it stands before the
        // cut; a number beyond a double (often the very reason, and before
        // "id" in the writer's order of keys) is read as null, a few times.
        // One too large for the memory names none.
        try {
            std::string text = u.text;
            for (int pass = 0; pass < 8; ++pass) {
                json root;
                Fault fault;
                parsed(text, root, fault);
                if (root.is_object())
                    if (const auto id = root.find("id"); id != root.end() && id->is_string()) {
                        (u.isSample ? ids.samples : ids.fields).insert(id->get<std::string>());
                        break;
                    }
                if (!fault.overflow || fault.at + fault.numberBytes > text.size())
                    break;
                text.replace(fault.at, fault.numberBytes, "null");
            }
        } catch (const std::exception&) {}
    }
    return ids;
}

bool mergeField(Records& records, const Field& field, const UnreadableIds& held, MergeCount& count)
{
    if (!records.field(field.id) && held.fields.contains(field.id)) {
        ++count.heldUnreadable;
        return false;
    }
    const bool added = records.insertField(field);
    count.fields += added;
    return added;
}

bool mergeSample(Records& records, const Sample& sample, const UnreadableIds& held, MergeCount& count)
{
    if (!records.sample(sample.id) && held.samples.contains(sample.id)) {
        ++count.heldUnreadable;
        return false;
    }
    if (!records.field(sample.fieldId) && held.fields.contains(sample.fieldId)) {
        ++count.withoutField;
        return false;
    }
    const bool added = records.insertSample(sample);
    count.samples += added;
    return added;
}

MergeCount mergeArchive(Records& records, const Archive& archive, const UnreadableIds& held)
{
    MergeCount count;
    for (const Field& field : archive.fields)
        mergeField(records, field, held, count);
    for (const Sample& sample : archive.samples)
        mergeSample(records, sample, held, count);
    count.unreadable = archive.unreadable.size();
    return count;
}

namespace {
// "2 Felder und 1 Probe" in the sentence, "{2}" the percent written.
std::string mergeCounted(const MergeCount& count, FieldText sentence, std::string_view percent = {})
{
    const auto n = [](std::size_t k, FieldText one, FieldText many) {
        return k == 1 ? std::string(fieldText(one)) : fieldText(many, {std::to_string(k)});
    };
    return fieldText(sentence, {n(count.fields, FieldText::CountOneField, FieldText::CountFields),
                                n(count.samples, FieldText::CountOneSample, FieldText::CountSamples), percent});
}
}  // namespace

std::string mergeMessage(const MergeCount& count)
{
    std::string message = mergeCounted(count, FieldText::Merged);
    const struct {
        std::size_t count;
        FieldText one, many;
    } left[] = {
        {count.unreadable, FieldText::MergeOneUnreadable, FieldText::MergeUnreadable},
        {count.heldUnreadable, FieldText::MergeOneHeld, FieldText::MergeHeld},
        {count.withoutField, FieldText::MergeOneWithoutField, FieldText::MergeWithoutField},
    };
    for (const auto& l : left) {
        if (l.count == 1)
            message += " " + std::string(fieldText(l.one));
        else if (l.count > 1)
            message += " " + fieldText(l.many, {std::to_string(l.count)});
    }
    return message;
}

std::string mergingMessage(const MergeCount& count, std::size_t written, std::size_t total)
{
    // Whole percent, rounded down: 100 % only once everything is written.
    const std::uint64_t percent = written >= total ? 100 : std::uint64_t{written} * 100 / total;
    return mergeCounted(count, FieldText::Merging, std::to_string(percent));
}

std::string partialMergeMessage(const MergeCount& size, std::size_t landed)
{
    const std::size_t fields = std::min(landed, size.fields);
    const std::size_t samples = std::min(landed - fields, size.samples);
    const auto of = [](std::size_t k, std::size_t all, FieldText one, FieldText many) {
        return all == 1 ? fieldText(one, {std::to_string(k)})
                        : fieldText(many, {std::to_string(k), std::to_string(all)});
    };
    return fieldText(FieldText::MergePartly,
                     {of(fields, size.fields, FieldText::PartOfOneField, FieldText::PartOfFields),
                      of(samples, size.samples, FieldText::PartOfOneSample, FieldText::PartOfSamples)});
}

// Line breaks within the texts are escaped by JSON, so the record is one line ended by a newline.
std::string writeFieldRecord(const Field& field)
{
    return dumped(fieldJson(field), -1);
}

std::string writeSampleRecord(const Sample& sample)
{
    return dumped(sampleJson(sample), -1);
}

std::variant<Field, std::string> readFieldRecord(std::string_view bytes)
{
    return readRecord<Field>(bytes, readField);
}

// Unlike readArchive, this has no list of fields to look in: the sample's field id is checked for
// its form only.
std::variant<Sample, std::string> readSampleRecord(std::string_view bytes)
{
    return readRecord<Sample>(bytes, readSample);
}

}  // namespace talvenor

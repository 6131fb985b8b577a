#include "records/archive.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <set>

namespace talvenor {

namespace {

using nlohmann::json;

// Why a file is refused, in German; thrown while reading, caught at the top.
struct Damaged {
    std::string detail;
};
struct Newer {
    std::string message;
};

std::string isoDate(const CivilDate& d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(d.year), d.month, d.day);
    return text;
}

std::optional<CivilDate> parseIsoDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const CivilDate d{std::stoll(text.substr(0, 4)), static_cast<unsigned>(std::stoul(text.substr(5, 2))),
                      static_cast<unsigned>(std::stoul(text.substr(8, 2)))};
    if (d.month < 1 || d.month > 12 || d.day < 1 || civilFromDays(daysFromCivil(d)) != d)
        return std::nullopt;
    return d;
}

template <typename T>
void putOptional(json& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object[key] = *value;
}

const json& member(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw Damaged{std::string("„") + key + "“ fehlt"};
    return *it;
}

std::string text(const json& object, const char* key, bool required = true)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required)
            throw Damaged{std::string("„") + key + "“ fehlt"};
        return {};
    }
    if (!it->is_string())
        throw Damaged{std::string("„") + key + "“ ist kein Text"};
    return it->get<std::string>();
}

std::optional<double> number(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw Damaged{std::string("„") + key + "“ ist keine Zahl"};
    return it->get<double>();
}

CivilDate date(const json& object, const char* key)
{
    const auto d = parseIsoDate(text(object, key));
    if (!d)
        throw Damaged{std::string("„") + key + "“ ist kein Datum"};
    return *d;
}

std::string id(const json& object, const char* key)
{
    std::string value = text(object, key);
    if (!isUuid(value))
        throw Damaged{std::string("„") + key + "“ ist keine gültige Kennung"};
    return value;
}

Field readField(const json& f)
{
    if (!f.is_object())
        throw Damaged{"ein Feld ist kein Objekt"};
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
    return field;
}

Sample readSample(const json& s)
{
    if (!s.is_object())
        throw Damaged{"eine Probe ist kein Objekt"};
    Sample sample;
    sample.id = id(s, "id");
    sample.fieldId = id(s, "feld");
    sample.date = date(s, "datum");
    const auto panel = panelNamed(text(s, "formular"));
    if (!panel)
        throw Damaged{"„formular“ ist unbekannt"};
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
            throw Damaged{"„pflanzen“ ist keine Anzahl"};
        k.plants = static_cast<std::int32_t>(*plants);
    }
    return sample;
}

Archive readArchiveJson(const json& root)
{
    const json& versionValue = member(root, "version");
    if (!versionValue.is_number_integer())
        throw Damaged{"„version“ ist keine ganze Zahl"};
    const auto version = versionValue.get<std::int64_t>();
    if (version > archiveVersion)
        throw Newer{"Das Archiv stammt aus einer neueren Version von Talvenor (Format " + std::to_string(version) +
                    ") und kann hier nicht gelesen werden."};
    if (version < 1)
        throw Damaged{"„version“ ist ungültig"};

    Archive archive;
    std::set<std::string> fieldIds, sampleIds;
    const json& fields = member(root, "felder");
    const json& samples = member(root, "proben");
    if (!fields.is_array() || !samples.is_array())
        throw Damaged{"„felder“ und „proben“ müssen Listen sein"};
    for (const auto& f : fields) {
        archive.fields.push_back(readField(f));
        if (!fieldIds.insert(archive.fields.back().id).second)
            throw Damaged{"eine Feld-Kennung kommt doppelt vor"};
    }
    for (const auto& s : samples) {
        archive.samples.push_back(readSample(s));
        if (!sampleIds.insert(archive.samples.back().id).second)
            throw Damaged{"eine Proben-Kennung kommt doppelt vor"};
        if (!fieldIds.contains(archive.samples.back().fieldId))
            throw Damaged{"eine Probe nennt ein fehlendes Feld"};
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
    return root.dump(indent, '\t', false, json::error_handler_t::replace) + "\n";
}

const std::string damagedMessage = "Die Archivdatei ist beschädigt und wurde nicht übernommen: ";

// One record of the archive's lists, read as the archive reads it; kept
// apart from an archive, it is one entry of a store.
const std::string damagedRecordMessage = "Ein gesicherter Eintrag ist beschädigt: ";

template <typename Record>
std::variant<Record, std::string> readRecord(std::string_view bytes, Record (*read)(const json&))
{
    json root;
    try {
        root = json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error& e) {
        return damagedRecordMessage + "kein gültiges JSON (bei Byte " + std::to_string(e.byte) + ").";
    }
    try {
        return read(root);
    } catch (const Damaged& d) {
        return damagedRecordMessage + d.detail + ".";
    } catch (const json::exception&) {
        return damagedRecordMessage + "unerwarteter Inhalt.";
    }
}

}  // namespace

std::string writeArchive(const Records& records)
{
    json fields = json::array(), samples = json::array();
    for (const Field& field : records.allFields())
        fields.push_back(fieldJson(field));
    for (const Sample& sample : records.allSamples())
        samples.push_back(sampleJson(sample));
    const json root = {
        {"format", archiveFormatName}, {"version", archiveVersion}, {"felder", fields}, {"proben", samples}};
    return dumped(root, 1);
}

std::optional<std::string> archiveTooLarge(std::uint64_t size)
{
    if (size <= largestArchive)
        return std::nullopt;
    constexpr std::uint64_t mebibyte = 1024 * 1024;
    // Rounded up: a file just over the limit must not read as the limit.
    const std::uint64_t mebibytes = size / mebibyte + (size % mebibyte != 0);
    return "Das Archiv ist zu groß (" + std::to_string(mebibytes) + " MiB); höchstens " +
           std::to_string(largestArchive / mebibyte) + " MiB können gelesen werden.";
}

std::variant<Archive, std::string> readArchive(std::string_view bytes)
{
    const std::string& damaged = damagedMessage;
    json root;
    try {
        root = json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error& e) {
        return damaged + "kein gültiges JSON (bei Byte " + std::to_string(e.byte) + ").";
    }
    if (!root.is_object() || !root.contains("format") || root["format"] != archiveFormatName)
        return std::string("Die Datei ist kein Talvenor-Archiv.");
    try {
        return readArchiveJson(root);
    } catch (const Damaged& d) {
        return damaged + d.detail + ".";
    } catch (const Newer& newer) {
        return newer.message;
    } catch (const json::exception&) {
        return damaged + "unerwarteter Inhalt.";
    }
}

MergeCount mergeArchive(Records& records, const Archive& archive)
{
    MergeCount count;
    for (const Field& field : archive.fields)
        count.fields += records.insertField(field);
    for (const Sample& sample : archive.samples)
        count.samples += records.insertSample(sample);
    return count;
}

namespace {
std::string mergeCounted(const MergeCount& count)
{
    const auto n = [](std::size_t k, const char* one, const char* many) {
        return std::to_string(k) + " " + (k == 1 ? one : many);
    };
    return n(count.fields, "Feld", "Felder") + " und " + n(count.samples, "Probe", "Proben");
}
}  // namespace

std::string mergeMessage(const MergeCount& count)
{
    return mergeCounted(count) + " übernommen.";
}

std::string mergingMessage(const MergeCount& count, std::size_t written, std::size_t total)
{
    // Whole percent, rounded down: 100 % only once everything is written.
    const std::uint64_t percent = written >= total ? 100 : std::uint64_t{written} * 100 / total;
    return mergeCounted(count) + " werden übernommen … " + std::to_string(percent) + " %";
}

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

std::variant<Sample, std::string> readSampleRecord(std::string_view bytes)
{
    return readRecord<Sample>(bytes, readSample);
}

}  // namespace talvenor

#include "fields/field_list_entry.h"

#include "fields/field_forecast.h"
#include "fields/field_rows.h"
#include "fields/season.h"
#include "season/forecast.h"
#include "text/lines.h"
#include "text/utf8.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <variant>

namespace talvenor {

namespace {

const std::string magic = "Talvenor-Feldzeile 1";

// No forecast reaches further than this from the epoch (about 27,000 years):
// a larger day is none the page wrote.
constexpr std::int64_t farthestDay = 10'000'000;
// The list's texts are a few dozen bytes; a longer one is none the core made.
constexpr std::size_t longestText = 400;

constexpr struct {
    FieldListEntry::Target target;
    std::string_view word;
} targetWords[] = {
    {FieldListEntry::Target::Reached, "erreicht"},
    {FieldListEntry::Target::On, "bis"},
    {FieldListEntry::Target::Earliest, "fruehestens"},
};

// The samples oldest first, one day's in the order they came (as Records
// gives them), the latest last.
FieldListEntry entryOf(const std::string& fieldId, std::vector<Sample>& samples, double target,
                       const RegionalSettings& settings)
{
    FieldListEntry e{.fieldId = fieldId, .samples = samples.size()};
    if (samples.empty())
        return e;
    const FieldRow row = fieldRow({Field{.id = fieldId}, samples.back()}, settings);
    e.last = samples.back().date;
    e.dryMatter = row.dryMatter;
    e.figures = row.figures;
    const auto points = dryMatterPoints(samples);
    if (points.empty())
        return e;
    const auto forecast = harvestForecast(points, target);
    if (const auto* h = std::get_if<HarvestForecast>(&forecast)) {
        e.target = h->reached  ? FieldListEntry::Target::Reached
                   : h->latest ? FieldListEntry::Target::On
                               : FieldListEntry::Target::Earliest;
        e.targetDay = e.target == FieldListEntry::Target::Earliest ? h->earliest : h->day;
    }
    return e;
}

// What an entry is made of: all of a sample but its snapshot, by far its
// largest part, never copied.
Sample withoutSnapshot(const Sample& s)
{
    return {.id = s.id, .fieldId = s.fieldId, .date = s.date, .panel = s.panel, .figures = s.figures};
}

void oldestFirst(std::vector<Sample>& samples)
{
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Sample& a, const Sample& b) { return daysFromCivil(a.date) < daysFromCivil(b.date); });
}

bool shownText(std::string_view text)
{
    return text.size() <= longestText && validUtf8(text) && !hasControlCharacter(text);
}

template <typename Number>
std::optional<Number> wholeNumber(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

FieldListEntry fieldListEntry(const std::string& fieldId, std::vector<Sample> samples, double target,
                              const RegionalSettings& settings)
{
    oldestFirst(samples);
    return entryOf(fieldId, samples, target, settings);
}

std::map<std::string, FieldListEntry> fieldListEntries(const Records& records, double target,
                                                       const RegionalSettings& settings)
{
    std::unordered_map<std::string, std::vector<Sample>> byField;
    records.forEachSample([&](const Sample& s) { byField[s.fieldId].push_back(withoutSnapshot(s)); });
    std::map<std::string, FieldListEntry> entries;
    for (const Field& f : records.allFields()) {
        std::vector<Sample>& samples = byField[f.id];
        oldestFirst(samples);
        entries.emplace(f.id, entryOf(f.id, samples, target, settings));
    }
    return entries;
}

std::string writeFieldListEntry(const FieldListEntry& e)
{
    std::string out = magic + "\n";
    out += "Feld " + e.fieldId + "\n";
    out += "Proben " + std::to_string(e.samples) + "\n";
    out += "Letzte " + (e.last ? isoDate(*e.last) : std::string("-")) + "\n";
    out += "TM " + e.dryMatter + "\n";
    out += "Kennzahlen " + e.figures + "\n";
    std::string target = "-";
    for (const auto& t : targetWords)
        if (t.target == e.target)
            target = std::string(t.word) + " " + std::to_string(e.targetDay);
    out += "Ziel " + target + "\n";
    return out;
}

std::optional<FieldListEntry> readFieldListEntry(std::string_view text)
{
    if (text.size() > 8 * longestText || !text.ends_with('\n'))
        return std::nullopt;
    const std::vector<std::string_view> lines = splitLines(text);
    const char* const keys[] = {"Feld", "Proben", "Letzte", "TM", "Kennzahlen", "Ziel"};
    if (lines.size() != 1 + std::size(keys) || lines[0] != magic)
        return std::nullopt;
    std::string_view values[std::size(keys)];
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const std::string_view line = lines[i + 1], key = keys[i];
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ')
            return std::nullopt;
        values[i] = line.substr(key.size() + 1);
    }
    FieldListEntry e;
    e.fieldId = std::string(values[0]);
    if (!isUuid(e.fieldId))
        return std::nullopt;
    const auto count = wholeNumber<std::uint32_t>(values[1]);
    if (!count)
        return std::nullopt;
    e.samples = *count;
    if (values[2] != "-") {
        e.last = parseIsoDate(values[2]);
        if (!e.last)
            return std::nullopt;
    }
    if (!shownText(values[3]) || !shownText(values[4]))
        return std::nullopt;
    e.dryMatter = std::string(values[3]);
    e.figures = std::string(values[4]);
    if (values[5] != "-") {
        const std::size_t space = values[5].find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        const auto word = values[5].substr(0, space);
        const auto t =
            std::find_if(std::begin(targetWords), std::end(targetWords), [&](const auto& w) { return w.word == word; });
        const auto day = wholeNumber<std::int64_t>(values[5].substr(space + 1));
        if (t == std::end(targetWords) || !day || *day < -farthestDay || *day > farthestDay)
            return std::nullopt;
        e.target = t->target;
        e.targetDay = *day;
    }
    // A field without samples shows none of theirs, one with them a day and
    // figures; a forecast needs samples.
    if ((e.samples == 0) != !e.last || (e.samples == 0 && (!e.dryMatter.empty() || !e.figures.empty())) ||
        (e.samples > 0 && e.figures.empty()) || (e.samples == 0 && e.target != FieldListEntry::Target::None))
        return std::nullopt;
    // Exactly as written: no leading zeros, no "+", no other spelling.
    if (writeFieldListEntry(e) != text)
        return std::nullopt;
    return e;
}

void StoredListEntries::read(const std::vector<std::string>& keys, const std::vector<std::string>& texts)
{
    if (keys.size() != texts.size())
        return;  // a reading that does not pair them says nothing
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (auto e = readFieldListEntry(texts[i]); e && e->fieldId == keys[i])
            entries_[e->fieldId] = std::move(*e);
}

std::vector<FieldListEntry> StoredListEntries::update(const Records& records, const std::set<std::string>& fieldIds,
                                                      const RegionalSettings& settings)
{
    // A few fields (an act) each look for their samples; many (a batch of an
    // archive) go through all the samples once.
    constexpr std::size_t fewFields = 4;
    std::unordered_map<std::string, std::vector<Sample>> byField;
    if (fieldIds.size() > fewFields)
        records.forEachSample([&](const Sample& s) {
            if (fieldIds.contains(s.fieldId))
                byField[s.fieldId].push_back(withoutSnapshot(s));
        });
    std::vector<FieldListEntry> touched;
    for (const std::string& id : fieldIds) {
        if (!records.field(id))
            continue;
        std::vector<Sample> samples;
        if (fieldIds.size() > fewFields)
            samples = std::move(byField[id]);
        else
            samples = records.samplesOf(id);
        oldestFirst(samples);
        FieldListEntry e = entryOf(id, samples, defaultDryMatterTarget, settings);
        touched.push_back(e);
        entries_[id] = std::move(e);
    }
    return touched;
}

std::vector<FieldListEntry> StoredListEntries::afterAct(const Records& records, const SeasonWrites& writes,
                                                        const RegionalSettings& settings)
{
    std::set<std::string> touched;
    for (const Field& f : writes.fields)
        touched.insert(f.id);
    for (const Sample& s : writes.samples)
        touched.insert(s.fieldId);
    if (!writes.fieldLeft.empty())
        touched.insert(writes.fieldLeft);
    return update(records, touched, settings);
}

std::vector<FieldListEntry> StoredListEntries::updateAll(const Records& records, const RegionalSettings& settings)
{
    std::vector<FieldListEntry> changed;
    for (auto& [id, e] : fieldListEntries(records, defaultDryMatterTarget, settings)) {
        const auto it = entries_.find(id);
        if (it != entries_.end() && it->second == e)
            continue;
        changed.push_back(e);
        entries_[id] = std::move(e);
    }
    return changed;
}

}  // namespace talvenor

#include "fields/field_list.h"

#include "fields/field_forecast.h"
#include "fields/field_rows.h"
#include "fields/field_texts.h"
#include "numbers/display.h"
#include "season/forecast.h"
#include "text/utf8.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace talvenor {

namespace {

// The base letters of U+00C0 to U+017F, lower case; none where a character
// is no letter (× and ÷).
constexpr const char* latinBase[] = {
    // U+00C0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  //
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",  //
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  //
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",  //
    // U+0100
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",  //
    "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",  //
    "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",  //
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",  //
    "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",  //
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",  //
    "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",  //
    "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",  //
};
static_assert(std::size(latinBase) == 0x180 - 0xC0);

// Each character of text, decoded; a stray byte as itself.
template <typename Each>
void forEachCharacter(std::string_view text, Each each)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[i]));
        char32_t c = 0;
        if (length > 1 && i + length <= text.size() && decodeUtf8(text.substr(i), length, c)) {
            each(c, text.substr(i, length));
            i += length;
        } else {
            each(static_cast<char32_t>(static_cast<unsigned char>(text[i])), text.substr(i, 1));
            ++i;
        }
    }
}

// Lower case where the letter has an accent too: the tie-break after the
// base letters, which puts "a" before "ä" and "Muller" before "Müller".
std::string lowered(std::string_view text)
{
    std::string out;
    forEachCharacter(text, [&](char32_t c, std::string_view bytes) {
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            appendUtf8(out, c + 0x20);
        else
            out += bytes;
    });
    return out;
}

// Digits compare by their number, so that "Schlag 9" comes before
// "Schlag 10" as an advisor counts them; everything else byte by byte.
int compareNatural(std::string_view a, std::string_view b)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei]))
                ++ei;
            while (ej < b.size() && digit(b[ej]))
                ++ej;
            std::string_view x = a.substr(i, ei - i), y = b.substr(j, ej - j);
            x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
            y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y))
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

std::vector<std::string_view> wordsOf(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = text.find_first_not_of(' ', i);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        i = end;
    }
    return words;
}

std::string date(std::int64_t day, const RegionalSettings& settings)
{
    return dateDisplay(civilFromDays(day), settings.shortDateFormat);
}

}  // namespace

std::string foldedForSearch(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    forEachCharacter(text, [&](char32_t c, std::string_view bytes) {
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (c >= 0xC0 && c < 0x180 && latinBase[c - 0xC0])
            out += latinBase[c - 0xC0];
        else if (c == 0x1E9E)  // capital ß
            out += "ss";
        else if (c >= 0x300 && c <= 0x36F)
            return;  // a combining mark over the letter before
        else
            out += bytes;
    });
    return out;
}

FieldList::FieldList(const Records& records, double target, const RegionalSettings& settings)
{
    // The samples once, by field, rather than all of them for each field.
    std::unordered_map<std::string, std::vector<Sample>> samplesByField;
    for (Sample& s : records.allSamples()) {
        if (!s.figures.dryMatter)
            continue;
        s.snapshot.clear();  // not needed here, and the largest part
        samplesByField[s.fieldId].push_back(std::move(s));
    }

    struct Keys {
        std::string folded, lowered;
    };
    std::vector<Keys> keys;
    for (const FieldSummary& f : records.fieldsWithLastSample()) {
        FieldRow shown = fieldRow(f, settings);
        Entry e{{std::move(shown.fieldId),
                 std::move(shown.name),
                 f.field.variety,
                 std::move(shown.lastDate),
                 std::move(shown.dryMatter),
                 std::move(shown.figures),
                 {}},
                {},
                std::nullopt,
                std::nullopt};
        keys.push_back({foldedForSearch(f.field.name), lowered(f.field.name)});
        e.searched = keys.back().folded + "\n" + foldedForSearch(f.field.variety);
        if (f.last)
            e.lastDay = daysFromCivil(f.last->date);
        if (auto it = samplesByField.find(f.field.id); it != samplesByField.end()) {
            // Oldest first, samples of one day in the order they were saved.
            std::stable_sort(it->second.begin(), it->second.end(), [](const Sample& a, const Sample& b) {
                return daysFromCivil(a.date) < daysFromCivil(b.date);
            });
            const auto points = dryMatterPoints(it->second);
            if (!points.empty()) {
                const auto forecast = harvestForecast(points, target);
                if (const auto* h = std::get_if<HarvestForecast>(&forecast)) {
                    e.targetDay = h->day;
                    e.row.targetDate = h->reached  ? std::string(fieldText(FieldText::TargetReached))
                                       : h->latest ? date(h->day, settings)
                                                   : std::string(fieldText(FieldText::TargetEarliest)) + " " +
                                                         date(h->earliest, settings);
                    if (!h->reached && !h->latest)
                        e.targetDay = h->earliest;
                }
            }
        }
        entries_.push_back(std::move(e));
    }

    std::vector<std::size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), 0);
    // Records give them by name's bytes, one field after the other as added.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int c = compareNatural(keys[a].folded, keys[b].folded))
            return c < 0;
        if (keys[a].lowered != keys[b].lowered)
            return keys[a].lowered < keys[b].lowered;
        return entries_[a].row.name < entries_[b].row.name;
    });
    std::vector<Entry> byName;
    for (const std::size_t i : order)
        byName.push_back(std::move(entries_[i]));
    entries_ = std::move(byName);

    byLastSample_.resize(entries_.size());
    std::iota(byLastSample_.begin(), byLastSample_.end(), 0);
    byTargetDate_ = byLastSample_;
    std::stable_sort(byLastSample_.begin(), byLastSample_.end(), [&](std::size_t a, std::size_t b) {
        const auto &x = entries_[a].lastDay, &y = entries_[b].lastDay;
        return x && (!y || *x > *y);
    });
    std::stable_sort(byTargetDate_.begin(), byTargetDate_.end(), [&](std::size_t a, std::size_t b) {
        const auto &x = entries_[a].targetDay, &y = entries_[b].targetDay;
        return x && (!y || *x < *y);
    });
}

std::vector<FieldListRow> FieldList::rows(std::string_view search, FieldOrder order) const
{
    const std::string folded = foldedForSearch(search);
    const std::vector<std::string_view> words = wordsOf(folded);
    const auto matches = [&](const Entry& e) {
        return std::all_of(words.begin(), words.end(),
                           [&](std::string_view w) { return e.searched.find(w) != std::string::npos; });
    };
    std::vector<FieldListRow> out;
    const auto take = [&](const Entry& e) {
        if (matches(e))
            out.push_back(e.row);
    };
    switch (order) {
    case FieldOrder::Name:
        for (const Entry& e : entries_)
            take(e);
        break;
    case FieldOrder::LastSample:
        for (const std::size_t i : byLastSample_)
            take(entries_[i]);
        break;
    case FieldOrder::TargetDate:
        for (const std::size_t i : byTargetDate_)
            take(entries_[i]);
        break;
    }
    return out;
}

std::vector<FieldListRow> fieldList(const Records& records, std::string_view search, FieldOrder order, double target,
                                    const RegionalSettings& settings)
{
    return FieldList(records, target, settings).rows(search, order);
}

}  // namespace talvenor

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

// No character: what a stray byte (no UTF-8) is passed on as, with the byte.
constexpr char32_t strayByte = 0x110000;

// Each character of text, decoded; a stray byte as strayByte.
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
            const auto byte = static_cast<unsigned char>(text[i]);
            each(byte < 0x80 ? static_cast<char32_t>(byte) : strayByte, text.substr(i, 1));
            ++i;
        }
    }
}

// The small letter of a capital in the blocks where case pairs follow simple
// rules: Latin-1, Latin Extended-A and -B, Latin Extended Additional, Greek
// and Cyrillic (with its supplement); any other character as it is.
char32_t lowerCase(char32_t c)
{
    const auto odd = [c](char32_t from, char32_t to) { return c >= from && c <= to && (c - from) % 2 == 0; };
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if (c == 0x130)  // İ
        return 'i';
    if (odd(0x100, 0x12F) || odd(0x132, 0x137) || odd(0x139, 0x148) || odd(0x14A, 0x177) || odd(0x179, 0x17E))
        return c + 1;
    // Latin Extended-B: the pairs that follow one another; DŽ, Lj and Nj
    // come in threes (capital, title case, small).
    if (c == 0x1C4 || c == 0x1C7 || c == 0x1CA || c == 0x1F1)
        return c + 2;
    if (c == 0x1C5 || c == 0x1C8 || c == 0x1CB || c == 0x1F2)
        return c + 1;
    if (odd(0x1CD, 0x1DC) || odd(0x1DE, 0x1EF) || odd(0x1F4, 0x1F5) || odd(0x1F8, 0x21F) || odd(0x222, 0x233) ||
        odd(0x246, 0x24F))
        return c + 1;
    if (odd(0x1E00, 0x1E95) || odd(0x1EA0, 0x1EFF))
        return c + 1;
    // Greek: Α–Ω (U+03A2 is none), and the capitals with an accent.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    // Cyrillic: Ѐ–Џ, А–Я, and the pairs of the rest of the block and its
    // supplement.
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c == 0x4C0)
        return 0x4CF;
    if (odd(0x460, 0x481) || odd(0x48A, 0x4BF) || odd(0x4D0, 0x52F))
        return c + 1;
    if (c >= 0x4C1 && c <= 0x4CE && (c - 0x4C1) % 2 == 0)
        return c + 1;
    return c;
}

// The base letter of a small Greek or Cyrillic letter that search takes as
// it (ά as α, final ς as σ, ё as е); the letter itself otherwise.
char32_t searchBase(char32_t c)
{
    switch (c) {
    case 0x3AC:
        return 0x3B1;
    case 0x3AD:
        return 0x3B5;
    case 0x3AE:
        return 0x3B7;
    case 0x3AF:
    case 0x3CA:
    case 0x390:
        return 0x3B9;
    case 0x3CC:
        return 0x3BF;
    case 0x3CD:
    case 0x3CB:
    case 0x3B0:
        return 0x3C5;
    case 0x3CE:
        return 0x3C9;
    case 0x3C2:
        return 0x3C3;
    case 0x451:
        return 0x435;
    default:
        return c;
    }
}

// Lower case where the letter has an accent too: the tie-break after the
// base letters, which puts "a" before "ä" and "Muller" before "Müller".
std::string lowered(std::string_view text)
{
    std::string out;
    forEachCharacter(text, [&](char32_t c, std::string_view bytes) {
        const char32_t small = c == strayByte ? c : lowerCase(c);
        if (small == c)
            out += bytes;
        else
            appendUtf8(out, small);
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

// As the field's row shows a sample's day: a day that cannot be shown says so.
std::string dateOrNote(const CivilDate& day, const RegionalSettings& settings)
{
    return fieldRow({Field{}, Sample{.date = day}}, settings).lastDate;
}

}  // namespace

std::string foldedForSearch(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    forEachCharacter(text, [&](char32_t c, std::string_view bytes) {
        if (c == strayByte)
            out += bytes;
        else if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (c >= 0xC0 && c < 0x180 && latinBase[c - 0xC0])
            out += latinBase[c - 0xC0];
        else if (c == 0x1E9E)  // capital ß
            out += "ss";
        else if (c >= 0x300 && c <= 0x36F)
            return;  // a combining mark over the letter before
        else if (const char32_t folded = searchBase(lowerCase(c)); folded != c)
            appendUtf8(out, folded);
        else
            out += bytes;
    });
    return out;
}

FieldList::FieldList(const Records& records, double target, const RegionalSettings& settings)
    : FieldList(records.allFields(), fieldListEntries(records, target, settings), settings)
{}

FieldList::FieldList(std::vector<Field> fields, const std::map<std::string, FieldListEntry>& entries,
                     const RegionalSettings& settings)
{
    // By the name's bytes, one field after the other as given where names
    // are the same, as Records lists them.
    std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.name < b.name; });
    struct Keys {
        std::string folded, lowered;
    };
    std::vector<Keys> keys;
    for (Field& f : fields) {
        Entry e{{f.id, f.name, f.variety, {}, {}, {}, {}}, {}, std::nullopt, std::nullopt};
        keys.push_back({foldedForSearch(f.name), lowered(f.name)});
        e.searched = keys.back().folded + "\n" + foldedForSearch(f.variety);
        if (const auto it = entries.find(f.id); it != entries.end()) {
            const FieldListEntry& entry = it->second;
            if (entry.last) {
                e.lastDay = daysFromCivil(*entry.last);
                e.row.lastDate = dateOrNote(*entry.last, settings);
            }
            e.row.dryMatter = entry.dryMatter;
            e.row.figures = entry.figures;
            if (entry.target != FieldListEntry::Target::None) {
                e.targetDay = entry.targetDay;
                e.row.targetDate =
                    entry.target == FieldListEntry::Target::Reached ? std::string(fieldText(FieldText::TargetReached))
                    : entry.target == FieldListEntry::Target::On
                        ? date(entry.targetDay, settings)
                        : std::string(fieldText(FieldText::TargetEarliest)) + " " + date(entry.targetDay, settings);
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

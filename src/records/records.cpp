#include "records/records.h"

#include "fields/field_texts.h"
#include "numbers/failure.h"
#include "records/field_details.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace talvenor {

namespace {

// The round trip through a day number catches days the month lacks: 30 February does not come back
// as the same date.
bool validDate(const CivilDate& d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && civilFromDays(daysFromCivil(d)) == d;
}

std::string text(FieldText key)
{
    return std::string(fieldText(key));
}

}  // namespace

bool isBlankName(std::string_view name)
{
    return name.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool hasControlCharacter(std::string_view text, bool lineBreaks)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (lineBreaks && (c == '\t' || c == '\n' || c == '\r'))
            continue;
        if (c < 0x20 || c == 0x7F)
            return true;
        // U+0080–U+009F are C2 80 to C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

// Each word gives 16 hex digits, highest first: digit 0 is hi >> 60, digit 15 is hi >> 0, digit 16
// is lo >> 60. The fixed bits therefore show up as digit 12, a 4, and digit 16, one of 8, 9, a and
// b. The hi word is drawn first, so a seeded source gives the same ids again.
std::string uuidV4(const RandomWords& random)
{
    std::uint64_t hi = random(), lo = random();
    hi = (hi & ~0xF000ULL) | 0x4000ULL;  // version 4
    lo = (lo & ~(0xC000ULL << 48)) | (0x8000ULL << 48);  // variant 10
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            text += '-';
        const std::uint64_t word = i < 16 ? hi : lo;
        text += digits[(word >> (60 - 4 * (i % 16))) & 0xF];
    }
    return text;
}

// Checks the shape only: 36 characters, dashes in place, lower-case hex elsewhere. Version and
// variant digits may be anything.
bool isUuid(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

void Records::checkName(const std::string& name, const std::string& exceptId) const
{
    if (const auto problem = typedNameProblem(name))
        throw Failure{*problem};
    if (auto taken = nameTakenProblem(name, exceptId))
        throw Failure{std::move(*taken)};
}

std::optional<std::string> Records::nameTakenProblem(const std::string& name, const std::string& exceptId) const
{
    for (const auto& [id, entry] : fields_)
        if (id != exceptId && entry.second.name == name)
            return fieldNameTakenMessage(name);
    return std::nullopt;
}

void Records::checkSample(const Sample& sample) const
{
    if (!fields_.contains(sample.fieldId))
        throw Failure{text(FieldText::NoSuchSampleField)};
    if (!validDate(sample.date))
        throw Failure{text(FieldText::SampleDateInvalid)};
}

std::string Records::addField(Field field)
{
    // The details as updateField and the archive's writer and reader check
    // them: a field added is one every later step takes.
    if (const auto problem = fieldDetailsProblem(field))
        throw Failure{*problem};
    checkName(field.name, {});
    do
        field.id = uuidV4(random_);
    while (fields_.contains(field.id));
    fields_.emplace(field.id, std::pair{nextOrder_++, field});
    return field.id;
}

void Records::updateField(const Field& field)
{
    const auto it = fields_.find(field.id);
    if (it == fields_.end())
        throw Failure{text(FieldText::NoSuchField)};
    Field& stored = it->second.second;
    if (const auto problem = fieldDetailsProblem(field, &stored))
        throw Failure{*problem};
    // An unchanged name is already the field's own, whatever it holds.
    if (field.name != stored.name)
        checkName(field.name, field.id);
    stored = field;
}

std::string Records::saveSample(Sample sample)
{
    checkSample(sample);
    do
        sample.id = uuidV4(random_);
    while (samples_.contains(sample.id));
    // daysFromCivil may rely on a real date here because checkSample has run.
    samples_.emplace(sample.id, Entry{nextOrder_++, daysFromCivil(sample.date), sample});
    return sample.id;
}

void Records::moveSample(const std::string& sampleId, const std::string& toFieldId)
{
    const auto it = samples_.find(sampleId);
    if (it == samples_.end())
        throw Failure{text(FieldText::NoSuchSample)};
    if (!fields_.contains(toFieldId))
        throw Failure{text(FieldText::NoSuchField)};
    it->second.sample.fieldId = toFieldId;
}

void Records::deleteSample(const std::string& sampleId)
{
    const auto it = samples_.find(sampleId);
    if (it == samples_.end())
        throw Failure{text(FieldText::NoSuchSample)};
    deleted_.push_back(std::move(it->second));
    samples_.erase(it);
}

Sample Records::undoDelete()
{
    if (deleted_.empty())
        throw Failure{text(FieldText::NothingToUndo)};
    Entry entry = std::move(deleted_.back());
    deleted_.pop_back();
    // Fields are never removed, so the sample's field is still here. Should a
    // merge or another tab have brought the same sample back meanwhile, that
    // copy stays.
    // What is returned is what is here now, for the store to write.
    const std::string id = entry.sample.id;
    return samples_.try_emplace(id, std::move(entry)).first->second.sample;
}

void Records::forgetDeleted()
{
    deleted_.clear();
}

// The order counter runs on, so entries read anew never share a number with one still waiting in
// `deleted_`.
void Records::forgetLoaded()
{
    fields_.clear();
    samples_.clear();
}

// One pass over the samples finds each field's latest, a second attaches it; this avoids searching
// all samples once per field.
std::vector<FieldSummary> Records::fieldsWithLastSample() const
{
    std::unordered_map<std::string, const Entry*> latest;
    for (const auto& [id, entry] : samples_) {
        // A field met for the first time gets a null pointer here, which the test below takes as
        // "none yet". Of two samples on one day with orders 4 and 7, the one with 7 wins.
        const Entry*& best = latest[entry.sample.fieldId];
        const auto key = [](const Entry& e) { return std::tuple(e.day, e.order); };
        if (!best || key(*best) < key(entry))
            best = &entry;
    }
    std::vector<std::pair<std::uint64_t, FieldSummary>> list;
    for (const auto& [id, entry] : fields_) {
        FieldSummary summary{entry.second, std::nullopt};
        if (const auto it = latest.find(id); it != latest.end())
            summary.last = it->second->sample;
        list.emplace_back(entry.first, std::move(summary));
    }
    // Names compare byte by byte, so capitals come before small letters. insertField does not
    // check names, so two fields may share one; the order number then decides.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return std::tie(a.second.field.name, a.first) < std::tie(b.second.field.name, b.first);
    });
    std::vector<FieldSummary> result;
    for (auto& item : list)
        result.push_back(std::move(item.second));
    return result;
}

// Pointers are sorted and the samples copied only once, at the end. An unknown field gives an
// empty list.
std::vector<Sample> Records::samplesOf(const std::string& fieldId) const
{
    std::vector<const Entry*> entries;
    for (const auto& [id, entry] : samples_)
        if (entry.sample.fieldId == fieldId)
            entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) {
        return std::tuple(a->day, a->order) < std::tuple(b->day, b->order);
    });
    std::vector<Sample> result;
    for (const Entry* e : entries)
        result.push_back(e->sample);
    return result;
}

// The pointer goes into the map: adding other fields leaves it valid, forgetLoaded does not.
const Field* Records::field(const std::string& id) const
{
    const auto it = fields_.find(id);
    return it == fields_.end() ? nullptr : &it->second.second;
}

const Sample* Records::sample(const std::string& id) const
{
    const auto it = samples_.find(id);
    return it == samples_.end() ? nullptr : &it->second.sample;
}

bool Records::insertField(const Field& field)
{
    if (fields_.contains(field.id))
        return false;
    fields_.emplace(field.id, std::pair{nextOrder_++, field});
    return true;
}

// A known id returns false before any check; a new sample with an unknown field or an impossible
// date throws instead.
bool Records::insertSample(const Sample& sample)
{
    if (samples_.contains(sample.id))
        return false;
    checkSample(sample);
    samples_.emplace(sample.id, Entry{nextOrder_++, daysFromCivil(sample.date), sample});
    return true;
}

std::vector<Field> Records::allFields() const
{
    std::vector<std::pair<std::uint64_t, const Field*>> list;
    for (const auto& [id, entry] : fields_)
        list.emplace_back(entry.first, &entry.second);
    // Order numbers are unique, so the comparison never gets as far as the pointers.
    std::sort(list.begin(), list.end());
    std::vector<Field> result;
    for (const auto& item : list)
        result.push_back(*item.second);
    return result;
}

std::vector<const Sample*> Records::samplesInOrder() const
{
    std::vector<std::pair<std::uint64_t, const Sample*>> list;
    list.reserve(samples_.size());
    for (const auto& [id, entry] : samples_)
        list.emplace_back(entry.order, &entry.sample);
    std::sort(list.begin(), list.end());
    std::vector<const Sample*> result;
    result.reserve(list.size());
    for (const auto& item : list)
        result.push_back(item.second);
    return result;
}

std::vector<Sample> Records::allSamples() const
{
    std::vector<Sample> result;
    result.reserve(samples_.size());
    forEachSample([&](const Sample& s) { result.push_back(s); });
    return result;
}

}  // namespace talvenor

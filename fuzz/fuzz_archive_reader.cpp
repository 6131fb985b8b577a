// Any bytes given to the archive's reader and to the store's record
// readers: they never crash nor throw, and a refusal says why. An accepted
// file merges whole and adds exactly what was new; what it holds is
// written again and reads back as the same records, and every view of them
// shows each sample, none as the note for a sample that cannot be shown.

#include "fields/field_texts.h"
#include "fields/field_view.h"
#include "fields/field_outlook.h"
#include "fuzz_checks.h"
#include "numbers/failure.h"
#include "records/archive.h"
#include "records/field_details.h"

#include <cstdint>
#include <set>

using namespace talvenor;
using talvenor::fuzz::check;

namespace {

RandomWords counting()
{
    return [n = std::uint64_t{0}]() mutable { return ++n * 0x9e3779b97f4a7c15u; };
}

// Records the merge goes into: one field of the corpus's ids already there,
// so that known ids keep their own state.
Records before()
{
    Records r{counting()};
    r.insertField({.id = "0f8e4c2a-5b1d-4e6f-9a3c-7d2b1e0f4a5c", .name = "Hier"});
    return r;
}

// The views catch what cannot be shown and put the note in its place, so
// that the note is what tells a value the reader should have refused.
void showAll(const Records& records)
{
    const RegionalSettings german = RegionalSettings::german();
    const std::string cannotShow(fieldText(FieldText::CannotShow));
    std::vector<std::string> ids;
    for (const FieldRow& row : fieldRows(records, german)) {
        ids.push_back(row.fieldId);
        check(row.lastDate != cannotShow && row.figures != cannotShow, "every field's row can be shown");
        for (const SampleRow& sample : sampleRows(records, row.fieldId, german))
            check(sample.date != cannotShow && sample.figures != cannotShow, "every sample's row can be shown");
        chartSvg(drawChart(records, row.fieldId, 32, 400, 240, german));
        fieldReport(records, row.fieldId, 32, {2026, 9, 1}, "", fieldOutlook(records, row.fieldId, {}, 32, german),
                    german);
        // A field's boxes give it back unchanged: what the archive took, an
        // edit that touches no box keeps, texts a box could not take too.
        const Field& field = *records.field(row.fieldId);
        const auto typed = fieldFromBoxes(fieldBoxes(field), field);
        check(std::holds_alternative<Field>(typed) && std::get<Field>(typed) == field,
              "a field's boxes read back as the field");
    }
    seasonCsv(records, ids, german);
    check(FieldList(records, 32, german).rows("", FieldOrder::TargetDate).size() == records.fieldCount(),
          "the field list shows every field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readFieldRecord(bytes);
    readSampleRecord(bytes);

    const auto read = readArchive(bytes);
    if (const auto* refusal = std::get_if<std::string>(&read)) {
        check(!refusal->empty(), "a refusal says why");
        return 0;
    }
    Records records = before();
    const Archive& archive = std::get<Archive>(read);
    std::set<std::string> newFields, newSamples;
    for (const Field& f : archive.fields)
        if (!records.field(f.id))
            newFields.insert(f.id);
    for (const Sample& s : archive.samples)
        if (!records.sample(s.id))
            newSamples.insert(s.id);
    MergeCount count;
    try {
        count = mergeArchive(records, archive);
    } catch (const Failure&) {
        check(false, "an accepted file merges whole");
    }
    check(count.fields == newFields.size() && count.samples == newSamples.size(), "the merge adds what was new");
    check(records.fieldCount() == 1 + newFields.size(), "no other field is added");
    for (const Sample& s : archive.samples)
        check(records.sample(s.id) != nullptr, "every sample is there");
    showAll(records);

    // The archive as read, alone, written again: the same records.
    Records alone{counting()};
    mergeArchive(alone, archive);
    const std::string written = writeArchive(alone, archive.unreadable);
    const auto again = readArchive(written);
    check(std::holds_alternative<Archive>(again), "a written archive reads back");
    const Archive& back = std::get<Archive>(again);
    check(back.fields == alone.allFields() && back.samples == alone.allSamples(), "the same records");
    check(back.unreadable == archive.unreadable, "the same unreadable records");
    check(writeArchive(alone, back.unreadable) == written, "and the same bytes");
    return 0;
}

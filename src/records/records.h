#pragma once

#include "form/panel.h"
#include "numbers/civil_date.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// Random 64-bit words for ids; the shell seeds it, tests pass a fixed seed.
using RandomWords = std::function<std::uint64_t()>;

// A random (version 4) UUID in lower-case text, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string uuidV4(const RandomWords& random);
bool isUuid(const std::string& text);

// A typed field's name is taken where it is not blank and holds no control
// character. One read from a file or a store needs only be valid, not
// blank and free of NUL (fieldProblem): earlier versions took any.
bool isBlankName(std::string_view name);
// C0 controls (NUL among them), DEL and the C1 controls (U+0080–U+009F);
// tabs and line breaks pass where `lineBreaks` is set, as in notes.
bool hasControlCharacter(std::string_view text, bool lineBreaks = false);

struct Field {
    std::string id = {};
    std::string name = {};
    std::string variety = {};
    std::optional<CivilDate> sown = {};
    std::optional<double> areaHectares = {};
    std::optional<double> latitude = {};
    std::optional<double> longitude = {};
    std::string notes = {};
    // The variety's maturity number (FAO number, S-Zahl), within
    // lowestMaturity to highestMaturity (records/field_details.h).
    std::optional<std::int32_t> maturity = {};
    bool operator==(const Field&) const = default;
};

// What the field's view lists of a sample without opening it.
struct KeyFigures {
    std::optional<double> freshYield = {};  // dt/ha
    std::optional<double> dryYield = {};
    std::optional<double> grainYield = {};
    std::optional<double> ccmYield = {};
    std::optional<double> dryMatter = {};  // %
    std::optional<std::int32_t> plants = {};
    bool operator==(const KeyFigures&) const = default;
};

// A panel's entries and results saved as a dated sample of a field: the
// panel's part of the session snapshot, reopened into that panel.
struct Sample {
    std::string id = {};
    std::string fieldId = {};
    CivilDate date = {};
    Panel panel = Panel::Frischmasse;
    std::string snapshot = {};
    KeyFigures figures = {};
    bool operator==(const Sample&) const = default;
};

struct FieldSummary {
    Field field;
    std::optional<Sample> last;  // the latest by date
};

// The advisor's fields and their samples in memory. The acts check their
// input and throw Failure with a German message, changing nothing then.
class Records {
public:
    explicit Records(RandomWords random) : random_(std::move(random)) {}

    // Returns the new field's id; `field.id` is ignored.
    std::string addField(Field field);
    void updateField(const Field& field);
    // Returns the new sample's id; `sample.id` is ignored.
    std::string saveSample(Sample sample);
    void moveSample(const std::string& sampleId, const std::string& toFieldId);
    void deleteSample(const std::string& sampleId);
    bool canUndoDelete() const { return !deleted_.empty(); }
    // Brings back the sample deleted last; returns it as it is here then.
    Sample undoDelete();

    // Fields by name, each with its latest sample.
    std::vector<FieldSummary> fieldsWithLastSample() const;
    // Oldest first; samples of one day in the order they were saved.
    std::vector<Sample> samplesOf(const std::string& fieldId) const;

    const Field* field(const std::string& id) const;
    const Sample* sample(const std::string& id) const;
    std::size_t fieldCount() const { return fields_.size(); }
    std::size_t sampleCount() const { return samples_.size(); }

    // Loading and merging keep the ids they are given; an id already here
    // is left alone. Return whether it was added.
    bool insertField(const Field& field);
    bool insertSample(const Sample& sample);

    // Forgets the fields and samples, but not what "Rückgängig" may bring
    // back: before they are read anew from a store another window wrote to.
    void forgetLoaded();
    // What "Rückgängig" could bring back, gone for good: its offer is over.
    void forgetDeleted();

    // Everything, in the order it was added (for the archive and the store).
    std::vector<Field> allFields() const;
    std::vector<Sample> allSamples() const;
    // Each sample as it is here, in the order they were added, without a
    // copy: for a reader that needs a few values of many samples and not
    // their snapshots, the largest part. The records stay unchanged meanwhile.
    template <typename Visit>
    void forEachSample(Visit visit) const
    {
        for (const Sample* s : samplesInOrder())
            visit(*s);
    }

    // The refusal of `name` for the field `exceptId` where another field
    // has it, without throwing: the details dialog names the box first.
    std::optional<std::string> nameTakenProblem(const std::string& name, const std::string& exceptId) const;

private:
    // The day is kept beside the date, as the lists sort by it.
    struct Entry {
        std::uint64_t order;
        std::int64_t day;
        Sample sample;
    };
    std::vector<const Sample*> samplesInOrder() const;
    void checkName(const std::string& name, const std::string& exceptId) const;
    void checkSample(const Sample& sample) const;

    RandomWords random_;
    std::uint64_t nextOrder_ = 0;
    std::map<std::string, std::pair<std::uint64_t, Field>> fields_;
    std::map<std::string, Entry> samples_;
    std::vector<Entry> deleted_;
};

}  // namespace talvenor

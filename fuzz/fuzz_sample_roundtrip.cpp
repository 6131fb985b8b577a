// A session driven by the fuzzer's acts (texts typed or pasted, clicks,
// ticks, panels switched), then the visible panel saved as a sample the way
// both shells save one: whatever the user can do, the sample is one the
// program reads back, from its own record and from an archive, reopens to
// the same panel and shows without the note for a sample it cannot show.
//
// The input is lines. The first line's first byte chooses the decimal
// separator and the day; every other line is one act, its first byte the
// kind and the rest "name=text": a name that is no control of that kind
// stands for one by its hash, so a mutated name still acts.
//   e  edit a field          p  paste a text repeated past what a field keeps
//   c  click a button        t  tick ("1") or clear a reference mark
//   u  undo a clear          b  show ("1") or hide the dry-matter box

#include "fields/field_texts.h"
#include "fields/field_view.h"
#include "fields/sample_part.h"
#include "form/inventory.h"
#include "fuzz_checks.h"
#include "records/archive.h"
#include "session/session.h"
#include "session/snapshot.h"
#include "text/utf8.h"

#include <cstdint>
#include <functional>

using namespace talvenor;
using talvenor::fuzz::check;

namespace {

RandomWords counting()
{
    return [n = std::uint64_t{0}]() mutable { return ++n * 0x9e3779b97f4a7c15u; };
}

std::vector<const ControlSpec*> controlsOf(const std::function<bool(const ControlSpec&)>& wanted)
{
    std::vector<const ControlSpec*> out;
    for (const ControlSpec& c : controlTable())
        if (wanted(c))
            out.push_back(&c);
    return out;
}

const ControlSpec& named(const std::vector<const ControlSpec*>& controls, std::string_view name)
{
    for (const ControlSpec* c : controls)
        if (c->name == name)
            return *c;
    return *controls[std::hash<std::string_view>{}(name) % controls.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const auto fields = controlsOf([](const ControlSpec& c) { return c.kind == ControlKind::Field; });
    static const auto buttons = controlsOf([](const ControlSpec& c) { return c.kind == ControlKind::Button; });
    static const auto checks =
        controlsOf([](const ControlSpec& c) { return c.kind == ControlKind::Check && c.plant > 0; });

    const RegionalSettings settings{(data[0] & 1) ? ',' : '.', "dd.MM.yyyy"};
    const CivilDate day{2000 + data[0] % 50, 1u + data[0] % 12u, 1u + data[0] % 28u};
    const auto today = [&] { return day; };
    Session session(settings);

    const std::vector<std::string> lines = fuzz::texts(data + 1, size - 1);
    int pastes = 0;
    for (std::size_t i = 0; i < lines.size() && i < 200; ++i) {
        const std::string_view line = lines[i];
        if (line.empty())
            continue;
        const std::string_view rest = line.substr(1);
        const std::size_t equals = rest.find('=');
        const std::string_view name = rest.substr(0, equals);
        // Any bytes, as a page may hand a lone surrogate: the core keeps what a sample takes.
        const std::string text(equals == std::string_view::npos ? "" : rest.substr(equals + 1));
        switch (line[0]) {
        case 'e':
            session.edit(named(fields, name).name, text, text.size());
            break;
        case 'p': {
            if (text.empty() || ++pastes > 2)
                break;
            std::string paste;
            while (paste.size() <= longestSnapshotText)
                paste += text;
            const std::string& field = named(fields, name).name;
            const std::string shown = session.edit(field, paste);
            check(shown.size() <= longestSnapshotText && validUtf8(shown), "a field keeps what a sample takes");
            break;
        }
        case 'c':
            session.click(named(buttons, name).name, today);
            break;
        case 't':
            session.tick(named(checks, name).name, text == "1");
            break;
        case 'u':
            session.undoClear();
            break;
        case 'b':
            session.boxShown(dryMatterBox, text == "1");
            break;
        default:
            break;
        }
    }

    // Saved as both shells save it: a field named, the visible panel's sample.
    Records records{counting()};
    const std::string fieldId = records.addField({.name = "Nordschlag"});
    Sample sample = sampleOfVisiblePanel(session, day, settings);
    sample.fieldId = fieldId;
    const std::string sampleId = records.saveSample(sample);
    const Sample& saved = *records.sample(sampleId);
    check(!sampleProblem(saved), "a saved sample is one the program wrote");

    const auto record = readSampleRecord(writeSampleRecord(saved));
    check(std::holds_alternative<Sample>(record), "its record reads back");
    check(std::get<Sample>(record) == saved, "as the same sample");

    const auto archive = readArchive(writeArchive(records));
    check(std::holds_alternative<Archive>(archive), "an archive with it reads back");
    check(std::get<Archive>(archive).samples.size() == 1 && std::get<Archive>(archive).samples[0] == saved,
          "with the same sample");

    Session other(settings);
    const auto opened = openSample(other, saved.snapshot);
    check(std::holds_alternative<std::vector<Effect>>(opened), "it reopens");
    check(other.visiblePanel() == session.visiblePanel(), "on its panel");
    check(writePanelPart(other.state(), saved.panel) == saved.snapshot, "with the same entries and results");

    const std::string cannotShow(fieldText(FieldText::CannotShow));
    for (const SampleRow& row : sampleRows(records, fieldId, settings))
        check(row.date != cannotShow && row.figures != cannotShow, "its row can be shown");
    for (const FieldRow& row : fieldRows(records, settings))
        check(row.lastDate != cannotShow && row.figures != cannotShow, "its field's row can be shown");
    return 0;
}

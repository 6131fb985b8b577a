// Any bytes given to the export reader: it never crashes, and what it
// accepts it accepts again after the window writes it back.

#include "form/inventory.h"
#include "export/export_reader.h"
#include "export/windows1252.h"
#include "fuzz_checks.h"

#include <map>

using namespace talvenor;
using talvenor::fuzz::check;

// Reads arbitrary bytes as an export and, if they are accepted, takes them through a round trip:
// the texts are laid over the initial ones, built into lines, encoded as Windows-1252 and read
// again. Refused input ends the run without a check, since a refusal is a valid answer.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size > largestExport)
        return 0;
    const auto read = readExport(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto* contents = std::get_if<ExportContents>(&read);
    if (!contents)
        return 0;

    std::map<std::string, std::string> texts;
    for (const FieldSpec& field : entryFields())
        texts[field.name] = field.initialText;
    for (const ResultSpec& result : resultPanels())
        texts[result.name] = result.initialCaption;
    // Runs after the two loops above so that the export's texts win; names it does not hold keep
    // their initial text for the lookup.
    for (const auto& [field, text] : contents->texts)
        texts[field] = text;
    const TextLookup lookup = [&](const std::string& name) { return texts.at(name); };
    const std::string written = toWindows1252(
        joinExportLines(buildExportLines(contents->panel, lookup, Registers{}, RegionalSettings::german())));
    const auto again = readExport(written);
    const auto* reread = std::get_if<ExportContents>(&again);
    // Aborts on null, so the next line can dereference reread.
    check(reread != nullptr, "a written export reads back");
    check(reread->panel == contents->panel && reread->texts.size() == contents->texts.size(), "same fields");
    return 0;
}

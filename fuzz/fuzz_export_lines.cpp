// The export builder gives 7, 26, 32 or 27 lines for the four panels, with
// the fixed titles, whatever the texts and registers hold.

#include "form/inventory.h"
#include "export/export_lines.h"
#include "fuzz_checks.h"

#include <cmath>
#include <cstring>
#include <map>

using namespace talvenor;
using talvenor::fuzz::check;

// Builds one panel's export from arbitrary bytes and checks its shape: line count, title, spacer
// and final line end. Byte 0 picks the panel, the next 16 bytes fill three registers, and what
// follows is split into texts, first for the entry fields and then for the result captions.
// Initial texts stand in once the pieces run out.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < 17)
        return 0;
    const auto panel = static_cast<Panel>(data[0] % 4);
    Registers registers;
    std::memcpy(&registers.pflanzenzahl, data + 1, 4);
    std::memcpy(&registers.referenzNr, data + 5, 4);
    std::memcpy(&registers.ertragFrisch, data + 9, 8);
    // Eight arbitrary bytes can form an infinity or NaN, so those become 0 before the builder sees
    // them.
    if (!std::isfinite(registers.ertragFrisch))
        registers.ertragFrisch = 0;

    const std::vector<std::string> pieces = fuzz::texts(data + 17, size - 17);
    std::map<std::string, std::string> texts;
    std::size_t i = 0;
    for (const auto& f : entryFields())
        texts[f.name] = i < pieces.size() ? pieces[i++] : f.initialText;
    for (const auto& r : resultPanels())
        texts[r.name] = i < pieces.size() ? pieces[i++] : r.initialCaption;
    const TextLookup lookup = [&](const std::string& name) {
        const auto it = texts.find(name);
        // Has to precede the dereference, because an unknown name leaves the end iterator here and
        // check aborts on it.
        check(it != texts.end(), "builder reads only known controls");
        return it->second;
    };

    const auto lines = buildExportLines(panel, lookup, registers, RegionalSettings::german());
    const std::size_t expected[] = {7, 26, 32, 27};
    // Passing this also ensures that lines[0] and lines[1] exist, since the smallest count is 7.
    check(lines.size() == expected[static_cast<int>(panel)], "line count per panel");
    const char* titles[] = {"Bestimmung des optimalen Erntetermins", "Schätzung des Frischmasse-Ertrags",
                            "Schätzung des Trockenmasse-Ertrags", "Schätzung des Frischkorn-Ertrags"};
    check(lines[0] == titles[static_cast<int>(panel)], "section title");
    check(lines[1] == " ", "spacer line");
    const std::string joined = joinExportLines(lines);
    check(joined.ends_with("\r\n"), "last line ends with CR LF");
    return 0;
}

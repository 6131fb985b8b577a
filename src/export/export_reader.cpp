#include "export/export_reader.h"

#include "form/inventory.h"
#include "export/windows1252.h"
#include "text/lines.h"

#include <algorithm>

namespace talvenor {

namespace {

// The file's lines are matched against the lines the export itself writes
// for controls whose texts are markers: the marker's place in a line is
// where that control's text stands. So the reader cannot drift from the
// writer.
// How much of a line a message quotes.
constexpr std::size_t quotedLength = 60;

constexpr char markerStart = '\x01';
constexpr char markerEnd = '\x02';

std::string marker(const std::string& control)
{
    return markerStart + control + markerEnd;
}

struct Pattern {
    std::vector<std::string> literals;  // one more than controls
    std::vector<std::string> controls;
    bool valueLine = false;  // a register's value stands after the first ';'
};

Pattern parsePattern(const std::string& line)
{
    Pattern p;
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = line.find(markerStart, at);
        if (start == std::string::npos) {
            p.literals.push_back(line.substr(at));
            return p;
        }
        const std::size_t end = line.find(markerEnd, start);
        p.literals.push_back(line.substr(at, start - at));
        p.controls.push_back(line.substr(start + 1, end - start - 1));
        at = end + 1;
    }
}

std::vector<Pattern> patternsFor(Panel panel)
{
    const TextLookup markers = [](const std::string& control) { return marker(control); };
    const RegionalSettings settings = RegionalSettings::german();
    // Lines that differ between two sets of registers carry a register's value.
    const auto a = buildExportLines(panel, markers, Registers{0, 0, 0}, settings);
    const auto b = buildExportLines(panel, markers, Registers{1, 0, 1.5}, settings);
    std::vector<Pattern> patterns;
    for (std::size_t i = 0; i < a.size(); ++i) {
        Pattern p = parsePattern(a[i]);
        p.valueLine = a[i] != b[i];
        patterns.push_back(std::move(p));
    }
    return patterns;
}

// Matches one line; adds the entry fields' texts. A ruled field's text
// ends at the next ';', an unruled one (a sample mass, any text) takes the
// rest of the line.
bool matchLine(std::string_view line, const Pattern& p, Panel panel, ExportContents& out)
{
    if (p.valueLine) {
        const std::string& literal = p.literals.front();
        return line.substr(0, literal.find(';') + 1) == literal.substr(0, literal.find(';') + 1);
    }
    if (!line.starts_with(p.literals[0]))
        return false;
    line.remove_prefix(p.literals[0].size());
    for (std::size_t i = 0; i < p.controls.size(); ++i) {
        const std::string& next = p.literals[i + 1];
        const FieldSpec* field = findEntryField(p.controls[i]);  // nullptr for a result
        const bool ruled = field && field->rule != EntryRule::None;
        const std::size_t end = ruled ? std::min(line.find(';'), line.size()) : line.size();
        const std::string_view text = line.substr(0, end);
        if (!next.empty() && !line.substr(end).starts_with(next))
            return false;
        if (field)
            out.texts.emplace_back(p.controls[i], std::string(text));
        line.remove_prefix(end + next.size());
    }
    const std::string mark = std::string(";") + referenceMark;
    return line.empty() || (panel == Panel::Trockenmasse && line == mark);
}

}  // namespace

std::variant<ExportContents, ExportProblem> readExport(std::string_view bytes)
{
    const std::string text = fromWindows1252(bytes);
    const std::vector<std::string_view> lines = splitLines(text, LineEnd::CrLfOrLf);
    if (lines.empty())
        return ExportProblem{1, "fehlt: die Datei ist leer"};

    for (Panel panel : {Panel::Erntetermin, Panel::Frischmasse, Panel::Trockenmasse, Panel::Kornertrag}) {
        const std::vector<Pattern> patterns = patternsFor(panel);
        if (lines[0] != patterns[0].literals[0])
            continue;
        ExportContents contents{panel, {}};
        for (std::size_t i = 1; i < patterns.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            if (i >= lines.size())
                return ExportProblem{number, "fehlt"};
            const std::size_t known = contents.texts.size();
            if (!matchLine(lines[i], patterns[i], panel, contents))
                return ExportProblem{number, quoted(lines[i], quotedLength) + " passt nicht an diese Stelle"};
            // Talvenor writes a ruled field's text as its rule left it; a text
            // the rule would change was written by someone else, and cleaning
            // it without a word would load another number than the file's.
            for (std::size_t t = known; t < contents.texts.size(); ++t) {
                const auto& [field, text] = contents.texts[t];
                if (applyEntryRule(findEntryField(field)->rule, text) != text)
                    return ExportProblem{number,
                                         quoted(text, quotedLength) + " ist kein Wert, wie Talvenor ihn schreibt"};
            }
        }
        if (lines.size() > patterns.size())
            return ExportProblem{static_cast<int>(patterns.size()) + 1,
                                 quoted(lines[patterns.size()], quotedLength) + " ist zu viel"};
        return contents;
    }
    return ExportProblem{1, quoted(lines[0], quotedLength) + " ist keine Überschrift eines Talvenor-Exports"};
}

std::string notAnExportMessage(const std::string& fileName, const ExportProblem& problem)
{
    return "Die Datei „" + fileName + "“ ist kein Datenexport von Talvenor: Zeile " + std::to_string(problem.line) +
           " " + problem.reason + ".";
}

std::string exportTooLargeMessage(const std::string& fileName)
{
    return "Die Datei „" + fileName + "“ ist größer als 64 KiB und damit kein Datenexport von Talvenor.";
}

std::string exportIsFolderMessage(const std::string& fileName)
{
    return "„" + fileName + "“ ist ein Ordner, kein Datenexport von Talvenor.";
}

std::string exportUnreadableMessage(const std::string& fileName)
{
    return "Die Datei „" + fileName + "“ kann nicht gelesen werden.";
}

}  // namespace talvenor

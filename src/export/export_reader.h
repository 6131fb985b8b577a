#pragma once

#include "export/export_lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace talvenor {

// What a file written by "Datenexport" holds: its panel and the texts of that
// panel's entry fields (UTF-8), in the file's order. Results and registers
// are in the file too but are not read back: the next calculation makes
// them afresh.
struct ExportContents {
    Panel panel = Panel::Erntetermin;
    std::vector<std::pair<std::string, std::string>> texts;  // field name, text
};

// Why a file is no such export: the first line that does not fit (1-based).
struct ExportProblem {
    int line = 1;
    std::string reason;  // German, e.g. "fehlt"
};

// No export is larger; a larger file is not read at all.
inline constexpr std::size_t largestExport = 64 * 1024;

// Reads an export's bytes: Windows-1252, lines ended by CR LF (a bare LF is
// taken too, as a spreadsheet may save it).
std::variant<ExportContents, ExportProblem> readExport(std::string_view bytes);

// The messages for a file that cannot be loaded, naming it.
std::string notAnExportMessage(const std::string& fileName, const ExportProblem& problem);
std::string exportTooLargeMessage(const std::string& fileName);
std::string exportIsFolderMessage(const std::string& fileName);
std::string exportUnreadableMessage(const std::string& fileName);

}  // namespace talvenor

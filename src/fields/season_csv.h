#pragma once

#include "numbers/regional_settings.h"
#include "records/records.h"

#include <string>
#include <vector>

namespace talvenor {

// The samples of the chosen fields (none chosen: the heading alone) as one
// semicolon-separated Windows-1252 file, a row per sample, CRLF. A name
// beginning with a tab or a carriage return, or with =, +, - or @ after any
// spaces, tabs and line breaks, gets an apostrophe before it, so that a
// spreadsheet shows it as text and runs no formula.
std::string seasonCsv(const Records& records, const std::vector<std::string>& fieldIds,
                      const RegionalSettings& settings);
inline constexpr const char* seasonCsvName = "Saison.csv";

}  // namespace talvenor

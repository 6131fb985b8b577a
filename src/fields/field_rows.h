#pragma once

#include "numbers/regional_settings.h"
#include "records/archive.h"
#include "records/records.h"

#include <string>
#include <vector>

namespace talvenor {

// The field list's and a field's sample list's lines as the shells show them.

// "Frischmasse", "Trockenmasse", "Kornertrag", "Erntetermin"
std::string panelCaption(Panel panel);

// "597,3 dt/ha · 14 Pflanzen", "TM 31,5 %", "Korn 120,5 · CCM 140,2 dt/ha"
std::string figuresText(const KeyFigures& figures, char decimalSeparator);

// unreadableRecordsNote for the records a store could not read.
std::string unreadableNote(const std::vector<UnreadableRecord>& unreadable);

// One line of the field list: the field and its latest sample.
struct FieldRow {
    std::string fieldId;
    std::string name;
    std::string lastDate;  // "" without a sample
    std::string dryMatter;  // "31,5 %", "" where the latest sample has none
    std::string figures;  // the latest sample's figures
};
// The field and its latest sample as one line.
FieldRow fieldRow(const FieldSummary& field, const RegionalSettings& settings);
// Every field, by name as Records orders them (fieldList searches and sorts).
std::vector<FieldRow> fieldRows(const Records& records, const RegionalSettings& settings);

struct SampleRow {
    std::string sampleId;
    std::string date;
    std::string panel;
    std::string figures;
};
// Oldest first.
std::vector<SampleRow> sampleRows(const Records& records, const std::string& fieldId, const RegionalSettings& settings);

}  // namespace talvenor

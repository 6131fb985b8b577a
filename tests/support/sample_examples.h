#pragma once

// Samples as the program saves them, made from a panel whose results show
// the given captions: the readers check a sample's figures against its part.

#include "fields/sample_part.h"
#include "form/inventory.h"
#include "numbers/display.h"

#include <map>
#include <string>

namespace talvenor::testing {

// The panel's part with these texts (results and entries) over the start
// state, and the figures the program takes from it; `plants` plants of the
// mass panels' grid weighed.
inline Sample sampleShowing(Panel panel, const std::map<std::string, std::string>& texts, int plants = 0)
{
    SessionState state = SessionState::initial();
    state.visible = panel;
    for (const auto& [name, text] : texts)
        state.texts[name] = text;
    const int grid = panel == Panel::Frischmasse ? 2 : panel == Panel::Trockenmasse ? 3 : 0;
    for (int plant = 1; grid && plant <= plants; ++plant)
        state.texts[gridFieldName(grid, plant, 1)] = std::to_string(500 + plant);
    Sample s;
    s.panel = panel;
    s.snapshot = writePanelPart(state, panel);
    s.figures = keyFigures(state, panel, RegionalSettings::german());
    return s;
}

// A dry-matter sample (the harvest-date panel) showing this share.
inline Sample dryMatterSample(const std::string& fieldId, CivilDate date, double dryMatter)
{
    Sample s = sampleShowing(Panel::Erntetermin, {{"P1_Ergebnis3", withOneDecimal(dryMatter, ',')}});
    s.fieldId = fieldId;
    s.date = date;
    return s;
}

// A fresh-mass sample showing this yield ("597,3") from `plants` plants.
inline Sample freshMassSample(const std::string& fieldId, CivilDate date, const std::string& yield, int plants)
{
    Sample s = sampleShowing(Panel::Frischmasse, {{"P2_Ergebnis", yield + " dt/ha"}}, plants);
    s.fieldId = fieldId;
    s.date = date;
    return s;
}

}  // namespace talvenor::testing

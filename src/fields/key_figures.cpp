#include "fields/key_figures.h"

#include "session/shown_figures.h"
#include "form/inventory.h"

namespace talvenor {

namespace {

// The figures as this version saves them, or (`asEarlier`) as versions
// before it did, which kept a DM share above 100 %.
KeyFigures figuresOf(const SessionState& state, Panel panel, const RegionalSettings& settings, bool asEarlier)
{
    KeyFigures k;
    switch (panel) {
    case Panel::Erntetermin: {
        const ControlSpec* c = findControl("P1_Ergebnis3");
        const std::string text = shownText(state, *c);
        if (text != c->initialText)
            k.dryMatter = shownNumber(text, settings.decimalSeparator);
        if (k.dryMatter && *k.dryMatter > 100 && !asEarlier)
            k.dryMatter.reset();
        break;
    }
    case Panel::Frischmasse:
        k.freshYield = shownYield(state, "P2_Ergebnis", settings);
        if (k.freshYield)
            k.plants = static_cast<std::int32_t>(plantMasses(state, 2).size());
        break;
    case Panel::Trockenmasse:
        k.dryYield = shownYield(state, "P3_Ergebnis", settings);
        if (k.dryYield)
            k.plants = static_cast<std::int32_t>(plantMasses(state, 3).size());
        break;
    case Panel::Kornertrag:
        k.grainYield = shownYield(state, "P4Frisch", settings);
        k.ccmYield = shownYield(state, "P4CCM", settings);
        break;
    }
    return k;
}

}  // namespace

KeyFigures keyFigures(const SessionState& state, Panel panel, const RegionalSettings& settings)
{
    return figuresOf(state, panel, settings, false);
}

std::vector<KeyFigures> possibleKeyFigures(const SessionState& state, Panel panel)
{
    // A separator stands between two digits of a result.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string separators;
    for (const char* result : {"P1_Ergebnis3", "P2_Ergebnis", "P3_Ergebnis", "P4Frisch", "P4CCM"}) {
        const std::string text = shownText(state, *findControl(result));
        for (std::size_t i = 1; i + 1 < text.size(); ++i)
            if (!digit(text[i]) && digit(text[i - 1]) && digit(text[i + 1]) &&
                separators.find(text[i]) == std::string::npos)
                separators += text[i];
    }
    if (separators.empty())
        separators.push_back(',');
    std::vector<KeyFigures> figures;
    for (const char c : separators) {
        RegionalSettings settings;
        settings.decimalSeparator = c;
        figures.push_back(figuresOf(state, panel, settings, false));
        // A backup from an earlier version must still be read.
        if (const KeyFigures earlier = figuresOf(state, panel, settings, true); earlier != figures.back())
            figures.push_back(earlier);
    }
    return figures;
}

}  // namespace talvenor

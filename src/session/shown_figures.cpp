#include "session/shown_figures.h"

#include "form/inventory.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace talvenor {

std::string shownText(const SessionState& state, const ControlSpec& c)
{
    const auto it = state.texts.find(c.name);
    return it != state.texts.end() ? it->second : c.initialText;
}

std::optional<double> shownNumber(std::string_view text, char decimalSeparator)
{
    std::uint64_t digits = 0;
    std::uint64_t scale = 1;
    bool after = false;
    int count = 0;
    for (const char c : text) {
        if (c == decimalSeparator && !after) {
            after = true;
            continue;
        }
        if (c < '0' || c > '9' || ++count > 15)
            return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (after)
            scale *= 10;
    }
    if (count == 0)
        return std::nullopt;
    return static_cast<double>(digits) / static_cast<double>(scale);
}

std::optional<double> shownYield(const SessionState& state, std::string_view result, const RegionalSettings& settings)
{
    const ControlSpec* c = findControl(result);
    if (!c)
        return std::nullopt;
    const std::string text = shownText(state, *c);
    const std::string unit = " dt/ha";
    if (text == c->initialText || !text.ends_with(unit))
        return std::nullopt;
    return shownNumber(std::string_view(text).substr(0, text.size() - unit.size()), settings.decimalSeparator);
}

std::vector<double> plantMasses(const SessionState& state, int panelNumber)
{
    std::vector<double> masses;
    for (int plant = 1; plant <= plantCount; ++plant) {
        // The state's own text first: a search of the whole control table
        // for each of the hundred cells is what reading a season would wait on.
        const auto cell = [&](int column) {
            const std::string name = gridFieldName(panelNumber, plant, column);
            const auto it = state.texts.find(name);
            return it != state.texts.end() ? it->second : shownText(state, *findControl(name));
        };
        const std::string first = cell(1);
        if (first.empty() || first == "0")
            continue;
        double mass = 0;
        for (int column = 1; column <= 5; ++column) {
            const std::string text = cell(column);
            std::int64_t value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            mass += static_cast<double>(value);
        }
        masses.push_back(mass);
    }
    return masses;
}

}  // namespace talvenor

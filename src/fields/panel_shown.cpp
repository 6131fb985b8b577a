#include "fields/panel_shown.h"

#include "form/inventory.h"

#include <charconv>

namespace talvenor {

std::string shownText(const SessionState& state, const ControlSpec& c)
{
    const auto it = state.texts.find(c.name);
    return it != state.texts.end() ? it->second : c.initialText;
}

// A number as the program displays it ("597,3", "1.234,5" never occurs:
// results have no thousands separator), exactly: the digits as one integer
// divided by a power of ten, both exact in a double.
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

// A result caption's yield, none while it shows its placeholder.
std::optional<double> shownYield(const SessionState& state, const char* result, const RegionalSettings& settings)
{
    const ControlSpec* c = findControl(result);
    const std::string text = shownText(state, *c);
    const std::string unit = " dt/ha";
    if (text == c->initialText || !text.ends_with(unit))
        return std::nullopt;
    return shownNumber(std::string_view(text).substr(0, text.size() - unit.size()), settings.decimalSeparator);
}

// The mass of each counted plant as the calculation sums it: its first
// column not "0" nor empty, columns 1 to 5 added.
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

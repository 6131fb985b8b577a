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
    // Each of the hundred cells is looked up for every sample a season
    // reads: its name written in place (gridFieldName's "E2_14_3"), the
    // state's own text first, no text copied.
    char name[32];
    const auto cell = [&](int plant, int column) -> const std::string& {
        char* end = name;
        char* const last = name + sizeof name;
        *end++ = 'E';
        end = std::to_chars(end, last, panelNumber).ptr;
        *end++ = '_';
        end = std::to_chars(end, last, plant).ptr;
        *end++ = '_';
        end = std::to_chars(end, last, column).ptr;
        const std::string_view key(name, static_cast<std::size_t>(end - name));
        const auto it = state.texts.find(key);
        return it != state.texts.end() ? it->second : findControl(key)->initialText;
    };
    for (int plant = 1; plant <= plantCount; ++plant) {
        const std::string& first = cell(plant, 1);
        if (first.empty() || first == "0")
            continue;
        double mass = 0;
        for (int column = 1; column <= 5; ++column) {
            const std::string& text = column == 1 ? first : cell(plant, column);
            std::int64_t value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            mass += static_cast<double>(value);
        }
        masses.push_back(mass);
    }
    return masses;
}

}  // namespace talvenor

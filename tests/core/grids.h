#pragma once

// Small builders for the plant grids of the calculator tests.

#include "estimators/grid.h"
#include "estimators/outcome.h"

#include <initializer_list>
#include <optional>
#include <tuple>

namespace talvenor::testing {

template <std::size_t Columns>
GridTexts<Columns> zeroGrid()
{
    GridTexts<Columns> grid;
    for (auto& row : grid)
        row.fill("0");
    return grid;
}

// Cells as (plant, column, text), plant and column counted from 1.
template <std::size_t Columns>
GridTexts<Columns> grid(std::initializer_list<std::tuple<int, int, const char*>> cells)
{
    auto g = zeroGrid<Columns>();
    for (const auto& [plant, column, text] : cells)
        g[static_cast<std::size_t>(plant - 1)][static_cast<std::size_t>(column - 1)] = text;
    return g;
}

// Column 1 of plants 1, 2, ... from the list.
template <std::size_t Columns>
GridTexts<Columns> mainPlants(std::initializer_list<const char*> masses)
{
    auto g = zeroGrid<Columns>();
    std::size_t p = 0;
    for (const char* m : masses)
        g[p++][0] = m;
    return g;
}

inline std::optional<std::string> failureMessage(const Outcome& o)
{
    return o.failure ? std::optional(o.failure->message) : std::nullopt;
}

inline Registers registersAfter(const Outcome& o)
{
    Registers r;
    applyRegisterWrites(o.effects, r);
    return r;
}

// The caption an outcome gives a result panel, if any.
inline std::optional<std::string> captionOf(const Outcome& o, const std::string& control)
{
    std::optional<std::string> caption;
    for (const Effect& e : o.effects)
        if (const auto* c = std::get_if<SetCaption>(&e); c && c->control == control)
            caption = c->text;
    return caption;
}

}  // namespace talvenor::testing

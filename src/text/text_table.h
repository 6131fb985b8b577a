#pragma once

#include <string_view>

namespace talvenor {

// A keyed table of German texts (the session's, the season's, the
// weather's): rows with the text's enumerator `text`, its `key` for the page
// and its `german` words. Unknown ones give an empty text, which a table
// test rules out for every enumerator.
template <typename Rows, typename Text>
std::string_view germanOf(const Rows& rows, Text text)
{
    for (const auto& row : rows)
        if (row.text == text)
            return row.german;
    return {};
}

template <typename Rows>
std::string_view germanOfKey(const Rows& rows, std::string_view key)
{
    for (const auto& row : rows)
        if (row.key == key)
            return row.german;
    return {};
}

}  // namespace talvenor

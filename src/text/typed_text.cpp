#include "text/typed_text.h"

namespace talvenor {

std::string_view trimmedTyped(std::string_view text)
{
    static constexpr std::string_view spaces[] = {" ", "\t", "\r", "\n", "\u00A0", "\u202F"};
    for (bool more = true; more;) {
        more = false;
        for (const std::string_view space : spaces) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                more = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                more = true;
            }
        }
    }
    return text;
}

}  // namespace talvenor

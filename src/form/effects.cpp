/*
 * Copies the register effects of a list into the registers in list order, so the later of two
 * writes to one register wins, and skips all others.
 */
#include "form/effects.h"

namespace talvenor {

void applyRegisterWrites(const std::vector<Effect>& effects, Registers& registers)
{
    for (const Effect& effect : effects) {
        if (const auto* p = std::get_if<SetPflanzenzahl>(&effect))
            registers.pflanzenzahl = p->value;
        else if (const auto* r = std::get_if<SetReferenzNr>(&effect))
            registers.referenzNr = r->value;
        else if (const auto* e = std::get_if<SetErtragFrisch>(&effect))
            registers.ertragFrisch = e->value;
    }
}

}  // namespace talvenor

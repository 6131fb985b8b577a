#pragma once

#include "form/effects.h"

#include <string>

namespace talvenor {

// Runs step; a failure it throws is blamed on field unless a deeper step
// named one already.
template <typename Step>
auto blame(const std::string& field, Step&& step)
{
    try {
        return step();
    } catch (Failure& failure) {
        if (failure.field.empty())
            failure.field = field;
        throw;
    }
}

// Runs a calculation body that records its effects into the outcome and
// throws a Failure to stop; the effects recorded so far stay.
template <typename Body>
Outcome recordOutcome(Body&& body)
{
    Outcome outcome;
    try {
        body(outcome.effects);
    } catch (const Failure& failure) {
        outcome.failure = failure;
    }
    return outcome;
}

}  // namespace talvenor

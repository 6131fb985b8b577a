#pragma once

// The worked examples typed into a session, as a user would enter them.

#include "form/inventory.h"
#include "session/session.h"
#include "support/examples.h"

namespace talvenor::testing {

// The fresh-mass panel shown and the example's weights typed, not yet calculated.
inline Session freshMassExampleTyped(const std::function<CivilDate()>& today)
{
    Session s(RegionalSettings::german());
    s.click("BitBtn1", today);
    for (const ExampleWeight& w : freshMassExample)
        s.edit(gridFieldName(2, w.plant, w.column), w.grams);
    return s;
}

}  // namespace talvenor::testing

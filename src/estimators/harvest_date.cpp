/*
 * Derives the dry-matter share of a weighed sample, turns its distance from 35 percent into days,
 * and adds these to today's date. The sample is read and divided before the first caption is
 * recorded, so a bad mass leaves the old results standing. Days and date come from the share
 * rounded to a whole percent, while the share itself is shown with one decimal.
 */
#include "estimators/harvest_date.h"

#include "numbers/conversions.h"
#include "numbers/display.h"
#include "numbers/rounding.h"

namespace talvenor {

Outcome estimateHarvestDate(const HarvestDateInput& input, const CivilDate& today, const RegionalSettings& settings)
{
    return recordOutcome([&](std::vector<Effect>& effects) {
        const Extended dried = blame("E1_trocken", [&] { return toDecimal(input.trocken, settings); });
        const Extended tare = blame("E1_leer", [&] { return toDecimal(input.leer, settings); });
        const Extended netDried = mul(sub(dried, tare), 100);
        const Extended fresh = blame("E1_frisch", [&] { return toDecimal(input.frisch, settings); });
        const Extended tareAgain = blame("E1_leer", [&] { return toDecimal(input.leer, settings); });
        // Dried 70, tare 10 and fresh 210 give 60 * 100 / 200 = 30 percent.
        const double share = blame("E1_frisch", [&] { return toDouble(div(netDried, sub(fresh, tareAgain))); });

        const std::int32_t rounded = low32(integerRound(share));
        // Two days for each percent below 35: a share of 30 gives 10 days, and 40 gives -10, a
        // date in the past.
        const std::int32_t days = wrappingMul(wrappingSub(35, rounded), 2);
        const CivilDate harvest = addDays(today, days);

        effects.push_back(SetCaption{"P1_Ergebnis", integerDisplay(days) + " Tage"});
        // A tiny net fresh mass can move the date very far: a share of 5000000 gives -9999930
        // days. The caption then shows a fixed text and the calculation goes on.
        const bool showable = harvest.year >= 1 && harvest.year <= 9999;
        effects.push_back(SetCaption{"P1_Ergebnis2", showable ? dateDisplay(harvest, settings.shortDateFormat)
                                                              : dateOutOfRangeCaption});
        effects.push_back(
            SetCaption{"P1_Ergebnis3", numberDisplay(roundToOneDecimal(share), settings.decimalSeparator)});
    });
}

Outcome clearHarvestDate()
{
    // The tare stays as well. "00,0" is fixed text, with a comma whatever the decimal separator in
    // the settings.
    return {{SetText{"E1_frisch", "0"}, SetText{"E1_trocken", "0"}, SetCaption{"P1_Ergebnis3", "00,0"}}, {}};
}

}  // namespace talvenor

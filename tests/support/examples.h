#pragma once

// The worked examples the tests share.

namespace talvenor::testing {

// Grain: cobs of plants 1 to 12 at 0,75; second cobs of 45 g on plant 3 and
// of 60 g on plant 7. Gives 145,5 and 192 dt/ha.
inline constexpr const char* grainExampleCobs[12] = {"280", "305", "260", "295", "310", "270",
                                                     "285", "300", "275", "290", "315", "265"};

// One weight of an example: its plant, its column (1 the main plant or
// first cob) and its text.
struct ExampleWeight {
    int plant;
    int column;
    const char* grams;
};

// The fresh-mass example as entered, row by row: main plants 1 to 14, side
// shoots of 85 g on plant 3 and of 40 g and 35 g on plant 9; every other
// field stays "0". At a row spacing of 0,75 it gives 597,3 dt/ha.
inline constexpr ExampleWeight freshMassExample[] = {
    {1, 1, "620"},  {2, 1, "580"},  {3, 1, "710"},  {3, 2, "85"},   {4, 1, "655"},  {5, 1, "590"},
    {6, 1, "630"},  {7, 1, "700"},  {8, 1, "615"},  {9, 1, "560"},  {9, 2, "40"},   {9, 3, "35"},
    {10, 1, "645"}, {11, 1, "600"}, {12, 1, "680"}, {13, 1, "590"}, {14, 1, "625"},
};

}  // namespace talvenor::testing

#pragma once

// The worked examples the tests share.

namespace talvenor::testing {

// Fresh mass: main plants 1 to 14 at a row spacing of 0,75; tillers of 85 g
// on plant 3 and of 40 g and 35 g on plant 9. Gives 597,3 dt/ha.
inline constexpr const char* freshMassExampleMains[14] = {"620", "580", "710", "655", "590", "630", "700",
                                                          "615", "560", "645", "600", "680", "590", "625"};

// Grain: cobs of plants 1 to 12 at 0,75; second cobs of 45 g on plant 3 and
// of 60 g on plant 7. Gives 145,5 and 192 dt/ha.
inline constexpr const char* grainExampleCobs[12] = {"280", "305", "260", "295", "310", "270",
                                                     "285", "300", "275", "290", "315", "265"};

}  // namespace talvenor::testing

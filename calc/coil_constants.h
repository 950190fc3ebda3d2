// The coil model's constants, each defined by its exact bit pattern: nearby familiar values
// (such as the double nearest to pi) are not the same and change the printed digits.
#pragma once

#include <bit>
#include <cstdint>

namespace palvenor {

inline constexpr double COIL_PI = std::bit_cast<double>(std::uint64_t{0x400921FB54442D12});
inline constexpr double PITCH_FACTOR = std::bit_cast<double>(std::uint64_t{0x3FF0022073AE1679});
inline constexpr double INNER_OFFSET_FACTOR =
    std::bit_cast<double>(std::uint64_t{0x3FB15E65AA9950DC});
inline constexpr double OUTER_OFFSET_FACTOR =
    std::bit_cast<double>(std::uint64_t{0x3F5C7A115224C142});
inline constexpr double STEEL_DENSITY_FACTOR =
    std::bit_cast<double>(std::uint64_t{0x3F8013A92A305532});

}  // namespace palvenor

// Basic integer types shared by the whole emulator.
#pragma once
#include <cstdint>

using data8_t = std::uint8_t;
using data16_t = std::uint16_t;
using data32_t = std::uint32_t;
using offs_t = std::uint32_t;

#pragma once

#include <cstdint>

// Colours as the tool names them, stored blue-green-red (0x0000FF is red); the two system colours
// stand for the platform's button face and window text.
namespace TColor {
constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t Blue = 0xFF0000;
constexpr uint32_t Lime = 0x00FF00;
constexpr uint32_t Grey = 0x808080;
constexpr uint32_t Silver = 0xC0C0C0;
constexpr uint32_t BtnFace = 0xFF00000F;
constexpr uint32_t WindowText = 0xFF000008;
} // namespace TColor

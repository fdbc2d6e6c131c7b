// The effect images a unit's system data holds: the globe's land and sea
// mask and its rim colour ramp, written as uncompressed DDS files into
// vs0/data/internal/effects/earth/textures/ (the folder the effects read
// "vs0:data/internal/effects" from).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

inline constexpr const char* kEarthTextureFolder = "vs0/data/internal/effects/earth/textures";

// earth_spec_01.dds: 128 x 64 luminance texels, one a degree pair of
// longitude and latitude, 99 on land and 148 at sea (the earth program
// reads ground at 0.39 and sea at 0.58).
std::vector<uint8_t> EarthSpecularMapDds();
// rainbow.dds: 64 x 4 RGBA texels, the hue running once round the colour
// wheel from red along each row, opaque.
std::vector<uint8_t> EarthRainbowDds();

// Writes both files under `root`; false with a message when one cannot be.
[[nodiscard]] bool WriteEffectTextures(const std::filesystem::path& root, std::string* error);

}  // namespace tools

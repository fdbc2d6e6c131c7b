// The effect images a unit's system data holds, our own uncompressed DDS
// files under vs0/data/internal/effects/ (the folder the effects read
// "vs0:data/internal/effects" from): the globe's land and sea mask and its
// rim colour ramp in earth/textures/, the particles' iridescence ramp in
// particles/textures/.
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

inline constexpr char kIridescentRampPath[] =
    "vs0/data/internal/effects/particles/textures/proc_iridescent.dds";
inline constexpr uint32_t kIridescentRampWidth = 256;

// The ramp by a particle's life (u from 0 to 1 across the texture, one row):
// the bands of a thin film whose thickness grows with u, three cosines a
// third of a turn apart, brighter than grey so that the tint never darkens
// a particle to black; alpha 255.
std::vector<uint8_t> IridescentRampDds();

// Writes the globe's two files under `root`, and the iridescence ramp
// unless the unit has one already; false with a message when one cannot
// be written.
[[nodiscard]] bool WriteEffectTextures(const std::filesystem::path& root, std::string* error);

}  // namespace tools

#include "tools/make_unit/effect_textures.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "tools/image_writer/dds_writer.h"

namespace tools {

namespace {

constexpr uint32_t kMaskWidth = 128;
constexpr uint32_t kMaskHeight = 64;
constexpr uint8_t kLand = 99;
constexpr uint8_t kSea = 148;
constexpr uint32_t kRampWidth = 64;
constexpr uint32_t kRampHeight = 4;
constexpr double kPi = 3.14159265358979323846;

// Land where a few smooth bumps on the sphere rise above the sea level:
// continents of our own drawing, not any real map.
bool IsLand(double longitude, double latitude) {
  struct Bump {
    double longitude, latitude, size;
  };
  static constexpr Bump kBumps[] = {{-1.8, 0.7, 0.55}, {-1.2, -0.3, 0.45}, {0.3, 0.8, 0.6},
                                    {0.4, 0.0, 0.5},   {1.9, 0.6, 0.7},    {2.3, -0.5, 0.35}};
  double height = -0.6;
  for (const Bump& b : kBumps) {
    const double cos_distance = std::sin(latitude) * std::sin(b.latitude) +
                                std::cos(latitude) * std::cos(b.latitude) *
                                    std::cos(longitude - b.longitude);
    const double distance = std::acos(std::fmax(-1.0, std::fmin(1.0, cos_distance)));
    height += std::exp(-(distance * distance) / (b.size * b.size));
  }
  return height > 0.0;
}

uint8_t Channel(double value) { return static_cast<uint8_t>(std::lround(255.0 * value)); }

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EarthSpecularMapDds() {
  qrt::tools::DdsImage image = qrt::tools::MakeDds("luminance", kMaskWidth, kMaskHeight, 1);
  image.data.clear();
  for (uint32_t y = 0; y < kMaskHeight; ++y) {
    const double latitude = kPi / 2 - kPi * (y + 0.5) / kMaskHeight;
    for (uint32_t x = 0; x < kMaskWidth; ++x) {
      const double longitude = 2 * kPi * (x + 0.5) / kMaskWidth - kPi;
      image.data.push_back(IsLand(longitude, latitude) ? kLand : kSea);
    }
  }
  return qrt::tools::WriteDds(image);
}

std::vector<uint8_t> EarthRainbowDds() {
  qrt::tools::DdsImage image = qrt::tools::MakeDds("rgba", kRampWidth, kRampHeight, 1);
  image.data.clear();
  for (uint32_t y = 0; y < kRampHeight; ++y) {
    for (uint32_t x = 0; x < kRampWidth; ++x) {
      const double hue = 6.0 * x / kRampWidth;
      const double f = hue - std::floor(hue);
      const double rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f},
                                {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
      const double* c = rgb[static_cast<int>(hue) % 6];
      image.data.insert(image.data.end(), {Channel(c[0]), Channel(c[1]), Channel(c[2]), 255});
    }
  }
  return qrt::tools::WriteDds(image);
}

std::vector<uint8_t> IridescentRampDds() {
  constexpr double kTurn = 6.283185307179586;
  qrt::tools::DdsImage image = qrt::tools::MakeDds("rgba", kIridescentRampWidth, 1, 1);
  for (uint32_t x = 0; x < kIridescentRampWidth; ++x) {
    const double u = static_cast<double>(x) / (kIridescentRampWidth - 1);
    // Two and a half bands over the life, starting warm.
    const double phase = kTurn * 2.5 * u;
    for (int c = 0; c < 3; ++c) {
      image.data[4 * x + c] = Channel(0.7 + 0.3 * std::cos(phase + kTurn * c / 3.0));
    }
    image.data[4 * x + 3] = 255;
  }
  return qrt::tools::WriteDds(image);
}

bool WriteEffectTextures(const std::filesystem::path& root, std::string* error) {
  const std::filesystem::path folder = root / kEarthTextureFolder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    *error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  if (!WriteBytes(folder / "earth_spec_01.dds", EarthSpecularMapDds(), error) ||
      !WriteBytes(folder / "rainbow.dds", EarthRainbowDds(), error)) {
    return false;
  }
  const std::filesystem::path ramp = root / kIridescentRampPath;
  if (std::filesystem::exists(ramp, ec)) return true;
  std::filesystem::create_directories(ramp.parent_path(), ec);
  if (ec) {
    *error = "cannot create " + ramp.parent_path().string() + ": " + ec.message();
    return false;
  }
  return WriteBytes(ramp, IridescentRampDds(), error);
}

}  // namespace tools

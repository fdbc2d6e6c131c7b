#include "platform/display/png_display_sink.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/kernel/tov_kernel.h"

namespace platform {

PngDisplaySink::PngDisplaySink(std::string folder) : folder_(std::move(folder)) {}

std::string PngDisplaySink::Describe() const { return "png:" + folder_; }

std::string PngDisplaySink::FramePath(unsigned number) const {
  char name[32];
  std::snprintf(name, sizeof(name), "frame-%05u.png", number);
  return (std::filesystem::path(folder_) / name).string();
}

void PngDisplaySink::Show(const DisplayFrame& frame) {
  const unsigned number = next_number_++;
  const std::string path = FramePath(number);
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);

  std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
  for (size_t i = 0, n = static_cast<size_t>(frame.width) * frame.height; i < n; ++i) {
    std::memcpy(&rgb[i * 3], &frame.pixels[i * 4], 3);
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = frame.width;
  image.height = frame.height;
  image.format = PNG_FORMAT_RGB;
  // The frame is written under a hidden temporary name and renamed into
  // place, so whoever watches the folder (a test reading the latest frame,
  // a viewer) never opens a half-written file.
  char partial_name[40];
  std::snprintf(partial_name, sizeof(partial_name), ".frame-%05u.png.tmp", number);
  const std::string partial = (std::filesystem::path(folder_) / partial_name).string();
  if (png_image_write_to_file(&image, partial.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    tovKernelPrintf("tovDisplay: cannot write %s: %s\n", path.c_str(), image.message);
  } else {
    std::filesystem::rename(partial, path, ec);
    if (ec) tovKernelPrintf("tovDisplay: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
  }
  png_image_free(&image);
}

}  // namespace platform

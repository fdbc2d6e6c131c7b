/*
 * Loads a whole host file with one binary read into a local vector, which is moved into the
 * caller's array at the end, so the failure returns leave the old contents in place.
 */
#include "framework/graphics/arl/rvx/read_file_to_array.h"

#include <cstdio>
#include <string>

#include "platform/iofile/device_path.h"

namespace qel {

int32_t ReadFileToArray(std::vector<uint8_t>* array, const String& name, uint8_t, uint8_t) {
  if (name.IsEmpty()) return 0;
  std::string host_path = name.CStr();
  if (!platform::DeviceOfPath(host_path).empty() &&
      platform::ResolveDevicePath(name.CStr(), &host_path) != 0) {
    return 0;
  }
  FILE* file = std::fopen(host_path.c_str(), "rb");
  if (file == nullptr) return 0;
  // Stays -1 when the seek fails, and ftell also gives -1 on error, so one test below covers both
  // along with an empty file.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size <= 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return 0;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  // A short read keeps what was read and zeros after it, as the size says.
  (void)read;
  *array = std::move(bytes);
  return 1;
}

}  // namespace qel

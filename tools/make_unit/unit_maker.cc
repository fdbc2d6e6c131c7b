#include "tools/make_unit/unit_maker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/iofile/device_path.h"
#include "platform/unit/unit_config.h"
#include "tools/make_unit/raw_devices.h"
#include "tools/make_unit/system_fonts.h"
#include "tools/make_unit/unit_conf_defaults.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr const char kUpdateFolder[] = "ud0/QRT2UPDATE";

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return !in.bad();
}

bool CopyInto(const std::string& source, const fs::path& target, std::string* error) {
  if (!fs::is_regular_file(source)) return Fail(error, "cannot read " + source);
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (ec) return Fail(error, "cannot copy " + source + " to " + target.string() + ": " + ec.message());
  return true;
}

}  // namespace

bool CreateUnitFolders(const UnitSpec& spec, std::string* error) {
  const fs::path root(spec.dir);
  std::vector<fs::path> folders;
  for (std::string_view device : platform::UnitFolderDevices()) folders.push_back(root / device);
  folders.push_back(root / platform::kRawStorageDevice);
  folders.push_back(root / "installed");
  folders.push_back(root / kUpdateFolder);
  for (const fs::path& folder : folders) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
      return Fail(error, "cannot create " + folder.string() + (ec ? ": " + ec.message() : ""));
    }
  }
  return true;
}

bool WriteUnitConf(const UnitSpec& spec, std::string* error) {
  std::string text;
  if (spec.conf_file.empty()) {
    text = DefaultUnitConf();
  } else if (!ReadWholeFile(spec.conf_file, &text)) {
    return Fail(error, "cannot read " + spec.conf_file);
  }
  platform::UnitConfig config = platform::UnitConfig::Parse(text);
  for (const auto& [key, value] : spec.sets) config.Set(key, value);
  const std::string path = (fs::path(spec.dir) / "unit.conf").string();
  if (!config.Save(path)) return Fail(error, "cannot write " + path);
  return true;
}

bool CreateRawDevices(const UnitSpec& spec, std::string* error) {
  for (const RawDevice& device : RawDevices()) {
    const auto size_it = spec.raw_sizes.find(std::string(device.name));
    const uint64_t size = size_it != spec.raw_sizes.end() ? size_it->second : device.default_size;
    const std::string path =
        (fs::path(spec.dir) / platform::kRawStorageDevice / device.name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(error, "cannot create " + path + ": " + std::strerror(errno));
    // Setting the length leaves the file sparse: it takes no space until written.
    const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    const int saved = errno;
    ::close(fd);
    if (!sized) return Fail(error, "cannot size " + path + ": " + std::strerror(saved));
  }
  return true;
}

bool CopyUpdateFiles(const UnitSpec& spec, std::string* error) {
  const fs::path folder = fs::path(spec.dir) / kUpdateFolder;
  if (!spec.package.empty() && !CopyInto(spec.package, folder / "QRT2UPDAT.ZEP", error)) {
    return false;
  }
  if (!spec.program.empty() && !CopyInto(spec.program, folder / "qrt2swu.self", error)) {
    return false;
  }
  return true;
}

bool WriteUnitIndexFile(const UnitSpec& spec, std::string* error) {
  return WriteIndexFile(spec.dir, spec.index, error);
}

bool MakeUnit(const UnitSpec& spec, std::string* error) {
  return CreateUnitFolders(spec, error) && WriteUnitConf(spec, error) &&
         CreateRawDevices(spec, error) && CopyUpdateFiles(spec, error) &&
         WriteUnitIndexFile(spec, error) && (!spec.fonts || InstallSystemFonts(spec.dir, error));
}

}  // namespace tools

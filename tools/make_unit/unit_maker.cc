#include "tools/make_unit/unit_maker.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/iofile/device_path.h"
#include "platform/unit/unit_conf_rules.h"
#include "platform/unit/unit_config.h"
#include "tools/common/whole_file.h"
#include "tools/make_unit/raw_devices.h"
#include "tools/make_unit/effect_textures.h"
#include "tools/make_unit/system_fonts.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr const char kUpdateFolder[] = "ud0/QRT2UPDATE";

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool CheckReadable(const std::string& path, const char* what, std::string* error) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0) return true;
  return Fail(error, std::string("cannot read the ") + what + " " + path);
}

// Whether a folder holds nothing but folders (a build makes the folders of
// the files it expects before it runs the command that writes them).
bool HoldsOnlyFolders(const fs::path& dir) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink(ec) || !it->is_directory(ec)) return false;
  }
  return !ec;
}

// Whether DIR is a unit already; false with a message when DIR is something
// make-unit must not touch. A folder of empty folders becomes a new unit.
bool FindExistingUnit(const std::string& dir, bool* existing, std::string* error) {
  std::error_code ec;
  *existing = false;
  const fs::file_status status = fs::status(dir, ec);
  if (!fs::exists(status)) return true;
  if (!fs::is_directory(status)) return Fail(error, dir + " exists and is not a folder");
  if (fs::exists(fs::path(dir) / "unit.conf", ec)) {
    *existing = true;
    return true;
  }
  if (HoldsOnlyFolders(dir)) return true;
  return Fail(error, dir + " holds files but no unit.conf: it is no unit folder");
}

// unit.conf: for a new unit the given file (or the default); for an existing
// one its own file with the given file's keys set on top. Then the --set
// values. The given file is held to the unit.conf rules as the program holds
// a unit's file, and so is the file that results: an existing unit's own
// lines that the program would refuse are refused here, unless what is set
// on top mends them.
bool PlanUnitConf(const UnitSpec& spec, bool existing, std::string* text, std::string* error) {
  std::string given;
  if (!spec.conf_file.empty()) {
    if (!ReadWholeFile(spec.conf_file, &given, error)) return false;
    if (const std::optional<platform::UnitConfRefusal> refused = platform::CheckUnitConfText(given)) {
      return Fail(error, platform::UnitConfRefusalText(spec.conf_file, *refused));
    }
  }
  const std::string own = (fs::path(spec.dir) / "unit.conf").string();
  std::string base;
  if (existing) {
    if (!ReadWholeFile(own, &base, error)) return false;
  } else {
    base = spec.conf_file.empty() ? platform::DefaultUnitConf() : given;
  }
  platform::UnitConfig config = platform::UnitConfig::Parse(base);
  if (existing && !spec.conf_file.empty()) {
    const platform::UnitConfig on_top = platform::UnitConfig::Parse(given);
    for (const std::string& key : on_top.KeysWithPrefix("")) config.Set(key, *on_top.Get(key));
  }
  for (const auto& [key, value] : spec.sets) config.Set(key, value);
  *text = config.Text();
  // Setting a key keeps every line where it was, so a refused line of the
  // result is one of the unit's own, at the same line number.
  if (const std::optional<platform::UnitConfRefusal> refused = platform::CheckUnitConfText(*text)) {
    return Fail(error, platform::UnitConfRefusalText(existing ? own : spec.conf_file, *refused));
  }
  return true;
}

bool CreateUnitFolders(const fs::path& root, std::string* error) {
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

// Sparse files of their sizes. A device that exists keeps its contents and
// size unless a size was given for it.
bool CreateRawDevices(const UnitSpec& spec, const fs::path& root, std::string* error) {
  for (const RawDevice& device : RawDevices()) {
    const fs::path path = root / platform::kRawStorageDevice / device.name;
    const auto given = spec.raw_sizes.find(std::string(device.name));
    std::error_code ec;
    if (given == spec.raw_sizes.end() && fs::exists(path, ec)) continue;
    const uint64_t size = given != spec.raw_sizes.end() ? given->second : device.default_size;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(error, "cannot create " + path.string() + ": " + std::strerror(errno));
    // Setting the length leaves the file sparse: it takes no space until written.
    const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    const int saved = errno;
    ::close(fd);
    if (!sized) return Fail(error, "cannot size " + path.string() + ": " + std::strerror(saved));
  }
  return true;
}

bool CopyInto(const std::string& source, const fs::path& target, std::string* error) {
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    return Fail(error, "cannot copy " + source + " to " + target.string() + ": " + ec.message());
  }
  return true;
}

bool WriteUnit(const UnitSpec& spec, const UnitPlan& plan, const fs::path& root,
               std::string* error) {
  if (!CreateUnitFolders(root, error) ||
      !WriteWholeFile((root / "unit.conf").string(), plan.conf_text, error) ||
      !CreateRawDevices(spec, root, error) || !WriteEffectTextures(root, error)) {
    return false;
  }
  const fs::path update = root / kUpdateFolder;
  if (!spec.package.empty() && !CopyInto(spec.package, update / "QRT2UPDAT.ZEP", error)) {
    return false;
  }
  if (!spec.program.empty() && !CopyInto(spec.program, update / "qrt2swu.self", error)) {
    return false;
  }
  if (plan.write_index) {
    const fs::path index = root / "vs0" / "kis" / "etc" / "index.dat";
    std::error_code ec;
    fs::create_directories(index.parent_path(), ec);
    if (ec) return Fail(error, "cannot create " + index.parent_path().string() + ": " + ec.message());
    if (!WriteWholeFile(index.string(), AsText(plan.index_bytes), error)) return false;
  }
  return !spec.fonts || InstallSystemFonts(root.string(), error);
}

// The first folder on the way to `dir` that does not exist yet, or empty.
fs::path FirstMissingFolder(const fs::path& dir) {
  fs::path missing;
  std::error_code ec;
  for (fs::path at = fs::absolute(dir, ec).parent_path(); !at.empty() && !fs::exists(at, ec);
       at = at.parent_path()) {
    missing = at;
    if (at == at.parent_path()) break;
  }
  return missing;
}

// A new unit: made whole in a folder beside DIR, then renamed to DIR (which
// may be a folder of empty folders). On failure nothing of it stays behind.
bool MakeNewUnit(const UnitSpec& spec, const UnitPlan& plan, std::string* error) {
  const fs::path dir = fs::path(spec.dir).lexically_normal();
  const fs::path made_parents = FirstMissingFolder(dir);
  const auto undo = [&made_parents](const fs::path& partial) {
    std::error_code ec;
    if (!partial.empty()) fs::remove_all(partial, ec);
    if (!made_parents.empty()) fs::remove_all(made_parents, ec);
  };
  std::error_code ec;
  const fs::path parent = fs::absolute(dir, ec).parent_path();
  fs::create_directories(parent, ec);
  if (ec) {
    undo({});
    return Fail(error, "cannot create " + parent.string() + ": " + ec.message());
  }
  std::string pattern = (parent / (dir.filename().string() + ".partial-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    const int saved = errno;
    undo({});
    return Fail(error, "cannot create a folder in " + parent.string() + ": " + std::strerror(saved));
  }
  const fs::path partial = pattern;
  if (!WriteUnit(spec, plan, partial, error)) {
    undo(partial);
    return false;
  }
  fs::permissions(partial, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec, ec);
  // A folder of empty folders where the unit goes gives way to it.
  if (fs::exists(dir, ec) && HoldsOnlyFolders(dir)) fs::remove_all(dir, ec);
  fs::rename(partial, dir, ec);
  if (ec) {
    undo(partial);
    return Fail(error, "cannot create " + dir.string() + ": " + ec.message());
  }
  return true;
}

}  // namespace

bool PlanUnit(const UnitSpec& spec, UnitPlan* plan, std::string* error) {
  *plan = UnitPlan();
  if (!FindExistingUnit(spec.dir, &plan->existing, error)) return false;
  if (!PlanUnitConf(spec, plan->existing, &plan->conf_text, error)) return false;
  if (!spec.package.empty() && !CheckReadable(spec.package, "package", error)) return false;
  if (!spec.program.empty() && !CheckReadable(spec.program, "program", error)) return false;
  if (spec.fonts && !CheckSystemFontTool(error)) return false;
  plan->write_index = spec.index.write;
  return !spec.index.write ||
         BuildIndexFile(platform::UnitConfig::Parse(plan->conf_text), spec.index,
                        &plan->index_bytes, error);
}

bool MakeUnit(const UnitSpec& spec, std::string* error, std::string* note) {
  note->clear();
  UnitPlan plan;
  if (!PlanUnit(spec, &plan, error)) return false;
  if (!plan.existing) return MakeNewUnit(spec, plan, error);
  if (!WriteUnit(spec, plan, spec.dir, error)) return false;
  *note = spec.dir +
          ": completed the existing unit; kept its unit.conf keys not given again, its raw "
          "devices (sizes too, unless --raw-size names one), installed/ and device folders";
  return true;
}

}  // namespace tools

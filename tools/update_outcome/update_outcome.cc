#include "tools/update_outcome/update_outcome.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/unit/unit_config.h"
#include "tools/update_outcome/service_translation.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/system_index_file.h"
#include "updater/gui/gui_result.h"
#include "updater/package_format/zep_format.h"
#include "updater/updater_main.h"
#include "updater/updater_result.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDefaultFirmware = 0x03600011;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  }
  return value;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", value);
  return text;
}

// The last line of the engine log that reports a failure, or empty.
std::string LastFailureLine(const fs::path& log) {
  const std::string text = ReadBytes(log);
  std::string last;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.find("ERROR") != std::string_view::npos || line.find("fail") != std::string_view::npos) {
      last = std::string(line);
    }
    start = end + 1;
  }
  return last;
}

// An update the console will start again: kinds 1 to 4, retries 0 to 3.
bool IsPendingUpdateMode(uint32_t mode) {
  const uint32_t kind = mode >> 4;
  return mode <= 0xFF && kind >= 1 && kind <= 4 && (mode & 0x0F) <= 3;
}

std::string PendingWords(uint32_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", mode);
  return std::string("; the update is still pending (update mode ") + text +
         "): the next start tries again";
}

}  // namespace

std::optional<std::string> CheckUnitFolder(const std::string& unit_dir) {
  std::error_code ec;
  const fs::path unit(unit_dir);
  if (!fs::is_directory(unit, ec)) {
    return unit_dir + (fs::exists(unit, ec) ? ": not a folder" : ": no such folder");
  }
  if (!fs::is_regular_file(unit / "unit.conf", ec)) {
    return unit_dir + ": not a unit folder (it has no unit.conf)";
  }
  return std::nullopt;
}

std::string ResultCodeName(uint32_t code) {
  const int32_t rc = static_cast<int32_t>(code);
  // The shell's names first: its "not set" shares its value with an engine
  // code that never leaves the engine.
  for (const char* name : {updater::ShellResultName(rc), updater::EngineResultName(rc),
                           updater::SystemIndexResultName(rc), updater::gui::GuiResultName(rc),
                           ServiceCodeName(rc)}) {
    if (name != nullptr && std::string_view(name) != "unknown") return name;
  }
  return DescribeTranslatedServiceCode(code);
}

UpdateOutcome ReadUpdateOutcome(const std::string& unit_dir, const std::string& package_file) {
  const fs::path unit(unit_dir);
  const fs::path update = unit / "ud0" / "QRT2UPDATE";
  UpdateOutcome outcome;
  const fs::path result_path = update / "updatemode_result.dat";
  std::error_code ec;
  if (!fs::exists(result_path, ec)) {
    outcome.words = "failed: the run left no result file (" + result_path.string() + ")";
    return outcome;
  }
  const std::string result = ReadBytes(result_path);
  if (result.size() != 4) {
    // The file was made but its word never reached it: a disk with no room
    // left, or a run killed while it wrote.
    outcome.words = "failed: the result file holds " + std::to_string(result.size()) +
                    " bytes, not 4: the run could not write its result (" +
                    result_path.string() + "; a full disk leaves it so)";
    return outcome;
  }
  const uint32_t code = Le32(result, 0);
  outcome.result = code;
  const platform::UnitConfig config = platform::UnitConfig::Load((unit / "unit.conf").string());
  const uint32_t mode = config.GetNumber("update_mode", 0xFF);
  if (code == 0) {
    outcome.installed = true;
    outcome.words = "installed";
    // The update is over once its mode is cleared; files it could not
    // delete stay behind and change nothing.
    std::string left;
    for (const char* file : {"QRT2UPDAT.ZEP", "qrt2swu.self"}) {
      if (fs::exists(update / file, ec)) left += std::string(left.empty() ? "" : ", ") + file;
    }
    if (!left.empty()) outcome.words += " (the update files could not be deleted: " + left + ")";
    return outcome;
  }

  std::string package = ReadBytes(update / "QRT2UPDAT.ZEP");
  if (package.empty() && !package_file.empty()) package = ReadBytes(package_file);
  const bool has_header = package.size() >= updater::kZepHeaderSize;
  const int32_t rc = static_cast<int32_t>(code);
  const bool pending = IsPendingUpdateMode(mode);
  if (rc == updater::kResultNotSet) {
    outcome.words = "failed: the run ended before it wrote its result (the result file still "
                    "holds " + Hex(code) + ", which a run writes as it starts)";
    if (pending) outcome.words += PendingWords(mode);
    return outcome;
  }
  if (rc == updater::kEngineErrorReleaseCheckMode && pending) {
    // The release check's stop clears the mode; a view that could not start
    // leaves it pending, with this code as the shell gives it then.
    const bool graphical = updater::IsGraphicalUpdateMode(static_cast<uint8_t>(mode));
    outcome.words = std::string("failed: the ") + (graphical ? "graphical" : "character-mode") +
                    " view could not start (result " + Hex(code) +
                    ", as the program records a view that cannot start; the console's "
                    "\"initialize view failed.\" line gives the view's own code, 0x80AF0022 or "
                    "the text renderer's 0x80AF2301 when memory ran out)" + PendingWords(mode);
    return outcome;
  }
  if (rc == updater::kEngineErrorReleaseCheckMode) {
    outcome.words = "refused: the unit is in release check mode (" + Hex(code) + ")";
    return outcome;
  }
  if (rc == updater::kEngineErrorFirmwareVersion && has_header) {
    outcome.words = "refused: the package requires firmware " +
                    Hex(Le32(package, updater::kZepRequiredFirmwareOffset)) + ", the unit has " +
                    Hex(config.GetNumber("firmware_version", kDefaultFirmware));
    return outcome;
  }
  if (rc == updater::kEngineErrorBuildNumber && has_header) {
    outcome.words = "refused: the package requires build " +
                    std::to_string(Le32(package, updater::kZepRequiredBuildOffset)) +
                    ", which the unit's installed system is not";
    return outcome;
  }
  const std::string name = ResultCodeName(code);
  if (name.empty()) {
    outcome.words = "failed: result " + Hex(code);
  } else if (name[0] == 'k') {
    outcome.words = "failed: " + name + " " + Hex(code);
  } else {
    outcome.words = "failed: " + Hex(code) + ": " + name;
  }
  if (const std::string line = LastFailureLine(update / "updater.log"); !line.empty()) {
    outcome.words += "; the engine log ends with \"" + line + "\"";
  }
  if (pending) outcome.words += PendingWords(mode);
  return outcome;
}

}  // namespace tools

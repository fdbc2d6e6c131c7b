#include "tools/update_outcome/update_outcome.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/unit/unit_config.h"
#include "platform/update_mgr/tov_update_mgr.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/system_index_file.h"
#include "updater/gui/gui_result.h"
#include "updater/package_format/zep_format.h"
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

// The update service's own codes, which the engine hands on as they are
// where it has no code of its own for them.
const char* ServiceResultName(int32_t code) {
  switch (code) {
#define SERVICE_RESULT_CASE(name, value) \
  case static_cast<int32_t>(value): return #name;
    TOV_UPDATE_MGR_RESULTS(SERVICE_RESULT_CASE)
#undef SERVICE_RESULT_CASE
    default: return nullptr;
  }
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
  for (const char* name : {updater::EngineResultName(rc), updater::ShellResultName(rc),
                           updater::SystemIndexResultName(rc), updater::gui::GuiResultName(rc),
                           ServiceResultName(rc)}) {
    if (name != nullptr && std::string_view(name) != "unknown") return name;
  }
  return "";
}

UpdateOutcome ReadUpdateOutcome(const std::string& unit_dir, const std::string& package_file) {
  const fs::path unit(unit_dir);
  const fs::path update = unit / "ud0" / "QRT2UPDATE";
  UpdateOutcome outcome;
  const std::string result = ReadBytes(update / "updatemode_result.dat");
  if (result.size() != 4) {
    outcome.words = "failed: the run left no result file (" +
                    (update / "updatemode_result.dat").string() + ")";
    return outcome;
  }
  const uint32_t code = Le32(result, 0);
  outcome.result = code;
  if (code == 0) {
    outcome.installed = true;
    outcome.words = "installed";
    return outcome;
  }

  const platform::UnitConfig config = platform::UnitConfig::Load((unit / "unit.conf").string());
  std::string package = ReadBytes(update / "QRT2UPDAT.ZEP");
  if (package.empty() && !package_file.empty()) package = ReadBytes(package_file);
  const bool has_header = package.size() >= updater::kZepHeaderSize;
  const int32_t rc = static_cast<int32_t>(code);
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
  outcome.words = "failed: " + (name.empty() ? "result" : name) + " " + Hex(code);
  if (const std::string line = LastFailureLine(update / "updater.log"); !line.empty()) {
    outcome.words += "; the engine log ends with \"" + line + "\"";
  }
  return outcome;
}

}  // namespace tools

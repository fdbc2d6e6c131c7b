#include "tools/make_unit/system_fonts.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

extern char** environ;

namespace tools {

bool CheckSystemFontTool(std::string* error) {
  if (::access(QRT_MAKE_SYSTEM_FONTS, X_OK) == 0) return true;
  *error = std::string("cannot run ") + QRT_MAKE_SYSTEM_FONTS;
  return false;
}

bool InstallSystemFonts(const std::string& unit_dir, std::string* error) {
  const std::string script = QRT_MAKE_SYSTEM_FONTS;
  const std::string folder = (std::filesystem::path(unit_dir) / kSystemFontFolder).string();
  std::vector<char*> argv = {const_cast<char*>(script.c_str()), const_cast<char*>(folder.c_str()),
                             nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, script.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    *error = "cannot run " + script;
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "the system fonts could not be made (" + script + ")";
    return false;
  }
  return true;
}

}  // namespace tools

#include "tools/make_unit/system_fonts.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

extern char** environ;

namespace tools {

bool CheckSystemFontTool(std::string* error) {
  for (const char* tool : {QRT_MAKE_SYSTEM_FONTS, QRT_MAKE_IMAGE_FONT}) {
    if (::access(tool, X_OK) != 0) {
      *error = std::string("cannot run ") + tool;
      return false;
    }
  }
  return true;
}

namespace {

// Runs `script` with one argument, waiting for it; false (and `error`) when
// it cannot run or does not succeed.
bool RunWriter(const std::string& script, const std::string& argument, const char* what,
               std::string* error) {
  std::vector<char*> argv = {const_cast<char*>(script.c_str()),
                             const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, script.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    *error = "cannot run " + script;
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = std::string(what) + " could not be made (" + script + ")";
    return false;
  }
  return true;
}

}  // namespace

bool InstallSystemFonts(const std::string& unit_dir, std::string* error) {
  const std::filesystem::path unit(unit_dir);
  const std::filesystem::path image_font = unit / kImageFontPath;
  std::error_code made;
  std::filesystem::create_directories(image_font.parent_path(), made);
  if (made) {
    *error = "cannot make " + image_font.parent_path().string();
    return false;
  }
  // Subsetting the large CJK collections can take a minute on a busy machine;
  // make-system-fonts says which font it is at, so the wait is explained.
  std::printf("make-unit: writing the 18 system fonts into %s, a line as each starts\n",
              kSystemFontFolder);
  std::fflush(stdout);
  return RunWriter(QRT_MAKE_SYSTEM_FONTS, (unit / kSystemFontFolder).string(), "the system fonts",
                   error) &&
         RunWriter(QRT_MAKE_IMAGE_FONT, image_font.string(), "the image font", error);
}

}  // namespace tools

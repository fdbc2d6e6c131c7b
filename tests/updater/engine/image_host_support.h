// Host helpers of the image tests, header-only so that the engine's tests
// and the program's run tests share them: the unit's raw devices, running a
// command with its output, the checks with dosfstools and mtools, and
// reading a host folder's tree.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "updater/engine/image_segment_writer_tables.h"

namespace qrt_test {

// The raw devices of the image writer's table in a unit's sdstor0/ folder:
// sparse, zero-filled files of their volume sizes.
inline void MakeRawDevices(const std::string& sdstor_folder) {
  for (uint32_t type : {21u, 22u, 28u}) {
    const updater::ImageTypeInfo* info = updater::FindImageTypeInfo(type);
    const std::string device = info->rawDevice;
    const std::string path = sdstor_folder + "/" + device.substr(device.find(':') + 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    std::filesystem::resize_file(path, info->volumeSize);
  }
}

// A command's exit status and what it printed (stdout and stderr).
struct CommandResult {
  int status = -1;
  std::string output;
};

inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.output.append(buffer, got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A host folder's tree: "/etc/" for folders, "/etc/a.txt" with its bytes.
inline std::map<std::string, std::string> ReadHostTree(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string relative = "/" + fs::relative(e.path(), folder).string();
    if (e.is_directory()) {
      tree[relative + "/"] = "";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      tree[relative] = bytes.str();
    }
  }
  return tree;
}

// Quotes a path for the shell.
inline std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `fsck.fat -n` of an image file: status 0 and no complaint when sound.
inline CommandResult CheckWithFsck(const std::string& image_path) {
  return RunCommand("fsck.fat -n -v " + ShellQuoted(image_path));
}

// Every file of the image copied out with mtools' `mcopy -s` into `folder`.
inline CommandResult CopyOutWithMtools(const std::string& image_path, const std::string& folder) {
  return RunCommand("MTOOLS_SKIP_CHECK=1 mcopy -s -n -i " + ShellQuoted(image_path) + " '::*' " +
                    ShellQuoted(folder));
}

// `mdir -/ -a` of the image.
inline CommandResult ListWithMtools(const std::string& image_path) {
  return RunCommand("MTOOLS_SKIP_CHECK=1 mdir -/ -a -i " + ShellQuoted(image_path) + " ::");
}

}  // namespace qrt_test

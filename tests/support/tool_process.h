// Runs a program as a user would: a process with arguments, extra
// environment variables and a working folder, with what it printed on stdout
// and stderr kept apart. The tests of the host tools and of qrt2swu's host
// entry check all three and the exit code.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace qrt_test {

struct ToolRun {
  int exit_code = -1;  // -1 when it could not run or did not exit normally
  std::string out;
  std::string err;
};

// `args[0]` is the program's path. `env` entries ("NAME=value") replace or
// add to the test's own environment; `cwd` empty keeps the test's folder.
inline ToolRun RunTool(const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {}, const std::string& cwd = "") {
  namespace fs = std::filesystem;
  ToolRun run;
  std::string pattern = (fs::temp_directory_path() / "qrt_tool_run_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return run;
  const fs::path scratch = pattern;
  const std::string out_path = (scratch / "out").string();
  const std::string err_path = (scratch / "err").string();

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& extra : env) {
      replaced = replaced || text.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
    }
    if (!replaced) environment.push_back(text);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_copies = args;
  std::vector<char*> argv;
  for (std::string& arg : arg_copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  }
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  run.out = read(out_path);
  run.err = read(err_path);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return run;
}

// The path of a host tool in the build tree ("make_unit/make-unit").
inline std::string ToolPath(const std::string& relative) {
  return std::string(QRT_TOOLS_DIR) + "/" + relative;
}

}  // namespace qrt_test

/*
 * Writes a file through a temporary neighbour and a rename, and reads one into a string. Failures
 * go through one helper that fills the caller's message.
 */
#include "tools/common/whole_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tools {
namespace {

// Returns false so that callers can return it directly; error must not be null.
bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  // The same directory keeps both names on one filesystem, which rename needs.
  std::string temporary = path + ".partial-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Fail(error, "cannot write " + path + ": " + std::strerror(errno));
  size_t done = 0;
  int saved = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so a code is chosen here.
      saved = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // mkstemp makes the file 0600; an output file is as readable as any other.
  if (saved == 0 && ::fchmod(fd, 0644) != 0) saved = errno;
  // Closes even after a failure, but the first error is the one kept.
  if (::close(fd) != 0 && saved == 0) saved = errno;
  if (saved == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) saved = errno;
  if (saved != 0) {
    ::unlink(temporary.c_str());
    return Fail(error, "cannot write " + path + ": " + std::strerror(saved));
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return Fail(error, "cannot read " + path + ": no such file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot read " + path);
  std::ostringstream text;
  // An empty file sets failbit on text only, so it still reads as success with empty bytes.
  text << in.rdbuf();
  if (in.bad()) return Fail(error, "cannot read " + path);
  *bytes = text.str();
  return true;
}

}  // namespace tools

#include "platform/unit/service_log_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include <mutex>
#include <unistd.h>

#include "platform/clock/clock.h"
#include "platform/unit/unit.h"

namespace platform {
namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

void AppendHex(std::string& out, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%x", value);
  out += text;
}

// {0x..,0x..}: each item in hex.
template <typename T>
void AppendList(std::string& out, const T* items, size_t count) {
  out += '{';
  for (size_t i = 0; i < count; ++i) {
    if (i != 0) out += ',';
    AppendHex(out, items[i]);
  }
  out += '}';
}

}  // namespace

std::string EscapeServiceText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u >= 0x7F) {
          char octal[8];
          std::snprintf(octal, sizeof(octal), "\\%03o", u);
          out += octal;
        } else {
          out += c;
        }
    }
  }
  return out;
}

ServiceLogLine::ServiceLogLine(std::string_view call_name) : line_(call_name) {}

ServiceLogLine& ServiceLogLine::Number(uint32_t value) {
  Space();
  AppendHex(line_, value);
  return *this;
}

ServiceLogLine& ServiceLogLine::Text(const char* text) {
  if (text == nullptr) return Null();
  return Text(text, std::strlen(text));
}

ServiceLogLine& ServiceLogLine::Text(const char* text, size_t length) {
  if (text == nullptr) return Null();
  const void* nul = std::memchr(text, '\0', length);
  if (nul != nullptr) length = static_cast<size_t>(static_cast<const char*>(nul) - text);
  Space();
  line_ += '"';
  line_ += EscapeServiceText(std::string_view(text, length));
  line_ += '"';
  return *this;
}

ServiceLogLine& ServiceLogLine::Words(const uint32_t* words, size_t count) {
  if (words == nullptr) return Null();
  Space();
  AppendList(line_, words, count);
  return *this;
}

ServiceLogLine& ServiceLogLine::Bytes(const void* bytes, size_t count) {
  if (bytes == nullptr) return Null();
  Space();
  AppendList(line_, static_cast<const uint8_t*>(bytes), count);
  return *this;
}

ServiceLogLine& ServiceLogLine::Buffer(uint64_t length) {
  char text[32];
  std::snprintf(text, sizeof(text), " len=0x%llx", static_cast<unsigned long long>(length));
  line_ += text;
  return *this;
}

ServiceLogLine& ServiceLogLine::Null() {
  line_ += " null";
  return *this;
}

int32_t ServiceLogLine::Finish(int32_t result) {
  line_ += " -> ";
  AppendHex(line_, static_cast<uint32_t>(result));
  line_ += '\n';
  AppendServiceLog(line_);
  return result;
}

void AppendServiceLog(const std::string& line) {
  // The log stays open between lines: a run writes hundreds. It is opened
  // again when the unit changes, or when its file is no longer the one
  // open (removed or replaced).
  struct OpenLog {
    int fd = -1;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
  };
  static OpenLog* const log = new OpenLog();  // never destroyed: calls may come late at exit
  const std::string path = UnitPath("service.log");
  NoteRunActivity();
  std::lock_guard<std::mutex> lock(LogMutex());
  struct stat info {};
  const bool same = log->fd >= 0 && path == log->path && ::stat(path.c_str(), &info) == 0 &&
                    info.st_dev == log->device && info.st_ino == log->inode;
  if (!same) {
    if (log->fd >= 0) ::close(log->fd);
    log->fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log->fd < 0) return;
    if (::fstat(log->fd, &info) != 0) {
      ::close(log->fd);
      log->fd = -1;
      return;
    }
    log->path = path;
    log->device = info.st_dev;
    log->inode = info.st_ino;
  }
  // One write keeps the line whole even against writers outside this lock;
  // only an interrupted or short write (which a regular file does not give
  // for lines this small) needs the rest sent after it.
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(log->fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

}  // namespace platform

// An HttpTestServer in a process of its own, on 127.0.0.1, for tests that
// fork while it serves (an exhaustion sweep runs each budget in a child).
//
// A process whose threads run when it forks may not start threads in the
// child (ThreadSanitizer refuses it, and the child's copies of locks that
// another thread held stay held), and a server in the test's own process
// keeps threads running. So the server runs in a child forked at once, while
// the test is still one thread; the test keeps no thread of its own. The
// routes are set before the fork. Requests() stops the server and hands
// back every request it received, in order of arrival.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/http/http_test_server.h"

namespace platform {

class HttpTestServerProcess {
 public:
  // `routes` is called in the server's process to route its handlers.
  explicit HttpTestServerProcess(std::function<void(HttpTestServer&)> routes) {
    int up[2] = {-1, -1};    // the server's port, then its request log
    int down[2] = {-1, -1};  // closed by the test when the server is to stop
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      Serve(routes, up[1], down[0]);
    }
    ::close(up[1]);
    ::close(down[0]);
    from_server_ = up[0];
    to_server_ = down[1];
    if (pid_ < 0 || !ReadAll(from_server_, &port_, sizeof port_)) port_ = 0;
  }
  ~HttpTestServerProcess() { (void)Requests(); }
  HttpTestServerProcess(const HttpTestServerProcess&) = delete;
  HttpTestServerProcess& operator=(const HttpTestServerProcess&) = delete;

  // 0 when the server did not start.
  uint16_t Port() const { return port_; }

  // Stops the server (once) and answers what it received.
  const std::vector<HttpTestRequest>& Requests() {
    if (pid_ <= 0) return requests_;
    ::close(to_server_);
    uint32_t count = 0;
    if (ReadAll(from_server_, &count, sizeof count)) {
      for (uint32_t i = 0; i < count; ++i) {
        HttpTestRequest request;
        uint32_t headers = 0;
        if (!ReadText(&request.method) || !ReadText(&request.target) ||
            !ReadText(&request.version) || !ReadAll(from_server_, &headers, sizeof headers)) {
          break;
        }
        for (uint32_t h = 0; h < headers; ++h) {
          std::pair<std::string, std::string> header;
          if (!ReadText(&header.first) || !ReadText(&header.second)) break;
          request.headers.push_back(std::move(header));
        }
        if (!ReadText(&request.body)) break;
        requests_.push_back(std::move(request));
      }
    }
    ::close(from_server_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server process failed";
    pid_ = 0;
    return requests_;
  }

 private:
  static bool ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
      const ssize_t n = ::read(fd, bytes, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  static bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = ::write(fd, bytes, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  static bool WriteText(int fd, const std::string& text) {
    const auto size = static_cast<uint32_t>(text.size());
    return WriteAll(fd, &size, sizeof size) && WriteAll(fd, text.data(), text.size());
  }
  bool ReadText(std::string* text) {
    uint32_t size = 0;
    if (!ReadAll(from_server_, &size, sizeof size)) return false;
    text->resize(size);
    return ReadAll(from_server_, text->data(), size);
  }

  // The server's process: serves until the test closes its end of `stop`,
  // then writes the log to `out` and ends.
  [[noreturn]] static void Serve(const std::function<void(HttpTestServer&)>& routes, int out,
                                 int stop) {
    bool written = false;
    {
      HttpTestServer server;
      routes(server);
      const uint16_t port = server.Port();
      if (WriteAll(out, &port, sizeof port)) {
        for (;;) {
          char byte = 0;
          const ssize_t n = ::read(stop, &byte, 1);
          if (n == 0 || (n < 0 && errno != EINTR)) break;
        }
        server.Stop();
        const std::vector<HttpTestRequest> requests = server.Requests();
        const auto count = static_cast<uint32_t>(requests.size());
        written = WriteAll(out, &count, sizeof count);
        for (const HttpTestRequest& request : requests) {
          const auto headers = static_cast<uint32_t>(request.headers.size());
          written = written && WriteText(out, request.method) && WriteText(out, request.target) &&
                    WriteText(out, request.version) && WriteAll(out, &headers, sizeof headers);
          for (const auto& [name, value] : request.headers) {
            written = written && WriteText(out, name) && WriteText(out, value);
          }
          written = written && WriteText(out, request.body);
        }
      }
    }
    ::close(out);
    _exit(written ? 0 : 1);
  }

  pid_t pid_ = -1;
  uint16_t port_ = 0;
  int from_server_ = -1;
  int to_server_ = -1;
  std::vector<HttpTestRequest> requests_;
};

}  // namespace platform

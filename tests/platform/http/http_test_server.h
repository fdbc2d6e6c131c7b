// A small HTTP/1.x server for tests, on 127.0.0.1 at a port the system picks.
//
// Each connection carries one request: the server reads it, logs it, hands
// it to the handler routed at its path (the target before any '?'; 404
// without one), and closes the connection when the handler returns. Every
// wait polls a stop flag, so Stop (and the destructor) end every thread in a
// bounded time, also while a handler is trickling a slow body.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

struct HttpTestRequest {
  std::string method;
  std::string target;
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first value of a header (name without regard to case).
  std::optional<std::string> Header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
      if (n.size() == name.size() &&
          std::equal(n.begin(), n.end(), name.begin(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
        return v;
      }
    }
    return std::nullopt;
  }
};

// The server side of one connection, for a handler.
class HttpTestConnection {
 public:
  HttpTestConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

  // False once the client has gone or the server stops.
  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      if (stopping_.load()) return false;
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // Waits until the client closes the connection (true), the server stops
  // or `limit` passes (false).
  bool WaitForClose(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!stopping_.load() && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char scratch[256];
        if (::recv(fd_, scratch, sizeof scratch, 0) <= 0) return true;
      }
    }
    return false;
  }

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
};

using HttpTestHandler = std::function<void(const HttpTestRequest&, HttpTestConnection&)>;

// How HttpTestServer::Resource answers.
struct HttpTestResourceOptions {
  bool ranges = true;            // honours "Range: bytes=a-b" and "bytes=a-"
  bool chunked = false;          // a chunked body instead of a length
  bool http10 = false;           // answers HTTP/1.0 without a length, then closes
  std::string last_modified;     // a "Last-Modified" value, when not empty
};

class HttpTestServer {
 public:
  HttpTestServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listen_fd_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~HttpTestServer() { Stop(); }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  uint16_t Port() const { return port_; }

  void Route(const std::string& path, HttpTestHandler handler) {
    std::lock_guard<std::mutex> hold(mutex_);
    routes_[path] = std::move(handler);
  }

  // Every request received so far, in order of arrival.
  std::vector<HttpTestRequest> Requests() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return log_;
  }
  size_t RequestCount() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return log_.size();
  }

  void Stop() {
    if (stopping_.exchange(true)) return;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      workers.swap(workers_);
    }
    for (std::thread& worker : workers) worker.join();
    ::close(listen_fd_);
  }

  // Answers exactly `response` (status line, headers and body).
  static HttpTestHandler Raw(std::string response) {
    return [response](const HttpTestRequest&, HttpTestConnection& connection) {
      connection.Send(response);
    };
  }

  // Serves `body` as a resource: GET and HEAD, with ranges as `options` say.
  static HttpTestHandler Resource(std::string body, HttpTestResourceOptions options = {}) {
    return [body, options](const HttpTestRequest& request, HttpTestConnection& connection) {
      const bool head = request.method == "HEAD";
      std::string extra;
      if (!options.last_modified.empty()) extra += "Last-Modified: " + options.last_modified + "\r\n";
      if (options.http10) {
        connection.Send("HTTP/1.0 200 OK\r\n" + extra + "\r\n" + (head ? "" : body));
        return;
      }
      size_t first = 0;
      size_t end = body.size();
      std::string status = "200 OK";
      const std::optional<std::string> range = request.Header("Range");
      if (options.ranges && range && range->rfind("bytes=", 0) == 0) {
        const std::string spec = range->substr(6);
        const size_t dash = spec.find('-');
        first = std::stoull(spec.substr(0, dash));
        if (dash + 1 < spec.size()) end = std::min<size_t>(end, std::stoull(spec.substr(dash + 1)) + 1);
        if (first >= body.size()) {
          connection.Send("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                          std::to_string(body.size()) + "\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
          return;
        }
        status = "206 Partial Content";
        extra += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(end - 1) +
                 "/" + std::to_string(body.size()) + "\r\n";
      }
      const std::string part = body.substr(first, end - first);
      if (options.chunked) {
        std::string chunks;
        for (size_t at = 0; at < part.size(); at += 1000) {
          const std::string piece = part.substr(at, 1000);
          char size_line[16];
          std::snprintf(size_line, sizeof size_line, "%zx\r\n", piece.size());
          chunks += size_line + piece + "\r\n";
        }
        connection.Send("HTTP/1.1 " + status + "\r\nTransfer-Encoding: chunked\r\n" + extra +
                        "Connection: close\r\n\r\n" + (head ? "" : chunks + "0\r\n\r\n"));
        return;
      }
      connection.Send("HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(part.size()) +
                      "\r\n" + extra + "Connection: close\r\n\r\n" + (head ? "" : part));
    };
  }

  // Declares `declared` bytes, sends `prefix` and then nothing more until the
  // client closes or the server stops.
  static HttpTestHandler SlowBody(size_t declared, std::string prefix) {
    return [declared, prefix](const HttpTestRequest&, HttpTestConnection& connection) {
      if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(declared) +
                           "\r\n\r\n" + prefix)) {
        return;
      }
      connection.WaitForClose(std::chrono::seconds(30));
    };
  }

 private:
  void Accept() {
    while (!stopping_.load()) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> hold(mutex_);
      workers_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Reads one request; false when the client went away or sent no HTTP.
  bool ReadRequest(int fd, HttpTestRequest* request) {
    std::string data;
    size_t head_end = std::string::npos;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto fill = [&]() {
      while (!stopping_.load() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
        return true;
      }
      return false;
    };
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
      if (data.size() > 65536 || !fill()) return false;
    }
    const std::string head = data.substr(0, head_end);
    size_t line_end = head.find("\r\n");
    const std::string first = head.substr(0, line_end);
    const size_t a = first.find(' ');
    const size_t b = first.rfind(' ');
    if (a == std::string::npos || a == b) return false;
    request->method = first.substr(0, a);
    request->target = first.substr(a + 1, b - a - 1);
    request->version = first.substr(b + 1);
    while (line_end != std::string::npos && line_end < head.size()) {
      const size_t start = line_end + 2;
      line_end = head.find("\r\n", start);
      const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos
                                                                               : line_end - start);
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      size_t value = colon + 1;
      while (value < line.size() && line[value] == ' ') ++value;
      request->headers.emplace_back(line.substr(0, colon), line.substr(value));
    }
    size_t length = 0;
    if (const auto declared = request->Header("Content-Length")) length = std::stoull(*declared);
    request->body = data.substr(head_end + 4);
    while (request->body.size() < length) {
      const size_t before = data.size();
      if (!fill()) return false;
      request->body += data.substr(before);
    }
    return true;
  }

  void Serve(int fd) {
    HttpTestRequest request;
    if (ReadRequest(fd, &request)) {
      HttpTestHandler handler;
      {
        std::lock_guard<std::mutex> hold(mutex_);
        log_.push_back(request);
        const auto it = routes_.find(request.target.substr(0, request.target.find('?')));
        if (it != routes_.end()) handler = it->second;
      }
      HttpTestConnection connection(fd, stopping_);
      if (handler) {
        handler(request, connection);
      } else {
        connection.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }

  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::map<std::string, HttpTestHandler> routes_;
  std::vector<HttpTestRequest> log_;
  std::vector<std::thread> workers_;
};

}  // namespace platform

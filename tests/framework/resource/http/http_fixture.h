// What the HTTP reader and file tests share: a loopback server of their own
// and the records that point at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/resource/http/http_file_open_params.h"
#include "framework/resource/http/http_reader_base.h"
#include "tests/platform/http/http_test_server.h"

namespace qel::testing {

// A body whose bytes tell their offset apart.
inline std::string HttpPattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return bytes;
}

// A request description of `path` on the server.
struct HttpTarget {
  HttpTarget(const platform::HttpTestServer& server, const char* path_text,
             const char* method_text = "GET")
      : port(server.Port()), path(path_text), method(method_text) {}

  HttpRequestDescription Describe() const {
    HttpRequestDescription description;
    description.connection = "http";
    description.server = "127.0.0.1";
    description.port = port;
    description.method = method.c_str();
    description.path = path.c_str();
    description.headers = &headers;
    description.body = body.empty() ? nullptr : body.data();
    description.body_length = static_cast<uint32_t>(body.size());
    description.redirect = redirect;
    return description;
  }

  uint16_t port;
  std::string path;
  std::string method;
  std::string body;
  HttpHeaderMap headers;
  int32_t redirect = -1;
};

// Every body byte a reader gives, read in pieces of `piece` bytes.
inline std::string HttpReadAll(HttpReaderBase& reader, uint32_t piece = 1000) {
  std::string body;
  std::string buffer(piece, '\0');
  for (;;) {
    const int32_t n = reader.Read(buffer.data(), piece);
    EXPECT_GE(n, 0);
    if (n <= 0) break;
    body.append(buffer.data(), static_cast<size_t>(n));
  }
  return body;
}

// A server of the test's own that serves a 5000-byte pattern at "/data".
class HttpDataTest : public ::testing::Test {
 protected:
  void SetUp() override { server_.Route("/data", platform::HttpTestServer::Resource(body_)); }

  const std::string body_ = HttpPattern(5000);
  platform::HttpTestServer server_;
};

inline HttpFileOpenParams HttpOpenRecord(const platform::HttpTestServer& server, const char* path,
                                         uint32_t flags = 0) {
  HttpFileOpenParams params;
  params.connection = String("http");
  params.server = String("127.0.0.1");
  params.port = server.Port();
  params.method = String("GET");
  params.path = String(path);
  params.flags = flags;
  return params;
}

}  // namespace qel::testing

#include "framework/resource/uri/parse_uri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/resource/uri/uri_result.h"

namespace qel {
namespace {

struct Parsed {
  int32_t result = -1;
  UriParts parts;
  std::vector<char> buffer;
  uint32_t size = 0;
};

Parsed Parse(const char* text) {
  Parsed p;
  uint32_t needed = 0;
  p.result = ParseUri(nullptr, text, nullptr, &needed, 0);
  if (p.result != kUriOk) return p;
  p.buffer.resize(needed);
  p.result = ParseUri(&p.parts, text, p.buffer.data(), &p.size, needed);
  EXPECT_EQ(needed, p.size);
  return p;
}

TEST(ParseUriTest, TextsSplitIntoTheirParts) {
  struct Case {
    const char* text;
    uint32_t opaque;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    uint16_t port;
    const char* path;
    const char* query;
    const char* fragment;
  };
  const Case cases[] = {
      {"http://www.example.com/a/b.html?x=1#top", 0, "http", "", "", "www.example.com", 80,
       "/a/b.html", "?x=1", "#top"},
      {"https://host:8443/p", 0, "https", "", "", "host", 8443, "/p", "", ""},
      {"HTTPS://host", 0, "HTTPS", "", "", "host", 443, "", "", ""},
      {"ttp://h/", 0, "ttp", "", "", "h", 80, "/", "", ""},
      {"httpx://h/", 0, "httpx", "", "", "h", 80, "/", "", ""},
      {"ftp://h/", 0, "ftp", "", "", "h", 0, "/", "", ""},
      {"file:///app0/a/../b/./c.html", 0, "file", "", "", "", 0, "/app0/b/c.html", "", ""},
      {"http://user:secret@host/x", 0, "http", "user", "secret", "host", 80, "/x", "", ""},
      {"http://user@host/x", 0, "http", "user", "", "host", 80, "/x", "", ""},
      {"http://host:123456/x", 0, "http", "", "", "host", 80, "123456/x", "", ""},
      {"http://host:65536/x", 0, "http", "", "", "host", 80, "65536/x", "", ""},
      {"http://host:65535", 0, "http", "", "", "host", 65535, "", "", ""},
      {"http://host:80?q", 0, "http", "", "", "host", 80, "80", "?q", ""},
      {"mailto:someone@example.com", 1, "mailto", "someone", "", "example.com", 0, "", "", ""},
      {"news:/group", 1, "news", "", "", "", 0, "/group", "", ""},
      {":8080/x", 1, "", "", "", "", 8080, "/x", "", ""},
      {"1http://h/", 1, "", "", "", "1http", 0, "//h/", "", ""},
      {"/a/../../b/./", 1, "", "", "", "", 0, "/b/", "", ""},
      {"/a/..", 1, "", "", "", "", 0, "/a/..", "", ""},
      {"/a/./.", 1, "", "", "", "", 0, "/a/.", "", ""},
      {"relative/./x", 1, "", "", "", "relative", 0, "/x", "", ""},
      {"http://.host/p", 0, "http", "", "", "", 80, ".host/p", "", ""},
      {"http://h/p#f?not-query", 0, "http", "", "", "h", 80, "/p", "", "#f?not-query"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed p = Parse(c.text);
    ASSERT_EQ(kUriOk, p.result);
    EXPECT_EQ(c.opaque, p.parts.opaque);
    EXPECT_STREQ(c.scheme, p.parts.scheme);
    EXPECT_STREQ(c.user, p.parts.user);
    EXPECT_STREQ(c.password, p.parts.password);
    EXPECT_STREQ(c.host, p.parts.host);
    EXPECT_EQ(c.port, p.parts.port);
    EXPECT_STREQ(c.path, p.parts.path);
    EXPECT_STREQ(c.query, p.parts.query);
    EXPECT_STREQ(c.fragment, p.parts.fragment);
  }
}

TEST(ParseUriTest, MeasuringAndFillingAgree) {
  // Seven parts with their NULs: "http", "", "", "h", "/p", "?q", "#f".
  uint32_t needed = 0;
  ASSERT_EQ(kUriOk, ParseUri(nullptr, "http://h/p?q#f", nullptr, &needed, 0));
  EXPECT_EQ(5u + 1 + 1 + 2 + 3 + 3 + 3, needed);
}

TEST(ParseUriTest, OutputsAndTheirCodes) {
  EXPECT_EQ(kUriErrorNoOutput, ParseUri(nullptr, "http://h/", nullptr, nullptr, 0));
  UriParts parts;
  EXPECT_EQ(kUriErrorNoOutput, ParseUri(&parts, "http://h/", nullptr, nullptr, 0));
  EXPECT_EQ(kUriOk, ParseUri(nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_STREQ("kUriErrorBufferTooSmall", UriResultName(kUriErrorBufferTooSmall));
}

TEST(ParseUriTest, APartIsCopiedOnlyWhenItAndItsNulFit) {
  const char* text = "http://h/p";  // needs 5 + 1 + 1 + 2 + 3 + 1 + 1 = 14
  uint32_t needed = 0;
  ASSERT_EQ(kUriOk, ParseUri(nullptr, text, nullptr, &needed, 0));
  ASSERT_EQ(14u, needed);
  for (uint32_t size = 0; size <= needed; ++size) {
    SCOPED_TRACE(size);
    // A guard byte after the buffer must never be written.
    std::vector<char> buffer(size + 1, '~');
    UriParts parts;
    uint32_t used = 0;
    const int32_t result = ParseUri(&parts, text, buffer.data(), &used, size);
    EXPECT_EQ(size < needed ? kUriErrorBufferTooSmall : kUriOk, result);
    EXPECT_EQ('~', buffer[size]);
    if (result != kUriOk) {
      EXPECT_EQ(nullptr, parts.scheme);
    }
  }
  // An empty scheme takes its one byte.
  std::vector<char> one(1, '~');
  UriParts parts;
  uint32_t used = 0;
  EXPECT_EQ(kUriErrorBufferTooSmall, ParseUri(&parts, "x", one.data(), &used, 1));
}

TEST(ParseUriTest, LongSchemesAreNotSchemes) {
  const std::string s32(32, 'a');
  const std::string s33(33, 'a');
  EXPECT_STREQ(s32.c_str(), Parse((s32 + "://h/").c_str()).parts.scheme);
  EXPECT_STREQ("", Parse((s33 + "://h/").c_str()).parts.scheme);
}

}  // namespace
}  // namespace qel

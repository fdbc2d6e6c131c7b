/*
 * Checks the plain reader, which sends one request for the whole resource and streams its body.
 * Send() must succeed before the body can be read; a forward seek then skips within the stream,
 * while a backward one sends the request again. An abort ends the request that is running or, if
 * there is none, fails the next send. The framing test also runs the range reader, since both must
 * refuse the same broken answers.
 */
#include "framework/resource/http/http_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "framework/resource/file/file.h"
#include "framework/resource/file/file_result.h"
#include "framework/resource/http/http_range_reader.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/http/tov_http.h"
#include "tests/framework/resource/http/http_fixture.h"

namespace qel {
namespace {

using platform::HttpTestRequest;
using platform::HttpTestServer;
using testing::HttpPattern;
using testing::HttpReadAll;
using testing::HttpTarget;

// A chunked answer comes without a Content-Length, which is what the test of seeks from the end
// needs.
platform::HttpTestResourceOptions ChunkedBody() {
  platform::HttpTestResourceOptions options;
  options.chunked = true;
  return options;
}

using HttpReaderTest = testing::HttpDataTest;

// Names match by exact case. Lower case, unknown, empty and null names all give 0, the code of
// GET, so a caller cannot tell them from a real GET by the code.
TEST(HttpMethodCodeTest, ExactNamesOnly) {
  struct Case {
    const char* name;
    int32_t code;
  };
  const Case cases[] = {{"GET", 0},     {"POST", 1},    {"HEAD", 2}, {"OPTIONS", 3},
                        {"PUT", 4},     {"DELETE", 5},  {"TRACE", 6}, {"CONNECT", 7},
                        {"get", 0},     {"Head", 0},    {"PATCH", 0}, {"", 0},
                        {nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "null");
    EXPECT_EQ(c.code, HttpMethodCode(c.name));
  }
}

TEST_F(HttpReaderTest, SendThenReadTheBody) {
  HttpTarget target(server_, "/data");
  HttpReader reader(target.Describe());
  ASSERT_EQ(kFileOk, reader.Send());
  EXPECT_EQ(200u, reader.GetStatusLine().code);
  EXPECT_EQ(1, reader.GetStatusLine().minor);
  EXPECT_STREQ("5000", reader.GetResponseHeaders().Get("content-length", 0));
  EXPECT_EQ(5000, reader.GetContentLength());
  // Reads of 777 do not divide 5000: six full ones make 4662 and the last brings 338.
  EXPECT_EQ(body_, HttpReadAll(reader, 777));
  EXPECT_EQ(5000u, reader.Position());
  EXPECT_EQ(kFileOk, reader.Close());
  // Closing drops the response, so the length known a moment ago is now an error.
  EXPECT_EQ(FileError64(kFileHttpNoContentLength), reader.GetContentLength());
  // Closed readers send again.
  ASSERT_EQ(kFileOk, reader.Send());
  // Reading the whole body again shows that the new send starts from position 0.
  EXPECT_EQ(body_, HttpReadAll(reader));
}

// A UserAgent entry is taken out of the header table and sent as User-Agent, and a Referer entry
// is not sent at all. Other entries go out as given.
TEST_F(HttpReaderTest, UserAgentAndRefererAreNoHeaders) {
  HttpTarget target(server_, "/data");
  (void)target.headers.Set("UserAgent", "qel-agent/2", true);
  (void)target.headers.Set("Referer", "http://elsewhere/", true);
  (void)target.headers.Set("X-Extra", "1", true);
  HttpReader reader(target.Describe());
  ASSERT_EQ(kFileOk, reader.Send());
  // Backward: sends again, with the same agent.
  char byte = 0;
  // Moves the position to 1, which makes the seek to 0 a backward one.
  ASSERT_EQ(1, reader.Read(&byte, 1));
  ASSERT_EQ(0, reader.Seek(0, kFileSeekSet));
  const auto requests = server_.Requests();
  // The second request is there without another read: the plain reader sends during the seek,
  // where the range reader waits for the next read.
  ASSERT_EQ(2u, requests.size());
  for (const HttpTestRequest& request : requests) {
    EXPECT_EQ("qel-agent/2", request.Header("User-Agent").value_or(""));
    EXPECT_FALSE(request.Header("UserAgent").has_value());
    EXPECT_FALSE(request.Header("Referer").has_value());
    EXPECT_EQ("1", request.Header("X-Extra").value_or(""));
  }
  EXPECT_EQ(nullptr, reader.GetRequestHeaders().Get("UserAgent", 0));
}

TEST_F(HttpReaderTest, SeekForwardSkipsAndBackwardSendsAgain) {
  HttpTarget target(server_, "/data");
  HttpReader reader(target.Describe());
  ASSERT_EQ(kFileOk, reader.Send());
  EXPECT_EQ(3000, reader.Seek(3000, kFileSeekSet));
  char bytes[10] = {};
  ASSERT_EQ(10, reader.Read(bytes, 10));
  EXPECT_EQ(body_.substr(3000, 10), std::string(bytes, 10));
  EXPECT_EQ(1u, server_.RequestCount());

  // The position is 3010 after the read, and 3010 - 2910 = 100 is already past in the stream, so a
  // second request is needed.
  EXPECT_EQ(100, reader.Seek(-2910, kFileSeekCur));
  ASSERT_EQ(10, reader.Read(bytes, 10));
  EXPECT_EQ(body_.substr(100, 10), std::string(bytes, 10));
  EXPECT_EQ(2u, server_.RequestCount());

  // The known length makes the end usable as an origin: 5000 - 10 = 4990. The next seek would
  // reach 5090 and is held at 5000.
  EXPECT_EQ(4990, reader.Seek(-10, kFileSeekEnd));
  // Forward past the end stops at the end.
  EXPECT_EQ(5000, reader.Seek(100, kFileSeekCur));
  EXPECT_EQ(FileError64(kFileInvalidArgument), reader.Seek(-1, kFileSeekSet));
  // 7 is none of the seek origins.
  EXPECT_EQ(FileError64(kFileInvalidArgument), reader.Seek(0, 7));
}

TEST_F(HttpReaderTest, SeekFromTheEndNeedsALength) {
  server_.Route("/chunked", HttpTestServer::Resource(body_, ChunkedBody()));
  HttpTarget target(server_, "/chunked");
  HttpReader reader(target.Describe());
  ASSERT_EQ(kFileOk, reader.Send());
  EXPECT_EQ(FileError64(kFileHttpNoContentLength), reader.GetContentLength());
  EXPECT_EQ(FileError64(kFileHttpNoContentLength), reader.Seek(0, kFileSeekEnd));
  // The refused seek must not have consumed anything: the body still reads whole from its first
  // byte.
  EXPECT_EQ(body_, HttpReadAll(reader));
}

// An answer whose framing does not hold is refused before a byte of its
// body is handed on: a length that cannot be counted would make a cut body
// read as whole, two lengths leave the body's end open, and a chunk too
// large to count would hand the framing after it on as data.
TEST_F(HttpReaderTest, FramingThatDoesNotHoldHandsNoBodyOn) {
  struct Case {
    const char* name;
    std::string response;
    int32_t send;  // the send's answer; when it succeeds, the read's is the error
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  // The first two cases are wrong in the headers, so the send itself fails. In the third the
  // headers are sound and the size line belongs to the body, so the send succeeds and the error
  // appears at the read.
  const Case cases[] = {
      {"a Content-Length too large to count",
       ok + "Content-Length: 99999999999999999999\r\nConnection: close\r\n\r\nabc",
       kTovHttpErrorProtocol},
      {"two different Content-Lengths",
       ok + "Content-Length: 3\r\nContent-Length: 13\r\nConnection: close\r\n\r\nabc\r\n0\r\n\r\n",
       kTovHttpErrorProtocol},
      {"a chunk too large to count",
       ok + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n7FFFFFFFFFFFFFFF\r\nabc\r\n"
       "0\r\n\r\n",
       kFileOk},
  };
  for (const Case& c : cases) {
    for (const bool ranged : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ranged ? ", range reader" : ", plain reader"));
      // No separate HEAD answer is routed, so the range reader meets the same response from its
      // probe on.
      server_.Route("/framed", HttpTestServer::Raw(c.response));
      HttpTarget target(server_, "/framed");
      std::unique_ptr<HttpReaderBase> reader;
      if (ranged) {
        auto range = UniqueForTest<HttpRangeReader>(target.Describe());
        range->SetRangeOptions(kHttpRangeOpenEnded);
        reader = std::move(range);
      } else {
        reader = UniqueForTest<HttpReader>(target.Describe());
      }
      const int32_t sent = reader->Send();
      EXPECT_EQ(c.send, sent);
      char buffer[64];
      // No case has a '#' in its body, so a single changed byte in the buffer would show that data
      // was handed on despite the error.
      std::memset(buffer, '#', sizeof buffer);
      const int32_t read = reader->Read(buffer, sizeof buffer);
      if (sent == kFileOk) {
        EXPECT_EQ(kTovHttpErrorProtocol, read);
      } else {
        EXPECT_LT(read, 0);  // nothing was sent that could be read
      }
      EXPECT_EQ(std::string(sizeof buffer, '#'), std::string(buffer, sizeof buffer));
    }
  }
}

TEST_F(HttpReaderTest, AbortBeforeASendFailsThatSendOnce) {
  HttpTarget target(server_, "/data");
  HttpReader reader(target.Describe());
  EXPECT_EQ(kFileOk, reader.Abort());
  // With no request running, the abort is held for this send, which fails before it reaches the
  // server. It is used up by that, so the next send works.
  EXPECT_EQ(kFileNotOpen, reader.Send());
  EXPECT_EQ(0u, server_.RequestCount());
  ASSERT_EQ(kFileOk, reader.Send());
  EXPECT_EQ(body_, HttpReadAll(reader));
}

TEST_F(HttpReaderTest, AbortFromAnotherThreadEndsABlockedRead) {
  server_.Route("/slow", HttpTestServer::SlowBody(100000, "start"));
  HttpTarget target(server_, "/slow");
  HttpReader reader(target.Describe());
  ASSERT_EQ(kFileOk, reader.Send());
  std::atomic<int32_t> result{1};
  std::thread blocked([&] {
    char buffer[100];
    result = reader.Read(buffer, sizeof buffer);
  });
  // Gives the thread time to enter its read. The server sends "start" and then stalls, and the
  // read waits for more instead of returning those five bytes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(1, result.load());
  EXPECT_EQ(kFileOk, reader.Abort());
  blocked.join();
  // The exact code can be checked because the send finished before the thread began, so the abort
  // is sure to meet a running request.
  EXPECT_EQ(kTovHttpErrorAborted, result.load());
  // The abort was for the running request: the next send goes out.
  EXPECT_EQ(kFileOk, reader.Close());
  ASSERT_EQ(kFileOk, reader.Send());
  EXPECT_EQ(2u, server_.RequestCount());
  (void)reader.Abort();
}

TEST_F(HttpReaderTest, FailedSendLeavesTheReaderUsable) {
  HttpTestServer other;
  const uint16_t port = other.Port();
  // Starting and stopping a server yields a port number on which nobody listens any more, so the
  // connection fails.
  other.Stop();
  HttpTarget target(server_, "/data");
  target.port = port;
  HttpReader reader(target.Describe());
  EXPECT_EQ(kTovHttpErrorConnect, reader.Send());
  char byte = 0;
  // After a failed send there is no response, and both the read and the length call must answer an
  // error.
  EXPECT_LT(reader.Read(&byte, 1), 0);
  EXPECT_EQ(FileError64(kFileHttpNoContentLength), reader.GetContentLength());
}

TEST_F(HttpReaderTest, BodyRedirectAndSettingsReachTheRequest) {
  server_.Route("/post", HttpTestServer::Raw("HTTP/1.1 201 Created\r\nContent-Length: 2\r\n"
                                             "Connection: close\r\n\r\nok"));
  server_.Route("/moved", HttpTestServer::Raw("HTTP/1.1 301 Moved\r\nLocation: /post\r\n"
                                              "Content-Length: 0\r\nConnection: close\r\n\r\n"));
  HttpTarget target(server_, "/moved", "POST");
  target.body = "name=value";
  // Makes the reader follow the Location header, so the status and body seen below are those of
  // /post and not the 301.
  target.redirect = 1;
  auto reader = UniqueForTest<HttpReader>(target.Describe());
  // The reader keeps a copy of the body.
  target.body.assign(10, 'x');
  ASSERT_EQ(kFileOk, reader->Send());
  EXPECT_EQ(201u, reader->GetStatusLine().code);
  EXPECT_EQ("ok", HttpReadAll(*reader));
  const auto requests = server_.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ("POST", requests[0].method);
  // The overwritten body has the same length of ten bytes, so a reader that only kept a pointer
  // would send ten 'x' here.
  EXPECT_EQ("name=value", requests[0].body);
  EXPECT_EQ("/post", requests[1].target);

  // The third setting limits the wait for body bytes.
  server_.Route("/slow", HttpTestServer::SlowBody(100, ""));
  HttpTarget slow(server_, "/slow");
  HttpReader limited(slow.Describe());
  limited.SetOptions(-1, -1, 20000, -1);
  // The headers arrive and only the body stalls, so the send succeeds and the time limit strikes
  // in the read.
  ASSERT_EQ(kFileOk, limited.Send());
  char byte = 0;
  EXPECT_EQ(kTovHttpErrorTimeout, limited.Read(&byte, 1));
}

}  // namespace
}  // namespace qel

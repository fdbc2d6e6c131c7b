/*
 * Drives the tovHttp calls against a local test server and checks what each answers: the head, the
 * body bytes, and the error codes for bad framing, aborts and time limits. A test adds routes to
 * the fixture's server, builds an Exchange for the template, connection and request, sends it and
 * then reads the body. A read answers the number of bytes, 0 at the end or a negative error.
 * Several tests go on to check that a failure stays the answer of later reads, or that the end
 * stays the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "platform/http/http_testing.h"
#include "platform/http/tov_http.h"
#include "tests/platform/http/http_test_server.h"

namespace platform {
namespace {

// A template, a connection to the test server and one request, deleted in
// reverse order.
class Exchange {
 public:
  // The checks are EXPECT because googletest's fatal assertions can't be used in a constructor. If
  // one creation fails, the later ones still run with the bad id and add failures of their own.
  Exchange(uint16_t port, int32_t method, const char* path, const char* user_agent = "qel-test") {
    template_ = tovHttpCreateTemplate(user_agent, kTovHttpVersion11, 0);
    EXPECT_GT(template_, 0);
    connection_ = tovHttpCreateConnection(template_, "127.0.0.1", "http", port, 1);
    EXPECT_GT(connection_, 0);
    request_ = tovHttpCreateRequest(connection_, method, path, 0);
    EXPECT_GT(request_, 0);
  }
  ~Exchange() {
    // Each deletion must succeed, so a test that deletes an id itself can't use this class;
    // RefusedCalls works with bare ids for that reason.
    EXPECT_EQ(kTovHttpOk, tovHttpDeleteRequest(request_));
    EXPECT_EQ(kTovHttpOk, tovHttpDeleteConnection(connection_));
    EXPECT_EQ(kTovHttpOk, tovHttpDeleteTemplate(template_));
  }
  int32_t id() const { return request_; }

  std::string Headers() const {
    const char* block = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(kTovHttpOk, tovHttpGetAllResponseHeaders(request_, &block, &size));
    // Copied by its size into a string, so the text does not depend on how long the request keeps
    // the block.
    return block != nullptr ? std::string(block, size) : std::string();
  }
  int64_t Length() const {
    int64_t length = 0;
    EXPECT_EQ(kTovHttpOk, tovHttpGetContentLength(request_, &length));
    return length;
  }
  // The whole body, read in pieces of `piece` bytes.
  std::string Body(uint32_t piece = 700) const {
    std::string body;
    std::string buffer(piece, '\0');
    for (;;) {
      const int32_t n = tovHttpReadData(request_, buffer.data(), piece);
      // An error is recorded as a failure here and ends the loop; tests that expect a body to
      // break off use ReadToTheEnd instead.
      EXPECT_GE(n, 0);
      if (n <= 0) break;
      body.append(buffer.data(), static_cast<size_t>(n));
    }
    return body;
  }

 private:
  int32_t template_ = 0;
  int32_t connection_ = 0;
  int32_t request_ = 0;
};

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // Since 7 and 26 share no factor, the letters run A, H, O, V, C and so on through all 26 before
  // repeating. A lost or doubled piece shows unless its length is a multiple of 26.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i * 7) % 26);
  return bytes;
}

HttpTestResourceOptions Chunked() {
  HttpTestResourceOptions options;
  options.chunked = true;
  return options;
}

HttpTestResourceOptions Http10() {
  HttpTestResourceOptions options;
  options.http10 = true;
  return options;
}

class HttpCallsTest : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so routes and the request count start afresh.
  // An Exchange is local to the test body and is gone before the server is.
  HttpTestServer server_;
};

TEST_F(HttpCallsTest, ResponsesOfEveryShape) {
  const std::string body = Pattern(5000);
  server_.Route("/plain", HttpTestServer::Resource(body));
  server_.Route("/chunked", HttpTestServer::Resource(body, Chunked()));
  server_.Route("/old", HttpTestServer::Resource(body, Http10()));
  struct Case {
    const char* name;
    const char* path;
    int32_t method;
    const char* status_line;
    // What tovHttpGetContentLength stores: -1 when the head gives no length, as with chunks or an
    // HTTP/1.0 body that ends with the connection. A HEAD answer still reports 5000 although its
    // body is empty.
    int64_t length;
    std::string body;
  };
  const Case cases[] = {
      {"200 with a length", "/plain", kTovHttpMethodGet, "HTTP/1.1 200 OK\r\n", 5000, body},
      {"chunked", "/chunked", kTovHttpMethodGet, "HTTP/1.1 200 OK\r\n", -1, body},
      {"HEAD", "/plain", kTovHttpMethodHead, "HTTP/1.1 200 OK\r\n", 5000, ""},
      {"HTTP/1.0 without a length", "/old", kTovHttpMethodGet, "HTTP/1.0 200 OK\r\n", -1, body},
      {"404", "/missing", kTovHttpMethodGet, "HTTP/1.1 404 Not Found\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exchange exchange(server_.Port(), c.method, c.path);
    ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
    const std::string headers = exchange.Headers();
    // Finding the status line with rfind at position 0 means that the headers begin with it.
    EXPECT_EQ(0u, headers.rfind(c.status_line, 0)) << headers;
    EXPECT_EQ("\r\n\r\n", headers.substr(headers.size() - 4));
    EXPECT_EQ(c.length, exchange.Length());
    EXPECT_EQ(c.body, exchange.Body());
    // The end stays the end.
    char byte = 0;
    EXPECT_EQ(0, tovHttpReadData(exchange.id(), &byte, 1));
  }
}

// Reads until the end or a failure: the bytes handed out, and the answer of
// the read that ended it (0 at the end).
std::pair<std::string, int32_t> ReadToTheEnd(int32_t request) {
  std::string body;
  char buffer[64];
  for (;;) {
    // The buffer is larger than the bodies of the framing cases, so bytes that came before a
    // failure are handed out by a short read, and the failure follows as the next answer.
    const int32_t n = tovHttpReadData(request, buffer, sizeof buffer);
    if (n <= 0) return {body, n};
    body.append(buffer, static_cast<size_t>(n));
  }
}

TEST_F(HttpCallsTest, FramingDecidesWhereTheBodyEnds) {
  struct Case {
    const char* name;
    std::string response;
    int32_t send;      // what the send answers
    std::string body;  // the bytes handed out
    int32_t end;       // what the read after them answers
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  // A bad length is known once the head has arrived, so the send itself fails and the reads repeat
  // its error. A bad chunk turns up later: the send succeeds, the bytes of the good chunks are
  // handed out, and then the read fails.
  const Case cases[] = {
      {"a Content-Length too large to count", ok + "Content-Length: 99999999999999999999\r\n\r\nabc",
       kTovHttpErrorProtocol, "", kTovHttpErrorProtocol},
      {"two different Content-Lengths", ok + "Content-Length: 3\r\nContent-Length: 5\r\n\r\nabcde",
       kTovHttpErrorProtocol, "", kTovHttpErrorProtocol},
      {"a Content-Length list that differs", ok + "Content-Length: 3, 5\r\n\r\nabcde",
       kTovHttpErrorProtocol, "", kTovHttpErrorProtocol},
      {"a Content-Length with more than digits", ok + "Content-Length: 3x\r\n\r\nabc",
       kTovHttpErrorProtocol, "", kTovHttpErrorProtocol},
      {"a Content-Length beside chunks", ok + "Content-Length: 1e3\r\nTransfer-Encoding: "
       "chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", kTovHttpErrorProtocol, "", kTovHttpErrorProtocol},
      {"a chunk too large to count", chunked + "7FFFFFFFFFFFFFFF\r\nabc\r\n0\r\n\r\n", kTovHttpOk,
       "", kTovHttpErrorProtocol},
      {"a chunk that overflows the ones before", chunked +
       "3\r\nabc\r\n7FFFFFFFFFFFFFF0\r\ndef\r\n0\r\n\r\n", kTovHttpOk, "abc",
       kTovHttpErrorProtocol},
      {"a chunk longer than its size", chunked + "3\r\nabcdef\r\n0\r\n\r\n", kTovHttpOk, "abc",
       kTovHttpErrorProtocol},
      // What holds is read as before.
      {"the same Content-Length twice", ok + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
       kTovHttpOk, "abc", 0},
      {"a Content-Length list of one number", ok + "Content-Length: 3, 3 \r\n\r\nabc", kTovHttpOk,
       "abc", 0},
      {"chunks with extensions and trailers", chunked +
       "3;x=1\r\nabc\r\n00001\r\nd\r\n0\r\nX-Sum: 4\r\n\r\n", kTovHttpOk, "abcd", 0},
      {"chunks with bare line ends", chunked + "3\nabc\n0\n\n", kTovHttpOk, "abc", 0},
      {"chunks named among other codings",
       ok + "Transfer-Encoding: gzip, Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", kTovHttpOk, "abc", 0},
      {"chunks over HTTP/1.0",
       "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", kTovHttpOk,
       "abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same path is routed again for each case, so the newest route has to take the place of
    // the one before.
    server_.Route("/framed", HttpTestServer::Raw(c.response + ""));
    Exchange exchange(server_.Port(), kTovHttpMethodGet, "/framed");
    // EXPECT rather than ASSERT, since the read after a failed send is part of what the case
    // checks.
    EXPECT_EQ(c.send, tovHttpSendRequest(exchange.id(), nullptr, 0));
    const auto [body, end] = ReadToTheEnd(exchange.id());
    EXPECT_EQ(c.body, body);
    EXPECT_EQ(c.end, end);
  }
}

TEST_F(HttpCallsTest, SendConsumesNoBodyAndReadsFillTheBuffer) {
  const std::string body = Pattern(3000);
  server_.Route("/plain", HttpTestServer::Resource(body));
  Exchange exchange(server_.Port(), kTovHttpMethodGet, "/plain");
  ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
  std::string buffer(2000, '\0');
  // The full 3000 bytes are still there after the send, and a read waits until its buffer is full.
  // The second read is short, 3000 - 2000 = 1000, because the body ends there.
  EXPECT_EQ(2000, tovHttpReadData(exchange.id(), buffer.data(), 2000));
  EXPECT_EQ(body.substr(0, 2000), buffer);
  EXPECT_EQ(1000, tovHttpReadData(exchange.id(), buffer.data(), 2000));
  // Just the first 1000 characters are new; the rest of the buffer still holds bytes of the first
  // read.
  EXPECT_EQ(body.substr(2000), buffer.substr(0, 1000));
}

TEST_F(HttpCallsTest, LargeBodyPausesAndResumes) {
  // Several times what the queue holds before the transfer pauses.
  const std::string body = Pattern(1 << 20 | 123);
  server_.Route("/big", HttpTestServer::Resource(body));
  Exchange exchange(server_.Port(), kTovHttpMethodGet, "/big");
  ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
  // Let the queue fill up and the transfer pause before reading.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The body is 1048576 + 123 = 1048699 bytes. Pieces of 65537 make 16 full reads and one of 107
  // bytes, and the odd size keeps reads from lining up with round buffer sizes, so joins inside
  // the queue are crossed.
  EXPECT_EQ(body, exchange.Body(64 * 1024 + 1));
}

TEST_F(HttpCallsTest, RequestCarriesHeadersAgentAndBody) {
  server_.Route("/echo", HttpTestServer::Raw("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"));
  // The path has no leading slash, and the target expected below has one. The query is sent along
  // but plays no part in finding the route.
  Exchange exchange(server_.Port(), kTovHttpMethodPut, "echo?x=1", "agent/1.0");
  ASSERT_EQ(kTovHttpOk, tovHttpQueryA(exchange.id(), "X-One", "1", 0));
  // The same name again adds a second header and does not replace the first; the count of 2 below
  // checks this.
  ASSERT_EQ(kTovHttpOk, tovHttpQueryA(exchange.id(), "X-One", "2", 0));
  ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), "payload", 7));
  // ASSERT, because the next line takes the first request from the list.
  ASSERT_EQ(1u, server_.RequestCount());
  const HttpTestRequest request = server_.Requests()[0];
  EXPECT_EQ("PUT", request.method);
  EXPECT_EQ("/echo?x=1", request.target);
  EXPECT_EQ("HTTP/1.1", request.version);
  EXPECT_EQ("agent/1.0", request.Header("User-Agent").value_or(""));
  EXPECT_EQ("payload", request.body);
  int ones = 0;
  for (const auto& [name, value] : request.headers) ones += name == "X-One" ? 1 : 0;
  EXPECT_EQ(2, ones);
  // No content coding is asked for.
  EXPECT_FALSE(request.Header("Accept-Encoding").has_value());
}

TEST_F(HttpCallsTest, ContentCodingIsNotUndone) {
  // The length 4 is needed because the last of these bytes is a zero, where a plain C string would
  // stop. What follows is not valid gzip, so an attempt to decode it could not return these same
  // bytes.
  const std::string coded = std::string("\x1f\x8b\x08\x00", 4) + " not really gzip";
  server_.Route("/coded", HttpTestServer::Raw("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n"
                                              "Content-Length: " + std::to_string(coded.size()) +
                                              "\r\nConnection: close\r\n\r\n" + coded));
  Exchange exchange(server_.Port(), kTovHttpMethodGet, "/coded");
  ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
  EXPECT_EQ(coded, exchange.Body());
}

TEST_F(HttpCallsTest, RedirectsOnlyWhenAsked) {
  server_.Route("/from", HttpTestServer::Raw("HTTP/1.1 302 Found\r\nLocation: /to\r\n"
                                             "Content-Length: 0\r\nConnection: close\r\n\r\n"));
  server_.Route("/to", HttpTestServer::Resource("landed"));
  {
    Exchange exchange(server_.Port(), kTovHttpMethodGet, "/from");
    ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
    // Without the option the 302 is itself the answer, with its headers and its empty body.
    EXPECT_EQ(0u, exchange.Headers().rfind("HTTP/1.1 302 Found\r\n", 0));
    EXPECT_EQ("", exchange.Body());
  }
  {
    Exchange exchange(server_.Port(), kTovHttpMethodGet, "/from");
    // Set before the send, which is where the redirect is followed. The headers then begin with
    // the status line of the final answer, not with that of the 302.
    ASSERT_EQ(kTovHttpOk, tovHttpSetAutoRedirect(exchange.id(), 1));
    ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
    EXPECT_EQ(0u, exchange.Headers().rfind("HTTP/1.1 200 OK\r\n", 0));
    EXPECT_EQ("landed", exchange.Body());
  }
}

TEST_F(HttpCallsTest, AbortReleasesABlockedReadFromAnotherThread) {
  // Announces 100000 bytes but sends just the five of "first", so a larger read has to wait.
  server_.Route("/slow", HttpTestServer::SlowBody(100000, "first"));
  Exchange exchange(server_.Port(), kTovHttpMethodGet, "/slow");
  ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
  EXPECT_EQ(100000, exchange.Length());
  // 1 stands for no answer yet: this read would answer 1000 or an error. It is atomic because two
  // threads use it.
  std::atomic<int32_t> result{1};
  std::thread reader([&] {
    std::string buffer(1000, '\0');
    result = tovHttpReadData(exchange.id(), buffer.data(), 1000);
  });
  // Gives the reader time to get into its wait; the check after it would also pass if the thread
  // had not started yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(1, result.load());  // still blocked: 5 of 1000 bytes are there
  EXPECT_EQ(kTovHttpOk, tovHttpAbortRequest(exchange.id(), 1));
  reader.join();
  // The five bytes that had come are not handed out; the abort is the answer, and it stays so for
  // the read below.
  EXPECT_EQ(kTovHttpErrorAborted, result.load());
  char byte = 0;
  EXPECT_EQ(kTovHttpErrorAborted, tovHttpReadData(exchange.id(), &byte, 1));
}

TEST_F(HttpCallsTest, AbortReleasesABlockedSend) {
  // Takes the request and answers nothing.
  server_.Route("/silent", [](const HttpTestRequest&, HttpTestConnection& connection) {
    // Holds the connection open without a byte until the client closes it. The 30 seconds bound
    // the wait if the abort does not get through.
    connection.WaitForClose(std::chrono::seconds(30));
  });
  Exchange exchange(server_.Port(), kTovHttpMethodGet, "/silent");
  std::atomic<int32_t> result{1};
  std::thread sender([&] { result = tovHttpSendRequest(exchange.id(), nullptr, 0); });
  while (server_.RequestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The server has counted the request by now, so the send is under way and waiting for the
  // answer's head.
  EXPECT_EQ(1, result.load());
  EXPECT_EQ(kTovHttpOk, tovHttpAbortRequest(exchange.id(), 1));
  sender.join();
  EXPECT_EQ(kTovHttpErrorAborted, result.load());
}

TEST_F(HttpCallsTest, TimeLimits) {
  server_.Route("/slow", HttpTestServer::SlowBody(100, "ab"));
  server_.Route("/silent", [](const HttpTestRequest&, HttpTestConnection& connection) {
    connection.WaitForClose(std::chrono::seconds(30));
  });
  {
    Exchange exchange(server_.Port(), kTovHttpMethodGet, "/slow");
    // This option limits the wait of a read for body bytes, while tovHttpSetOptionB below limits
    // the wait of a send for the answer.
    ASSERT_EQ(kTovHttpOk, tovHttpSetOptionC(exchange.id(), 50000));
    ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
    char buffer[10];
    // The bytes that came are handed out when the limit runs out; then the
    // limit itself is the answer.
    EXPECT_EQ(2, tovHttpReadData(exchange.id(), buffer, sizeof buffer));
    // The first read had 2 of 10 bytes when its limit ran out and handed them out; the time-out it
    // held back is answered here.
    EXPECT_EQ(kTovHttpErrorTimeout, tovHttpReadData(exchange.id(), buffer, sizeof buffer));
  }
  {
    Exchange exchange(server_.Port(), kTovHttpMethodGet, "/silent");
    ASSERT_EQ(kTovHttpOk, tovHttpSetOptionB(exchange.id(), 50000));
    EXPECT_EQ(kTovHttpErrorTimeout, tovHttpSendRequest(exchange.id(), nullptr, 0));
  }
}

// A time-out that cut a read short is the next read's answer at once; the
// read after that waits for the body again. Whether a read waited is told by
// the stand-in's count of waits, not by the clock.
TEST_F(HttpCallsTest, ATimeOutThatCutAReadShortAnswersTheNextReadAtOnce) {
  server_.Route("/slow", HttpTestServer::SlowBody(100, "ab"));
  Exchange exchange(server_.Port(), kTovHttpMethodGet, "/slow");
  // A short limit with 98 bytes that never come, so reads after the first bytes can end only in a
  // time-out.
  ASSERT_EQ(kTovHttpOk, tovHttpSetOptionC(exchange.id(), 20000));
  ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(exchange.id(), nullptr, 0));
  char buffer[10];
  // On a loaded host the bytes may come only after a limit ran out.
  int32_t n = kTovHttpErrorTimeout;
  while (n == kTovHttpErrorTimeout) n = tovHttpReadData(exchange.id(), buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  ASSERT_LE(n, 2);
  // Taken after the read that was cut short, so from here on a higher count means that a later
  // read has waited.
  const uint64_t waits = HttpReadWaitsForTesting();
  EXPECT_EQ(kTovHttpErrorTimeout, tovHttpReadData(exchange.id(), buffer, sizeof buffer));
  EXPECT_EQ(waits, HttpReadWaitsForTesting()) << "the owed time-out waited again";
  const int32_t after = tovHttpReadData(exchange.id(), buffer, sizeof buffer);
  // The owed time-out is used up after one answer, so this read must wait for the body again.
  EXPECT_GT(HttpReadWaitsForTesting(), waits);
  // The rest of "ab", or nothing more within the limit.
  EXPECT_TRUE(after == kTovHttpErrorTimeout || (n == 1 && after == 1)) << after;
}

// A status or header line longer than libcurl keeps, or a head longer than
// the stand-in takes, is no HTTP answer, not a lack of memory.
TEST_F(HttpCallsTest, OverlongHeadsAreNoHttp) {
  const std::string long_text(1 << 20, 'x');
  std::string many;
  // Five lines of 90000 bytes. One such line is accepted by the last case of the table, so what is
  // refused here is the size of the head as a whole.
  for (int i = 0; i < 5; ++i) many += "X-" + std::to_string(i) + ": " + std::string(90000, 'v') + "\r\n";
  const std::string end = "Content-Length: 2\r\n\r\nok";
  struct Case {
    const char* name;
    std::string response;
    int32_t sent;
  };
  const Case cases[] = {
      {"a status line of 1 MiB", "HTTP/1.1 200 " + long_text + "\r\n" + end, kTovHttpErrorProtocol},
      {"a header line of 1 MiB", "HTTP/1.1 200 OK\r\nX-Long: " + long_text + "\r\n" + end,
       kTovHttpErrorProtocol},
      {"a header line that never ends", "HTTP/1.1 200 OK\r\nX-Long: " + long_text,
       kTovHttpErrorProtocol},
      {"450 KB of header lines", "HTTP/1.1 200 OK\r\n" + many + end, kTovHttpErrorProtocol},
      {"a header line of 90 KB", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(90000, 'v') +
                                     "\r\n" + end, kTovHttpOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Route("/head", HttpTestServer::Raw(c.response));
    Exchange exchange(server_.Port(), kTovHttpMethodGet, "/head");
    EXPECT_EQ(c.sent, tovHttpSendRequest(exchange.id(), nullptr, 0));
    // After a refused head there is no body to check, and Body() would count the error as a
    // failure.
    if (c.sent == kTovHttpOk) {
      EXPECT_EQ("ok", exchange.Body());
    }
  }
  // A request too large for libcurl goes nowhere: no answer of the server's.
  server_.Route("/head", HttpTestServer::Raw("HTTP/1.1 200 OK\r\n" + end));
  Exchange exchange(server_.Port(), kTovHttpMethodGet, "/head");
  // Adding the header succeeds whatever its length; the size is refused at the send.
  ASSERT_EQ(kTovHttpOk, tovHttpQueryA(exchange.id(), "X-Long", long_text.c_str(), 0));
  const int32_t sent = tovHttpSendRequest(exchange.id(), nullptr, 0);
  EXPECT_LT(sent, 0);
  // The protocol error is kept for bad answers from a server, and here the server has answered
  // nothing.
  EXPECT_NE(kTovHttpErrorProtocol, sent);
}

TEST_F(HttpCallsTest, RefusedConnection) {
  // A port that nothing listens on: the test server's, once stopped.
  const uint16_t port = server_.Port();
  // The port is read first and the server stopped after, so the number is one that was listening a
  // moment ago.
  server_.Stop();
  Exchange exchange(port, kTovHttpMethodGet, "/");
  EXPECT_EQ(kTovHttpErrorConnect, tovHttpSendRequest(exchange.id(), nullptr, 0));
  char byte = 0;
  // The failed send leaves its own error as the answer of the reads, not kTovHttpErrorNotSent.
  EXPECT_EQ(kTovHttpErrorConnect, tovHttpReadData(exchange.id(), &byte, 1));
}

TEST_F(HttpCallsTest, RefusedCalls) {
  server_.Route("/plain", HttpTestServer::Resource("x"));
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpCreateTemplate("a", 3, 0));
  EXPECT_EQ(kTovHttpErrorInvalidId, tovHttpCreateConnection(0, "127.0.0.1", "http", 80, 0));
  EXPECT_EQ(kTovHttpErrorInvalidId, tovHttpCreateRequest(0, 0, "/", 0));
  EXPECT_EQ(kTovHttpErrorInvalidId, tovHttpDeleteRequest(12345678));
  EXPECT_EQ(kTovHttpErrorInvalidId, tovHttpSendRequest(-1, nullptr, 0));

  // A null user agent is accepted, and so is a null scheme for the connection below.
  const int32_t tmpl = tovHttpCreateTemplate(nullptr, kTovHttpVersion10, 0);
  ASSERT_GT(tmpl, 0);
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpCreateConnection(tmpl, nullptr, "http", 80, 0));
  // A host with a slash in it and a scheme other than http are refused when the connection is
  // created, before anything is sent.
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpCreateConnection(tmpl, "a/b", "http", 80, 0));
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpCreateConnection(tmpl, "host", "ftp", 21, 0));
  const int32_t connection = tovHttpCreateConnection(tmpl, "127.0.0.1", nullptr, server_.Port(), 0);
  ASSERT_GT(connection, 0);
  // The children outlive their parents.
  EXPECT_EQ(kTovHttpOk, tovHttpDeleteTemplate(tmpl));
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpCreateRequest(connection, 8, "/", 0));
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpCreateRequest(connection, 0, "/a b", 0));
  // Created after its template is gone, and sent below after its connection is gone too, so a
  // child must not look its parent up by id.
  const int32_t request = tovHttpCreateRequest(connection, kTovHttpMethodGet, "/plain", 0);
  ASSERT_GT(request, 0);
  EXPECT_EQ(kTovHttpOk, tovHttpDeleteConnection(connection));

  const char* block = nullptr;
  uint32_t size = 0;
  int64_t length = 0;
  char byte = 0;
  EXPECT_EQ(kTovHttpErrorNotSent, tovHttpGetAllResponseHeaders(request, &block, &size));
  EXPECT_EQ(kTovHttpErrorNotSent, tovHttpGetContentLength(request, &length));
  EXPECT_EQ(kTovHttpErrorNotSent, tovHttpReadData(request, &byte, 1));
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpQueryA(request, "Bad Name", "v", 0));
  // A line break in a value would start a header line of its own, so the value is refused as a
  // whole.
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpQueryA(request, "X", "a\r\nInjected: 1", 0));
  // No data but a length of 3. The refusal must not count as a send, or the real one below would
  // answer kTovHttpErrorAlreadySent.
  EXPECT_EQ(kTovHttpErrorInvalidArgument, tovHttpSendRequest(request, nullptr, 3));

  ASSERT_EQ(kTovHttpOk, tovHttpSendRequest(request, nullptr, 0));
  EXPECT_EQ(kTovHttpErrorAlreadySent, tovHttpSendRequest(request, nullptr, 0));
  EXPECT_EQ(kTovHttpErrorAlreadySent, tovHttpQueryA(request, "X", "1", 0));
  EXPECT_EQ(1, tovHttpReadData(request, &byte, 1));
  EXPECT_EQ('x', byte);
  // The version chosen in the template reaches the wire although the template was deleted before
  // the request was created.
  EXPECT_EQ(0u, server_.Requests()[0].version.rfind("HTTP/1.0", 0));
  EXPECT_EQ(kTovHttpOk, tovHttpDeleteRequest(request));
  // A deleted id is unknown from then on, even though the request had been sent and read.
  EXPECT_EQ(kTovHttpErrorInvalidId, tovHttpReadData(request, &byte, 1));
}

TEST_F(HttpCallsTest, AbortBeforeSend) {
  Exchange exchange(server_.Port(), kTovHttpMethodGet, "/");
  EXPECT_EQ(kTovHttpOk, tovHttpAbortRequest(exchange.id(), 1));
  // An abort before the send is remembered: the send answers at once and the server sees no
  // request.
  EXPECT_EQ(kTovHttpErrorAborted, tovHttpSendRequest(exchange.id(), nullptr, 0));
  EXPECT_EQ(0u, server_.RequestCount());
}

TEST(HttpResultNameTest, Names) {
  EXPECT_STREQ("kTovHttpErrorAborted", TovHttpResultName(kTovHttpErrorAborted));
  // A number that is no result code still gets a string, so the name can go straight into a
  // message.
  EXPECT_STREQ("unknown", TovHttpResultName(-5));
}

}  // namespace
}  // namespace platform

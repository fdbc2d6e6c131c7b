// A request with a body, sent while the global heap runs out: it reaches the
// server whole, or the open (or send) answers kFileNoMemory, with nothing
// sent or (when the answer finds no room) after the request went out
// whole. A reader that lost its copy of the body, the
// path or the server's name used to send what was left (a POST of 0 bytes,
// answered as sent) or fail with the library's invalid-argument code.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/resource/file/file_result.h"
#include "framework/resource/http/http_file.h"
#include "framework/resource/http/http_range_reader.h"
#include "framework/resource/http/http_reader.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/resource/http/http_fixture.h"
#include "tests/platform/http/http_test_server_process.h"
#include "tests/support/heap/exhaustion_sweep.h"

namespace qel {
namespace {

using platform::HttpTestRequest;
using platform::HttpTestServer;
using testing::HttpPattern;
using testing::HttpTarget;

constexpr char kPath[] = "/post";
constexpr char kAnswer[] = "stored";

void RouteThePost(HttpTestServer& server) {
  server.Route(kPath, HttpTestServer::Raw(std::string("HTTP/1.1 201 Created\r\n"
                                                      "Content-Length: 6\r\n"
                                                      "Connection: close\r\n\r\n") +
                                          kAnswer));
}

const std::string& TheBody() {
  static const std::string body = HttpPattern(3000);
  return body;
}

// Checks that every POST among `requests` carries the whole of what was
// asked, and answers how many there were.
size_t ExpectWholePosts(const std::vector<HttpTestRequest>& requests) {
  size_t posts = 0;
  for (size_t i = 0; i < requests.size(); ++i) {
    const HttpTestRequest& request = requests[i];
    EXPECT_EQ(kPath, request.target);
    // A range reader's probe: a HEAD, without a body.
    if (request.method == "HEAD") continue;
    SCOPED_TRACE("request " + std::to_string(i));
    ++posts;
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ(TheBody().size(), request.body.size());
    EXPECT_TRUE(request.body == TheBody());
    EXPECT_EQ("qel-test/1", request.Header("User-Agent").value_or(""));
    EXPECT_EQ("1", request.Header("X-Extra").value_or(""));
  }
  return posts;
}

// The file's open of a POST, as a caller makes it, from the file's creation
// on: every budget opens it and reads the answer, or answers kFileNoMemory.
// The server runs in a process of its own, so that the budgets' children
// (forked from this one) may start the transfers' threads.
TEST(HttpRequestExhaustionTest, EveryBudgetSendsTheWholePostOrNothing) {
  for (const uint32_t flags : {0u, kHttpRangeBounded}) {
    SCOPED_TRACE(flags == 0 ? "plain reader" : "range reader");
    platform::HttpTestServerProcess server(&RouteThePost);
    ASSERT_NE(0, server.Port());
    HttpFileOpenParams params;
    params.connection = String("http");
    params.server = String("127.0.0.1");
    params.port = server.Port();
    params.method = String("POST");
    params.path = String(kPath);
    params.flags = flags;
    params.user_agent = String("qel-test/1");
    ASSERT_TRUE(params.header_lines.PushBack(String("X-Extra: 1")));
    params.body = TheBody().data();
    params.body_length = static_cast<uint32_t>(TheBody().size());
    qrt_test::ExhaustionSweep sweep;
    sweep.path = [&]() -> int32_t {
      SharedRef<HttpFile> file = HttpFile::Create();
      if (!file) return kFileNoMemory;
      if (const int32_t rc = file->Open(&params); rc < 0) return rc;
      char answer[16] = {};
      const int32_t n = file->Read(answer, sizeof answer);
      const int32_t closed = file->Close();
      if (n < 0) return n;
      // A wrong answer is no out-of-memory code: the sweep names it.
      if (std::string(answer, static_cast<size_t>(n)) != kAnswer) return kFileInconsistent;
      return closed;
    };
    sweep.out_of_memory_codes = {kFileNoMemory};
    sweep.step = 64;
    sweep.limit = 64 * 1024;
    const qrt_test::SweepOutcome outcome = qrt_test::ExpectSweepPasses(sweep);
    EXPECT_GT(outcome.first_success, TheBody().size());
    // The two runs before the sweep and its one success sent a POST. A
    // budget that ran out sent none, or ran out on the answer to a POST
    // that had gone out whole: its open answers kFileNoMemory, as it does
    // for an answer lost after the request went out.
    const size_t posts = ExpectWholePosts(server.Requests());
    EXPECT_GE(posts, 3u);
    EXPECT_LE(posts, 3u + outcome.budgets);
  }
}

// A reader made while its body finds no room is not whole: its send answers
// kFileNoMemory before anything goes out, and a whole one sends as ever.
TEST(HttpRequestExhaustionTest, AReaderWithoutItsBodySendsNothing) {
  HttpTestServer server;
  RouteThePost(server);
  HttpTarget target(server, kPath, "POST");
  target.body = TheBody();
  (void)target.headers.Set("UserAgent", "qel-test/1", true);
  (void)target.headers.Set("X-Extra", "1", true);
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "range reader" : "plain reader");
    std::unique_ptr<HttpReaderBase> reader;
    {
      // Room for the reader and its texts, not for 3000 bytes of body.
      GlobalHeapFill fill(2048);
      ASSERT_TRUE(fill.HasRoom());
      if (ranged) {
        if (auto made = MakeGlobal<HttpRangeReader>(target.Describe())) reader = made.Take();
      } else {
        if (auto made = MakeGlobal<HttpReader>(target.Describe())) reader = made.Take();
      }
    }
    ASSERT_NE(nullptr, reader);
    EXPECT_FALSE(reader->IsWhole());
    EXPECT_EQ(kFileNoMemory, reader->Send());
    EXPECT_EQ(0u, server.RequestCount());
  }
  HttpReader whole(target.Describe());
  ASSERT_TRUE(whole.IsWhole());
  ASSERT_EQ(kFileOk, whole.Send());
  EXPECT_EQ(kAnswer, testing::HttpReadAll(whole));
  EXPECT_EQ(1u, ExpectWholePosts(server.Requests()));
}

}  // namespace
}  // namespace qel

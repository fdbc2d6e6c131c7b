// A response whose status line or headers find no room: the send that
// received it answers kFileNoMemory. Each heap request of a path is made
// the one that fails, in turn; the path answers kFileNoMemory, or succeeds
// with what it makes without any failure. A header that found no room used
// to be dropped from the response's map: the send succeeded, and a later
// call answered as if the server had not sent it (a file without its date,
// kFileHttpNoLastModified; a range without its Content-Range,
// kFileInvalidArgument).
//
// The heaps' request hook counts our heaps only: the transfer's own memory
// (libcurl, the standard containers of the platform's HTTP stand-in) is not
// reached from here.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "framework/resource/file/file_result.h"
#include "framework/resource/file/file_stat.h"
#include "framework/resource/http/http_file.h"
#include "framework/resource/http/http_range_reader.h"
#include "framework/resource/http/http_reader.h"
#include "framework/runtime/heap/heap_fault.h"
#include "tests/framework/resource/http/http_fixture.h"

namespace qel {
namespace {

using platform::HttpTestServer;
using testing::HttpOpenRecord;
using testing::HttpPattern;
using testing::HttpTarget;

constexpr char kLastModified[] = "Sun, 06 Nov 1994 08:49:37 GMT";

// A path: kFileOk with what it made, or its failure.
using MadePath = std::function<int32_t(std::string* made)>;

int32_t AddHeader(const char* name, const char* value, void* text) {
  *static_cast<std::string*>(text) += std::string(name) + "=" + value + "\n";
  return 0;
}

// What a sent reader reads of its response: `count` body bytes from
// `offset` on, then the status line and every header of the response they
// came in (a range reader's ranged request).
int32_t Received(HttpReaderBase& reader, int64_t offset, uint32_t count, std::string* made) {
  if (const int64_t at = reader.Seek(offset, kFileSeekSet); at < 0) {
    return static_cast<int32_t>(at);
  }
  std::string body(count, '\0');
  const int32_t n = reader.Read(body.data(), count);
  if (n < 0) return n;
  const HttpStatusLine& status = reader.GetStatusLine();
  *made = body.substr(0, static_cast<size_t>(n)) + "\n" + std::to_string(status.code) +
          status.reason.CStr() + "\n";
  if (reader.GetResponseHeaders().ForEach(&AddHeader, made) != 0) return kFileInconsistent;
  return kFileOk;
}

// Runs `path` without a failure (twice: the first run makes what is made
// once per process, the second counts the heap requests), then once with
// each request failing.
void ExpectNoRoomIsAnsweredOrHarmless(const MadePath& path) {
  std::string expected;
  ASSERT_EQ(kFileOk, path(&expected));
  SetHeapFault({HeapFaultMode::kCount, 0});
  std::string counted;
  const int32_t counted_answer = path(&counted);
  ClearHeapFault();
  const uint64_t requests = HeapFaultRequests();
  ASSERT_EQ(kFileOk, counted_answer);
  ASSERT_EQ(expected, counted);
  ASSERT_GT(requests, 0u);
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE("request " + std::to_string(n) + " of " + std::to_string(requests) + " failed");
    SetHeapFault({HeapFaultMode::kOnce, n});
    std::string made;
    const int32_t answer = path(&made);
    ClearHeapFault();
    // The path is one thread's and numbers its requests alike every run.
    EXPECT_EQ(1u, HeapFaultFailures());
    if (answer == kFileNoMemory) continue;
    EXPECT_EQ(kFileOk, answer);
    EXPECT_EQ(expected, made);
  }
}

class HttpResponseRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::HttpTestResourceOptions dated;
    dated.last_modified = kLastModified;
    server_.Route("/dated", HttpTestServer::Resource(body_, dated));
  }

  const std::string body_ = HttpPattern(3000);
  HttpTestServer server_;
};

TEST_F(HttpResponseRoomTest, APlainReaderKeepsEveryHeaderOrFailsItsSend) {
  const HttpTarget target(server_, "/dated");
  ExpectNoRoomIsAnsweredOrHarmless([&](std::string* made) {
    HttpReader reader(target.Describe());
    if (const int32_t rc = reader.Send(); rc < 0) return rc;
    const int32_t rc = Received(reader, 0, 100, made);
    (void)reader.Close();
    return rc;
  });
}

// The ranged read's answer carries the Content-Range the read depends on.
TEST_F(HttpResponseRoomTest, ARangeReaderKeepsItsContentRangeOrFailsItsRead) {
  const HttpTarget target(server_, "/dated");
  ExpectNoRoomIsAnsweredOrHarmless([&](std::string* made) {
    HttpRangeReader reader(target.Describe());
    reader.SetRangeOptions(kHttpRangeBounded);
    if (const int32_t rc = reader.Send(); rc < 0) return rc;
    const int32_t rc = Received(reader, 1000, 100, made);
    (void)reader.Close();
    return rc;
  });
}

TEST_F(HttpResponseRoomTest, AFileKeepsItsDateOrFailsItsOpen) {
  const HttpFileOpenParams params = HttpOpenRecord(server_, "/dated");
  ExpectNoRoomIsAnsweredOrHarmless([&](std::string* made) -> int32_t {
    SharedRef<HttpFile> file = HttpFile::Create();
    if (!file) return kFileNoMemory;
    if (const int32_t rc = file->Open(&params); rc < 0) return rc;
    FileStat stat;
    const int32_t rc = file->GetStat(&stat);
    (void)file->Close();
    if (rc < 0) return rc;
    const DateTime date(1994, 11, 6, 8, 49, 37, 0);
    *made = std::to_string(stat.size) + (stat.modified == date ? " dated" : " another date");
    return kFileOk;
  });
}

}  // namespace
}  // namespace qel

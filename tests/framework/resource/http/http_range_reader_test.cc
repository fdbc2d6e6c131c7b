/*
 * Exercises the range reader against a test server and judges it by the bytes it returns and by
 * the requests the server logged. Send() probes with a HEAD, and that answer decides between range
 * mode and a plain GET of the whole resource. In range mode a seek only moves the position, and a
 * read sends a ranged GET when the response at hand cannot serve it. The server's request log is
 * shared by all steps of a test, so several tests take a count first and compare it after the step
 * under test.
 */
#include "framework/resource/http/http_range_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "framework/resource/file/file.h"
#include "framework/resource/file/file_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/resource/http/http_fixture.h"

namespace qel {
namespace {

using platform::HttpTestConnection;
using platform::HttpTestHandler;
using platform::HttpTestRequest;
using platform::HttpTestServer;
using testing::HttpPattern;
using testing::HttpTarget;

// HEAD gets `head`; every other method goes to `rest`.
HttpTestHandler ByMethod(std::string head, HttpTestHandler rest) {
  // Both values are captured by copy because the handler runs after ByMethod has returned.
  return [head, rest](const HttpTestRequest& request, HttpTestConnection& connection) {
    if (request.method == "HEAD") {
      connection.Send(head);
    } else {
      rest(request, connection);
    }
  };
}

// As the answer to a probe this gives a length of 5000 and puts the reader in range mode, so a
// test can make the ranged GET alone misbehave.
constexpr char kHead5000[] = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n";

class HttpRangeReaderTest : public testing::HttpDataTest {
 protected:
  // Options are set before the reader is handed out because Send() acts on them. The target is
  // gone once this returns, so the reader must not depend on it staying alive.
  std::unique_ptr<HttpRangeReader> Reader(const char* path, uint32_t options) {
    HttpTarget target(server_, path);
    auto reader = UniqueForTest<HttpRangeReader>(target.Describe());
    reader->SetRangeOptions(options);
    return reader;
  }
  std::string LastRange() {
    const auto requests = server_.Requests();
    // An empty text means no request at all, while "(none)" means a request that carried no Range
    // header.
    return requests.empty() ? "" : requests.back().Header("Range").value_or("(none)");
  }
};

TEST_F(HttpRangeReaderTest, RangeHeadersOfBothOptions) {
  struct Case {
    const char* name;
    uint32_t options;
    const char* range;
  };
  // The end of a range is inclusive: 100 bytes from 1000 end at 1000 + 100 - 1 = 1099. The
  // open-ended form leaves the end out, whatever the size of the read.
  const Case cases[] = {{"bounded", kHttpRangeBounded, "bytes=1000-1099"},
                        {"open-ended", kHttpRangeOpenEnded, "bytes=1000-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reader = Reader("/data", c.options);
    ASSERT_EQ(kFileOk, reader->Send());
    EXPECT_TRUE(reader->InRangeMode());
    // The HEAD is still the last request here, so Send() stops after the probe and the length
    // below comes from it.
    EXPECT_EQ("HEAD", server_.Requests().back().method);
    EXPECT_EQ(5000, reader->GetContentLength());
    ASSERT_EQ(1000, reader->Seek(1000, kFileSeekSet));
    char bytes[100];
    ASSERT_EQ(100, reader->Read(bytes, 100));
    EXPECT_EQ(body_.substr(1000, 100), std::string(bytes, 100));
    EXPECT_EQ(c.range, LastRange());
    // The status line is now that of the ranged answer and no longer that of the probe.
    EXPECT_EQ(206u, reader->GetStatusLine().code);
    EXPECT_EQ(1100u, reader->Position());
  }
}

TEST_F(HttpRangeReaderTest, ReadsWithinTheRangeNeedNoNewRequest) {
  auto reader = Reader("/data", kHttpRangeOpenEnded);
  ASSERT_EQ(kFileOk, reader->Send());
  char bytes[100];
  ASSERT_EQ(100, reader->Read(bytes, 100));
  // Taken after the first read, so that the probe and the first ranged GET are part of the
  // baseline.
  const size_t after_first = server_.RequestCount();
  // Forward inside the response: skipped there.
  EXPECT_EQ(3000, reader->Seek(3000, kFileSeekSet));
  ASSERT_EQ(100, reader->Read(bytes, 100));
  EXPECT_EQ(body_.substr(3000, 100), std::string(bytes, 100));
  EXPECT_EQ(after_first, server_.RequestCount());
  // Backward: nothing is sent until the next read.
  EXPECT_EQ(200, reader->Seek(-2900, kFileSeekCur));
  EXPECT_EQ(after_first, server_.RequestCount());
  // The position was 3100 after the second read, and 3100 - 2900 = 200 lies behind what the
  // response has already delivered, so this read needs a new GET.
  ASSERT_EQ(100, reader->Read(bytes, 100));
  EXPECT_EQ(body_.substr(200, 100), std::string(bytes, 100));
  EXPECT_EQ(after_first + 1, server_.RequestCount());
  EXPECT_EQ("bytes=200-", LastRange());
  // The end is refused as an origin here even though the probe made the length known.
  EXPECT_EQ(FileError64(kFileNotSupported), reader->Seek(0, kFileSeekEnd));
  EXPECT_EQ(FileError64(kFileInvalidArgument), reader->Seek(-1, kFileSeekSet));
  // At the known end a read answers 0 without asking.
  EXPECT_EQ(5000, reader->Seek(5000, kFileSeekSet));
  EXPECT_EQ(0, reader->Read(bytes, 100));
  EXPECT_EQ(after_first + 1, server_.RequestCount());
}

TEST_F(HttpRangeReaderTest, BoundedReadsStreamTheWholeResource) {
  auto reader = Reader("/data", kHttpRangeBounded);
  ASSERT_EQ(kFileOk, reader->Send());
  // Pieces of 1500 do not divide 5000: three full ones leave a last piece of 500, which must
  // arrive short and not as an error.
  EXPECT_EQ(body_, testing::HttpReadAll(*reader, 1500));
}

TEST_F(HttpRangeReaderTest, AnHttp10ProbeMakesThePlainReader) {
  platform::HttpTestResourceOptions old;
  old.http10 = true;
  server_.Route("/old", HttpTestServer::Resource(body_, old));
  auto reader = Reader("/old", kHttpRangeBounded);
  ASSERT_EQ(kFileOk, reader->Send());
  EXPECT_FALSE(reader->InRangeMode());
  // Send() has already gone on from the HEAD to the plain GET, so the body can be read at once.
  EXPECT_EQ("GET", server_.Requests().back().method);
  EXPECT_EQ(FileError64(kFileHttpNoContentLength), reader->GetContentLength());
  EXPECT_EQ(body_, testing::HttpReadAll(*reader, 700));
  EXPECT_EQ("(none)", LastRange());
}

TEST_F(HttpRangeReaderTest, AServerIgnoringRangesIsReadAsAStream) {
  platform::HttpTestResourceOptions no_ranges;
  no_ranges.ranges = false;
  server_.Route("/whole", HttpTestServer::Resource(body_, no_ranges));
  auto reader = Reader("/whole", kHttpRangeBounded);
  ASSERT_EQ(kFileOk, reader->Send());
  ASSERT_EQ(1000, reader->Seek(1000, kFileSeekSet));
  char bytes[100];
  // The probe does not reveal that ranges are ignored; this read does. The answer starts at byte
  // 0, so 1000 bytes must be dropped before the first one is handed out.
  ASSERT_EQ(100, reader->Read(bytes, 100));
  EXPECT_EQ(body_.substr(1000, 100), std::string(bytes, 100));
  EXPECT_FALSE(reader->InRangeMode());
  // Out of range mode, the read goes on in the same stream at 1100.
  ASSERT_EQ(100, reader->Read(bytes, 100));
  EXPECT_EQ(body_.substr(1100, 100), std::string(bytes, 100));
}

TEST_F(HttpRangeReaderTest, AnswersThatEndAReadTable) {
  struct Case {
    const char* name;
    std::string answer;
    // What the first read answers: 0 for the end of the resource, otherwise an error code.
    int32_t result;
  };
  const Case cases[] = {
      {"416", "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n", 0},
      {"no slash",
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9\r\nContent-Length: 10\r\n\r\n"
       "0123456789",
       kFileInvalidArgument},
      {"no Content-Range", "HTTP/1.1 206 Partial Content\r\nContent-Length: 1\r\n\r\nx",
       kFileInvalidArgument},
      {"another unit",
       "HTTP/1.1 206 Partial Content\r\nContent-Range: items 0-9/10\r\nContent-Length: 1\r\n\r\nx",
       kFileInvalidArgument},
      {"range elsewhere",
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 10-19/5000\r\nContent-Length: "
       "10\r\n\r\n0123456789",
       kFileInconsistent},
      {"server error", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", kFileInconsistent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The probe gets a good answer in every case, so the result depends on the ranged GET alone.
    server_.Route("/odd", ByMethod(kHead5000, HttpTestServer::Raw(c.answer)));
    auto reader = Reader("/odd", kHttpRangeBounded);
    ASSERT_EQ(kFileOk, reader->Send());
    char bytes[10];
    EXPECT_EQ(c.result, reader->Read(bytes, sizeof bytes));
    // A bad ranged answer fails the read but does not switch the reader to plain mode, unlike a
    // server that sends the whole body.
    EXPECT_TRUE(reader->InRangeMode());
  }
}

TEST_F(HttpRangeReaderTest, ARangeWithOffsetIsSkippedTo) {
  // The server starts its answer before the asked position.
  server_.Route("/early", ByMethod(kHead5000,
                                   HttpTestServer::Raw("HTTP/1.1 206 Partial Content\r\n"
                                                       "Content-Range: bytes 0-9/5000\r\n"
                                                       "Content-Length: 10\r\n\r\n0123456789")));
  auto reader = Reader("/early", kHttpRangeBounded);
  ASSERT_EQ(kFileOk, reader->Send());
  ASSERT_EQ(4, reader->Seek(4, kFileSeekSet));
  char bytes[10];
  // Ten bytes are asked from 4 and the answer covers 0 to 9: four are skipped and six remain, so
  // the read is short.
  ASSERT_EQ(6, reader->Read(bytes, sizeof bytes));
  EXPECT_EQ("456789", std::string(bytes, 6));
}

TEST_F(HttpRangeReaderTest, PositionsBeyondFourGigabytes) {
  auto reader = Reader("/data", kHttpRangeBounded);
  ASSERT_EQ(kFileOk, reader->Send());
  // Larger than 32 bits can hold: cut to 32 bits it would become 705032704, and the Range header
  // below would show it.
  const int64_t far = 5000000000LL;
  ASSERT_EQ(far, reader->Seek(far, kFileSeekSet));
  EXPECT_EQ(static_cast<uint64_t>(far), reader->Position());
  char bytes[100];
  EXPECT_EQ(0, reader->Read(bytes, 100));  // answered 416
  EXPECT_EQ("bytes=5000000000-5000000099", LastRange());
  char header[64];
  // The read that answered 0 left the position alone, so a length of 1 gives a range whose start
  // and end are equal.
  EXPECT_TRUE(reader->BuildRangeHeader(header, sizeof header, 1));
  EXPECT_STREQ("bytes=5000000000-5000000000", header);
  // The text needs only 28 bytes with its terminator, yet 63 is refused: the check is on the size
  // of the buffer, not on the text at hand.
  EXPECT_FALSE(reader->BuildRangeHeader(header, 63, 1));
  EXPECT_FALSE(reader->BuildRangeHeader(nullptr, 64, 1));
}

TEST_F(HttpRangeReaderTest, OwnTablesWithoutARequest) {
  HttpTarget target(server_, "/data");
  (void)target.headers.Set("X-Mine", "1", true);
  HttpRangeReader reader(target.Describe());
  EXPECT_STREQ("1", reader.GetRequestHeaders().Get("X-Mine", 0));
  EXPECT_TRUE(reader.GetResponseHeaders().IsEmpty());
  EXPECT_EQ(0u, reader.GetStatusLine().code);
  EXPECT_EQ(kFileOk, reader.Abort());
  EXPECT_EQ(kFileOk, reader.Close());
  char byte = 0;
  // Options cleared: plain mode, and no request yet.
  reader.ClearRangeOptions(kHttpRangeMask);
  EXPECT_FALSE(reader.InRangeMode());
  EXPECT_EQ(kFileNoMemory, reader.Read(&byte, 1));
  EXPECT_EQ(-1, reader.GetContentLength());
  // Before any probe, range mode follows the options. The same length call that answered -1 in
  // plain mode now answers an error code.
  reader.SetRangeOptions(kHttpRangeBounded);
  EXPECT_EQ(FileError64(kFileHttpNoContentLength), reader.GetContentLength());
  EXPECT_TRUE(reader.InRangeMode());
}

TEST_F(HttpRangeReaderTest, AnAbortBetweenRequestsStopsTheNextOne) {
  auto reader = Reader("/data", kHttpRangeBounded);
  ASSERT_EQ(kFileOk, reader->Send());
  char bytes[10];
  ASSERT_EQ(10, reader->Read(bytes, sizeof bytes));
  ASSERT_EQ(2000, reader->Seek(2000, kFileSeekSet));  // outside: no request now
  const size_t sent = server_.RequestCount();
  EXPECT_EQ(kFileOk, reader->Abort());
  // With no request running, the abort is kept and used up by this read, which fails before
  // sending. The read after it works again, and still from 2000.
  EXPECT_EQ(kFileNotOpen, reader->Read(bytes, sizeof bytes));
  EXPECT_EQ(sent, server_.RequestCount());
  ASSERT_EQ(10, reader->Read(bytes, sizeof bytes));
  EXPECT_EQ(body_.substr(2000, 10), std::string(bytes, 10));
}

TEST_F(HttpRangeReaderTest, AbortFromAnotherThreadEndsABlockedRangedRead) {
  server_.Route("/slow", ByMethod(kHead5000, HttpTestServer::SlowBody(5000, "x")));
  auto reader = Reader("/slow", kHttpRangeOpenEnded);
  ASSERT_EQ(kFileOk, reader->Send());
  // Starts positive, so the final check fails if the thread never stores a negative result.
  std::atomic<int32_t> result{1};
  std::thread blocked([&] {
    char bytes[100];
    result = reader->Read(bytes, sizeof bytes);
  });
  while (server_.RequestCount() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Aborts whichever request runs now, or, between two, the next one.
  EXPECT_EQ(kFileOk, reader->Abort());
  blocked.join();
  // The exact code is left open because the abort may hit either the running request or the next
  // one.
  EXPECT_LT(result.load(), 0);
}

TEST_F(HttpRangeReaderTest, AFailedProbeIsReturned) {
  HttpTestServer other;
  HttpTarget target(other, "/data");
  // Stopped only after the target was built from it, so the probe goes to a server that no longer
  // answers.
  other.Stop();
  HttpRangeReader reader(target.Describe());
  reader.SetRangeOptions(kHttpRangeBounded);
  EXPECT_LT(reader.Send(), 0);
}

TEST_F(HttpRangeReaderTest, ANotFoundProbeFallsBackToThePlainRequest) {
  auto reader = Reader("/missing", kHttpRangeBounded);
  // Send() succeeds on a 404: it reports that an answer arrived, and the caller has to look at the
  // status code.
  ASSERT_EQ(kFileOk, reader->Send());
  EXPECT_FALSE(reader->InRangeMode());
  EXPECT_EQ(404u, reader->GetStatusLine().code);
  EXPECT_EQ("GET", server_.Requests().back().method);
}

}  // namespace
}  // namespace qel

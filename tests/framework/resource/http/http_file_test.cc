/*
 * Drives an HTTP file object against a loopback server that belongs to each test. Open records
 * name a route on that server, and most bytes read are compared with a pattern that varies by
 * offset. Synchronous calls answer directly, while an asynchronous call starts a job whose result
 * is collected once through PollAsync or WaitAsync. Slow routes keep a job running long enough to
 * see busy answers, cancelling and destruction.
 */
#include "framework/resource/http/http_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "framework/resource/file/buffered_reader.h"
#include "framework/resource/file/file_result.h"
#include "framework/resource/http/http_date.h"
#include "platform/http/tov_http.h"
#include "tests/framework/resource/http/http_fixture.h"

namespace qel {
namespace {

using platform::HttpTestConnection;
using platform::HttpTestRequest;
using platform::HttpTestServer;
using testing::HttpOpenRecord;
using testing::HttpPattern;

constexpr char kLastModified[] = "Sun, 06 Nov 1994 08:49:37 GMT";

class HttpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::HttpTestResourceOptions dated;
    dated.last_modified = kLastModified;
    server_.Route("/data", HttpTestServer::Resource(body_, dated));
    // The same body without a Last-Modified header, for the case where a stat has no date to give.
    server_.Route("/undated", HttpTestServer::Resource(body_));
    // The headers and 10 bytes at once, the rest a moment later.
    server_.Route("/trickle", [this](const HttpTestRequest&, HttpTestConnection& connection) {
      // The header promises 5000 bytes, so a read of more than the first 10 has to wait for the
      // second part.
      if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + body_.substr(0, 10))) {
        return;
      }
      connection.WaitForClose(std::chrono::milliseconds(300));
      connection.Send(body_.substr(10));
    });
    server_.Route("/slow", HttpTestServer::SlowBody(5000, "x"));
  }

  // The check here is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value. Callers get the file even if the open failed.
  SharedRef<HttpFile> OpenFile(const char* path, uint32_t flags = 0) {
    SharedRef<HttpFile> file = HttpFile::Create();
    const HttpFileOpenParams params = HttpOpenRecord(server_, path, flags);
    EXPECT_EQ(kFileOk, file->Open(&params));
    return file;
  }

  // PollAsync answers 1 while the job runs and kFileOk once it has ended. The job's own result
  // comes back separately through the pointer, so a successful poll can still carry a failed read.
  static int64_t PollToEnd(File& file, int* busy_answers) {
    int64_t result = 0;
    int32_t rc = 0;
    while ((rc = file.PollAsync(&result)) == 1) {
      ++*busy_answers;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(kFileOk, rc);
    return result;
  }

  // Declared before the server and so destroyed after it, because the "/trickle" handler reads
  // this string through the captured `this`.
  const std::string body_ = HttpPattern(5000);
  HttpTestServer server_;
};

TEST_F(HttpFileTest, OpenReadSeekClose) {
  SharedRef<HttpFile> file = OpenFile("/data");
  ASSERT_TRUE(file->IsOpened());
  EXPECT_EQ(kFileTypeHttp, file->GetType());
  EXPECT_EQ(0x7BF7u, file->GetCapabilities());
  EXPECT_EQ(0x3Du, file->Options());
  EXPECT_EQ(5000, file->GetSize());
  char bytes[100];
  ASSERT_EQ(100, file->Read(bytes, 100));
  EXPECT_EQ(body_.substr(0, 100), std::string(bytes, 100));
  EXPECT_EQ(4000, file->Seek(4000, kFileSeekSet));
  ASSERT_EQ(100, file->Read(bytes, 100));
  EXPECT_EQ(body_.substr(4000, 100), std::string(bytes, 100));
  // The last read ended at 4100 of 5000 bytes, so the end has not been reached.
  EXPECT_FALSE(file->IsEof());
  EXPECT_EQ(kFileOk, file->Close());
  EXPECT_FALSE(file->IsOpened());
  EXPECT_EQ(kFileNotOpen, file->Close());
  EXPECT_EQ(kFileNotOpen, file->Read(bytes, 1));
  // Seek and GetSize answer in 64 bits, so their error code is wrapped by FileError64, where Read
  // and Close give it bare.
  EXPECT_EQ(FileError64(kFileNotOpen), file->Seek(0, kFileSeekSet));
  EXPECT_EQ(FileError64(kFileNotOpen), file->GetSize());
}

TEST_F(HttpFileTest, RefusedCalls) {
  SharedRef<HttpFile> file = HttpFile::Create();
  const LocalFileOpenParams local("host0:/x", kFileOpenRead, 0);
  EXPECT_EQ(kFileInvalidArgument, file->Open(&local));
  EXPECT_EQ(kFileInvalidArgument, file->Open(nullptr));
  // A record of the wrong kind is refused by the call itself. No job starts, so there is no result
  // to collect.
  EXPECT_EQ(kFileInvalidArgument, file->OpenAsync(&local));
  const HttpFileOpenParams params = HttpOpenRecord(server_, "/data");
  ASSERT_EQ(kFileOk, file->Open(&params));
  EXPECT_EQ(kFileAlreadyOpen, file->Open(&params));
  EXPECT_EQ(kFileAlreadyOpen, file->OpenAsync(&params));
  EXPECT_EQ(kFileNotPermitted, file->Write("x", 1));
  EXPECT_EQ(kFileNotPermitted, file->WriteAsync("x", 1));
  EXPECT_EQ(kFileNotPermitted, file->Sync());
  EXPECT_EQ(kFileNotPermitted, file->SyncAsync());
  EXPECT_EQ(kFileNotSupported, file->DescriptorCall(0));
  EXPECT_EQ(kFileInvalidArgument, file->Read(nullptr, 1));
  EXPECT_EQ(kFileInvalidArgument, file->ReadAsync(nullptr, 1));
  // The refused asynchronous calls above must not leave a job behind, or this wait would find one.
  EXPECT_EQ(kFileNoAsyncPending, file->WaitAsync(nullptr));
  EXPECT_EQ(kFileNoAsyncPending, file->PollAsync(nullptr));
  EXPECT_FALSE(file->IsEof());
}

TEST_F(HttpFileTest, AFailedOpenLeavesTheFileClosed) {
  SharedRef<HttpFile> file = HttpFile::Create();
  HttpTestServer gone;
  // The record takes the port while the server is still up. After Stop nothing answers there,
  // which gives the connect error.
  const HttpFileOpenParams params = HttpOpenRecord(gone, "/data");
  gone.Stop();
  EXPECT_EQ(kTovHttpErrorConnect, file->Open(&params));
  EXPECT_FALSE(file->IsOpened());
  // Starting the job succeeds even though the connection cannot. The connect error arrives as the
  // job's result, not as the answer of OpenAsync or WaitAsync.
  ASSERT_EQ(kFileOk, file->OpenAsync(&params));
  int64_t result = 0;
  ASSERT_EQ(kFileOk, file->WaitAsync(&result));
  EXPECT_EQ(kTovHttpErrorConnect, result);
  EXPECT_FALSE(file->IsOpened());
  // And a new open may follow.
  const HttpFileOpenParams good = HttpOpenRecord(server_, "/data");
  EXPECT_EQ(kFileOk, file->Open(&good));
}

TEST_F(HttpFileTest, AsynchronousOperations) {
  SharedRef<HttpFile> file = HttpFile::Create();
  const HttpFileOpenParams params = HttpOpenRecord(server_, "/trickle");
  ASSERT_EQ(kFileOk, file->OpenAsync(&params));
  int64_t result = -1;
  // The open ends without waiting for the whole body, which is why the next read can still be
  // found running.
  ASSERT_EQ(kFileOk, file->WaitAsync(&result));
  EXPECT_EQ(0, result);
  ASSERT_TRUE(file->IsOpened());

  // The read waits for the late bytes: it is still running at first.
  std::string buffer(1000, '\0');
  // The job writes straight into this memory, so the buffer has to stay in place until the result
  // is collected.
  ASSERT_EQ(kFileOk, file->ReadAsync(buffer.data(), 1000));
  char byte = 0;
  FileStat stat;
  // While the job runs, each of these calls is turned away at once instead of waiting, and none
  // may disturb the read, which is checked in full below.
  EXPECT_EQ(kFileBusy, file->Read(&byte, 1));
  EXPECT_EQ(FileError64(kFileBusy), file->Seek(0, kFileSeekSet));
  EXPECT_EQ(FileError64(kFileBusy), file->GetSize());
  EXPECT_EQ(kFileBusy, file->GetStat(&stat));
  EXPECT_EQ(kFileBusy, file->ReadAsync(&byte, 1));
  EXPECT_EQ(kFileBusy, file->Close());
  EXPECT_EQ(kFileBusy, file->Open(&params));
  int busy = 0;
  // Ten bytes are there early and 990 come later. The job gathers all 1000 instead of answering
  // with a short count.
  EXPECT_EQ(1000, PollToEnd(*file, &busy));
  EXPECT_GT(busy, 0);
  EXPECT_EQ(body_.substr(0, 1000), buffer);
  // The poll that delivered the result also ended the job, so a second collection finds nothing
  // pending.
  EXPECT_EQ(kFileNoAsyncPending, file->WaitAsync(&result));

  ASSERT_EQ(kFileOk, file->SeekAsync(3000, kFileSeekSet));
  ASSERT_EQ(kFileOk, file->WaitAsync(&result));
  // The result of an asynchronous seek is the new offset, as with Seek.
  EXPECT_EQ(3000, result);
  ASSERT_EQ(1, file->Read(&byte, 1));
  EXPECT_EQ(body_[3000], byte);

  ASSERT_EQ(kFileOk, file->CloseAsync());
  // A null pointer is accepted here: the job is still collected and its result is dropped.
  ASSERT_EQ(kFileOk, file->WaitAsync(nullptr));
  EXPECT_FALSE(file->IsOpened());
}

TEST_F(HttpFileTest, CancelAbortsABlockedRead) {
  SharedRef<HttpFile> file = OpenFile("/slow");
  EXPECT_EQ(kFileNoAsyncPending, HttpFile::Create()->CancelAsync());
  char buffer[100];
  ASSERT_EQ(kFileOk, file->ReadAsync(buffer, sizeof buffer));
  // Gives the job time to block inside the read, so that the cancel meets a call in progress. The
  // poll below confirms it is still running.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  int64_t result = 0;
  EXPECT_EQ(1, file->PollAsync(&result));
  EXPECT_EQ(kFileOk, file->CancelAsync());
  // Cancelling does not collect the job. It still has to be waited for, and the abort shows up as
  // the result of the read.
  ASSERT_EQ(kFileOk, file->WaitAsync(&result));
  EXPECT_EQ(kTovHttpErrorAborted, result);
}

TEST_F(HttpFileTest, DestroyingAFileWithABlockedJobEndsIt) {
  SharedRef<HttpFile> file = OpenFile("/slow");
  char buffer[100];
  ASSERT_EQ(kFileOk, file->ReadAsync(buffer, sizeof buffer));
  // Lets the job reach its blocking read first. The buffer is on this test's stack, so the job
  // must have ended before the function returns.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  file = nullptr;  // would wait for the server forever without the abort
}

TEST_F(HttpFileTest, StatFromLastModified) {
  SharedRef<HttpFile> file = OpenFile("/data");
  FileStat stat;
  ASSERT_EQ(kFileOk, file->GetStat(&stat));
  EXPECT_EQ(5000u, stat.size);
  EXPECT_EQ(0, stat.mode);
  EXPECT_EQ(0u, stat.attributes);
  const DateTime expected(1994, 11, 6, 8, 49, 37, 0);
  // One header supplies all three times, since HTTP gives no separate creation or access date.
  EXPECT_EQ(expected, stat.created);
  EXPECT_EQ(expected, stat.accessed);
  EXPECT_EQ(expected, stat.modified);
  EXPECT_EQ(kFileInvalidArgument, file->GetStat(nullptr));

  SharedRef<HttpFile> undated = OpenFile("/undated");
  EXPECT_EQ(kFileHttpNoLastModified, undated->GetStat(&stat));

  server_.Route("/baddate", HttpTestServer::Raw("HTTP/1.1 200 OK\r\nLast-Modified: soon\r\n"
                                                "Content-Length: 1\r\n\r\nx"));
  SharedRef<HttpFile> bad = OpenFile("/baddate");
  FileStat untouched;
  untouched.size = 99;
  // The date parser's error comes through unchanged. The size was known, yet the record is not
  // half filled: 99 is still there.
  EXPECT_EQ(kHttpDateInvalid, bad->GetStat(&untouched));
  EXPECT_EQ(99u, untouched.size);

  EXPECT_EQ(kFileNotOpen, HttpFile::Create()->GetStat(&stat));
}

TEST_F(HttpFileTest, Options) {
  SharedRef<HttpFile> file = OpenFile("/data");
  EXPECT_EQ(kFileNotSupported, file->SetOptions(0x100));
  EXPECT_EQ(kFileNotSupported, file->ClearOptions(0x100));
  // A plain reader takes no notice of range options; the file keeps them.
  EXPECT_EQ(kFileOk, file->SetOptions(kHttpRangeBounded));
  EXPECT_EQ(0x3Du | kHttpRangeBounded, file->Options());
  // 0x1 is one of the bits in 0x3D, yet it stays set afterwards: the request is accepted, but only
  // the range option goes.
  EXPECT_EQ(kFileOk, file->ClearOptions(kHttpRangeBounded | 0x1));
  EXPECT_EQ(0x3Du, file->Options());
  char byte = 0;
  EXPECT_EQ(1, file->Read(&byte, 1));
}

TEST_F(HttpFileTest, RecordFieldsReachTheRequest) {
  HttpFileOpenParams params = HttpOpenRecord(server_, "/data");
  params.user_agent = String("record-agent");
  params.referer = String("http://from/");
  (void)params.header_lines.PushBack(String("X-Line: one"));
  (void)params.header_lines.PushBack(String("not a header line"));
  params.flags = kHttpRequestFlag1 | kHttpFileNoKeepConnection | kHttpFileClearTemplateFlag;
  SharedRef<HttpFile> file = HttpFile::Create();
  // The header line without a colon does not make the open fail.
  ASSERT_EQ(kFileOk, file->Open(&params));
  const HttpTestRequest request = server_.Requests().back();
  EXPECT_EQ("record-agent", request.Header("User-Agent").value_or(""));
  EXPECT_EQ("one", request.Header("X-Line").value_or(""));
  // The reader keeps the referer out of the request.
  EXPECT_FALSE(request.Header("Referer").has_value());

  // A "UserAgent" header line wins over the record's user agent.
  (void)params.header_lines.PushBack(String("UserAgent: line-agent"));
  // The first file is still open and would refuse another open, so the changed record needs a
  // second one.
  SharedRef<HttpFile> second = HttpFile::Create();
  ASSERT_EQ(kFileOk, second->Open(&params));
  EXPECT_EQ("line-agent", server_.Requests().back().Header("User-Agent").value_or(""));
}

TEST_F(HttpFileTest, RangeFlagsReadThroughTheRangeReader) {
  SharedRef<HttpFile> file = OpenFile("/data", kHttpRangeBounded);
  // With a range option the open asks only for the headers, which give the size. Body bytes are
  // requested by later reads.
  EXPECT_EQ("HEAD", server_.Requests().back().method);
  EXPECT_EQ(5000, file->GetSize());
  EXPECT_EQ(2500, file->Seek(2500, kFileSeekSet));
  char bytes[50];
  ASSERT_EQ(50, file->Read(bytes, 50));
  EXPECT_EQ(body_.substr(2500, 50), std::string(bytes, 50));
  // The end of an HTTP range is inclusive: 50 bytes from 2500 end at 2500 + 50 - 1 = 2549.
  EXPECT_EQ("bytes=2500-2549", server_.Requests().back().Header("Range").value_or(""));
}

TEST_F(HttpFileTest, BufferedReaderOpensHttpRecords) {
  SharedRef<BufferedReader> reader = BufferedReader::Create(nullptr, nullptr);
  ASSERT_TRUE(reader);
  const HttpFileOpenParams params = HttpOpenRecord(server_, "/data", kHttpRangeOpenEnded);
  ASSERT_EQ(kFileOk, reader->Open(&params));
  EXPECT_EQ(kFileTypeHttp, reader->GetInner()->GetType());
  EXPECT_EQ(5000, reader->GetSize());
  std::string all(5000, '\0');
  uint32_t done = 0;
  // 333 does not divide 5000, so full pieces reach 4995 and the last gives 5. A zero or negative
  // answer ends the loop, so a failed read shows up as a mismatch instead of a hang.
  for (int32_t n = 0; done < all.size() && (n = reader->Read(&all[done], 333)) > 0;) done += n;
  EXPECT_EQ(body_, all);
  // Back into the resource: the range reader asks for the new place.
  EXPECT_EQ(10, reader->Seek(10, kFileSeekSet));
  char bytes[5];
  ASSERT_EQ(5, reader->Read(bytes, 5));
  EXPECT_EQ(body_.substr(10, 5), std::string(bytes, 5));
  FileStat stat;
  EXPECT_EQ(kFileOk, reader->GetStat(&stat));
  EXPECT_EQ(1994, stat.modified.year);
}

}  // namespace
}  // namespace qel

/*
 * Exercises a read-only file over a block of memory, mostly the ten digits of kTen. Reads and
 * seeks move one position, and asynchronous calls go through the same start and collect steps as
 * other files, with the outcome held until it is collected or cancelled. Several answers differ
 * from those of a descriptor file: Close leaves it open, writes are refused and GetStat is
 * unsupported.
 */
#include "framework/resource/file/memory_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/resource/file/buffered_reader.h"
#include "framework/resource/file/file_result.h"
#include "framework/runtime/memory/mem_buffer_const_view.h"

namespace qel {
namespace {

// The digit at each offset equals the offset, so a byte read shows where the position was. Callers
// pass 10, which leaves out the terminating zero of the array.
constexpr char kTen[] = "0123456789";

SharedRef<File> OpenTen() {
  int32_t status = -1;
  SharedRef<File> file = MemoryFile::Create(kTen, 10, &status);
  EXPECT_EQ(kFileOk, status);
  return file;
}

TEST(MemoryFileTest, ReadsInPiecesUpToTheEnd) {
  SharedRef<File> file = OpenTen();
  ASSERT_TRUE(file);
  EXPECT_EQ(kFileTypeMemory, file->GetType());
  EXPECT_EQ(0x7BF7u, file->GetCapabilities());
  EXPECT_EQ(10, file->GetSize());
  char bytes[4] = {};
  EXPECT_EQ(4, file->Read(bytes, 4));
  EXPECT_EQ("0123", std::string(bytes, 4));
  EXPECT_EQ(4, file->Read(bytes, 4));
  // Eight of ten bytes are gone, so the next request for 4 gets the remaining 2.
  EXPECT_FALSE(file->IsEof());
  EXPECT_EQ(2, file->Read(bytes, 4));
  EXPECT_EQ("89", std::string(bytes, 2));
  EXPECT_EQ(0, file->Read(bytes, 4));
  EXPECT_TRUE(file->IsEof());
  // The position is already at the end, yet a null buffer is still an error rather than a read of
  // 0 bytes.
  EXPECT_EQ(kFileInvalidArgument, file->Read(nullptr, 4));
}

TEST(MemoryFileTest, SeekTargets) {
  SharedRef<File> file = OpenTen();
  struct Case {
    const char* name;
    int64_t offset;
    int32_t origin;
    int64_t expected;
  };
  // The rows share one file and run in order, so each relative target depends on the rows before
  // it. Seeking -3 from the end gives 7, then 1 onward gives 8, and then -9 would give -1 and is
  // refused. The overflowing row would add 10 to INT64_MAX.
  const Case cases[] = {
      {"to the end", 10, kFileSeekSet, 10},
      {"past the end", 11, kFileSeekSet, FileError64(kFileInvalidArgument)},
      {"back from the end", -3, kFileSeekEnd, 7},
      {"on from the current", 1, kFileSeekCur, 8},
      {"before the start", -9, kFileSeekCur, FileError64(kFileInconsistent)},
      {"unknown origin", 0, 3, FileError64(kFileInvalidArgument)},
      {"overflowing", INT64_MAX, kFileSeekEnd, FileError64(kFileInvalidArgument)},
      {"to the start", 0, kFileSeekSet, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, file->Seek(c.offset, c.origin));
  }
  // A refused seek leaves the position where it was.
  ASSERT_EQ(5, file->Seek(5, kFileSeekSet));
  // Checks only that some error comes back; the read below is what proves the position is still 5.
  EXPECT_LT(file->Seek(-1, kFileSeekSet), 0);
  char byte = 0;
  EXPECT_EQ(1, file->Read(&byte, 1));
  EXPECT_EQ('5', byte);
}

TEST(MemoryFileTest, ReadOnlyAnswers) {
  SharedRef<File> file = OpenTen();
  // Both writes are refused at the call itself, so the asynchronous one leaves nothing to collect.
  EXPECT_EQ(kFileNotPermitted, file->Write("x", 1));
  EXPECT_EQ(kFileNotPermitted, file->WriteAsync("x", 1));
  EXPECT_EQ(kFileOk, file->Sync());
  EXPECT_EQ(kFileOk, file->SyncAsync());
  FileStat stat;
  EXPECT_EQ(kFileNotSupported, file->GetStat(&stat));
  EXPECT_EQ(kFileNotSupported, file->SetOptions(1));
  EXPECT_EQ(kFileNotSupported, file->DescriptorCall(0));
}

TEST(MemoryFileTest, CloseKeepsTheFileOpen) {
  SharedRef<File> file = OpenTen();
  EXPECT_EQ(kFileOk, file->Close());
  EXPECT_TRUE(file->IsOpened());
  const MemoryFileOpenParams params(MakeSharedConstMemBufferView(kTen, 10));
  // The block stays attached after Close, so a new open is refused even with a valid record.
  EXPECT_EQ(kFileAlreadyOpen, file->Open(&params));
  char byte = 0;
  EXPECT_EQ(1, file->Read(&byte, 1));
}

TEST(MemoryFileTest, AsynchronousResultsAreHandedOutOnce) {
  SharedRef<File> file = OpenTen();
  char bytes[8] = {};
  ASSERT_EQ(kFileOk, file->ReadAsync(bytes, 6));
  // One operation at a time.
  EXPECT_EQ(kFileBusy, file->ReadAsync(bytes, 1));
  // Busy lasts until the result is collected, not just until the bytes have been moved.
  EXPECT_EQ(kFileBusy, file->SeekAsync(0, kFileSeekSet));
  EXPECT_EQ(kFileBusy, file->CloseAsync());
  int64_t result = 0;
  EXPECT_EQ(kFileOk, file->PollAsync(&result));
  EXPECT_EQ(6, result);
  EXPECT_EQ(kFileNoAsyncPending, file->WaitAsync(&result));

  // The read above moved the position to 6; going back to 2 makes the next byte read '2'.
  ASSERT_EQ(kFileOk, file->SeekAsync(2, kFileSeekSet));
  EXPECT_EQ(kFileOk, file->WaitAsync(&result));
  EXPECT_EQ(2, result);

  // A null result pointer drops the result.
  ASSERT_EQ(kFileOk, file->ReadAsync(bytes, 1));
  EXPECT_EQ(kFileOk, file->WaitAsync(nullptr));
  EXPECT_EQ('2', bytes[0]);

  ASSERT_EQ(kFileOk, file->ReadAsync(bytes, 1));
  // Cancelling discards the uncollected result, so the wait after it finds nothing.
  EXPECT_EQ(kFileOk, file->CancelAsync());
  EXPECT_EQ(kFileNoAsyncPending, file->WaitAsync(&result));
  // With nothing pending this still answers kFileOk, whereas a local file gives
  // kFileNoAsyncPending.
  EXPECT_EQ(kFileOk, file->CancelAsync());
}

TEST(MemoryFileTest, RefusedOpens) {
  int32_t status = 0;
  EXPECT_FALSE(MemoryFile::Create(nullptr, 10, &status));
  EXPECT_EQ(kFileInvalidArgument, status);
  EXPECT_FALSE(MemoryFile::CreateFromBuffer(nullptr, &status));
  EXPECT_EQ(kFileInvalidArgument, status);

  // Without a block, size, read, seek and the asynchronous calls below answer kFileNotOpen,
  // widened to 64 bits where the method returns a position or size.
  SharedRef<MemoryFile> file = MemoryFile::CreateUnopened();
  ASSERT_TRUE(file);
  EXPECT_EQ(FileError64(kFileNotOpen), file->GetSize());
  char byte = 0;
  EXPECT_EQ(kFileNotOpen, file->Read(&byte, 1));
  EXPECT_EQ(FileError64(kFileNotOpen), file->Seek(0, kFileSeekSet));
  EXPECT_EQ(kFileNotOpen, file->CloseAsync());
  EXPECT_EQ(kFileNotOpen, file->PollAsync(nullptr));
  const LocalFileOpenParams local("host0:/x", kFileOpenRead, 0);
  // A path record is the wrong kind for a memory file; both refused opens leave it unopened.
  EXPECT_EQ(kFileInvalidArgument, file->Open(&local));
  EXPECT_EQ(kFileInvalidArgument, file->Open(nullptr));
  EXPECT_FALSE(file->IsOpened());
}

TEST(MemoryFileTest, AnEmptyBlockIsAtItsEnd) {
  int32_t status = -1;
  // A size of 0 is accepted as long as the pointer is not null.
  SharedRef<File> file = MemoryFile::Create(kTen, 0, &status);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->IsEof());
  char byte = 0;
  EXPECT_EQ(0, file->Read(&byte, 1));
}

TEST(MemoryFileTest, BufferedReaderReadsThroughIt) {
  SharedRef<File> memory = OpenTen();
  int32_t status = -1;
  SharedRef<BufferedReader> reader = BufferedReader::Create(memory, &status);
  ASSERT_EQ(kFileOk, status);
  char bytes[10] = {};
  EXPECT_EQ(3, reader->Read(bytes, 3));
  EXPECT_EQ(9, reader->Seek(-1, kFileSeekEnd));
  // The seek to one before the end lands on 9, so a request for 3 yields the single byte left.
  EXPECT_EQ(1, reader->Read(bytes, 3));
  EXPECT_EQ('9', bytes[0]);
}

// The image font hands over a block and its size, and asks for no status.
TEST(MemoryFileTest, CreateWithoutAStatus) {
  SharedRef<File> file = MemoryFile::Create(kTen, 10);
  ASSERT_TRUE(file);
  EXPECT_EQ(10, file->GetSize());
  EXPECT_FALSE(MemoryFile::Create(nullptr, 10));
  // The typed empty reference takes the same refusal path as a null block, here with the status
  // left out.
  EXPECT_FALSE(MemoryFile::CreateFromBuffer(SharedRef<MemBuffer>()));
}

}  // namespace
}  // namespace qel

/*
 * Drives BufferedReader over a CountingFile that logs the calls reaching it, and compares both the
 * bytes delivered and that log. An entry such as "read 4096@0" gives the count asked for and the
 * inner position, and "seek -10/2" the offset and origin. The tests cover filling, bypassing and
 * writing out the buffer, then failures injected into the inner file. The last group lets the
 * reader open a file of its own on a temporary unit. Throughout, the reader's position is kept
 * apart from that of the inner file, which usually runs ahead after a fill.
 */
#include "framework/resource/file/buffered_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/resource/file/file_result.h"
#include "framework/resource/file/local_file.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/mem_buffer_const_view.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tests/framework/resource/file/counting_file.h"
#include "tests/support/temp_unit.h"

namespace qel {
namespace {

using qel::testing::CountingFile;
using Calls = std::vector<std::string>;

// A reader over a counting file of `size` ramp bytes, with the calls of the
// reader's set-up forgotten.
struct Fixture {
  // A null buffer selects the overload of Create that supplies its own; any other is passed on and
  // sets the fill size. The status is checked with EXPECT because ASSERT cannot be used in a
  // constructor.
  explicit Fixture(size_t size, SharedRef<MemBuffer> buffer = nullptr) {
    inner = CountingFile::Make(CountingFile::Ramp(size));
    int32_t status = -1;
    reader = buffer ? BufferedReader::Create(inner, &status, buffer)
                    : BufferedReader::Create(inner, &status);
    EXPECT_EQ(kFileOk, status);
    inner->ClearCalls();
  }
  // An error comes back as an empty vector, just like the end of the file. Tests that care about
  // the error code call the reader directly.
  std::vector<uint8_t> Read(uint32_t count) {
    std::vector<uint8_t> out(count);
    const int32_t got = reader->Read(out.data(), count);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
  }

  SharedRef<CountingFile> inner;
  SharedRef<BufferedReader> reader;
};

// Makes from + count bytes and drops the first `from`, so the slice holds what a ramp file has at
// that offset: RampSlice(10, 10) is the last ten of twenty bytes.
std::vector<uint8_t> RampSlice(size_t from, size_t count) {
  std::vector<uint8_t> all = CountingFile::Ramp(from + count);
  return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
}

TEST(BufferedReaderTest, SmallReadsOfASmallFileTouchTheInnerFileOnce) {
  Fixture f(100);
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RampSlice(i * 10, 10), f.Read(10));
  }
  // The fill asks for the whole buffer size even though the file has only 100 bytes; the log shows
  // the request, not the bytes received.
  EXPECT_EQ(Calls({"read 4096@0"}), f.inner->Calls());
}

TEST(BufferedReaderTest, ReadingPastTheEndReturnsWhatRemainsThenNothing) {
  Fixture f(100);
  EXPECT_EQ(95u, f.Read(95).size());
  // Five bytes remain, so a request for ten is cut short and is not an error.
  EXPECT_EQ(RampSlice(95, 5), f.Read(10));
  EXPECT_EQ(0u, f.Read(10).size());
  EXPECT_TRUE(f.reader->IsEof());
}

TEST(BufferedReaderTest, ReadLargerThanTheBufferBypassesIt) {
  Fixture f(10000);
  EXPECT_EQ(RampSlice(0, 5000), f.Read(5000));
  EXPECT_EQ(Calls({"read 5000@0"}), f.inner->Calls());
  // The buffer was left empty: the next small read fills it afresh.
  EXPECT_EQ(RampSlice(5000, 10), f.Read(10));
  // No seek appears between the two: the direct read already left the inner file at 5000.
  EXPECT_EQ(Calls({"read 5000@0", "read 4096@5000"}), f.inner->Calls());
}

TEST(BufferedReaderTest, ReadAcrossTheBufferEndTakesTheRestFromARefill) {
  Fixture f(20000);
  EXPECT_EQ(4090u, f.Read(4090).size());
  // The first read leaves 6 of the 4096 buffered bytes. They are delivered first, and the other 94
  // come from the refill at 4096.
  EXPECT_EQ(RampSlice(4090, 100), f.Read(100));
  EXPECT_EQ(Calls({"read 4096@0", "read 4096@4096"}), f.inner->Calls());
  // Buffered bytes plus a rest larger than the buffer: copied, then read straight.
  EXPECT_EQ(RampSlice(4190, 9000), f.Read(9000));
  // The buffer covers 4096 to 8191 and the reader stands at 4190, so 4002 bytes are copied. The
  // remaining 9000 - 4002 = 4998 exceed the buffer size and are read directly.
  EXPECT_EQ("read 4998@8192", f.inner->Calls().back());
}

TEST(BufferedReaderTest, SeekInsideTheBufferCostsNoInnerSeek) {
  Fixture f(100);
  ASSERT_EQ(50u, f.Read(50).size());
  EXPECT_EQ(10, f.reader->Seek(10, kFileSeekSet));
  EXPECT_EQ(RampSlice(10, 5), f.Read(5));
  // Relative to the reader's own position, 15 after the last read, and not to the inner file's,
  // which is already at 100.
  EXPECT_EQ(5, f.reader->Seek(-10, kFileSeekCur));
  EXPECT_EQ(100, f.reader->Seek(100, kFileSeekSet));  // the buffer's end is inside
  EXPECT_EQ(Calls({"read 4096@0"}), f.inner->Calls());
  // From the end always asks the inner file.
  EXPECT_EQ(90, f.reader->Seek(-10, kFileSeekEnd));
  EXPECT_EQ(Calls({"read 4096@0", "seek -10/2"}), f.inner->Calls());
  // Ten bytes are left after position 90, so half of the request is met.
  EXPECT_EQ(RampSlice(90, 10), f.Read(20));
}

TEST(BufferedReaderTest, SeekOutsideTheBufferMovesTheInnerFile) {
  Fixture f(10000);
  ASSERT_EQ(10u, f.Read(10).size());
  EXPECT_EQ(6000, f.reader->Seek(6000, kFileSeekSet));
  // A relative seek is turned into an absolute one before it reaches the inner file: 6000 + 1000
  // is logged as "seek 7000/0". Neither seek fills the buffer; that waits for the next read.
  EXPECT_EQ(7000, f.reader->Seek(1000, kFileSeekCur));
  EXPECT_EQ(RampSlice(7000, 4), f.Read(4));
  EXPECT_EQ(Calls({"read 4096@0", "seek 6000/0", "seek 7000/0", "read 4096@7000"}),
            f.inner->Calls());
  EXPECT_EQ(FileError64(kFileInvalidArgument), f.reader->Seek(-1, kFileSeekSet));
  // The reader stands at 7004, so this would land on -1. The next one would overflow the 64-bit
  // position.
  EXPECT_EQ(FileError64(kFileInvalidArgument), f.reader->Seek(-7005, kFileSeekCur));
  EXPECT_EQ(FileError64(kFileInvalidArgument), f.reader->Seek(INT64_MAX, kFileSeekCur));
}

TEST(BufferedReaderTest, DirtyBytesAreWrittenOutBeforeASeekOutsideTheBuffer) {
  Fixture f(100);
  ASSERT_EQ(100u, f.Read(100).size());
  ASSERT_EQ(10, f.reader->Seek(10, kFileSeekSet));
  const uint8_t bytes[] = {0xA1, 0xA2, 0xA3};
  EXPECT_EQ(3, f.reader->Write(bytes, 3));
  EXPECT_EQ(Calls({"read 4096@0"}), f.inner->Calls());  // only the buffer changed
  EXPECT_EQ(200, f.reader->Seek(200, kFileSeekSet));
  // The inner file stood at 100 after the fill, so it must go back to 0 before the write-out. All
  // 100 buffered bytes are written, not just the three that changed, and only then does the
  // requested seek follow.
  EXPECT_EQ(Calls({"read 4096@0", "seek 0/0", "write 100@0", "seek 200/0"}), f.inner->Calls());
  std::vector<uint8_t> expected = CountingFile::Ramp(100);
  std::memcpy(expected.data() + 10, bytes, 3);
  EXPECT_EQ(expected, f.inner->Bytes());
}

TEST(BufferedReaderTest, WritesGrowTheSizeAndLargeOnesGoStraightThrough) {
  Fixture f(0);
  const std::vector<uint8_t> small = CountingFile::Ramp(10);
  EXPECT_EQ(10, f.reader->Write(small.data(), 10));
  // The size counts bytes that are still only in the buffer; the inner file is empty at this
  // point.
  EXPECT_EQ(10, f.reader->GetSize());
  EXPECT_TRUE(f.inner->Calls().empty());
  const std::vector<uint8_t> large = RampSlice(10, 5000);
  EXPECT_EQ(5000, f.reader->Write(large.data(), 5000));
  // The ten held bytes must go out before the large write to keep the file in order. That write
  // needs no seek, since the write-out ends at 10.
  EXPECT_EQ(Calls({"seek 0/0", "write 10@0", "write 5000@10"}), f.inner->Calls());
  EXPECT_EQ(5010, f.reader->GetSize());
  EXPECT_EQ(CountingFile::Ramp(5010), f.inner->Bytes());
}

TEST(BufferedReaderTest, WriteBeyondTheBufferSpaceWritesOutAndRestarts) {
  // Declared before the fixture so that it outlives the reader, which works directly in this
  // memory.
  uint8_t storage[16];
  Fixture f(0, MakeSharedMemBufferView(storage, sizeof(storage)));
  const std::vector<uint8_t> bytes = CountingFile::Ramp(30);
  EXPECT_EQ(12, f.reader->Write(bytes.data(), 12));
  // The second write is not split to use up the space. The 12 held bytes go out, and the new 12
  // start the buffer again at file offset 12.
  EXPECT_EQ(12, f.reader->Write(bytes.data() + 12, 12));  // 4 bytes of space left
  EXPECT_EQ(Calls({"seek 0/0", "write 12@0"}), f.inner->Calls());
  EXPECT_EQ(0, f.reader->Sync());
  // A write-out seeks first even when the inner file already stands at the right place, as it does
  // here at 12.
  EXPECT_EQ(Calls({"seek 0/0", "write 12@0", "seek 12/0", "write 12@12", "sync"}),
            f.inner->Calls());
  EXPECT_EQ(CountingFile::Ramp(24), f.inner->Bytes());
}

TEST(BufferedReaderTest, ReadsSeeTheirOwnUnwrittenBytes) {
  Fixture f(0);
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(10, f.reader->Write(bytes, 10));
  ASSERT_EQ(0, f.reader->Seek(0, kFileSeekSet));
  // The inner file is still empty, yet bytes remain for the reader.
  EXPECT_FALSE(f.reader->IsEof());
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 10), f.Read(10));
  EXPECT_TRUE(f.reader->IsEof());
  // The bytes have reached the inner file although the test called neither Sync nor Close.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 10), f.inner->Bytes());
}

TEST(BufferedReaderTest, IsEofFollowsThePositionNotTheInnerFile) {
  Fixture f(100);
  EXPECT_FALSE(f.reader->IsEof());
  ASSERT_EQ(50u, f.Read(50).size());
  // The fill has already taken the inner file to its end at 100, but the reader is only at 50.
  EXPECT_FALSE(f.reader->IsEof());
  ASSERT_EQ(50u, f.Read(50).size());
  EXPECT_TRUE(f.reader->IsEof());
  EXPECT_EQ(100, f.inner->Position());
}

TEST(BufferedReaderTest, ExchangingTheInnerFileWritesDirtyBytesToTheOldOne) {
  Fixture f(100);
  ASSERT_EQ(20u, f.Read(20).size());
  const uint8_t bytes[] = {0xEE, 0xEF};
  ASSERT_EQ(2, f.reader->Write(bytes, 2));
  SharedRef<CountingFile> next = CountingFile::Make(CountingFile::Ramp(300));
  // Placed away from 0 so that the reads below can tell whether the reader takes over the new
  // file's position.
  ASSERT_EQ(150, next->Seek(150, kFileSeekSet));
  next->ClearCalls();

  SharedRef<File> previous = f.reader->SetInner(next);
  EXPECT_EQ(f.inner.Get(), previous.Get());
  // The two bytes sit at 20 and 21 of a buffer filled with 100, and the write-out covers the whole
  // of it. It has to happen before the exchange, or the new file would receive bytes of the old
  // one.
  EXPECT_EQ(Calls({"read 4096@0", "seek 0/0", "write 100@0"}), f.inner->Calls());
  EXPECT_EQ(0xEE, f.inner->Bytes()[20]);
  EXPECT_EQ(0xEF, f.inner->Bytes()[21]);
  EXPECT_EQ(0, next->Count("write"));
  EXPECT_EQ(CountingFile::Ramp(300), next->Bytes());

  // The reader now stands where the new file stands.
  EXPECT_EQ(300, f.reader->GetSize());
  EXPECT_EQ(RampSlice(150, 4), f.Read(4));
  EXPECT_EQ(next.Get(), f.reader->GetInner().Get());
  // Detaching hands the file back and leaves the reader without one.
  EXPECT_EQ(next.Get(), f.reader->DetachInner().Get());
  EXPECT_FALSE(f.reader->GetInner());
}

TEST(BufferedReaderTest, WithoutAnInnerFile) {
  int32_t status = -1;
  SharedRef<BufferedReader> reader = BufferedReader::Create(nullptr, &status);
  // Having no inner file is a valid state: creation succeeds, and the operations that need a file
  // report kFileNoInner.
  ASSERT_EQ(kFileOk, status);
  uint8_t byte = 0;
  FileStat stat;
  EXPECT_EQ(kFileNoInner, reader->Read(&byte, 1));
  EXPECT_EQ(kFileNoInner, reader->Write(&byte, 1));
  EXPECT_EQ(FileError64(kFileNoInner), reader->Seek(0, kFileSeekSet));
  EXPECT_EQ(FileError64(kFileNoInner), reader->GetSize());
  EXPECT_EQ(kFileNoInner, reader->Sync());
  EXPECT_EQ(kFileNoInner, reader->Close());
  EXPECT_EQ(kFileNoInner, reader->GetStat(&stat));
  EXPECT_EQ(kFileNoInner, reader->SetOptions(1));
  EXPECT_EQ(kFileNoInner, reader->ClearOptions(1));
  EXPECT_EQ(kFileNoInner, reader->DescriptorCall(0));
  EXPECT_FALSE(reader->IsOpened());
  EXPECT_TRUE(reader->IsEof());
  // These bits are there without any inner file. The later tests see more of them, 0x13F and
  // 0x7FFF, once a file is attached.
  EXPECT_EQ(0x3Fu, reader->GetCapabilities());
  EXPECT_EQ(kFileTypeBufferedReader, reader->GetType());
}

TEST(BufferedReaderTest, OptionalOperationsGoToTheInnerFile) {
  Fixture f(77);
  FileStat stat;
  EXPECT_EQ(kFileOk, f.reader->GetStat(&stat));
  EXPECT_EQ(77u, stat.size);
  // A different code from the kFileNoInner of a reader without a file.
  EXPECT_EQ(kFileNotSupported, f.reader->SetOptions(1));
  EXPECT_EQ(0x13Fu, f.reader->GetCapabilities());
}

TEST(BufferedReaderTest, AClosedInnerFileRefusesTransfers) {
  Fixture f(100);
  EXPECT_EQ(kFileOk, f.reader->Close());
  EXPECT_FALSE(f.reader->IsOpened());
  EXPECT_TRUE(f.reader->GetInner());  // closed, still attached
  uint8_t byte = 0;
  EXPECT_EQ(kFileNotOpen, f.reader->Read(&byte, 1));
  EXPECT_EQ(kFileNotOpen, f.reader->Write(&byte, 1));
  EXPECT_EQ(FileError64(kFileNotOpen), f.reader->Seek(0, kFileSeekSet));
  EXPECT_EQ(kFileNotOpen, f.reader->Sync());
  // The null pointer is reported ahead of the closed file, so the arguments are checked first.
  EXPECT_EQ(kFileInvalidArgument, f.reader->Read(nullptr, 1));
}

TEST(BufferedReaderTest, CloseWritesOutAndReportsAWriteOutThatFailed) {
  Fixture f(100);
  const uint8_t bytes[] = {9, 9};
  ASSERT_EQ(2, f.reader->Write(bytes, 2));
  EXPECT_EQ(kFileOk, f.reader->Close());
  // Nothing was read beforehand, so the buffer holds just the two written bytes and only those go
  // out, before the close.
  EXPECT_EQ(Calls({"seek 0/0", "write 2@0", "close"}), f.inner->Calls());
  EXPECT_EQ(9, f.inner->Bytes()[1]);

  Fixture g(100);
  ASSERT_EQ(2, g.reader->Write(bytes, 2));
  g.inner->FailNextWrite(kFileNoSpace);
  // The failed write-out decides the result even though the close itself goes ahead.
  EXPECT_EQ(kFileNoSpace, g.reader->Close());
  EXPECT_FALSE(g.inner->IsOpened());  // closed all the same
}

TEST(BufferedReaderTest, SyncReportsTheFirstFailure) {
  Fixture f(100);
  const uint8_t bytes[] = {7};
  ASSERT_EQ(1, f.reader->Write(bytes, 1));
  f.inner->FailNextWrite(kFileNoSpace);
  EXPECT_EQ(kFileNoSpace, f.reader->Sync());
  // The buffer stayed dirty, so the next sync writes it out.
  EXPECT_EQ(kFileOk, f.reader->Sync());
  EXPECT_EQ(7, f.inner->Bytes()[0]);
  f.inner->FailNextSync(kFileNotPermitted);
  // Nothing is left to write out by now, so this error comes from the inner file's own sync.
  EXPECT_EQ(kFileNotPermitted, f.reader->Sync());
}

TEST(BufferedReaderTest, AFailedRefillDropsTheBuffer) {
  Fixture f(10000);
  // Uses up the buffer exactly, which forces the next read to refill.
  ASSERT_EQ(4096u, f.Read(4096).size());
  // The failing read moves 100 bytes into the buffer before it fails.
  f.inner->FailNextRead(kFileBadDescriptor, 100);
  // The temporary vector lives until the end of the full expression, so its memory is valid during
  // the call.
  EXPECT_EQ(kFileBadDescriptor, f.reader->Read(std::vector<uint8_t>(10).data(), 10));
  // Nothing of the old buffer is served any more, and the reader goes on from
  // its own position although the inner file moved.
  EXPECT_EQ(RampSlice(4096, 10), f.Read(10));
  ASSERT_EQ(0, f.reader->Seek(0, kFileSeekSet));
  EXPECT_EQ(RampSlice(0, 10), f.Read(10));
}

TEST(BufferedReaderTest, AFailedDirectReadKeepsThePositionsTrue) {
  Fixture f(20000);
  // 5000 bytes bypass the buffer. The failure leaves the inner file 300 bytes further on while the
  // reader has delivered nothing, so the next read must start again from 0.
  f.inner->FailNextRead(kFileBadDescriptor, 300);
  EXPECT_EQ(kFileBadDescriptor, f.reader->Read(std::vector<uint8_t>(5000).data(), 5000));
  EXPECT_EQ(RampSlice(0, 8), f.Read(8));
}

TEST(BufferedReaderTest, ACallersBufferSetsTheFillSize) {
  uint8_t storage[16];
  Fixture f(100, MakeSharedMemBufferView(storage, sizeof(storage)));
  EXPECT_EQ(RampSlice(0, 10), f.Read(10));
  // Six bytes are left from the first fill, and four come from the second.
  EXPECT_EQ(RampSlice(10, 10), f.Read(10));
  EXPECT_EQ(Calls({"read 16@0", "read 16@16"}), f.inner->Calls());
  // 12 buffered bytes, then a rest larger than the buffer: straight through.
  EXPECT_EQ(RampSlice(20, 30), f.Read(30));
  // 30 - 12 = 18 bytes remain to be read, more than the 16 the buffer holds.
  EXPECT_EQ("read 18@32", f.inner->Calls().back());
}

TEST(BufferedReaderTest, CreateRefusesABufferItCannotWriteInto) {
  static const uint8_t kConst[8] = {};
  SharedRef<MemBuffer> read_only = MakeSharedConstMemBufferView(kConst, sizeof(kConst));
  int32_t status = 0;
  EXPECT_FALSE(BufferedReader::Create(CountingFile::Make({}), &status, read_only));
  EXPECT_EQ(kFileInvalidArgument, status);

  uint8_t storage[1];
  // The pointer is a real one, so it is the zero size that gets this buffer refused.
  SharedRef<MemBuffer> empty = MakeSharedMemBufferView(storage, 0);
  EXPECT_FALSE(BufferedReader::Create(CountingFile::Make({}), &status, empty));
  EXPECT_EQ(kFileInvalidArgument, status);
}

TEST(BufferedReaderTest, CreateHandsOutTheDefaultBuffer) {
  SharedRef<MemBuffer> buffer;
  int32_t status = -1;
  // The buffer argument works both ways: a null reference goes in, and the one the reader created
  // comes out.
  SharedRef<BufferedReader> reader = BufferedReader::Create(CountingFile::Make({}), &status, buffer);
  ASSERT_EQ(kFileOk, status);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(kBufferedReaderDefaultSize, buffer->Size());
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer->Data()) % kBufferedReaderDefaultAlignment);
}

TEST(BufferedReaderTest, AsynchronousOperationsAreNotOffered) {
  Fixture f(10);
  uint8_t byte = 0;
  int64_t result = 0;
  const LocalFileOpenParams params("host0:/x.bin", kFileOpenRead, 0);
  // The calls run here, in the order written, while the array is initialised; the loop below only
  // compares their results.
  const struct {
    const char* name;
    int32_t rc;
  } cases[] = {
      {"OpenAsync", f.reader->OpenAsync(&params)},
      {"CloseAsync", f.reader->CloseAsync()},
      {"CancelAsync", f.reader->CancelAsync()},
      {"ReadAsync", f.reader->ReadAsync(&byte, 1)},
      {"WriteAsync", f.reader->WriteAsync(&byte, 1)},
      {"SeekAsync", f.reader->SeekAsync(0, kFileSeekSet)},
      {"SyncAsync", f.reader->SyncAsync()},
      {"WaitAsync", f.reader->WaitAsync(&result)},
      {"PollAsync", f.reader->PollAsync(&result)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kFileNotSupported, c.rc);
  }
  EXPECT_TRUE(f.inner->Calls().empty());
}

// Opening an inner file of its own, over the simulated unit.
class BufferedReaderOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes(300, '\0');
    // Byte i holds i mod 256, so the values start over at offset 256.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    unit_.WriteFile("host0/x.bin", bytes);
    int32_t status = -1;
    reader_ = BufferedReader::Create(nullptr, &status);
    ASSERT_EQ(kFileOk, status);
  }

  // Declared before reader_ so that the reader is destroyed first, while the files of the unit
  // still exist.
  qrt_test::TempUnit unit_;
  SharedRef<BufferedReader> reader_;
};

TEST_F(BufferedReaderOpenTest, OpensALocalFileAndReadsIt) {
  const LocalFileOpenParams params("host0:/x.bin", kFileOpenRead, 0);
  ASSERT_EQ(kFileOk, reader_->Open(&params));
  EXPECT_TRUE(reader_->IsOpened());
  EXPECT_EQ(300, reader_->GetSize());
  EXPECT_EQ(0x7FFFu, reader_->GetCapabilities());
  EXPECT_EQ(kFileTypeLocal, reader_->GetInner()->GetType());
  uint8_t bytes[4] = {};
  EXPECT_EQ(250, reader_->Seek(250, kFileSeekSet));
  EXPECT_EQ(4, reader_->Read(bytes, 4));
  EXPECT_EQ(250 % 256, bytes[0]);
  // A second open is refused while the first file is open; it takes a Close to make the reader
  // ready again.
  EXPECT_EQ(kFileAlreadyOpen, reader_->Open(&params));
  EXPECT_EQ(kFileOk, reader_->Close());
  // Closed, it opens again.
  EXPECT_EQ(kFileOk, reader_->Open(&params));
}

TEST_F(BufferedReaderOpenTest, OpenUsesTheCallersBuffer) {
  uint8_t storage[32];
  SharedRef<MemBuffer> buffer = MakeSharedMemBufferView(storage, sizeof(storage));
  const LocalFileOpenParams params("host0:/x.bin", kFileOpenRead, 0);
  ASSERT_EQ(kFileOk, reader_->Open(&params, buffer));
  uint8_t byte = 0;
  ASSERT_EQ(1, reader_->Read(&byte, 1));
  EXPECT_EQ(0, storage[0]);
  // Reading a single byte filled all 32, and the last of them holds its own offset.
  EXPECT_EQ(31, storage[31]);  // the fill took the buffer's size
}

TEST_F(BufferedReaderOpenTest, Refusals) {
  // The same path opens without the append flag, so the flag alone causes the refusal.
  const LocalFileOpenParams append("host0:/x.bin", kFileOpenRead | kFileOpenAppend, 0);
  const LocalFileOpenParams missing("host0:/missing.bin", kFileOpenRead, 0);
  const MemoryFileOpenParams memory(nullptr);
  const FileOpenParams other(0x42);
  const struct {
    const char* name;
    const FileOpenParams* params;
    int32_t expected;
  } cases[] = {
      {"append", &append, kFileNotSupported},
      {"memory", &memory, kFileNotSupported},
      {"unknown kind", &other, kFileNotSupported},
      {"no record", nullptr, kFileInvalidArgument},
      {"missing file", &missing, kFileNoEntry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, reader_->Open(c.params));
    EXPECT_FALSE(reader_->IsOpened());
    // A refused open must leave no file attached, not even when the file was missing. The cases
    // share one reader, so a file left open would change the result of the next one.
    EXPECT_FALSE(reader_->GetInner());
  }
}

TEST_F(BufferedReaderOpenTest, DestructionClosesTheInnerFile) {
  const LocalFileOpenParams params("host0:/x.bin", kFileOpenRead | 0x2, 0);
  ASSERT_EQ(kFileOk, reader_->Open(&params));
  // This extra reference keeps the file object alive past the reader, so that its state can still
  // be checked.
  SharedRef<File> inner = reader_->GetInner();
  const uint8_t bytes[] = {0xAB};
  ASSERT_EQ(1, reader_->Write(bytes, 1));
  // Drops the only reference to the reader. Its destruction has to write out the pending byte
  // before closing the file, since no Sync or Close was called.
  reader_ = nullptr;
  EXPECT_FALSE(inner->IsOpened());
  // Compared as a char literal because the file comes back as chars, where 0xAB as an int would
  // not match if char is signed.
  EXPECT_EQ('\xAB', unit_.ReadFile("host0/x.bin")[0]);
}

}  // namespace
}  // namespace qel

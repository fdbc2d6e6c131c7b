/*
 * Exercises a file backed by the platform's descriptors, against real files in a temporary unit.
 * Each fixture test starts with a 100-byte host0/x.bin, and the offsets and sizes expected below
 * depend on that length. Synchronous calls answer directly, while asynchronous ones are started
 * first and their result is collected by WaitAsync or PollAsync. Tests that need a request to stay
 * pending hold the platform's worker with IoWorkerGate, and must release it before anything waits
 * for that request.
 */
#include "framework/resource/file/local_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "framework/resource/file/file_result.h"
#include "framework/resource/file/platform_file.h"
#include "tests/framework/resource/file/io_worker_gate.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"
#include "tests/support/temp_unit.h"

namespace qel {
namespace {

constexpr int32_t kReadWrite = 0x0003;
constexpr int32_t kCreate = 0x0200;

class LocalFileTest : public ::testing::Test {
 protected:
  void SetUp() override { unit_.WriteFile("host0/x.bin", Pattern(100)); }

  // The alphabet over and over, so content can be predicted from the offset: byte 0 is 'a', byte
  // 25 is 'z' and byte 50 is 'y', as 50 % 26 is 24.
  static std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
  }
  static SharedRef<File> OpenX(int32_t flags = kFileOpenRead) {
    int32_t status = -1;
    SharedRef<File> file = LocalFile::Open("host0:/x.bin", flags, 0, &status);
    // A fatal assertion needs a function returning void, so a failed open is noted here and the
    // empty reference still reaches the caller.
    EXPECT_EQ(kFileOk, status);
    return file;
  }
  // Completes the pending operation by polling.
  static int64_t Poll(File& file) {
    // PollAsync answers 1 while the request is unfinished. Any other code ends the loop, so an
    // error fails the check below instead of spinning forever.
    int64_t result = 0;
    int32_t rc = 0;
    while ((rc = file.PollAsync(&result)) == 1) std::this_thread::yield();
    EXPECT_EQ(kFileOk, rc);
    return result;
  }
  // Checks the code of the wait itself; the outcome of the operation, which may be an error code,
  // is the returned value.
  static int64_t Wait(File& file) {
    int64_t result = 0;
    EXPECT_EQ(kFileOk, file.WaitAsync(&result));
    return result;
  }

  qrt_test::TempUnit unit_;
};

TEST_F(LocalFileTest, OpenReadSeekAndStat) {
  SharedRef<File> file = OpenX();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->IsOpened());
  EXPECT_EQ(kFileTypeLocal, file->GetType());
  EXPECT_EQ(0x7FFFu, file->GetCapabilities());
  EXPECT_EQ(100, file->GetSize());
  char bytes[8] = {};
  EXPECT_EQ(8, file->Read(bytes, 8));
  EXPECT_EQ("abcdefgh", std::string(bytes, 8));
  // Two bytes before the end of 100 is 98, which leaves the next read of 8 only 2 bytes to return.
  EXPECT_EQ(98, file->Seek(-2, kFileSeekEnd));
  EXPECT_EQ(2, file->Read(bytes, 8));  // short at the end
  EXPECT_EQ(0, file->Read(bytes, 8));
  FileStat stat;
  ASSERT_EQ(kFileOk, file->GetStat(&stat));
  EXPECT_EQ(100u, stat.size);
  EXPECT_NE(0u, stat.mode);
  EXPECT_GE(stat.modified.year, 2000);
  EXPECT_EQ(kFileInvalidArgument, file->GetStat(nullptr));
  EXPECT_EQ(kFileOk, file->DescriptorCall(0));
  EXPECT_EQ(kFileNotSupported, file->SetOptions(1));
  EXPECT_EQ(kFileNotSupported, file->ClearOptions(1));
  EXPECT_EQ(kFileOk, file->Close());
  EXPECT_FALSE(file->IsOpened());
  // Closing twice is an error here, not a silent success.
  EXPECT_EQ(kFileNotOpen, file->Close());
}

TEST_F(LocalFileTest, AMissingPathGivesNoFile) {
  int32_t status = 0;
  EXPECT_FALSE(LocalFile::Open("host0:/missing.bin", kFileOpenRead, 0, &status));
  EXPECT_EQ(kFileNoEntry, status);
  // The null status shows that a caller may ignore the reason for a failure.
  EXPECT_FALSE(LocalFile::Open("nodev0:/x.bin", kFileOpenRead, 0, nullptr));
  EXPECT_FALSE(LocalFile::Open(nullptr, kFileOpenRead, 0, &status));
  EXPECT_EQ(kFileInvalidArgument, status);
}

TEST_F(LocalFileTest, NoMemoryForTheFileGivesNoFile) {
  // The file's reference cannot be made.
  qel::testing::BufferAllocProbe probe(1);
  int32_t status = 0;
  EXPECT_FALSE(LocalFile::Open("host0:/x.bin", kFileOpenRead, 0, &status));
  // The path exists, so the code can only come from the failed allocation and not from the open.
  EXPECT_EQ(kFileNoMemory, status);
}

TEST_F(LocalFileTest, OpenRefusesBadRecordsAndASecondOpen) {
  SharedRef<LocalFile> file = LocalFile::Create();
  // A record of the wrong kind must be refused by both Open and OpenAsync, and leave the file free
  // for the proper open below.
  const MemoryFileOpenParams memory(nullptr);
  EXPECT_EQ(kFileInvalidArgument, file->Open(nullptr));
  EXPECT_EQ(kFileInvalidArgument, file->Open(&memory));
  EXPECT_EQ(kFileInvalidArgument, file->OpenAsync(&memory));
  const LocalFileOpenParams params("host0:/x.bin", kFileOpenRead, 0);
  ASSERT_EQ(kFileOk, file->Open(&params));
  // A second open would lose the first descriptor.
  EXPECT_EQ(kFileAlreadyOpen, file->Open(&params));
  EXPECT_EQ(kFileAlreadyOpen, file->OpenAsync(&params));
  EXPECT_TRUE(file->IsOpened());
  char byte = 0;
  // Reading 'a' shows that the refused opens left the first descriptor and its position usable.
  EXPECT_EQ(1, file->Read(&byte, 1));
  EXPECT_EQ('a', byte);
}

TEST_F(LocalFileTest, AZeroByteReadMakesNoPlatformCall) {
  // Never opened: any platform call would fail on the descriptor.
  SharedRef<LocalFile> file = LocalFile::Create();
  char byte = 0;
  EXPECT_EQ(0, file->Read(&byte, 0));
  EXPECT_EQ(0, file->Write(&byte, 0));
  // One byte is enough to reach the platform, which rejects the missing descriptor; this proves
  // that the zero counts above stopped earlier.
  EXPECT_EQ(kFileBadDescriptor, file->Read(&byte, 1));
  // The null buffer is reported ahead of the bad descriptor, so the argument check comes first.
  EXPECT_EQ(kFileInvalidArgument, file->Read(nullptr, 1));
}

TEST_F(LocalFileTest, IsEofKeepsThePosition) {
  SharedRef<File> file = OpenX();
  ASSERT_EQ(40, file->Seek(40, kFileSeekSet));
  EXPECT_FALSE(file->IsEof());
  // A seek by 0 from the current position moves nothing and reads the position back, showing that
  // IsEof restored it.
  EXPECT_EQ(40, file->Seek(0, kFileSeekCur));
  ASSERT_EQ(100, file->Seek(0, kFileSeekEnd));
  EXPECT_TRUE(file->IsEof());
  EXPECT_EQ(100, file->Seek(0, kFileSeekCur));
}

TEST_F(LocalFileTest, WritesReachTheFile) {
  int32_t status = -1;
  // The file does not exist yet, so the create flag is needed beside the access flags.
  SharedRef<File> file = LocalFile::Open("host0:/new.bin", kReadWrite | kCreate, 0644, &status);
  ASSERT_EQ(kFileOk, status);
  EXPECT_EQ(5, file->Write("hello", 5));
  EXPECT_EQ(kFileOk, file->Sync());
  EXPECT_EQ(5, file->GetSize());
  // Reads the file through the unit while the descriptor is still open, so it sees what was really
  // written.
  EXPECT_EQ("hello", unit_.ReadFile("host0/new.bin"));
}

TEST_F(LocalFileTest, AsynchronousOperationsThroughWaitAndPoll) {
  SharedRef<LocalFile> file = LocalFile::Create();
  const LocalFileOpenParams params("host0:/x.bin", kReadWrite, 0);
  ASSERT_EQ(kFileOk, file->OpenAsync(&params));
  EXPECT_EQ(0, Wait(*file));  // a waited open hands 0
  EXPECT_TRUE(file->IsOpened());

  char bytes[4] = {};
  ASSERT_EQ(kFileOk, file->ReadAsync(bytes, 4));
  EXPECT_EQ(4, Poll(*file));
  EXPECT_EQ("abcd", std::string(bytes, 4));
  // The read left the position at 4; the write below must land on bytes 50 and 51, which the check
  // on the file's content confirms.
  ASSERT_EQ(kFileOk, file->SeekAsync(50, kFileSeekSet));
  EXPECT_EQ(50, Wait(*file));
  ASSERT_EQ(kFileOk, file->WriteAsync("XY", 2));
  EXPECT_EQ(2, Wait(*file));
  ASSERT_EQ(kFileOk, file->SyncAsync());
  EXPECT_EQ(0, Poll(*file));
  ASSERT_EQ(kFileOk, file->CloseAsync());
  EXPECT_EQ(0, Wait(*file));
  EXPECT_FALSE(file->IsOpened());
  EXPECT_EQ("XY", unit_.ReadFile("host0/x.bin").substr(50, 2));

  // A polled open hands the new descriptor.
  ASSERT_EQ(kFileOk, file->OpenAsync(&params));
  EXPECT_GE(Poll(*file), 0);
  EXPECT_TRUE(file->IsOpened());
}

TEST_F(LocalFileTest, AFailedAsynchronousOpenHandsItsCode) {
  SharedRef<LocalFile> file = LocalFile::Create();
  const LocalFileOpenParams params("host0:/missing.bin", kFileOpenRead, 0);
  // Starting the open succeeds even for a missing path; the failure arrives as the operation's
  // result.
  ASSERT_EQ(kFileOk, file->OpenAsync(&params));
  EXPECT_EQ(FileError64(kFileNoEntry), Wait(*file));
  EXPECT_FALSE(file->IsOpened());
}

TEST_F(LocalFileTest, NothingPending) {
  SharedRef<File> file = OpenX();
  // A marker value: the refused wait and poll must leave the caller's result as it was.
  int64_t result = 7;
  EXPECT_EQ(kFileNoAsyncPending, file->WaitAsync(&result));
  EXPECT_EQ(kFileNoAsyncPending, file->PollAsync(&result));
  EXPECT_EQ(kFileNoAsyncPending, file->CancelAsync());
  EXPECT_EQ(7, result);
  // A completed result is handed once.
  char byte = 0;
  ASSERT_EQ(kFileOk, file->ReadAsync(&byte, 1));
  EXPECT_EQ(1, Wait(*file));
  EXPECT_EQ(kFileNoAsyncPending, file->WaitAsync(&result));
}

TEST_F(LocalFileTest, APendingRequestMakesTheFileBusy) {
  SharedRef<File> file = OpenX();
  char bytes[4] = {};
  {
    // Lives in an inner block because its destructor releases the worker. Waiting for the read
    // inside the block would hang, since the gate would still be holding it.
    qel::testing::IoWorkerGate gate;
    ASSERT_EQ(kFileOk, file->ReadAsync(bytes, 4));
    gate.WaitUntilHeld();
    const LocalFileOpenParams params("host0:/x.bin", kFileOpenRead, 0);
    char byte = 0;
    EXPECT_EQ(kFileBusy, file->Read(&byte, 1));
    EXPECT_EQ(kFileBusy, file->Write(&byte, 1));
    EXPECT_EQ(FileError64(kFileBusy), file->Seek(0, kFileSeekSet));
    EXPECT_EQ(kFileBusy, file->Sync());
    EXPECT_EQ(kFileBusy, file->Close());
    EXPECT_EQ(kFileBusy, file->ReadAsync(&byte, 1));
    EXPECT_EQ(kFileBusy, file->SeekAsync(0, kFileSeekSet));
    EXPECT_EQ(kFileBusy, file->CloseAsync());
    int64_t result = 0;
    // Polling a running request answers 1 without using it up, so its result can still be
    // collected after the block.
    EXPECT_EQ(1, file->PollAsync(&result));
  }
  EXPECT_EQ(4, Wait(*file));
  EXPECT_EQ("abcd", std::string(bytes, 4));
}

TEST_F(LocalFileTest, CancelEndsAQueuedRequestAndCompletesAStartedOne) {
  SharedRef<File> held = OpenX();
  SharedRef<File> queued = OpenX();
  char first[2] = {};
  char second[2] = {};
  // Declared after the files so that it is destroyed first: if an assertion ends the test early,
  // the worker is released before a file's destructor waits for its request.
  qel::testing::IoWorkerGate gate;
  ASSERT_EQ(kFileOk, held->ReadAsync(first, 2));
  gate.WaitUntilHeld();
  ASSERT_EQ(kFileOk, queued->ReadAsync(second, 2));
  // Not started yet: it ends at once, and the file is free again.
  EXPECT_EQ(kFileOk, queued->CancelAsync());
  EXPECT_EQ(kFileNoAsyncPending, queued->WaitAsync(nullptr));
  // Had the request still been pending, this read would answer kFileBusy.
  EXPECT_EQ(1, queued->Read(second, 1));

  // Started already: the cancel waits for its end.
  std::thread releaser([&gate] {
    // Gives CancelAsync below time to start waiting while the request is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.Release();
  });
  EXPECT_EQ(kFileOk, held->CancelAsync());
  releaser.join();
  EXPECT_EQ(kFileNoAsyncPending, held->WaitAsync(nullptr));
  // Cancelling a started read does not undo it; its bytes are in the buffer once the cancel
  // returns.
  EXPECT_EQ("ab", std::string(first, 2));
}

TEST_F(LocalFileTest, DestructionWaitsForAPendingRequest) {
  SharedRef<File> file = OpenX();
  std::vector<char> bytes(4, '\0');
  qel::testing::IoWorkerGate gate;
  ASSERT_EQ(kFileOk, file->ReadAsync(bytes.data(), 4));
  gate.WaitUntilHeld();
  // Written by one thread and read by another, hence atomic.
  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    // Drops the last reference, so the destructor runs on this thread and blocks there while the
    // test thread goes on to release the gate.
    file = nullptr;
    destroyed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(destroyed);  // still waiting for the held read
  gate.Release();
  // Must follow the release, or the join would wait on a destructor that cannot finish.
  destroyer.join();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ("abcd", std::string(bytes.data(), 4));
}

TEST(InitThreadFileIoTest, AnswersThePlatformsResult) {
  EXPECT_EQ(0, InitThreadFileIo(14));
  EXPECT_EQ(0, InitThreadFileIo(14, 0));
}

}  // namespace
}  // namespace qel

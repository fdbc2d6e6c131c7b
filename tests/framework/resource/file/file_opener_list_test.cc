/*
 * Runs a list of open handlers against a path and checks which one supplies the file and what
 * status the caller sees. Two stub handlers log their calls through g_calls, one declining and one
 * returning a memory file. The later tests put the local file handlers in the same list and open
 * real files in a temporary unit.
 */
#include "framework/resource/file/file_opener_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/resource/file/file_result.h"
#include "framework/resource/file/memory_file.h"
#include "tests/support/temp_unit.h"

namespace qel {
namespace {

// The handlers are plain functions and cannot capture the fixture, so they reach its log through
// this pointer. It is null outside a running test of the fixture, and the stubs must not be called
// then.
std::vector<std::string>* g_calls = nullptr;

// Declines while also returning a file and a status of 77, so a list that looked at either of
// those before the flag would be caught.
SharedRef<File> Declines(const char* path, int32_t flags, int32_t mode, int32_t* status,
                         uint32_t* declined) {
  g_calls->push_back("declines");
  *status = 77;
  *declined = 1;
  return MemoryFile::Create("ignored", 7, nullptr);
}

// Leaves the declined flag alone, which counts as taking the path. After Declines has run, this
// works only if the list clears the flag between handlers.
SharedRef<File> MemoryHandler(const char* path, int32_t flags, int32_t mode, int32_t* status,
                              uint32_t* declined) {
  g_calls->push_back(std::string("memory ") + path);
  return MemoryFile::Create("memory", 6, status);
}

class FileOpenerListTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls_; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls_;
};

TEST_F(FileOpenerListTest, AnEmptyListOpensNothing) {
  FileOpenerList list;
  // Starts at a value other than -1, so the check below proves that the list wrote the status
  // itself.
  int32_t status = 0;
  EXPECT_FALSE(list.RunAll("any", kFileOpenRead, 0, &status));
  EXPECT_EQ(-1, status);
  EXPECT_EQ(kFileInvalidArgument, list.Add(nullptr));
}

TEST_F(FileOpenerListTest, HandlersRunInOrderUntilOneTakesThePath) {
  FileOpenerList list;
  ASSERT_EQ(kFileOk, list.Add(&Declines));
  ASSERT_EQ(kFileOk, list.Add(&MemoryHandler));
  ASSERT_EQ(kFileOk, list.Add(&Declines));  // already there
  // Adding a handler twice reports success but keeps one entry.
  EXPECT_EQ(2u, list.Count());
  int32_t status = -5;
  SharedRef<File> file = list.RunAll("a/b", kFileOpenRead, 0, &status);
  ASSERT_TRUE(file);
  EXPECT_EQ(kFileOk, status);
  EXPECT_EQ(kFileTypeMemory, file->GetType());
  EXPECT_EQ((std::vector<std::string>{"declines", "memory a/b"}), calls_);
}

TEST_F(FileOpenerListTest, EveryHandlerDeclining) {
  FileOpenerList list;
  ASSERT_EQ(kFileOk, list.Add(&Declines));
  int32_t status = 0;
  // The declining handler's file is dropped.
  EXPECT_FALSE(list.RunAll("x", kFileOpenRead, 0, &status));
  // The 77 set by the declining handler does not reach the caller; -1 stands for no handler having
  // taken the path.
  EXPECT_EQ(-1, status);
}

TEST_F(FileOpenerListTest, LocalHandlerAfterADecline) {
  qrt_test::TempUnit unit;
  unit.WriteFile("host0/present.bin", "here");
  FileOpenerList list;
  // The local handler opens nothing when it finds the flag set, so the 1 left by this decline
  // would block it if it were carried over.
  ASSERT_EQ(kFileOk, list.Add(&Declines));
  ASSERT_EQ(kFileOk, list.Add(&OpenLocalFileHandler));
  int32_t status = 0;
  // A decline lets the next handler try with a fresh flag.
  SharedRef<File> file = list.RunAll("host0:/present.bin", kFileOpenRead, 0, &status);
  ASSERT_TRUE(file);
  EXPECT_EQ(kFileOk, status);
  EXPECT_EQ(kFileTypeLocal, file->GetType());
}

TEST_F(FileOpenerListTest, LocalHandlerReportsTheLocalFailure) {
  qrt_test::TempUnit unit;
  FileOpenerList list;
  ASSERT_EQ(kFileOk, list.Add(&OpenLocalFileHandler));
  int32_t status = 0;
  EXPECT_FALSE(list.RunAll("host0:/missing.bin", kFileOpenRead, 0, &status));
  // A failed open is not a decline: the handler's own code comes back instead of the -1 of an
  // exhausted list.
  EXPECT_EQ(kFileNoEntry, status);
}

TEST_F(FileOpenerListTest, LocalHandlerDoesNothingWhenDeclinedAlready) {
  // An arbitrary value that must survive, since a handler that stands aside may not touch the
  // status.
  int32_t status = 123;
  uint32_t declined = 1;
  EXPECT_FALSE(OpenLocalFileHandler("host0:/x", kFileOpenRead, 0, &status, &declined));
  EXPECT_EQ(123, status);
  // A null flag pointer is accepted too and gives no file.
  EXPECT_FALSE(OpenLocalFileHandler("host0:/x", kFileOpenRead, 0, &status, nullptr));
}

// The effects' texture loader registers LocalFileOpener and asks Open.
TEST_F(FileOpenerListTest, TheTextureLoadersNamesWalkTheSameList) {
  qrt_test::TempUnit unit;
  unit.WriteFile("host0/tex.bin", "texels");
  FileOpenerList list;
  ASSERT_EQ(kFileOk, list.Add(&Declines));
  ASSERT_EQ(kFileOk, list.Add(&LocalFileOpener));
  int32_t status = -5;
  SharedRef<File> file = list.Open("host0:/tex.bin", kFileOpenRead, 0, &status);
  ASSERT_TRUE(file);
  EXPECT_EQ(kFileOk, status);
  EXPECT_EQ(kFileTypeLocal, file->GetType());
  // The same status variable now holds kFileOk from the open above, so the failing open has to
  // overwrite it.
  EXPECT_FALSE(list.Open("host0:/none.bin", kFileOpenRead, 0, &status));
  EXPECT_EQ(kFileNoEntry, status);
}

}  // namespace
}  // namespace qel

#include "updater/engine/scoped_descriptor.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/iofile/tov_iofile.h"
#include "tests/updater/engine/engine_test_support.h"

namespace updater::test {
namespace {

constexpr const char* kFileA = "ud0:/QRT2UPDATE/a.bin";
constexpr const char* kFileB = "ud0:/QRT2UPDATE/b.bin";

int32_t OpenForWriting(const char* path) {
  return tovIoOpen(path, kTovIoWrOnly | kTovIoCreat | kTovIoTrunc, 0666);
}

using ScopedDescriptorTest = EngineTest;

TEST_F(ScopedDescriptorTest, LeavingTheScopeClosesTheDescriptor) {
  int32_t fd = -1;
  {
    ScopedDescriptor file(OpenForWriting(kFileA));
    ASSERT_TRUE(file.valid());
    fd = file.get();
  }
  EXPECT_EQ(kTovIoErrorBadFd, tovIoClose(fd)) << "already closed";
}

TEST_F(ScopedDescriptorTest, CloseLetsGoOnceAndTheScopeClosesNothingMore) {
  std::optional<ScopedDescriptor> file;
  file.emplace(OpenForWriting(kFileA));
  ASSERT_TRUE(file->valid());
  EXPECT_EQ(0, file->Close());
  EXPECT_FALSE(file->valid());
  EXPECT_EQ(0, file->Close()) << "nothing held";
  // A later open may get the same number; the scope must not close it.
  const int32_t other = OpenForWriting(kFileB);
  ASSERT_GE(other, 0);
  file.reset();
  EXPECT_EQ(4, tovIoWrite(other, "data", 4));
  EXPECT_EQ(0, tovIoClose(other));
}

TEST_F(ScopedDescriptorTest, CloseAnswersTheClosesOwnFailure) {
  ScopedDescriptor file(OpenForWriting(kFileA));
  ASSERT_TRUE(file.valid());
  ASSERT_EQ(0, tovIoClose(file.get()));  // gone behind its back
  EXPECT_EQ(kTovIoErrorBadFd, file.Close());
  EXPECT_FALSE(file.valid());
}

TEST_F(ScopedDescriptorTest, AFailedOpenHoldsNothingAndKeepsItsCode) {
  ScopedDescriptor file(tovIoOpen("ud0:/QRT2UPDATE/missing/x", kTovIoRdOnly, 0));
  EXPECT_FALSE(file.valid());
  EXPECT_EQ(kTovIoErrorNoEntry, file.get());
  EXPECT_EQ(0, file.Close());
}

}  // namespace
}  // namespace updater::test

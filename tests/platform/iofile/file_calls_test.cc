/*
 * Exercises the synchronous file calls on real files below a TempUnit: what one call does is
 * checked by another call or directly on the host. A call answers 0, a byte count, a position or a
 * descriptor when it works, and otherwise a code that carries the host's error number. Two kinds
 * of mode are compared throughout the mode test: the one the calls report and the one the host
 * file has. Each test closes the descriptors it opened, since later opens take the lowest free
 * number.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/iofile/tov_iofile.h"
#include "tests/support/temp_unit.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCreateWrite = kTovIoWrOnly | kTovIoCreat | kTovIoTrunc;

TEST(FileCallsTest, WrittenBytesReadBack) {
  qrt_test::TempUnit unit;
  // The folder has to come first; creating a file does not make the folders above it.
  ASSERT_EQ(0, tovIoMkdir("ud0:/QRT2UPDATE", 0777));
  const int32_t out = tovIoOpen("ud0:/QRT2UPDATE/updater.log", kCreateWrite, 0606);
  ASSERT_GE(out, 0);
  EXPECT_EQ(5, tovIoWrite(out, "hello", 5));
  EXPECT_EQ(0, tovIoClose(out));
  EXPECT_EQ("hello", unit.ReadFile("ud0/QRT2UPDATE/updater.log"));

  // The path has no slash after the colon this time, and both spellings must reach the same file.
  const int32_t in = tovIoOpen("ud0:QRT2UPDATE/updater.log", kTovIoRdOnly, 0);
  ASSERT_GE(in, 0);
  std::array<char, 8> buffer{};
  // The file has 5 bytes and the buffer 8, so a short count is a normal answer and 0 marks the
  // end.
  EXPECT_EQ(5, tovIoRead(in, buffer.data(), buffer.size()));
  EXPECT_EQ(0, tovIoRead(in, buffer.data(), buffer.size()));  // the end
  EXPECT_EQ(0, std::memcmp(buffer.data(), "hello", 5));
  // Three back from the end of five bytes is position 5 - 3 = 2.
  EXPECT_EQ(2, tovIoLseek(in, -3, kTovIoSeekEnd));
  // Offset 1 counts from the start of the file and not from position 2: bytes 1 to 3 of "hello"
  // are "ell".
  EXPECT_EQ(3, tovIoPread(in, buffer.data(), 3, 1));
  EXPECT_EQ(0, std::memcmp(buffer.data(), "ell", 3));
  EXPECT_EQ(2, tovIoLseek(in, 0, kTovIoSeekCur));  // pread keeps the position
  EXPECT_EQ(0, tovIoClose(in));
}

TEST(FileCallsTest, AppendAddsAtTheEnd) {
  qrt_test::TempUnit unit;
  unit.WriteFile("sa0/log", "ab");
  const int32_t fd = tovIoOpen("sa0:/log", kTovIoWrOnly | kTovIoAppend, 0);
  ASSERT_GE(fd, 0);
  // Moving to the start proves that append ignores the position; a write at 0 would replace "ab"
  // and leave only "cd".
  ASSERT_EQ(0, tovIoLseek(fd, 0, kTovIoSeekSet));
  EXPECT_EQ(2, tovIoWrite(fd, "cd", 2));
  EXPECT_EQ(0, tovIoClose(fd));
  EXPECT_EQ("abcd", unit.ReadFile("sa0/log"));
}

TEST(FileCallsTest, FailuresAnswerTheHostErrorNumber) {
  qrt_test::TempUnit unit;
  unit.WriteFile("ud0/present", "x");
  unit.WriteFile("ud0/read-only", "x");
  // This leaves 0440, a mode without a write bit, so opening to write and opening to truncate must
  // both be refused.
  fs::permissions(unit.Path("ud0/read-only"), fs::perms::owner_read | fs::perms::group_read);
  char byte = 0;
  struct Case {
    const char* name;
    int32_t expected;
    int32_t actual;
  };
  // The calls run while the table is being filled, from top to bottom; the loop below only
  // compares answers that are already there.
  const Case cases[] = {
      {"no such file", kTovIoErrorNoEntry, tovIoOpen("ud0:/absent", kTovIoRdOnly, 0)},
      {"exists", kTovIoErrorExists,
       tovIoOpen("ud0:/present", kTovIoWrOnly | kTovIoCreat | kTovIoExcl, 0666)},
      {"bad descriptor read", kTovIoErrorBadFd, tovIoRead(4000, &byte, 1)},
      {"bad descriptor write", kTovIoErrorBadFd, tovIoWrite(-1, &byte, 1)},
      {"bad descriptor close", kTovIoErrorBadFd, tovIoClose(77)},
      {"bad descriptor seek", kTovIoErrorBadFd,
       static_cast<int32_t>(tovIoLseek(77, 0, kTovIoSeekSet))},
      {"read-only file opened for writing", kTovIoErrorAccess,
       tovIoOpen("ud0:/read-only", kTovIoWrOnly, 0)},
      {"read-only file opened to truncate", kTovIoErrorAccess,
       tovIoOpen("ud0:/read-only", kTovIoRdOnly | kTovIoTrunc, 0)},
      {"folder exists", kTovIoErrorExists, tovIoMkdir("ud0:", 0777)},
      {"no access mode", kTovIoErrorInvalid, tovIoOpen("ud0:/present", kTovIoCreat, 0)},
      {"unknown flag", kTovIoErrorInvalid, tovIoOpen("ud0:/present", kTovIoRdOnly | 0x10000, 0)},
      {"remove missing", kTovIoErrorNoEntry, tovIoRemove("ud0:/absent")},
      {"rmdir missing", kTovIoErrorNoEntry, tovIoRmdir("ud0:/absent")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.actual);
  }
  const int32_t fd = tovIoOpen("ud0:/present", kTovIoRdOnly, 0);
  ASSERT_GE(fd, 0);
  // The descriptor is open here, so the answer is about the unknown origin 7 and cannot be a
  // bad-descriptor code.
  EXPECT_EQ(kTovIoErrorInvalid, static_cast<int32_t>(tovIoLseek(fd, 0, 7)));
  EXPECT_EQ(kTovIoErrorBadFd, tovIoWrite(fd, "x", 1));  // opened for reading only
  EXPECT_EQ(0, tovIoClose(fd));
  EXPECT_EQ(kTovIoErrorBadFd, tovIoClose(fd));
}

TEST(FileCallsTest, DescriptorsAreSmallAndReusedLowestFirst) {
  qrt_test::TempUnit unit;
  unit.WriteFile("ud0/f", "x");
  const int32_t a = tovIoOpen("ud0:/f", kTovIoRdOnly, 0);
  const int32_t b = tovIoOpen("ud0:/f", kTovIoRdOnly, 0);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_LT(a, 1024);
  EXPECT_NE(a, b);
  ASSERT_EQ(0, tovIoClose(a));
  // With a closed and b still open, a is the lowest free number, so the next open must get it
  // back.
  EXPECT_EQ(a, tovIoOpen("ud0:/f", kTovIoRdOnly, 0));
  EXPECT_EQ(0, tovIoClose(a));
  EXPECT_EQ(0, tovIoClose(b));
}

TEST(FileCallsTest, SeekPastFourGibibytesOnASparseFile) {
  qrt_test::TempUnit unit;
  const int32_t fd = tovIoOpen("sdstor0:int-lp-ign-pidata", kTovIoRdWr | kTovIoCreat, 0666);
  ASSERT_GE(fd, 0);
  // This is 5368709123, more than 32 bits can hold. An offset cut to 32 bits would become
  // 1073741827, and the checks below would miss the written bytes.
  constexpr int64_t kFar = (int64_t{5} << 30) + 3;
  EXPECT_EQ(kFar, tovIoLseek(fd, kFar, kTovIoSeekSet));
  EXPECT_EQ(4, tovIoWrite(fd, "tail", 4));
  // The end is the far position plus the four bytes written, 5368709127, although nothing was
  // written before them.
  EXPECT_EQ(kFar + 4, tovIoLseek(fd, 0, kTovIoSeekEnd));
  std::array<char, 4> back{};
  EXPECT_EQ(4, tovIoPread(fd, back.data(), 4, kFar));
  EXPECT_EQ(0, std::memcmp(back.data(), "tail", 4));
  TovIoStat stat{};
  ASSERT_EQ(0, tovIoGetstatByFd(fd, &stat));
  EXPECT_EQ(static_cast<uint64_t>(kFar + 4), stat.size);
  EXPECT_EQ(0, tovIoClose(fd));
}

// The unit mode of a path as the file calls report it.
uint32_t UnitMode(const char* path) {
  TovIoStat stat{};
  // A fatal ASSERT is not possible in a function that returns a value; on failure the zeroed
  // record makes the mode 0.
  EXPECT_EQ(0, tovIoGetstat(path, &stat));
  return stat.mode & kTovIoModePermMask;
}

// The unit's mode and the host's are two values: a file made with 0006 is reported as 0006, while
// on the host it has 0006 | 0600 = 0606.
TEST(FileCallsTest, CreatedFilesAndFoldersGetExactlyTheirMode) {
  qrt_test::TempUnit unit;
  // Modes as the updater's tree copy gives them; the host umask would take
  // the group and other write bits.
  const int32_t fd = tovIoOpen("vs0:/data", kTovIoRdWr | kTovIoCreat | kTovIoTrunc, 0006);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(0, tovIoClose(fd));
  EXPECT_EQ(0006u, UnitMode("vs0:/data"));
  // The host owner keeps its own access, so a unit made by an ordinary user
  // stays readable and removable by that user.
  EXPECT_EQ(0606u, static_cast<unsigned>(fs::status(unit.Path("vs0/data")).permissions()));
  // Reopening for writing works: the file keeps a write bit.
  const int32_t again = tovIoOpen("vs0:/data", kTovIoRdWr | kTovIoCreat | kTovIoTrunc, 0006);
  EXPECT_GE(again, 0);
  EXPECT_EQ(0, tovIoClose(again));
  ASSERT_EQ(0, tovIoMkdir("vs0:/dir", 0006));
  EXPECT_EQ(0006u, UnitMode("vs0:/dir"));
  // A folder also keeps the owner's search bit, without which the host could not enter it: 0006 |
  // 0700 = 0706.
  EXPECT_EQ(0706u, static_cast<unsigned>(fs::status(unit.Path("vs0/dir")).permissions()));
  // A mode changed later is the unit's too; an unwritable unit mode refuses
  // writing even though the host owner could.
  TovIoStat stat{};
  stat.mode = 0444;
  // Only the mode is selected in the mask, so the zeroed dates in the record are not applied.
  ASSERT_EQ(0, tovIoChstat("vs0:/data", &stat, kTovIoChstatMode));
  EXPECT_EQ(0444u, UnitMode("vs0:/data"));
  EXPECT_EQ(kTovIoErrorAccess, tovIoOpen("vs0:/data", kTovIoWrOnly, 0));
}

TEST(FileCallsTest, RemoveAndRmdir) {
  qrt_test::TempUnit unit;
  unit.WriteFile("ud0/dir/file", "x");
  // A folder that still holds something is not removed, so its file has to go first.
  EXPECT_EQ(kTovIoErrorBase | ENOTEMPTY, tovIoRmdir("ud0:/dir"));
  EXPECT_EQ(0, tovIoRemove("ud0:/dir/file"));
  EXPECT_EQ(0, tovIoRmdir("ud0:/dir"));
  EXPECT_FALSE(fs::exists(unit.Path("ud0/dir")));
  // Removing a link inside the device removes the link, not what it names.
  unit.WriteFile("ud0/target", "x");
  fs::create_symlink("target", unit.Path("ud0/link"));
  EXPECT_EQ(0, tovIoRemove("ud0:/link"));
  EXPECT_TRUE(fs::exists(unit.Path("ud0/target")));
}

TEST(FileCallsTest, ControlCallsAnswerSuccess) {
  qrt_test::TempUnit unit;
  std::array<uint8_t, 32> record{};
  // Only the answer 0 is checked for these calls; nothing here relies on what they do with their
  // arguments.
  EXPECT_EQ(0, tovIoQueryB(14, 0));
  EXPECT_EQ(0, tovIoQueryA(0, 1, 2, 3));
  EXPECT_EQ(0, tovIoQueryFontFile(0, 0x1001, record.data(), record.size()));
}

}  // namespace

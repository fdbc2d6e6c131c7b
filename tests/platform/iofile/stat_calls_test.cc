/*
 * Checks the records that describe files and folders, and the calls that change, list or sync
 * them. State is set on the host and read through the calls, or set by tovIoChstat and read back
 * by tovIoGetstat. Dates are calendar fields in UTC down to the microsecond, while the host keeps
 * seconds and nanoseconds, so both directions of that conversion are covered. The free-space query
 * is compared with the host's own answer for the device's folder.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "platform/iofile/tov_iofile.h"
#include "tests/support/temp_unit.h"

namespace {

namespace fs = std::filesystem;

// Compares field by field without stopping, so one run shows each field that is wrong.
void ExpectDate(const TovIoDate& date, uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                uint16_t minute, uint16_t second, uint32_t microsecond) {
  EXPECT_EQ(year, date.year);
  EXPECT_EQ(month, date.month);
  EXPECT_EQ(day, date.day);
  EXPECT_EQ(hour, date.hour);
  EXPECT_EQ(minute, date.minute);
  EXPECT_EQ(second, date.second);
  EXPECT_EQ(microsecond, date.microsecond);
}

TEST(StatCallsTest, RecordOfAFileAndAFolder) {
  qrt_test::TempUnit unit;
  unit.WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", std::string(300, 'z'));
  ::chmod(unit.Path("ud0/QRT2UPDATE/QRT2UPDAT.ZEP").c_str(), 0640);
  // 2017-02-28 17:25:00.250000 UTC.
  struct timespec times[2] = {{1488302700, 250000000}, {1488302700, 250000000}};
  // The times are set last because writing the file would move them. The first entry is the access
  // time and the second the modification time; 250000000 nanoseconds are the 250000 microseconds
  // expected below.
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, unit.Path("ud0/QRT2UPDATE/QRT2UPDAT.ZEP").c_str(), times, 0));

  TovIoStat by_path{};
  ASSERT_EQ(0, tovIoGetstat("ud0:/QRT2UPDATE/QRT2UPDAT.ZEP", &by_path));
  EXPECT_EQ(kTovIoModeFile | 0640u, by_path.mode);
  EXPECT_EQ(300u, by_path.size);
  ExpectDate(by_path.modified, 2017, 2, 28, 17, 25, 0, 250000);
  ExpectDate(by_path.accessed, 2017, 2, 28, 17, 25, 0, 250000);

  const int32_t fd = tovIoOpen("ud0:/QRT2UPDATE/QRT2UPDAT.ZEP", kTovIoRdOnly, 0);
  ASSERT_GE(fd, 0);
  TovIoStat by_fd{};
  ASSERT_EQ(0, tovIoGetstatByFd(fd, &by_fd));
  // The whole record is compared, the created date included, so the path and the descriptor must
  // lead to exactly the same bytes.
  EXPECT_EQ(0, std::memcmp(&by_path, &by_fd, sizeof(by_fd)));
  EXPECT_EQ(0, tovIoClose(fd));

  TovIoStat folder{};
  ASSERT_EQ(0, tovIoGetstatByPath("ud0:/QRT2UPDATE", &folder));
  EXPECT_EQ(kTovIoModeDir, folder.mode & (kTovIoModeDir | kTovIoModeFile));

  EXPECT_EQ(kTovIoErrorNoEntry, tovIoGetstat("ud0:/absent", &folder));
  EXPECT_EQ(kTovIoErrorBadFd, tovIoGetstatByFd(900, &folder));
  EXPECT_EQ(kTovIoErrorInvalid, tovIoGetstat("ud0:/QRT2UPDATE", nullptr));
}

TEST(StatCallsTest, ChangedModeAndTimesReadBack) {
  qrt_test::TempUnit unit;
  unit.WriteFile("vs0/kis/etc/index.dat", "x");
  TovIoStat wanted{};
  wanted.mode = 0406;
  // The three dates differ in nearly all fields, so a date stored in another one's place would
  // show.
  wanted.created = {2017, 2, 28, 17, 25, 0, 0};
  wanted.accessed = {2018, 3, 1, 1, 2, 3, 0};
  wanted.modified = {2019, 12, 31, 23, 59, 58, 0};
  // The mask the updater's tree copy uses: mode and all three times.
  ASSERT_EQ(0, tovIoChstat("vs0:/kis/etc/index.dat", &wanted,
                           kTovIoChstatMode | kTovIoChstatCreated | kTovIoChstatAccessed |
                               kTovIoChstatModified));
  TovIoStat got{};
  ASSERT_EQ(0, tovIoGetstat("vs0:/kis/etc/index.dat", &got));
  EXPECT_EQ(kTovIoModeFile | 0406u, got.mode);
  ExpectDate(got.created, 2017, 2, 28, 17, 25, 0, 0);
  ExpectDate(got.accessed, 2018, 3, 1, 1, 2, 3, 0);
  ExpectDate(got.modified, 2019, 12, 31, 23, 59, 58, 0);

  // Only what the mask selects changes.
  TovIoStat other = wanted;
  // The new mode is in the record but not in the mask, so it must be ignored: the file keeps 0406
  // while its modified date moves to 2020.
  other.mode = 0600;
  other.modified = {2020, 1, 1, 0, 0, 0, 0};
  ASSERT_EQ(0, tovIoChstat("vs0:/kis/etc/index.dat", &other, kTovIoChstatModified));
  ASSERT_EQ(0, tovIoGetstat("vs0:/kis/etc/index.dat", &got));
  EXPECT_EQ(kTovIoModeFile | 0406u, got.mode);
  ExpectDate(got.modified, 2020, 1, 1, 0, 0, 0, 0);
  ExpectDate(got.accessed, 2018, 3, 1, 1, 2, 3, 0);
}

TEST(StatCallsTest, ImpossibleDatesChangeNothing) {
  qrt_test::TempUnit unit;
  unit.WriteFile("ud0/f", "x");
  TovIoStat before{};
  ASSERT_EQ(0, tovIoGetstat("ud0:/f", &before));
  // Each date has one field just outside its range: month 13, April 31, hour 24, second 60, day 0
  // and microsecond 1000000.
  const TovIoDate bad_dates[] = {
      {2017, 13, 1, 0, 0, 0, 0}, {2017, 4, 31, 0, 0, 0, 0}, {2017, 1, 1, 24, 0, 0, 0},
      {2017, 1, 1, 0, 0, 60, 0}, {2017, 1, 0, 0, 0, 0, 0},  {2017, 1, 1, 0, 0, 0, 1000000},
  };
  for (const TovIoDate& date : bad_dates) {
    SCOPED_TRACE(testing::Message() << date.month << "/" << date.day << " " << date.hour << ":"
                                    << date.second);
    TovIoStat change{};
    // The mode and the accessed date are valid and selected too. A call that applied fields one
    // after another would have changed them before reaching the bad date, so all must be checked
    // before any is applied.
    change.mode = 0;
    change.accessed = {2000, 1, 1, 0, 0, 0, 0};
    change.modified = date;
    EXPECT_EQ(kTovIoErrorInvalid,
              tovIoChstat("ud0:/f", &change,
                          kTovIoChstatMode | kTovIoChstatAccessed | kTovIoChstatModified));
    TovIoStat after{};
    ASSERT_EQ(0, tovIoGetstat("ud0:/f", &after));
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(after)));
  }
}

TEST(StatCallsTest, FreeSpaceQueryAnswersTheDeviceFileSystem) {
  qrt_test::TempUnit unit;
  // The slots start at 1, so the 0 expected in the last one proves that the call wrote it.
  uint64_t answer[3] = {1, 1, 1};
  ASSERT_EQ(0, tovIoDevctl("os0:", kTovIoDevctlFreeSpace, nullptr, 0, answer, sizeof(answer)));
  struct statvfs fs {};
  ASSERT_EQ(0, ::statvfs(unit.Path("os0").c_str(), &fs));
  // The host counts f_blocks in units of f_frsize, so their product is the total size in bytes.
  EXPECT_EQ(static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize, answer[0]);
  // The free space may change between the two queries, so it is only held between 1 and the total.
  EXPECT_GT(answer[1], 0u);
  EXPECT_LE(answer[1], answer[0]);
  EXPECT_EQ(0u, answer[2]);

  // The answer is three 8-byte values, 24 bytes; room for 16 is refused and not filled in part.
  EXPECT_EQ(kTovIoErrorInvalid, tovIoDevctl("os0:", kTovIoDevctlFreeSpace, nullptr, 0, answer, 16));
  EXPECT_EQ(kTovIoErrorInvalid, tovIoDevctl("os0:", 0x3002, nullptr, 0, answer, sizeof(answer)));
  EXPECT_EQ(kTovIoErrorNoEntry,
            tovIoDevctl("zz0:", kTovIoDevctlFreeSpace, nullptr, 0, answer, sizeof(answer)));
}

TEST(StatCallsTest, SyncOfADeviceAndOfAFile) {
  qrt_test::TempUnit unit;
  const int32_t fd = tovIoOpen("ud0:/QRT2UPDAT.ZEP", kTovIoWrOnly | kTovIoCreat, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(3, tovIoWrite(fd, "zep", 3));
  // The same call takes a bare device and a file on it, and the file may still be open for
  // writing.
  EXPECT_EQ(0, tovIoSyncDevice("ud0:", 0));
  EXPECT_EQ(0, tovIoSyncDevice("ud0:/QRT2UPDAT.ZEP", 0));
  EXPECT_EQ(0, tovIoAsyncOpA(fd, 0));
  EXPECT_EQ(0, tovIoClose(fd));
  EXPECT_EQ(0, tovIoSyncDevice("ud0:/QRT2UPDAT.ZEP", 0));
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoSyncDevice("ud0:/qrt2swu.self", 0));
  // The descriptor was closed above, so the call that answered 0 for it before now refuses it.
  EXPECT_EQ(kTovIoErrorBadFd, tovIoAsyncOpA(fd, 0));
}

TEST(StatCallsTest, FolderListing) {
  qrt_test::TempUnit unit;
  unit.WriteFile("sa0/data/font/a.otf", "1234");
  unit.WriteFile("sa0/data/font/b.otf", "12");
  std::filesystem::create_directories(unit.Path("sa0/data/font/sub"));
  const int32_t dd = tovIoDopen("sa0:data/font");
  ASSERT_GE(dd, 0);
  std::set<std::string> names;
  TovIoDirent entry{};
  int32_t rc = 0;
  // Each call fills in one entry and answers 1; 0 is the end of the folder. An error also leaves
  // the loop, which is why rc is checked after it.
  while ((rc = tovIoDread(dd, &entry)) == 1) {
    names.insert(entry.name);
    if (std::string(entry.name) == "a.otf") {
      // The entry brings its own stat record, so the size of "1234" is known without another call.
      EXPECT_EQ(4u, entry.stat.size);
    }
    if (std::string(entry.name) == "sub") {
      EXPECT_NE(0u, entry.stat.mode & kTovIoModeDir);
    }
  }
  EXPECT_EQ(0, rc);
  // The host lists a folder in no fixed order, so names are compared as a set. The exact match
  // also shows that "." and ".." are not handed out.
  EXPECT_EQ((std::set<std::string>{"a.otf", "b.otf", "sub"}), names);
  EXPECT_EQ(0, tovIoDclose(dd));
  EXPECT_EQ(kTovIoErrorBadFd, tovIoDclose(dd));
  EXPECT_EQ(kTovIoErrorBadFd, tovIoDread(dd, &entry));
  EXPECT_EQ(kTovIoErrorNoEntry, tovIoDopen("sa0:/absent"));
}

}  // namespace

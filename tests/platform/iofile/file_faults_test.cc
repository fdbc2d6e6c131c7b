// unit.conf fault lines on the file calls: the Nth call of a name answers
// the code at once and does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/iofile/tov_iofile.h"
#include "platform/unit/unit_calls_testing.h"
#include "tests/support/temp_unit.h"

namespace {

using qrt_test::TempUnit;

// The cast makes the code negative, which is what lets the cases below tell a fault from a success
// by the sign.
constexpr int32_t kFault = static_cast<int32_t>(0x8001001C);  // "no space left"

// Runs each case twice on one unit. The fault is set for the first call of the name, so the first
// run must answer the code and leave the unit alone, and the second must get through.
TEST(FileFaultsTest, TheNamedCallAnswersItsCodeAndDoesNothing) {
  struct Case {
    const char* call;
    // Runs the call once on a unit holding ud0/file ("abc") and answers its result.
    std::function<int64_t()> run;
    // What the unit holds afterwards, when the call did nothing.
    std::function<bool(const TempUnit&)> untouched;
  };
  const auto file_is_abc = [](const TempUnit& unit) { return unit.ReadFile("ud0/file") == "abc"; };
  // Opening works in the cases that use this, because a unit's fault line names a single call and
  // theirs is not tovIoOpen.
  const auto open_file = [] { return tovIoOpen("ud0:/file", kTovIoRdWr, 0); };
  const Case cases[] = {
      {"tovIoOpen",
       [] {
         const int32_t fd = tovIoOpen("ud0:/new", kTovIoWrOnly | kTovIoCreat, 0666);
         // Only the second run gets a descriptor, and it has to be given back.
         if (fd >= 0) {
           EXPECT_EQ(0, tovIoClose(fd));
         }
         return fd;
       },
       [](const TempUnit& unit) { return !unit.Exists("ud0/new"); }},
      {"tovIoWrite",
       [&] {
         const int32_t fd = open_file();
         const int32_t rc = tovIoWrite(fd, "xyz", 3);
         EXPECT_EQ(0, tovIoClose(fd));
         return rc;
       },
       file_is_abc},
      {"tovIoRemove", [] { return tovIoRemove("ud0:/file"); }, file_is_abc},
      {"tovIoMkdir", [] { return tovIoMkdir("ud0:/folder", 0777); },
       [](const TempUnit& unit) { return !unit.Exists("ud0/folder"); }},
      {"tovIoLseek",
       [&] {
         const int32_t fd = open_file();
         const int64_t rc = tovIoLseek(fd, 2, kTovIoSeekSet);
         // This is another tovIoLseek call, the second of its name, so the fault no longer applies
         // and the position can be read: 0 after a failed seek, 2 after a good one.
         EXPECT_EQ(rc < 0 ? 0 : 2, tovIoLseek(fd, 0, kTovIoSeekCur)) << "a failed seek stays";
         EXPECT_EQ(0, tovIoClose(fd));
         return rc;
       },
       file_is_abc},
      {"tovIoGetstat",
       [] {
         TovIoStat stat{};
         // A marker that differs from the real size of 3, so an untouched record can be told from
         // a filled one.
         stat.size = 77;
         const int32_t rc = tovIoGetstat("ud0:/file", &stat);
         EXPECT_EQ(rc < 0 ? 77u : 3u, stat.size) << "a failed call leaves the record as it was";
         return rc;
       },
       file_is_abc},
      {"tovIoDopen",
       [] {
         const int32_t dd = tovIoDopen("ud0:/");
         if (dd >= 0) {
           EXPECT_EQ(0, tovIoDclose(dd));
         }
         return dd;
       },
       file_is_abc},
      {"tovIoReadAsync",
       [&] {
         const int32_t fd = open_file();
         char bytes[3] = {};
         TovIoRequestArea area{};
         const int32_t request = tovIoReadAsync(fd, bytes, 3, &area);
         // The area and the bytes live in this function, so a request that did start must end
         // before it returns.
         if (request >= 0) {
           int32_t word = 0;
           EXPECT_EQ(0, tovIoWaitAsync(request, 0, &word, 0, 0));
           EXPECT_EQ(0, tovIoCompleteAsync(request));
         }
         EXPECT_EQ(0, tovIoClose(fd));
         return request;
       },
       file_is_abc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The fault line is given when the unit is made, so it is in force before the first call; "1:"
    // picks the first call and the rest is the answer.
    TempUnit unit(std::string("fault.") + c.call + " = 1:0x8001001C\n");
    unit.WriteFile("ud0/file", "abc");
    EXPECT_EQ(kFault, c.run());
    // This must come before the second run, which really changes the unit.
    EXPECT_TRUE(c.untouched(unit));
    EXPECT_NE(kFault, c.run()) << "the second call works";
  }
}

TEST(FileFaultsTest, ASecondNameOfACallAndAnAsynchronousTwinCountApart) {
  TempUnit unit(
      "fault.tovIoGetstat = 1:0x8001001C\n"
      "fault.tovIoOpen = 1:0x8001001C\n");
  unit.WriteFile("ud0/file", "abc");
  TovIoStat stat{};
  // Both names answer the same kind of record, but this one does not use up the fault set for
  // tovIoGetstat, which still hits the next line.
  EXPECT_EQ(0, tovIoGetstatByPath("ud0:/file", &stat));
  EXPECT_EQ(kFault, tovIoGetstat("ud0:/file", &stat));

  // The open request runs the open on the file manager's worker without
  // counting as a call of tovIoOpen.
  TovIoRequestArea area{};
  const int32_t request = tovIoOpenAsync("ud0:/file", kTovIoRdOnly, 0, &area);
  ASSERT_GE(request, 0);
  int32_t word = 0;
  ASSERT_EQ(0, tovIoWaitAsync(request, 0, &word, 0, 0));
  ASSERT_EQ(0, tovIoCompleteAsync(request));
  ASSERT_GE(area.result, 0);
  EXPECT_EQ(0, tovIoClose(static_cast<int32_t>(area.result)));
  // The fault for the first tovIoOpen is still waiting, although the file was already opened by a
  // request.
  EXPECT_EQ(kFault, tovIoOpen("ud0:/file", kTovIoRdOnly, 0));
  // A call that answers a fault is counted too: the failed open above is the one.
  EXPECT_EQ(1u, platform::UnitCallCount(platform::UnitCall::tovIoOpen));
}

}  // namespace

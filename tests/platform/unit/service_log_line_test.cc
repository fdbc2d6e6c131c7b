#include "platform/unit/service_log_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_unit.h"

namespace platform {
namespace {

using qrt_test::TempUnit;

TEST(ServiceLogLineTest, EveryArgumentKindHasItsForm) {
  const uint32_t words[3] = {0x2C, 0, 0xFFFFFFFF};
  const uint8_t bytes[2] = {0x10, 0xFF};
  struct Case {
    const char* name;
    ServiceLogLine line;
    const char* expected;
  };
  const Case cases[] = {
      {"numbers in hex", ServiceLogLine("call").Number(0).Number(0x800F0216), "call 0x0 0x800f0216"},
      {"a plain text", ServiceLogLine("call").Text("ud0:/QRT2UPDATE/QRT2UPDAT.ZEP"),
       "call \"ud0:/QRT2UPDATE/QRT2UPDAT.ZEP\""},
      {"escapes", ServiceLogLine("call").Text("a\"b\\c\nd\te\rf\x01g\xe9"),
       "call \"a\\\"b\\\\c\\nd\\te\\rf\\001g\\351\""},
      {"a text bounded by its length", ServiceLogLine("call").Text("abcdef", 3), "call \"abc\""},
      {"a length past the NUL", ServiceLogLine("call").Text("ab\0cd", 5), "call \"ab\""},
      {"an empty text", ServiceLogLine("call").Text("", 0), "call \"\""},
      {"a null text", ServiceLogLine("call").Text(nullptr), "call null"},
      {"words", ServiceLogLine("call").Words(words, 3), "call {0x2c,0x0,0xffffffff}"},
      {"null words", ServiceLogLine("call").Words(nullptr, 3), "call null"},
      {"bytes", ServiceLogLine("call").Bytes(bytes, 2), "call {0x10,0xff}"},
      {"a buffer", ServiceLogLine("call").Buffer(0x40000), "call len=0x40000"},
      {"no arguments", ServiceLogLine("call"), "call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.line.text());
  }
}

TEST(ServiceLogLineTest, FinishAppendsTheResultAndWritesTheLine) {
  TempUnit unit;
  EXPECT_EQ(static_cast<int32_t>(0x800F0233),
            ServiceLogLine("tovUpdateMgrCheckA").Number(8).Number(0).Finish(0x800F0233));
  EXPECT_EQ(0, ServiceLogLine("tovJeqGetFlag").Number(0).Finish(0));
  EXPECT_EQ("tovUpdateMgrCheckA 0x8 0x0 -> 0x800f0233\ntovJeqGetFlag 0x0 -> 0x0\n",
            unit.ReadFile("service.log"));
}

// The log stays open between lines, yet a log that is removed or replaced
// meanwhile gets the next line, as does the log of the next unit.
TEST(ServiceLogLineTest, ALogRemovedOrReplacedGetsTheNextLine) {
  TempUnit unit;
  (void)ServiceLogLine("first").Finish(0);
  std::filesystem::remove(unit.Path("service.log"));
  (void)ServiceLogLine("second").Finish(0);
  EXPECT_EQ("second -> 0x0\n", unit.ReadFile("service.log"));
  unit.WriteFile("other.log", "");
  std::filesystem::rename(unit.Path("other.log"), unit.Path("service.log"));
  (void)ServiceLogLine("third").Finish(0);
  EXPECT_EQ("third -> 0x0\n", unit.ReadFile("service.log"));
  {
    TempUnit next;
    (void)ServiceLogLine("fourth").Finish(0);
    EXPECT_EQ("fourth -> 0x0\n", next.ReadFile("service.log"));
  }
  EXPECT_EQ("third -> 0x0\n", unit.ReadFile("service.log"));
}

TEST(ServiceLogLineTest, LinesFromManyThreadsStayWhole) {
  TempUnit unit;
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  // Long lines, so that a split write would show.
  const std::string filler(3000, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &filler] {
      for (int i = 0; i < kLines; ++i) {
        (void)ServiceLogLine("call").Number(t).Text(filler.c_str()).Number(i).Finish(0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const std::vector<std::string> lines = unit.LogLines();
  ASSERT_EQ(static_cast<size_t>(kThreads * kLines), lines.size());
  std::set<std::string> seen;
  for (const std::string& line : lines) {
    unsigned t = 0, i = 0;
    const std::string prefix = "call 0x";
    ASSERT_EQ(0u, line.rfind(prefix, 0)) << line.substr(0, 40);
    ASSERT_EQ(2, std::sscanf(line.c_str(), "call 0x%x \"%*[x]\" 0x%x -> 0x0", &t, &i));
    ASSERT_EQ(line, ServiceLogLine("call").Number(t).Text(filler.c_str()).Number(i).text() +
                        " -> 0x0");
    seen.insert(line);
  }
  EXPECT_EQ(lines.size(), seen.size()) << "every line once";
}

}  // namespace
}  // namespace platform

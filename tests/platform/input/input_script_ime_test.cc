// The input scripts' ime lines: what the keyboard's service reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/input_feed.h"
#include "platform/input/input_script.h"
#include "tests/platform/input/input_stand_in_support.h"

namespace platform {
namespace {

// One script line and the single event it must give. An empty panel initialiser stands for four
// zeros.
struct ImeCase {
  const char* name;
  const char* line;
  uint32_t kind;
  std::u16string text;
  uint32_t caret;
  uint32_t panel[4];
};

TEST(InputScriptImeTest, EachEventLineGivesItsKindAndData) {
  const ImeCase cases[] = {
      {"composition with its caret", "0 ime compose \"ka\" 1", 256, u"ka", 1, {}},
      {"composition caret defaults to its end", "0 ime compose \"abc\"", 256, u"abc", 3, {}},
      {"quoted text keeps blanks and '#'", "0 ime commit \"a b # c\"  # comment", 257,
       u"a b # c", 0, {}},
      {"escapes and UTF-8", "0 ime insert \"\\\"\\\\\\n\\u00e9\xC3\xA9\xF0\x9F\x98\x80\"", 258,
       u"\"\\\n\u00e9\u00e9\U0001F600", 0, {}},
      {"empty text", "0 ime commit \"\"", 257, u"", 0, {}},
      {"backspace", "0 ime backspace", 259, u"", 0, {}},
      {"delete before the caret", "0 ime delete-before", 260, u"", 0, {}},
      {"caret left", "0 ime left", 512, u"", 0, {}},
      {"caret right", "0 ime right", 513, u"", 0, {}},
      {"caret up", "0 ime up", 514, u"", 0, {}},
      {"caret down", "0 ime down", 515, u"", 0, {}},
      {"undo the space", "0 ime undo-space", 276, u"", 0, {}},
      {"end of editing", "0 ime end", 4, u"", 0, {}},
      {"reveal", "0 ime reveal", 5, u"", 0, {}},
      {"panel moved", "0 ime panel 0,200,960,344", 3, u"", 0, {0, 200, 960, 344}},
      {"raw kind", "0 ime raw 0x1234", 0x1234, u"", 0, {}},
  };
  for (const ImeCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputScript script;
    std::string error;
    ASSERT_EQ(kInputScriptOk, script.Parse(c.line, &error)) << error;
    // Stops the test before the index below when a line gives no sample.
    ASSERT_EQ(1u, script.samples().size());
    // std::get throws if the sample holds another device's input, so a line filed under the wrong
    // device cannot pass.
    const ImeInput& ime = std::get<ImeInput>(script.samples()[0].value);
    EXPECT_EQ(c.kind, ime.kind);
    EXPECT_EQ(c.text, ime.text);
    EXPECT_EQ(c.caret, ime.caret);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.panel[i], ime.panel[i]);
  }
}

// The message is a fragment to look for in the error, not its whole text.
struct BadImeCase {
  const char* line;
  int32_t code;
  const char* message;
};

TEST(InputScriptImeTest, BadLinesAreRefused) {
  const BadImeCase cases[] = {
      {"0 ime", kInputScriptErrorSyntax, "ime wants an event"},
      {"0 ime type", kInputScriptErrorSyntax, "unknown ime event \"type\""},
      {"0 ime left 1", kInputScriptErrorSyntax, "takes nothing"},
      {"0 ime compose", kInputScriptErrorSyntax, "ime compose"},
      {"0 ime compose ka", kInputScriptErrorSyntax, "bad text"},
      {"0 ime compose \"ka", kInputScriptErrorSyntax, "bad text"},
      {"0 ime commit \"a\\q\"", kInputScriptErrorSyntax, "bad text"},
      {"0 ime commit \"\\u12\"", kInputScriptErrorSyntax, "bad text"},
      {"0 ime commit \"\xC3\"", kInputScriptErrorSyntax, "bad text"},
      {"0 ime commit \"a\" \"b\"", kInputScriptErrorSyntax, "ime commit"},
      {"0 ime compose \"123456789012345678901234567890123\"", kInputScriptErrorRange,
       "more than 32"},
      {"0 ime compose \"a\" -1", kInputScriptErrorRange, "caret"},
      {"0 ime panel 1,2,3", kInputScriptErrorSyntax, "X,Y,W,H"},
      {"0 ime panel 1,2,3,4,5", kInputScriptErrorSyntax, "X,Y,W,H"},
      {"0 ime panel 1,2,x,4", kInputScriptErrorSyntax, "bad panel value"},
      {"0 ime raw", kInputScriptErrorSyntax, "ime raw KIND"},
  };
  for (const BadImeCase& c : cases) {
    SCOPED_TRACE(c.line);
    InputScript script;
    std::string error;
    EXPECT_EQ(c.code, script.Parse(c.line, &error));
    EXPECT_NE(std::string::npos, error.find(c.message)) << error;
    // A refused script must hand out nothing.
    EXPECT_TRUE(script.samples().empty());
  }
}

// Committed text may be longer than a composition: 92 characters pass and 93 are out of range.
// Parse also works without an error string, as here.
TEST(InputScriptImeTest, CommittedTextHoldsUpToTheRecordsRoom) {
  InputScript script;
  const std::string fits = "0 ime commit \"" + std::string(92, 'x') + "\"";
  EXPECT_EQ(kInputScriptOk, script.Parse(fits));
  const std::string over = "0 ime commit \"" + std::string(93, 'x') + "\"";
  EXPECT_EQ(kInputScriptErrorRange, script.Parse(over));
}

class InputFeedImeTest : public InputStandInTest {};

TEST_F(InputFeedImeTest, EventsAreTakenOnceWhenDueInScriptOrder) {
  // +0 gives the commit the same time as the compose line, so time alone cannot order the two;
  // they must come out in script order.
  const uint64_t origin = Load("100ms ime compose \"a\"\n+0 ime commit \"a\"\n200ms ime left\n");
  EXPECT_TRUE(InputFeed::Get().TakeImeEvents(origin + 99999).empty());
  // The moment asked about is an argument, so the clock need not move. At 150 ms both events of
  // 100 ms are due and the one at 200 ms is not. Taking removes them, which is why the same
  // question then answers nothing.
  const auto first = InputFeed::Get().TakeImeEvents(origin + 150000);
  ASSERT_EQ(2u, first.size());
  EXPECT_EQ(256u, first[0].kind);
  EXPECT_EQ(257u, first[1].kind);
  EXPECT_TRUE(InputFeed::Get().TakeImeEvents(origin + 150000).empty());
  const auto second = InputFeed::Get().TakeImeEvents(origin + 200000);
  ASSERT_EQ(1u, second.size());
  EXPECT_EQ(512u, second[0].kind);
  ImeInput reveal;
  reveal.kind = 5;
  // This event is dropped by the clear before anything takes it, so a take at a far later moment
  // comes back empty.
  InputFeed::Get().Add(origin, reveal);
  InputFeed::Get().Clear();
  EXPECT_TRUE(InputFeed::Get().TakeImeEvents(origin + 1000000).empty()) << "cleared";
}

}  // namespace
}  // namespace platform

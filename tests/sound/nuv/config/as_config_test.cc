/*
 * Checks the configuration text reader from single tokens up to typed lookups. A text is first
 * measured, then parsed into a caller's buffer of exactly that size, which yields a list with the
 * last pair at its head. The getters search this list by key, convert the value and count the use,
 * and AsConfigCheckAllUsed then reports pairs that no lookup reached. Syntax errors thus show up
 * when the text is measured or parsed, while a value of the wrong kind shows up only when it is
 * read.
 */
#include "sound/nuv/config/as_config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sound/nuv/core/nuv_result.h"

namespace nuv {
namespace {

// A parsed text in a buffer of exactly its measured size.
class Parsed {
 public:
  // Stops at the first failure, so result() may come from either step. In that case list() stays
  // null unless the parser set it, and Pairs() must not be called.
  explicit Parsed(const char* text) {
    uint32_t size = 0;
    result_ = AsConfigMeasure(text, &size);
    if (result_ < 0) return;
    buffer_ = std::make_unique<uint8_t[]>(size);
    result_ = AsConfigParse(text, buffer_.get(), size, &list_);
  }
  int32_t result() const { return result_; }
  ConfigList* list() const { return list_; }
  // The pairs from the head (the last pair of the text first).
  std::vector<std::pair<std::string, std::string>> Pairs() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const ConfigEntry* e = list_->head; e != nullptr; e = e->next) {
      pairs.emplace_back(e->key, e->value);
    }
    return pairs;
  }

 private:
  int32_t result_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  ConfigList* list_ = nullptr;
};

// Reads each token twice: the call without a buffer only reports the length, terminator included,
// and the second copies the token and moves on. Separators before the first token are skipped by
// hand, since the tokenizer skips only those that follow a token.
std::vector<std::string> Tokens(const char* text) {
  std::vector<std::string> tokens;
  const char* p = text;
  while (*p == ' ' || *p == ',' || *p == ';' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  while (*p != '\0') {
    size_t length = 0;
    AsConfigNextToken(p, nullptr, 0, &length);
    std::vector<char> buffer(length);
    p = AsConfigNextToken(p, buffer.data(), buffer.size(), &length);
    tokens.emplace_back(buffer.data());
  }
  return tokens;
}

TEST(AsConfigTest, Tokens) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  // A sign belongs to a number only when one follows, so "-.5" is one token and a lone "-" is
  // another. A number ends where it can't go on: "1.5.2" splits before the second point. A quote
  // inside a word is an ordinary character, and an unclosed one runs to the end of the text.
  const Case cases[] = {
      {"a=1", {"a", "=", "1"}},
      {"  key = value ,; \r\n", {"key", "=", "value"}},
      {"-.5 +3 - x", {"-.5", "+3", "-", "x"}},
      {"12abc", {"12", "abc"}},
      {"1.5.2", {"1.5", ".2"}},
      {"'a b' \"c;d\"", {"a b", "c;d"}},
      {"'open to the end", {"open to the end"}},
      {"x'y=z", {"x'y", "=", "z"}},
      {"+=", {"+", "="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.tokens, Tokens(c.text));
  }
}

TEST(AsConfigTest, TokenCopyIsBoundedAndTerminated) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  size_t length = 0;
  const char* next = AsConfigNextToken("abcdef = 1", buffer, sizeof(buffer), &length);
  // The length is that of the whole token, 6 characters and a terminator, although only 3 fit in
  // the buffer. A caller can compare it with its buffer size to detect the cut. The returned
  // position is past the whole token and the blank after it.
  EXPECT_EQ(7u, length);
  EXPECT_STREQ("abc", buffer);
  EXPECT_STREQ("= 1", next);
}

TEST(AsConfigTest, Parses) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* name;
    const char* text;
    int32_t result;
    Pairs pairs;
  };
  // "a=12abc" fails because of the token rules: 12 is taken as the value, and abc is left as a key
  // without an equals sign.
  const Case cases[] = {
      {"two pairs, last first",
       "numVoices=8 numReverbs=0",
       kAsOk,
       {{"numReverbs", "0"}, {"numVoices", "8"}}},
      {"blanks around equals",
       " numVoices = 8  numReverbs = 0 ",
       kAsOk,
       {{"numReverbs", "0"}, {"numVoices", "8"}}},
      {"trailing comma", "a=1,", kAsOk, {{"a", "1"}}},
      {"trailing semicolon", "a=1;", kAsOk, {{"a", "1"}}},
      {"quoted value with a blank", "name='a b'", kAsOk, {{"name", "a b"}}},
      {"number and quoted keys", "5=x 'k k'=y", kAsOk, {{"k k", "y"}, {"5", "x"}}},
      {"empty value at the end", "a=", kAsOk, {{"a", ""}}},
      {"empty text", "", kAsOk, {}},
      {"only separators", " ,;\t", kAsOk, {}},
      {"key alone", "numVoices", kAsErrorConfig, {}},
      {"key and number", "numVoices 8", kAsErrorConfig, {}},
      {"digits then letters", "a=12abc", kAsErrorConfig, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed parsed(c.text);
    ASSERT_EQ(c.result, parsed.result());
    // After an error there is no list to walk, so the pairs are compared only on success.
    if (c.result == kAsOk) {
      EXPECT_EQ(c.pairs, parsed.Pairs());
    }
  }
  // A null text counts as an empty one: it parses and gives a list without entries.
  Parsed null_text(nullptr);
  ASSERT_EQ(kAsOk, null_text.result());
  EXPECT_EQ(nullptr, null_text.list()->head);
}

TEST(AsConfigTest, ParseBufferMustHaveTheMeasuredSize) {
  uint32_t size = 0;
  ASSERT_EQ(kAsOk, AsConfigMeasure("a=1", &size));
  // The buffer has a spare byte, so the call with size + 1 describes memory that exists and is
  // refused for the size alone.
  std::vector<uint8_t> buffer(size + 1);
  ConfigList* list = nullptr;
  EXPECT_EQ(kAsErrorInvalid, AsConfigParse("a=1", buffer.data(), size + 1, &list));
  EXPECT_EQ(kAsErrorInvalid, AsConfigParse("a=1", buffer.data(), size - 1, &list));
  EXPECT_EQ(kAsOk, AsConfigParse("a=1", buffer.data(), size, &list));
}

TEST(AsConfigTest, IntegerValues) {
  struct Case {
    const char* value;
    int32_t result;
    int32_t read;
  };
  // Values one step beyond either end of the 32-bit range are refused instead of wrapping round. A
  // sign without digits reads as 0.
  const Case cases[] = {
      {"8", kAsOk, 8},
      {"-12", kAsOk, -12},
      {"+7", kAsOk, 7},
      {"-", kAsOk, 0},
      {"2147483647", kAsOk, 2147483647},
      {"-2147483648", kAsOk, INT32_MIN},
      {"2147483648", kAsErrorConfig, 0},
      {"-2147483649", kAsErrorConfig, 0},
      {"99999999999999999999", kAsErrorConfig, 0},
      {"1.5", kAsErrorConfig, 0},
      {"'12 '", kAsErrorConfig, 0},
      {"''", kAsErrorConfig, 0},
      {"abc", kAsErrorConfig, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = std::string("k=") + c.value;
    Parsed parsed(text.c_str());
    // The parse succeeds even for "abc" or "1.5", since the parser keeps values as text. The error
    // comes from the getter.
    ASSERT_EQ(kAsOk, parsed.result());
    int32_t value = -99;
    // The default of 5 is for a missing key only. A malformed value gives an error and does not
    // fall back to it.
    EXPECT_EQ(c.result, AsConfigGetInt(parsed.list(), "k", 5, &value));
    if (c.result == kAsOk) {
      EXPECT_EQ(c.read, value);
    }
  }
}

TEST(AsConfigTest, FloatValues) {
  struct Case {
    const char* value;
    int32_t result;
    float read;
  };
  // An exponent is not understood. '1e3' is quoted so that it reaches the getter as one value:
  // without quotes it would split after the 1 and fail in the parser.
  const Case cases[] = {
      {"1.5", kAsOk, 1.5f},         {"-.5", kAsOk, -0.5f},    {"3", kAsOk, 3.0f},
      {"2.", kAsOk, 2.0f},          {"-", kAsOk, 0.0f},       {"'.25'", kAsOk, 0.25f},
      {"'1e3'", kAsErrorConfig, 0}, {"x", kAsErrorConfig, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = std::string("k=") + c.value;
    Parsed parsed(text.c_str());
    ASSERT_EQ(kAsOk, parsed.result());
    float value = -99.0f;
    EXPECT_EQ(c.result, AsConfigGetFloat(parsed.list(), "k", &value, 4.0f));
    if (c.result == kAsOk) {
      EXPECT_FLOAT_EQ(c.read, value);
    }
  }
}

TEST(AsConfigTest, BoolValues) {
  struct Case {
    const char* value;
    int32_t result;
    int32_t read;
  };
  // The words match in any case but must match whole, so "truex" fails. Otherwise the value is
  // read as an integer, and a nonzero one such as -3 gives 1, not the number itself.
  const Case cases[] = {
      {"true", kAsOk, 1}, {"TRUE", kAsOk, 1},         {"False", kAsOk, 0},         {"0", kAsOk, 0},
      {"-3", kAsOk, 1},   {"yes", kAsErrorConfig, 0}, {"truex", kAsErrorConfig, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = std::string("k=") + c.value;
    Parsed parsed(text.c_str());
    int32_t value = -99;
    EXPECT_EQ(c.result, AsConfigGetBool(parsed.list(), "k", 0, &value));
    if (c.result == kAsOk) {
      EXPECT_EQ(c.read, value);
    }
  }
}

TEST(AsConfigTest, MissingKeysGiveTheDefault) {
  Parsed parsed("a=1");
  int32_t number = 0;
  float real = 0.0f;
  int32_t flag = 0;
  char text[8];
  EXPECT_EQ(kAsOk, AsConfigGetInt(parsed.list(), "b", 42, &number));
  EXPECT_EQ(42, number);
  EXPECT_EQ(kAsOk, AsConfigGetFloat(parsed.list(), "b", &real, 2.5f));
  EXPECT_EQ(2.5f, real);
  EXPECT_EQ(kAsOk, AsConfigGetBool(parsed.list(), "b", 1, &flag));
  EXPECT_EQ(1, flag);
  // The default is cut to the buffer like a found value: "fallback" needs 9 bytes with its
  // terminator, so 8 bytes hold "fallbac".
  EXPECT_EQ(kAsOk, AsConfigGetString(parsed.list(), "b", "fallback", text, sizeof(text)));
  EXPECT_STREQ("fallbac", text);
  // A null list behaves like an empty one, and the default is returned.
  EXPECT_EQ(kAsOk, AsConfigGetInt(nullptr, "a", 3, &number));
  EXPECT_EQ(3, number);
  EXPECT_EQ(kAsOk, AsConfigGetInt(parsed.list(), "A", 9, &number));  // case matters
  EXPECT_EQ(9, number);
}

TEST(AsConfigTest, StringValueIsCopiedBounded) {
  Parsed parsed("name='a long name'");
  char small[6];
  // The cut is not reported: the result is kAsOk with 5 characters and the terminator in the 6
  // bytes.
  EXPECT_EQ(kAsOk, AsConfigGetString(parsed.list(), "name", "", small, sizeof(small)));
  EXPECT_STREQ("a lon", small);
}

// The search starts at the head, where the last pair stands, and stops at the first match. The
// entry for k=1 is never reached and its use count stays 0, so a key given twice is caught by the
// check for unused pairs.
TEST(AsConfigTest, LaterPairWinsAndTheEarlierOneIsUnused) {
  Parsed parsed("k=1 k=2");
  int32_t value = 0;
  EXPECT_EQ(kAsOk, AsConfigGetInt(parsed.list(), "k", 0, &value));
  EXPECT_EQ(2, value);
  EXPECT_EQ(kAsErrorInvalid, AsConfigCheckAllUsed(parsed.list()));
}

TEST(AsConfigTest, CheckAllUsedCountsEveryLookup) {
  Parsed parsed("a=1 b=x");
  EXPECT_EQ(kAsErrorInvalid, AsConfigCheckAllUsed(parsed.list()));
  int32_t value = 0;
  EXPECT_EQ(kAsOk, AsConfigGetInt(parsed.list(), "a", 0, &value));
  EXPECT_EQ(kAsErrorInvalid, AsConfigCheckAllUsed(parsed.list()));
  // A lookup that finds a malformed value still counts as a use.
  EXPECT_EQ(kAsErrorConfig, AsConfigGetInt(parsed.list(), "b", 0, &value));
  EXPECT_EQ(kAsOk, AsConfigCheckAllUsed(parsed.list()));
  // One use for each of the two entries. The failed read of b was counted because the count
  // follows from finding the key, not from converting its value.
  EXPECT_EQ(2, parsed.list()->head->next->useCount + parsed.list()->head->useCount);
  Parsed empty("");
  // With no entries there is nothing left unused, so an empty list and a null one both pass.
  EXPECT_EQ(kAsOk, AsConfigCheckAllUsed(empty.list()));
  EXPECT_EQ(kAsOk, AsConfigCheckAllUsed(nullptr));
}

}  // namespace
}  // namespace nuv

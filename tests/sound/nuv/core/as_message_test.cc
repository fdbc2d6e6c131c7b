/*
 * Registers plain function callbacks in the message table, prints through it and checks which
 * callbacks ran, in what order and with what level, code and text. The callbacks append to one
 * global list, which the fixture clears before each test. The last test covers the names of result
 * codes.
 */
#include "sound/nuv/core/as_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/nuv/core/nuv_result.h"

namespace nuv {
namespace {

struct Received {
  int callback;
  int32_t level;
  int32_t code;
  std::string text;
};
std::vector<Received> g_received;

// A callback is a bare function pointer and can carry no state, so each N yields a distinct
// function that records its own number.
template <int N>
void Callback(int32_t level, int32_t code, const char* text) {
  g_received.push_back({N, level, code, text});
}

class AsMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { g_received.clear(); }
  // Registrations outlive a test, so they are removed here. The inner loop repeats until removal
  // fails because one callback may occupy several slots.
  void TearDown() override {
    for (AsMessageCallback c :
         {&Callback<0>, &Callback<1>, &Callback<2>, &Callback<3>, &Callback<4>}) {
      while (AsUnregisterMessageCallback(c) == kAsOk) {
      }
    }
  }
};

TEST_F(AsMessageTest, FourSlotsThenFull) {
  EXPECT_EQ(kAsOk, AsRegisterMessageCallback(&Callback<0>));
  EXPECT_EQ(kAsOk, AsRegisterMessageCallback(&Callback<1>));
  EXPECT_EQ(kAsOk, AsRegisterMessageCallback(&Callback<2>));
  EXPECT_EQ(kAsOk, AsRegisterMessageCallback(&Callback<3>));
  EXPECT_EQ(kAsErrorFull, AsRegisterMessageCallback(&Callback<4>));
  EXPECT_EQ(kAsOk, AsUnregisterMessageCallback(&Callback<1>));
  EXPECT_EQ(kAsOk, AsRegisterMessageCallback(&Callback<4>));
  AsPrintLevel1("n=%d", 7);
  ASSERT_EQ(4u, g_received.size());
  // Slots are walked in order; the freed second slot now holds callback 4.
  EXPECT_EQ(0, g_received[0].callback);
  EXPECT_EQ(4, g_received[1].callback);
  EXPECT_EQ(2, g_received[2].callback);
  EXPECT_EQ(3, g_received[3].callback);
  for (const Received& r : g_received) {
    EXPECT_EQ(1, r.level);
    EXPECT_EQ(0, r.code);
    EXPECT_EQ("n=7", r.text);
  }
}

TEST_F(AsMessageTest, UnregisteringAnUnknownCallbackFails) {
  EXPECT_EQ(kAsErrorInvalid, AsUnregisterMessageCallback(&Callback<0>));
}

TEST_F(AsMessageTest, TwiceRegisteredTakesTwoSlots) {
  ASSERT_EQ(kAsOk, AsRegisterMessageCallback(&Callback<0>));
  ASSERT_EQ(kAsOk, AsRegisterMessageCallback(&Callback<0>));
  // AsPrintError returns the code it was given, so a caller can report and return in one
  // statement. It delivers at level 0.
  EXPECT_EQ(-6, AsPrintError(-6, "code %d", -6));
  ASSERT_EQ(2u, g_received.size());
  EXPECT_EQ(0, g_received[1].level);
  EXPECT_EQ(-6, g_received[1].code);
  EXPECT_EQ("code -6", g_received[1].text);
  // One call frees one of the two slots, so the next message arrives once and the count goes from
  // 2 to 3.
  EXPECT_EQ(kAsOk, AsUnregisterMessageCallback(&Callback<0>));
  AsPrintLevel2("x");
  ASSERT_EQ(3u, g_received.size());
  EXPECT_EQ(2, g_received[2].level);
}

TEST_F(AsMessageTest, TextHoldsAtMost1022Characters) {
  ASSERT_EQ(kAsOk, AsRegisterMessageCallback(&Callback<0>));
  const std::string long_text(3000, 'q');
  AsPrintLevel1("%s", long_text.c_str());
  ASSERT_EQ(1u, g_received.size());
  EXPECT_EQ(std::string(1022, 'q'), g_received[0].text);
}

TEST_F(AsMessageTest, WithoutCallbacksMessagesAreDropped) {
  // The code still comes back when nobody listens.
  EXPECT_EQ(-2, AsPrintError(-2, "dropped"));
  EXPECT_TRUE(g_received.empty());
}

TEST(AsResultTest, Names) {
  EXPECT_STREQ("kAsErrorInUse", AsResultName(-1));
  EXPECT_STREQ("kAsErrorBroken", AsResultName(-100));
  EXPECT_STREQ("unknown", AsResultName(-8));
}

}  // namespace
}  // namespace nuv

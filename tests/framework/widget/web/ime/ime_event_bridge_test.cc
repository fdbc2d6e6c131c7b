// The IME event bridge on the stand-in keyboard service: opening with the
// text area's input type, closing and keeping the client open for the next
// area, polling only for the bound area, and the events it hands on.
#include "framework/widget/web/ime/ime_event_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/ime/web_text_area_target.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/wopc/wopc_testing.h"

namespace qel::widget {
namespace {

// A text area that records what the bridge hands it.
class RecordingTarget : public WebTextAreaTarget {
 public:
  // Answers from two public fields that a test sets before Open; left alone, both are 0.
  int32_t GetTextAreaInputType(uint32_t* options) override {
    *options = option_word;
    return input_type;
  }
  void OnImePanel(uint32_t height) override { Log("panel " + std::to_string(height)); }
  void EndTextAreaEdit(uint8_t flag) override { Log("end " + std::to_string(flag)); }
  int32_t SetComposition(uint32_t caret, uint32_t length, const WString& text) override {
    Log("compose " + std::to_string(caret) + " " + std::to_string(length) + " " + Narrow(text));
    return 0;
  }
  int32_t CommitText(const WString& text) override {
    Log("commit " + Narrow(text));
    return 0;
  }
  int32_t InsertText(const WString& text) override {
    Log("insert " + Narrow(text));
    return 0;
  }
  void KeyBackspace() override { Log("key 8"); }
  void KeyLeft() override { Log("key 37"); }
  void KeyRight() override { Log("key 39"); }
  // Fixed at 2 and not logged, so a query's log holds nothing but the text read.
  uint32_t GetTextAreaState() override { return 2; }
  // Logs the read itself, because QueryTarget returns the state and a caller could not otherwise
  // tell that the text was fetched.
  WString GetTextAreaText() override {
    Log("text");
    return WString(u"abc");
  }

  void Log(const std::string& line) { lines.push_back(line); }
  // Cuts each UTF-16 unit down to one char, so the log is faithful for ASCII text alone; keep test
  // strings within that.
  static std::string Narrow(const WString& text) {
    std::string out;
    for (uint32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.Data()[i]);
    return out;
  }
  int32_t input_type = 0;
  uint32_t option_word = 0;
  // Calls in the order they came, written as exact strings that the tests compare whole; an extra
  // or repeated call fails a test just as a missing one does.
  std::vector<std::string> lines;
};

class ImeEventBridgeTest : public ::testing::Test {
 protected:
  // The fixture's members, the bridge among them, are built before this runs, so the locks exist
  // before the first Open but not yet when the bridge is constructed.
  void SetUp() override {
    platform::SetVirtualClockForTesting(true);
    platform::ResetWopcForTesting();
    platform::SetAppForegroundForTesting(true);
    ImeClient::InitLocks();
  }
  // The bridge goes before the locks, since deleting one that kept its client still closes that
  // client. After a test that stopped halfway, the areas it may be bound to are still alive here,
  // as members are destroyed after TearDown.
  void TearDown() override {
    delete bridge;
    ImeClient::TermLocks();
    platform::ResetWopcForTesting();
  }
  // Counts the service connections recorded since SetUp's reset. This tells a reused client from a
  // new one, which IsOpen() cannot do.
  static size_t Connects() {
    size_t n = 0;
    for (const platform::WopcCallRecord& call : platform::WopcCallsForTesting()) {
      if (call.op == "connect") ++n;
    }
    return n;
  }

  // A plain pointer, so that a test can delete the bridge early; such a test must null it, or
  // TearDown deletes it a second time.
  ImeEventBridge* bridge = new ImeEventBridge();
  RecordingTarget first;
  RecordingTarget second;
};

TEST(ImeEventBridgeConversionTest, LanguagesAddServiceBitTwoForBit28) {
  struct Case {
    uint32_t framework;
    uint64_t service;
  };
  // Framework bits 2 and 28 share service bit 2, so the mapping has to OR them: with all bits set,
  // bit 2 appears once, inside 0x3FFFF. Bit 29 moves down to 18, bit 27 is dropped, and bits 40
  // and 41 need the 64-bit result.
  const Case cases[] = {{0, 0},
                        {1u << 2, 1u << 2},
                        {1u << 28, 1u << 2},
                        {(1u << 28) | (1u << 5), (1u << 2) | (1u << 5)},
                        {1u << 29, 1ull << 18},
                        {1u << 27, 0},
                        {0xFFFFFFFFu, 0x3FFFFull | (1ull << 18) | (3ull << 40)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framework);
    EXPECT_EQ(c.service, ImeEventBridge::ConvertLanguages(c.framework));
  }
}

TEST_F(ImeEventBridgeTest, OpenAndCloseBindTheAreaAndTheClient) {
  first.input_type = 1;
  ASSERT_EQ(0, bridge->Open(&first));
  EXPECT_EQ(&first, bridge->target());
  EXPECT_TRUE(bridge->has_work_memory());
  EXPECT_TRUE(ImeClient::IsOpen());
  ASSERT_EQ(0, bridge->Close(0, &first));
  EXPECT_EQ(nullptr, bridge->target());
  EXPECT_FALSE(bridge->has_work_memory());
  EXPECT_FALSE(ImeClient::IsOpen());
  EXPECT_EQ(1u, Connects());
}

TEST_F(ImeEventBridgeTest, AKeptClientIsUpdatedByTheNextOpenNotOpenedAgain) {
  ASSERT_EQ(0, bridge->Open(&first));
  // A first argument of 1 unbinds the area but leaves the client running for the next Open.
  ASSERT_EQ(0, bridge->Close(1, &first));
  EXPECT_TRUE(bridge->keep_open());
  EXPECT_TRUE(ImeClient::IsOpen());
  EXPECT_EQ(nullptr, bridge->target());
  second.input_type = 2;
  ASSERT_EQ(0, bridge->Open(&second));
  EXPECT_EQ(&second, bridge->target());
  EXPECT_FALSE(bridge->keep_open());
  EXPECT_EQ(1u, Connects());
  constexpr uint32_t kUpdateMethod = 3;
  // One connect and one update over the whole test: the first Open connected, the second sent the
  // update.
  EXPECT_EQ(1u, platform::WopcMethodPayloadsForTesting(kUpdateMethod).size());
  ASSERT_EQ(0, bridge->Close(0, &second));
  EXPECT_FALSE(ImeClient::IsOpen());
}

TEST_F(ImeEventBridgeTest, ClosesForAnotherAreaChangeNothing) {
  struct Case {
    const char* name;
    uint8_t keep_open;
    WebTextAreaTarget* target;
  };
  const Case cases[] = {{"keep open, other area", 1, &second},
                        {"keep open, no area", 1, nullptr},
                        {"close, other area", 0, &second}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, bridge->Open(&first));
    // An ignored close also returns 0, so the result proves nothing; the state checks after it do.
    EXPECT_EQ(0, bridge->Close(c.keep_open, c.target));
    EXPECT_EQ(&first, bridge->target());
    EXPECT_FALSE(bridge->keep_open());
    EXPECT_TRUE(ImeClient::IsOpen());
    // The real close then closes the client; a later open opens a new one.
    ASSERT_EQ(0, bridge->Close(0, &first));
    EXPECT_FALSE(ImeClient::IsOpen());
    ASSERT_EQ(0, bridge->Open(&second));
    EXPECT_TRUE(ImeClient::IsOpen());
    ASSERT_EQ(0, bridge->Close(0, &second));
  }
}

TEST_F(ImeEventBridgeTest, TheAreaThatKeptTheClientClosesItWhenItsEditEnds) {
  ASSERT_EQ(0, bridge->Open(&first));
  ASSERT_EQ(0, bridge->Close(1, &first));
  ASSERT_TRUE(ImeClient::IsOpen());
  // Another area's close leaves the kept client alone.
  ASSERT_EQ(0, bridge->Close(0, &second));
  EXPECT_TRUE(ImeClient::IsOpen());
  EXPECT_TRUE(bridge->keep_open());
  // target() has been null since the keeping close, yet this close takes effect where the second
  // area's did not. The bridge therefore has to know which area kept the client by some other
  // means than target().
  ASSERT_EQ(0, bridge->Close(0, &first));
  EXPECT_FALSE(ImeClient::IsOpen());
  EXPECT_FALSE(bridge->keep_open());
  EXPECT_FALSE(bridge->has_work_memory());
  // The next open opens a client of its own.
  ASSERT_EQ(0, bridge->Open(&second));
  EXPECT_TRUE(ImeClient::IsOpen());
  EXPECT_EQ(2u, Connects());
  ASSERT_EQ(0, bridge->Close(0, &second));
}

TEST_F(ImeEventBridgeTest, AnOpenWhileBoundMovesTheOpenClientToTheNewArea) {
  ASSERT_EQ(0, bridge->Open(&first));
  second.input_type = 1;
  // No Close comes between the two opens, so the bridge itself has to let go of the first area
  // while keeping the client and its work memory.
  ASSERT_EQ(0, bridge->Open(&second));
  EXPECT_EQ(&second, bridge->target());
  EXPECT_TRUE(bridge->has_work_memory());
  EXPECT_TRUE(ImeClient::IsOpen());
  EXPECT_EQ(1u, Connects());
  constexpr uint32_t kUpdateMethod = 3;
  EXPECT_EQ(1u, platform::WopcMethodPayloadsForTesting(kUpdateMethod).size());
  // The client still works: polls reach it and a close ends it.
  const size_t before = platform::WopcCallsForTesting().size();
  EXPECT_EQ(0, bridge->Poll(&second));
  // Poll returns 0 for an area that is not bound too, so growth in the recorded calls is the proof
  // that it reached the service.
  EXPECT_LT(before, platform::WopcCallsForTesting().size());
  ASSERT_EQ(0, bridge->Close(0, &second));
  EXPECT_FALSE(ImeClient::IsOpen());
  EXPECT_FALSE(bridge->has_work_memory());
}

TEST_F(ImeEventBridgeTest, AFailedOpenLeavesTheBridgeUnboundWithoutMemory) {
  // A local, so it is destroyed at the end of the test body, before TearDown ends the locks.
  ImeEventBridge other;
  ASSERT_EQ(0, bridge->Open(&first));
  // The client allows one session at a time.
  EXPECT_LT(other.Open(&second), 0);
  EXPECT_EQ(nullptr, other.target());
  EXPECT_FALSE(other.has_work_memory());
  ASSERT_EQ(0, bridge->Close(0, &first));
}

TEST_F(ImeEventBridgeTest, PollsOnlyForTheBoundArea) {
  ASSERT_EQ(0, bridge->Open(&first));
  // Taken after Open, whose own service calls would otherwise count as polling.
  const size_t before = platform::WopcCallsForTesting().size();
  EXPECT_EQ(0, bridge->Poll(&second));
  EXPECT_EQ(0, bridge->Poll(nullptr));
  EXPECT_EQ(before, platform::WopcCallsForTesting().size());
  EXPECT_EQ(0, bridge->Poll(&first));
  EXPECT_LT(before, platform::WopcCallsForTesting().size());
  ASSERT_EQ(0, bridge->Close(0, &first));
}

TEST_F(ImeEventBridgeTest, EventsReachTheBoundAreaByKind) {
  static const char16_t kText[] = u"hi";
  struct Case {
    int32_t kind;
    std::vector<std::string> lines;
  };
  // Rows with an empty list are kinds that must call nothing on the area. In "compose 1 2 hi" the
  // 1 is the event's word[1] and the 2 matches the length of "hi".
  const Case cases[] = {{0, {"panel 240"}},   {3, {"panel 240"}},    {4, {"end 0"}},
                        {5, {"end 1"}},       {256, {"compose 1 2 hi"}}, {257, {"commit hi"}},
                        {258, {"insert hi"}}, {259, {"key 8"}},       {512, {"key 37"}},
                        {513, {"key 39"}},    {1, {}},               {2, {}},
                        {260, {}},            {514, {}},             {515, {}},
                        {276, {}}};
  ASSERT_EQ(0, bridge->Open(&first));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    first.lines.clear();
    ImeEvent event;
    event.kind = c.kind;
    if (c.kind == 0 || c.kind == 3) {
      event.word[2] = 960;
      // The word is 65776 in full, so a bridge that did not mask it would log "panel 65776"
      // instead of "panel 240".
      event.word[3] = 0x10000u | 240u;  // only the low 16 bits are the height
    } else if (c.kind >= 256 && c.kind <= 258) {
      // The event carries the text as an address in an integer word, so the string must outlive
      // the call; kText is static.
      event.word[0] = reinterpret_cast<uintptr_t>(kText);
      event.word[1] = 1;
    }
    bridge->OnImeEvent(event);
    EXPECT_EQ(c.lines, first.lines);
  }
  ASSERT_EQ(0, bridge->Close(0, &first));
  // Drops whatever the last row or the close logged, so that a line found below can come from the
  // late event alone.
  first.lines.clear();
  ImeEvent late;
  // The kind that gave "key 8" while the area was bound.
  late.kind = 259;
  bridge->OnImeEvent(late);
  EXPECT_TRUE(first.lines.empty());
}

TEST_F(ImeEventBridgeTest, TheQueryReadsTheTextAndAnswersTheState) {
  // No Open comes first: the query works on the area passed in and needs no binding.
  EXPECT_EQ(2u, bridge->QueryTarget(&first));
  EXPECT_EQ((std::vector<std::string>{"text"}), first.lines);
}

TEST_F(ImeEventBridgeTest, DeletingABridgeThatKeptTheClientClosesIt) {
  ASSERT_EQ(0, bridge->Open(&first));
  ASSERT_EQ(0, bridge->Close(1, &first));
  delete bridge;
  // Makes TearDown's delete a no-op.
  bridge = nullptr;
  EXPECT_FALSE(ImeClient::IsOpen());
}

}  // namespace
}  // namespace qel::widget

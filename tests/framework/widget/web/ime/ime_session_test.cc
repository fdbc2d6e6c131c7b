// The IME session between a text box on a page and the in-process keyboard
// service, typed by the input script's ime lines on the virtual clock.
#include "framework/widget/web/ime/ime_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "framework/widget/web/text_box/text_box.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/wopc/wopc_testing.h"
#include "tests/framework/widget/web/text/text_test_support.h"
#include "tests/support/temp_unit.h"

namespace qel::widget {
namespace {

// Runs a text box, its IME session and the in-process keyboard service together and checks what
// each side sees. Script lines go through the input feed to the service, the next frames poll the
// answers into the box, and the tests then read the box's text, caret and range flags, the event
// queue, or the payloads the service was sent. One session serves each box the fixture makes, so a
// second box takes it over from the first. Begin has to come before Type, because typed input acts
// on the box being edited.
constexpr int32_t kStyleUnderline = 9;
constexpr int32_t kStyleMask = 11;
// This kind and the next are read as four floats with GetRangeColor; the two above are on or off
// for each character and are read with GetRangeFlag.
constexpr int32_t kStyleBackground = 4;
constexpr int32_t kStyleUnderlineColour = 5;

TEST(ImeSessionConversionTest, LanguagesAndInputTypes) {
  struct Languages {
    uint32_t framework;
    uint64_t service;
  };
  // The low 18 bits pass through unchanged and bits 18 to 28 are dropped. The top three bits move:
  // 29 goes to 18, 30 to 40 and 31 to 41, so a full 32-bit mask gives the low 18 bits plus those
  // three.
  const Languages languages[] = {{0, 0},
                                 {0x3FFFF, 0x3FFFF},
                                 {1u << 18, 0},
                                 {0x1FFC0000u, 0},
                                 {1u << 29, 1ull << 18},
                                 {1u << 30, 1ull << 40},
                                 {1u << 31, 1ull << 41},
                                 {0xFFFFFFFFu, 0x3FFFFull | (1ull << 18) | (3ull << 40)}};
  for (const Languages& l : languages) {
    SCOPED_TRACE(l.framework);
    EXPECT_EQ(l.service, ImeSession::ConvertLanguages(l.framework));
  }
  // Types 0 to 2 keep their number and 3 to 6 map into 256 to 259, where 4 and 5 cross over: 4
  // gives 258 and 5 gives 257. The unknown type 7 gives 0xFFFFFFFF.
  const uint32_t types[][2] = {{0, 0},   {1, 1},   {2, 2},          {3, 256},
                               {4, 258}, {5, 257}, {6, 259},        {7, 0xFFFFFFFF},
                               {0xFFFFFFFF, 0xFFFFFFFF}};
  for (const auto& t : types) {
    SCOPED_TRACE(t[0]);
    EXPECT_EQ(t[1], ImeSession::ConvertInputType(t[0]));
  }
}

class ImeSessionTest : public testing::TextPageTest {
 protected:
  void SetUp() override {
    TextPageTest::SetUp();
    // With the virtual clock, time moves with the frames a test runs, so the two-second mask test
    // can count frames instead of waiting.
    platform::SetVirtualClockForTesting(true);
    platform::ResetInputForTesting();
    platform::ResetWopcForTesting();
    platform::SetAppForegroundForTesting(true);
    // The locks have to exist before the first BeginEdit, which opens the client. TearDown ends
    // the edits still running before it takes the locks away.
    ImeClient::InitLocks();
    box = NewBox();
  }
  void TearDown() override {
    if (box != nullptr && box->IsEditing()) (void)box->EndEdit();
    if (other != nullptr && other->IsEditing()) (void)other->EndEdit();
    ImeClient::TermLocks();
    platform::ResetWopcForTesting();
    platform::ResetInputForTesting();
    TextPageTest::TearDown();
  }

  // The 400 width matters to the line limit test, which counts how many characters fit on one
  // line.
  TextBox* NewBox() {
    auto* b = NewForTest<TextBox>(page, 0);
    b->set_ime_session(&session);
    b->selection_switches_ |= kTextEditEnabled;
    (void)b->SetSize(Vector4(400, 100, 0, 0));
    return b;
  }
  void Begin(TextBox* b) {
    // An ASSERT that fails in a helper leaves the helper but not the test, so the test's later
    // checks still run after a failed BeginEdit.
    ASSERT_EQ(0, b->BeginEdit());
    Frames(3);  // the panel event acknowledges the open
  }
  // Types the lines (script lines without their time) now and lets two
  // frames poll them in.
  void Type(const std::string& lines) {
    std::string script;
    size_t at = 0;
    while (at < lines.size()) {
      const size_t end = lines.find('\n', at);
      // Without a further newline `end` is npos, and substr then stops at the end of the string.
      // The two lines compose "k" and commit "K" become two script lines, each starting with "0
      // ime ".
      script += "0 ime " + lines.substr(at, end - at) + "\n";
      at = end == std::string::npos ? lines.size() : end + 1;
    }
    ASSERT_EQ(0, platform::InputFeed::Get().LoadScript(script));
    Frames(2);
  }
  // Frames that also deliver the queued events (state changes, timed
  // callbacks), as the main loop would.
  void Settle(int n) {
    for (int i = 0; i < n; ++i) {
      Frames(1);
      (void)frames->Drain();
    }
  }
  // Returns a copy, so the result stays valid when the box's text changes later.
  static std::u16string Content(TextBox* b) {
    const char16_t* data = nullptr;
    uint32_t length = 0;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(0, b->GetStringData(&data, &length));
    return std::u16string(data, length);
  }
  static uint32_t Caret(TextBox* b) {
    uint32_t caret = 0;
    EXPECT_EQ(0, b->GetCaretPos(&caret));
    return caret;
  }
  // Gives one digit for each character, '1' where the flag is on: "axyzb" with the middle three
  // underlined gives "01110".
  static std::string Flags(TextBox* b, int32_t kind) {
    std::string flags;
    uint32_t length = 0;
    EXPECT_EQ(0, b->GetLength(&length));
    for (uint32_t i = 0; i < length; ++i) {
      uint8_t on = 0;
      EXPECT_EQ(0, b->GetRangeFlag(kind, i, &on));
      flags += on != 0 ? '1' : '0';
    }
    return flags;
  }
  // The codes of the events posted since the last call.
  std::vector<uint32_t> Posted() {
    // Popping empties the whole queue, so a call whose result is thrown away clears earlier events
    // before the step under test.
    std::vector<uint32_t> codes;
    WidgetEvent event;
    while (environment->event_queue().Pop(&event) == 0) {
      // Keeps the codes 0x2000 to 0x2FFF, such as 0x2008, and discards the other events.
      if ((event.Code() & 0xF000) == 0x2000) codes.push_back(event.Code());
    }
    return codes;
  }
  std::vector<uint8_t> LastStateBlock() {
    // Method 5 carries the state blocks. The result is empty when none was sent, so check the size
    // before indexing into it.
    const auto blocks = platform::WopcMethodPayloadsForTesting(5);
    return blocks.empty() ? std::vector<uint8_t>() : blocks.back();
  }

  qrt_test::TempUnit unit;
  // The boxes are given this object's address, so it has to outlive their edits. TearDown ends
  // those before the fixture's members are destroyed.
  ImeSession session;
  TextBox* box = nullptr;
  // Stays null unless a test makes a second box; storing it here lets TearDown end its edit too.
  TextBox* other = nullptr;
};

TEST_F(ImeSessionTest, OpenSendsTheBoxsSettingsAndPostsTheOpen) {
  EXPECT_EQ(kTextWidgetBadTarget, session.Open(nullptr));
  // Bit 30 moves to bit 40 and the 5 stays in the low bits, which gives the 5 | 1 << 40 expected
  // below.
  box->ime_options_.supportedLanguages = (1u << 30) | 5u;
  box->ime_options_.languagesForced = 1;
  box->ime_options_.inputType = 4;
  box->ime_options_.inputOption = 0xFF;
  (void)Posted();
  ASSERT_EQ(0, box->BeginEdit());
  EXPECT_EQ(box, session.GetTextBox());
  EXPECT_TRUE(ImeClient::IsOpen());
  Frames(3);
  const auto receives = platform::WopcMethodPayloadsForTesting(4);
  ASSERT_FALSE(receives.empty());
  const std::vector<uint8_t>& payload = receives[0];
  uint64_t languages = 0;
  uint32_t words[4] = {};
  // The payload starts with 8 bytes of languages, followed by four 32-bit words: forced, input
  // type, option and session word. Copying avoids reading wider values through a byte pointer that
  // may not be aligned.
  std::memcpy(&languages, payload.data(), 8);
  std::memcpy(words, payload.data() + 8, 16);
  EXPECT_EQ(5ull | (1ull << 40), languages);
  EXPECT_EQ(1u, words[0]);
  EXPECT_EQ(258u, words[1]);
  EXPECT_EQ(3u, words[2]) << "only option bits 0 and 1";
  EXPECT_EQ(0u, words[3]) << "the session word";
  const std::vector<uint32_t> posted = Posted();
  ASSERT_GE(posted.size(), 2u);
  EXPECT_EQ(0x2004u, posted[0]);
  EXPECT_EQ(0x2006u, posted[1]) << "the panel opened";
  EXPECT_EQ(kTextWidgetBadTarget, session.Poll(nullptr));
  // A box that the session is not bound to cannot close it.
  EXPECT_EQ(kTextWidgetBadTarget, session.Close(NewBox()));
}

TEST_F(ImeSessionTest, ACompositionIsShownStyledAndReplacedInPlace) {
  ASSERT_EQ(0, box->SetDrawObjString(u"ab", 0));
  Begin(box);
  ASSERT_EQ(0, box->SetCaretPos(1));
  Type("compose \"x\" 1");
  EXPECT_EQ(u"axb", Content(box));
  EXPECT_EQ(1u, session.composition_start());
  EXPECT_EQ(1u, session.composition_length());
  // The number after the text is the caret's offset inside the composition: start 1 plus 2 puts
  // the caret at 3.
  Type("compose \"xyz\" 2");
  EXPECT_EQ(u"axyzb", Content(box)) << "the second composition replaces the first";
  EXPECT_EQ(1u, session.composition_start());
  EXPECT_EQ(3u, Caret(box));
  EXPECT_EQ("01110", Flags(box, kStyleUnderline));
  float colour[4] = {};
  // Index 2 lies inside the composition, which covers 1 to 3.
  ASSERT_EQ(0, box->GetRangeColor(kStyleUnderlineColour, 2, colour));
  EXPECT_NEAR(0.969f, colour[1], 0.005f);
  ASSERT_EQ(0, box->GetRangeColor(kStyleBackground, 2, colour));
  EXPECT_NEAR(0.3f, colour[3], 0.005f);
  Type("commit \"XY\"");
  EXPECT_EQ(u"aXYb", Content(box));
  EXPECT_EQ(0u, session.composition_length());
  EXPECT_EQ("0000", Flags(box, kStyleUnderline)) << "committed text is plain";
}

TEST_F(ImeSessionTest, CommittedTextWithoutACompositionGoesToTheStoredStart) {
  ASSERT_EQ(0, box->SetDrawObjString(u"hello", 0));
  Begin(box);
  ASSERT_EQ(0, box->SetCaretPos(5));
  Type("commit \"A\"");
  EXPECT_EQ(u"Ahello", Content(box)) << "0 after construction, not the caret";
  // Six characters are in the box now, so the composition starts at 6 and its commit gives
  // "AhelloK". That start is kept, so the "!" also goes in at 6, before the K.
  ASSERT_EQ(0, box->SetCaretPos(6));
  Type("compose \"k\"\ncommit \"K\"");
  EXPECT_EQ(u"AhelloK", Content(box));
  Type("commit \"!\"");
  EXPECT_EQ(u"Ahello!K", Content(box)) << "the last composition's start";
  // A start past the text would lose what is committed: it goes in at the
  // caret instead.
  ASSERT_EQ(0, box->SetDrawObjString(u"ab", 0));
  Frames(2);
  // The stored start is still 6 but the text has only 2 characters, so the Z goes in at caret 1.
  ASSERT_EQ(0, box->SetCaretPos(1));
  Type("commit \"Z\"");
  EXPECT_EQ(u"aZb", Content(box));
}

TEST_F(ImeSessionTest, InsertDeleteAndCaretKeys) {
  ASSERT_EQ(0, box->SetDrawObjString(u"abc", 0));
  Begin(box);
  (void)Posted();
  struct Step {
    const char* line;
    const char16_t* text;
    uint32_t caret;
    bool posts;
  };
  // The steps build on each other, so their order matters. The insert leaves the caret at 5, left
  // moves it to 4, and backspace then removes the 1 before it. Moving the caret posts 0x2008 just
  // as an edit does, while a key that changes nothing posts none.
  const Step steps[] = {
      {"insert \"12\"", u"abc12", 5, true},
      {"left", u"abc12", 4, true},
      {"backspace", u"abc2", 3, true},
      {"right", u"abc2", 4, true},
      {"delete-before", u"", 0, true},
      {"backspace", u"", 0, false},
      {"delete-before", u"", 0, false},
      {"raw 1", u"", 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    Type(s.line);
    EXPECT_EQ(s.text, Content(box));
    EXPECT_EQ(s.caret, Caret(box));
    // Each call also empties the queue, so a step sees just its own events.
    const std::vector<uint32_t> posted = Posted();
    EXPECT_EQ(s.posts, std::find(posted.begin(), posted.end(), 0x2008u) != posted.end());
  }
}

TEST_F(ImeSessionTest, TheCaretInsideTheCompositionIsReportedOutsideItInterrupts) {
  ASSERT_EQ(0, box->SetDrawObjString(u"ab", 0));
  Begin(box);
  ASSERT_EQ(0, box->SetCaretPos(2));
  Type("compose \"xyz\" 3");
  // The composition covers 2 to 5 of "abxyz", so caret 3 is reported as offset 1, in byte 12 of
  // the block.
  ASSERT_EQ(0, box->SetCaretPos(3));
  Frames(1);
  std::vector<uint8_t> block = LastStateBlock();
  ASSERT_EQ(40u, block.size());
  EXPECT_EQ(4u, block[0]) << "the caret index";
  EXPECT_EQ(1u, block[12]);
  // Position 0 lies before the composition's start at 2, so the session asks for an interruption
  // instead of reporting an index.
  ASSERT_EQ(0, box->SetCaretPos(0));
  Frames(1);
  block = LastStateBlock();
  EXPECT_EQ(1u, block[0]) << "a state request";
  EXPECT_EQ(2u, block[4]) << "interrupted";
  Type("commit \"xyz\"");
  ASSERT_EQ(0, box->SetCaretPos(5));
  Frames(1);
  block = LastStateBlock();
  EXPECT_EQ(2u, block[0]) << "without a composition the text context";
}

TEST_F(ImeSessionTest, ACompositionDeletedAroundIsCutToTheText) {
  ASSERT_EQ(0, box->SetDrawObjString(u"abcdef", 0));
  Begin(box);
  ASSERT_EQ(0, box->SetCaretPos(6));
  Type("compose \"xy\" 2");
  EXPECT_EQ(u"abcdefxy", Content(box));
  // Deletes the 8 characters before the caret, the composition's own two among them.
  Type("delete-before");
  EXPECT_EQ(u"", Content(box));
  EXPECT_EQ(0u, session.composition_length()) << "nothing of it is left";
  Type("compose \"z\"\ncommit \"Z\"");
  EXPECT_EQ(u"Z", Content(box)) << "the next composition and its commit land in the text";
  ASSERT_EQ(0, box->SetCaretPos(1));
  // The composition holds 1 to 3 with the caret at 3. Left moves to 2 and backspace removes the p,
  // so one character of it remains after start 1. The commit then replaces just that q, and the Z
  // stays.
  Type("compose \"pq\" 2\nleft\nbackspace");
  EXPECT_EQ(u"Zq", Content(box));
  EXPECT_EQ(1u, session.composition_start());
  EXPECT_EQ(1u, session.composition_length()) << "cut to what the text holds";
  Type("commit \"PQ\"");
  EXPECT_EQ(u"ZPQ", Content(box));
}

TEST_F(ImeSessionTest, EndingACompositionKeepsItsTextPlain) {
  ASSERT_EQ(0, box->SetDrawObjString(u"", 0));
  Begin(box);
  // Without a composition there is nothing to end, and the call reports the wrong edit state.
  EXPECT_EQ(kTextWidgetWrongEditState, session.EndComposition(box, 0));
  Type("compose \"ka\"");
  ASSERT_EQ(0, session.EndComposition(box, 0));
  EXPECT_EQ(u"ka", Content(box));
  EXPECT_EQ("00", Flags(box, kStyleUnderline));
  // The request goes out with the next frame. Byte 4 is 1 here, against 2 when the caret
  // interrupts a composition.
  Frames(1);
  const std::vector<uint8_t> block = LastStateBlock();
  ASSERT_EQ(40u, block.size());
  EXPECT_EQ(1u, block[4]) << "end the composition";
  // Setting the whole text ends the composition first.
  Type("compose \"q\"");
  ASSERT_EQ(0, box->SetDrawObjString(u"new", 0));
  EXPECT_EQ(0u, session.composition_length());
}

TEST_F(ImeSessionTest, MaskedTextShowsTheNewCharacterForTwoSeconds) {
  ASSERT_EQ(0, box->SetDrawObjString(u"abc", 0));
  // A range of 0, 0 covers the whole text.
  ASSERT_EQ(0, box->SetRangeFlag(kStyleMask, 0, 0, true));
  Begin(box);
  EXPECT_TRUE(session.masked());
  Type("insert \"d\"");
  EXPECT_EQ("1110", Flags(box, kStyleMask));
  Settle(60);
  Type("insert \"e\"");
  EXPECT_EQ("11110", Flags(box, kStyleMask)) << "a further character restarts the time";
  // About 160 frames have passed since the d, more than two seconds at 60 a second, so a timer
  // still running from the d would have masked the e by now.
  Settle(100);
  EXPECT_EQ("11110", Flags(box, kStyleMask)) << "not yet two seconds after the second";
  Settle(25);
  EXPECT_EQ("11111", Flags(box, kStyleMask));
}

TEST_F(ImeSessionTest, TheKeyboardsEndClosesTheSession) {
  Begin(box);
  (void)Posted();
  // The end comes from the keyboard and not from EndEdit, yet it must end the edit, unbind the box
  // and close the client.
  Type("end");
  EXPECT_FALSE(box->IsEditing());
  EXPECT_EQ(nullptr, session.GetTextBox());
  EXPECT_FALSE(ImeClient::IsOpen());
  EXPECT_FALSE(platform::ImeSessionOpenForTesting());
  const std::vector<uint32_t> posted = Posted();
  EXPECT_NE(posted.end(), std::find(posted.begin(), posted.end(), 0x2005u));
  Begin(box);
  EXPECT_TRUE(ImeClient::IsOpen()) << "a later edit opens again";
}

TEST_F(ImeSessionTest, OpeningForAnotherBoxRebindsWithoutClosingTheClient) {
  other = NewBox();
  Begin(box);
  ASSERT_EQ(0, other->BeginEdit());
  EXPECT_FALSE(box->IsEditing());
  EXPECT_TRUE(other->IsEditing());
  EXPECT_EQ(other, session.GetTextBox());
  EXPECT_TRUE(ImeClient::IsOpen());
  // Method 3 carries new parameters and method 2 a close. The keyboard stays open while the
  // session changes boxes.
  EXPECT_EQ(1u, platform::WopcMethodPayloadsForTesting(3).size()) << "new parameters";
  EXPECT_TRUE(platform::WopcMethodPayloadsForTesting(2).empty()) << "no close";
  Frames(3);
  Type("insert \"o\"");
  EXPECT_EQ(u"o", Content(other));
  EXPECT_EQ(u"", Content(box));
}

TEST_F(ImeSessionTest, AFailedOpenLeavesTheSessionUnbound) {
  platform::SetWopcClientWorkSizeForTesting(4096);
  // The open's error comes back from BeginEdit, and neither the edit nor the binding may remain.
  EXPECT_EQ(static_cast<int32_t>(0x80100704), box->BeginEdit());
  EXPECT_FALSE(box->IsEditing());
  EXPECT_EQ(nullptr, session.GetTextBox());
  // Passing 0 lifts the override, so the same box and session can open after the failure.
  platform::SetWopcClientWorkSizeForTesting(0);
  Begin(box);
  EXPECT_TRUE(box->IsEditing());
}

TEST_F(ImeSessionTest, TextPastTheLineLimitIsCutAfterLayout) {
  ASSERT_EQ(0, box->SetAttributeFlag(13, true));
  ASSERT_EQ(0, box->SetAttribute(TextLayout::kMaxLineCount, 1));
  ASSERT_EQ(0, box->SetDrawObjString(u"", 0));
  Begin(box);
  Type("insert \"" + std::string(50, 'w') + "\"");
  // The insert itself takes in the 50 characters; the cut needs a layout, so frames have to run
  // first. At 10 wide each, 40 fill the 400-wide line and 10 are dropped.
  Settle(4);
  const std::u16string content = Content(box);
  EXPECT_LT(content.size(), 50u);
  EXPECT_EQ(40u, content.size()) << "a 400-wide line of 10-wide characters";
}

TEST_F(ImeSessionTest, PanelRectanglesPastTheIntegerRangeSaturate) {
  Begin(box);
  (void)Posted();
  Type("panel 3221225472,4294967295,1,0");
  WidgetEvent event;
  bool seen = false;
  while (environment->event_queue().Pop(&event) == 0) {
    if (event.Code() != 0x2007) continue;
    seen = true;
    // 2147483520 is 2^31 - 128, the largest float below 2^31. Both 3221225472 and 4294967295 lie
    // past the signed range and end there.
    EXPECT_EQ(2147483520u, event.param[0]);
    EXPECT_EQ(2147483520u, event.param[1]);
    EXPECT_EQ(1u, event.param[2]);
    EXPECT_EQ(0u, event.param[3]);
  }
  EXPECT_TRUE(seen);
}

TEST_F(ImeSessionTest, ThePanelMovesTheCameraOnlyWithAutoTransition) {
  auto* camera = NewForTest<testing::FakeCamera>(page);
  page->camera = camera;
  page->size_ = Vector4(960, 544, 0, 0);
  (void)camera->SetPosition(Vector4(0, 0, 700, 1));
  (void)box->SetPosition(Vector4(0, -100, 0, 1));
  Frames();
  Begin(box);
  Frames(20);
  EXPECT_TRUE(testing::Near(Vector4(0, 0, 700, 1), camera->position_)) << "the flag is off";
  (void)box->EndEdit();
  // The option is set before the edit begins; the first edit ran without it and left the camera
  // alone.
  box->edit_auto_transition_ = 1;
  Begin(box);
  Frames(20);
  // The panel at y 304 of a 544-high screen: the box's y - (544 - 304 - 32) / 2, kept in
  // [304 - 544, 32].
  EXPECT_NEAR(-100.0f - 104.0f, camera->position_.y, 1e-3f);
  // The move changes y alone; x and the distance z keep their values.
  EXPECT_NEAR(0.0f, camera->position_.x, 1e-3f);
  EXPECT_NEAR(700.0f, camera->position_.z, 1e-3f);
  ASSERT_EQ(0, box->EndEdit());
  Frames(20);
  EXPECT_TRUE(testing::Near(Vector4(0, 0, 700, 1), camera->position_, 1e-3f)) << "restored";
  page->camera = nullptr;
}

}  // namespace
}  // namespace qel::widget

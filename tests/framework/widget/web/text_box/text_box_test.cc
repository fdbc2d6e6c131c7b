// TextBox: the length limit and filter, editing through the input session,
// the queries, the records, the caret's blink and follow, drags and the
// scroll bars, on the virtual frame clock (60 frames a second).
#include "framework/widget/web/text_box/text_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/classes/scroll_view_base/text_box_flag_hook.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/web/text/text_widget_classes.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "framework/widget/web/text_box/text_box_records.h"
#include "framework/widget/web/text_box/text_input_interface.h"
#include "tests/framework/widget/web/text/text_test_support.h"

namespace qel::widget {
namespace {

// Stands in for the input session and logs what the box tells it, in order. The two result fields
// let a test make opening or closing fail, which is how the error paths of BeginEdit and EndEdit
// are reached.
class FakeSession : public TextInputInterface {
 public:
  TextBox* GetTextBox() override { return nullptr; }
  int32_t Open(TextBox*) override { return Note("open", open_result); }
  int32_t Close(TextBox*) override { return Note("close", close_result); }
  // Polls are counted apart from the log: they come with the frames, and their number would make
  // exact comparisons of the log depend on how many frames ran.
  int32_t Poll(TextBox*) override {
    ++polls;
    return 0;
  }
  int32_t OnTextChanged(TextBox*) override { return Note("changed", 0); }
  int32_t EndComposition(TextBox*, uint8_t) override { return Note("end_composition", 0); }
  int32_t RefreshMask(TextBox*) override { return Note("mask", 0); }

  std::vector<std::string> calls;
  int32_t open_result = 0;
  int32_t close_result = 0;
  int polls = 0;

 private:
  int32_t Note(const char* what, int32_t result) {
    calls.push_back(what);
    return result;
  }
};

std::u16string StringOf(TextBox* box) {
  WString out;
  EXPECT_EQ(0, box->GetString(&out));
  return std::u16string(out.Data(), out.Length());
}

// Works on a copy of the input, so the output is written only after the input has been read.
// Letters from a to z move to A to Z and every other character passes through: "b1" becomes "B1".
void Upper(WString* out, const WString& in) {
  std::u16string s(in.Data(), in.Length());
  for (char16_t& c : s) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  *out = WString(s.data(), static_cast<uint32_t>(s.size()));
}

// The session and the menu are members of the fixture, and the box gets plain pointers to them.
// They live until after TearDown, so calls made while the page is torn down still reach live
// objects.
class TextBoxTest : public testing::TextPageTest {
 protected:
  void SetUp() override {
    TextPageTest::SetUp();
    box = NewForTest<TextBox>(page, 0);
    box->set_ime_session(&session);
    box->set_edit_menu(&menu);
    (void)box->SetSize(Vector4(200, 40, 0, 0));
    // Only the callbacks listed here are recorded. A test that expects another one has to watch it
    // itself or its list will stay empty.
    callbacks.Watch(box, {kTextBoxCallbackTapped, kTextBoxCallbackEditBegan,
                          kTextBoxCallbackEditEnded, kTextBoxCallbackTextSet,
                          kTextBoxCallbackTextReplacedByInput, kTextBoxCallbackCaretLeft,
                          kTextBoxCallbackCaretRight, kTextCallbackLinkTapped});
  }
  // Drains first so that callbacks still queued are delivered, then returns the ids and empties
  // the recorder. Each call thus reports what fired since the previous call, and calling it
  // without using the result drops what the set-up caused.
  std::vector<int32_t> Fired() {
    frames->Drain();
    std::vector<int32_t> ids = callbacks.ids;
    callbacks.Clear();
    return ids;
  }
  // The edit switch must be set before BeginEdit, which otherwise refuses. Waiting for ready
  // afterwards gives the caller a text that is laid out.
  void Edit() {
    box->selection_switches_ |= kTextEditEnabled;
    ASSERT_EQ(0, box->BeginEdit());
    UntilReady(box);
  }
  // The blink works on the caret colour's fourth component, so that is the value the blink test
  // follows.
  float CaretAlpha() {
    float colour[4] = {};
    EXPECT_EQ(0, box->text_obj()->GetCaretColor(colour));
    return colour[3];
  }

  FakeSession session;
  testing::RecordingMenu menu;
  testing::CallbackRecorder callbacks;
  TextBox* box = nullptr;
};

TEST_F(TextBoxTest, ConstructionSetsTheEditableDefaults) {
  EXPECT_EQ(1, box->IsKindOf(kTextBoxTypeName));
  EXPECT_EQ(1, box->IsKindOf(kTextTypeName));
  EXPECT_EQ(kTextBoxTypeName, box->GetTypeName());
  EXPECT_EQ(1024u, box->max_length());
  // A box differs from a plain text in several defaults: dragging does not extend the selection,
  // the hit modes are 0 instead of 2, the touch capture policy is 1 instead of 0, and the accepted
  // events include bit 10 as well.
  EXPECT_EQ(0, box->interaction_ & kTextDragExtends);
  EXPECT_EQ(0xFFF0u, box->accepted_mask_ & 0xFFF0u);
  EXPECT_EQ(0, box->pre_hit_mode_);
  EXPECT_EQ(0, box->post_hit_mode_);
  EXPECT_EQ(1, box->touch_capture_policy_);
  EXPECT_EQ(3u, box->class_flags_ & 3u);
  // The glow plane is not part of construction; it has to be created separately.
  EXPECT_EQ(nullptr, box->glow_plane());
  EXPECT_FALSE(box->IsEditing());
}

TEST_F(TextBoxTest, TheLengthLimitCutsSetAndInsertedText) {
  struct Case {
    const char* name;
    uint32_t limit;
    const char16_t* text;
    uint32_t start, count;
    const char16_t* inserted;
    const char16_t* set_expected;
    const char16_t* replaced_expected;
  };
  // The room for an insertion is the limit less the characters that stay. With limit 5 and
  // "abcde", replacing one character keeps four, so only "X" of "XYZ" fits. With limit 7 and five
  // characters kept there is room for "XY". Replacing all three under limit 3 leaves room for
  // "vwx". A limit of 0 means no limit.
  const Case cases[] = {
      {"a limit of five", 5, u"abcdefgh", 1, 1, u"XYZ", u"abcde", u"aXcde"},
      {"no limit", 0, u"abcdefgh", 1, 1, u"XYZ", u"abcdefgh", u"aXYZcdefgh"},
      {"room for two", 7, u"abcde", 0, 0, u"XYZ", u"abcde", u"XYabcde"},
      {"a whole replacement", 3, u"abc", 0, 3, u"vwxyz", u"abc", u"vwx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit is set before the string, so the string is cut by this case's limit and not by the
    // last one's. Each pass fires the text-set callback three times, which makes 12 over the four
    // cases.
    box->SetMaxLength(c.limit);
    ASSERT_EQ(0, box->SetString(c.text));
    EXPECT_EQ(std::u16string(c.set_expected), StringOf(box));
    ASSERT_EQ(0, box->ReplaceText(c.start, c.count, WString(c.inserted)));
    EXPECT_EQ(std::u16string(c.replaced_expected), StringOf(box));
  }
  // Every set, replacement and new limit (which sets the text again).
  EXPECT_EQ((std::vector<int32_t>(12, kTextBoxCallbackTextSet)), Fired());
}

TEST_F(TextBoxTest, LoweringTheLimitCutsTheTextAndARangeBeyondItIsRefused) {
  ASSERT_EQ(0, box->SetString(u"abcdefgh"));
  // Lowering the limit acts on the text already there, not just on later input.
  box->SetMaxLength(3);
  EXPECT_EQ(u"abc", StringOf(box));
  // The text is three long and the range ends at 2 + 2 = 4, so the whole call is refused and
  // nothing is replaced.
  EXPECT_EQ(kTextWidgetBadTarget, box->ReplaceText(2, 2, WString(u"x")));
  // In 32 bits this start plus 2 wraps round to 1, which would look like a valid end. The range
  // check must not be fooled by the wrapped sum.
  EXPECT_EQ(kTextWidgetBadTarget, box->ReplaceText(0xFFFFFFFFu, 2, WString(u"x")));
  EXPECT_EQ(u"abc", StringOf(box));
}

TEST_F(TextBoxTest, ATextAboveTheLimitTakesNoInsertionInsteadOfAWrappedCount) {
  box->SetMaxLength(4);
  ASSERT_EQ(0, box->SetString(u"abcd"));
  // The session's own replacement knows no limit.
  ASSERT_EQ(0, box->ReplaceTextAndNotify(4, 0, WString(u"efgh")));
  // The box now holds 8 characters under a limit of 4, a state the following replacements have to
  // cope with.
  EXPECT_EQ(u"abcdefgh", StringOf(box));
  // Here the limit less the length is 4 - 8, which as an unsigned count would be over four
  // billion. It has to count as no room: the call succeeds and inserts nothing.
  ASSERT_EQ(0, box->ReplaceText(8, 0, WString(u"ij")));
  EXPECT_EQ(u"abcdefgh", StringOf(box));
  // Removing one character still leaves seven, above the limit, so the removal happens and "XY" is
  // dropped.
  ASSERT_EQ(0, box->ReplaceText(0, 1, WString(u"XY")));
  EXPECT_EQ(u"bcdefgh", StringOf(box));
  // The replacement that inserted nothing still fires the text-set callback. The session's own
  // replacement fires a different one, which lets a listener tell typed input from program
  // changes.
  EXPECT_EQ((std::vector<int32_t>{kTextBoxCallbackTextSet, kTextBoxCallbackTextSet,
                                  kTextBoxCallbackTextReplacedByInput, kTextBoxCallbackTextSet,
                                  kTextBoxCallbackTextSet}),
            Fired());
}

TEST_F(TextBoxTest, TheFilterRewritesSetAndInsertedTextButNotTheSessions) {
  // The filter is applied to "abc" and "de" but not to the "z" that arrives by the session's path,
  // which therefore stays in lower case.
  box->set_text_filter(&Upper);
  ASSERT_EQ(0, box->SetString(u"abc"));
  ASSERT_EQ(0, box->ReplaceText(3, 0, WString(u"de")));
  ASSERT_EQ(0, box->ReplaceTextAndNotify(0, 0, WString(u"z")));
  EXPECT_EQ(u"zABCDE", StringOf(box));
}

TEST_F(TextBoxTest, EditingNeedsEditModeAndASession) {
  // The edit switch is still off here, and that alone is enough to refuse, although a session is
  // set.
  EXPECT_EQ(kTextWidgetWrongEditState, box->BeginEdit());
  box->selection_switches_ |= kTextEditEnabled;
  box->set_ime_session(nullptr);
  EXPECT_EQ(kTextWidgetWrongEditState, box->BeginEdit());
  box->set_ime_session(&session);
  // Ending an edit that was never begun gives the same wrong-state answer as beginning one that is
  // not allowed.
  EXPECT_EQ(kTextWidgetWrongEditState, box->EndEdit());
  // A session that fails to open has its code handed back unchanged. The box must not be left
  // editing and must not have announced an edit.
  session.open_result = static_cast<int32_t>(0x80100701);
  EXPECT_EQ(static_cast<int32_t>(0x80100701), box->BeginEdit());
  EXPECT_FALSE(box->IsEditing());
  EXPECT_TRUE(Fired().empty());
}

TEST_F(TextBoxTest, BeginAndEndEditShowTheCaretAtTheEndAndScrollBack) {
  ASSERT_EQ(0, box->SetString(u"hello"));
  // Drops the callback caused by setting the string, so the next list holds the begin of the edit
  // alone.
  Fired();
  Edit();
  EXPECT_TRUE(box->IsEditing());
  uint32_t caret = 0;
  ASSERT_EQ(0, box->GetCaretPos(&caret));
  // Editing starts with the caret behind the last character: 5 for "hello".
  EXPECT_EQ(5u, caret);
  uint8_t visible = 0;
  ASSERT_EQ(0, box->text_obj()->GetCaretVisible(&visible));
  EXPECT_EQ(1, visible);
  EXPECT_EQ((std::vector<int32_t>{kTextBoxCallbackEditBegan}), Fired());
  EXPECT_EQ(kTextWidgetWrongEditState, box->BeginEdit());
  Frames(2);
  // The session is polled as frames run during an edit. The bound is a minimum because waiting for
  // ready inside Edit may have run frames of its own.
  EXPECT_GE(session.polls, 2);
  // A failing close keeps the edit running.
  session.close_result = static_cast<int32_t>(0x80100702);
  EXPECT_EQ(static_cast<int32_t>(0x80100702), box->EndEdit());
  EXPECT_TRUE(box->IsEditing());
  session.close_result = 0;
  // Earlier steps have already closed the menu, so the log is emptied to show that ending the edit
  // closes it once more.
  menu.calls.clear();
  ASSERT_EQ(0, box->EndEdit());
  EXPECT_FALSE(box->IsEditing());
  EXPECT_EQ((std::vector<std::string>{"close"}), menu.calls);
  ASSERT_EQ(0, box->text_obj()->GetCaretVisible(&visible));
  EXPECT_EQ(0, visible);
  EXPECT_FLOAT_EQ(0.0f, Visible(box).x);
  // The list also covers the refused second begin and the failed close above. Neither may have
  // fired anything, so a single end is expected.
  EXPECT_EQ((std::vector<int32_t>{kTextBoxCallbackEditEnded}), Fired());
}

TEST_F(TextBoxTest, WhileEditingTheSessionHearsOfEveryChange) {
  Edit();
  // Removes the opening of the session from the log, leaving what the changes below cause.
  session.calls.clear();
  ASSERT_EQ(0, box->SetString(u"abc"));
  ASSERT_EQ(0, box->ReplaceText(0, 1, WString(u"x")));
  ASSERT_EQ(0, box->ReplaceTextAndNotify(0, 1, WString(u"y")));
  UntilReady(box);
  ASSERT_EQ(0, box->SetCaretPos(1));
  // The composition is ended once, ahead of the first report of a change. Reversing that order
  // would tell the session of new text while its composition was still open.
  EXPECT_EQ((std::vector<std::string>{"end_composition", "changed", "changed", "changed"}),
            session.calls);
}

TEST_F(TextBoxTest, CaretStepsStopAtTheEndsWithoutCallbacks) {
  ASSERT_EQ(0, box->SetString(u"ab"));
  UntilReady(box);
  // Puts the caret at a known end of the text, so that the first step left has nowhere to go.
  ASSERT_EQ(0, box->SetCaretPos(0));
  Fired();
  // A step that cannot move the caret still succeeds with 0; the missing callback is what tells
  // the caller that nothing moved.
  ASSERT_EQ(0, box->MoveCaretLeft());
  EXPECT_TRUE(Fired().empty());
  ASSERT_EQ(0, box->MoveCaretRight());
  ASSERT_EQ(0, box->MoveCaretRight());
  EXPECT_EQ((std::vector<int32_t>{kTextBoxCallbackCaretRight, kTextBoxCallbackCaretRight}),
            Fired());
  // The two steps before took the caret from 0 to 2, the end of "ab", so this one has no effect
  // either. The single step left after it ends at 1.
  ASSERT_EQ(0, box->MoveCaretRight());
  EXPECT_TRUE(Fired().empty());
  ASSERT_EQ(0, box->MoveCaretLeft());
  EXPECT_EQ((std::vector<int32_t>{kTextBoxCallbackCaretLeft}), Fired());
  uint32_t caret = 0;
  ASSERT_EQ(0, box->GetCaretPos(&caret));
  EXPECT_EQ(1u, caret);
}

TEST_F(TextBoxTest, TheCaretFollowRecentresOrShowsTheCaretJustInside) {
  ASSERT_EQ(0, box->SetString(u"0123456789012345678901234567890123456789"));  // 400 wide
  Edit();
  ASSERT_EQ(0, box->SetCaretPos(0));
  // The view follows the caret by an animation, so frames are needed before the position is read.
  Frames(8);
  struct Step {
    uint32_t caret;
    float expected_x;
  };
  // A 200-wide view: x 300 scrolls to 300 + 2 - 200; 250 is inside and
  // right of the centre; 150 re-centres to 50.
  const Step steps[] = {{30, 102.0f}, {25, 102.0f}, {15, 50.0f}, {0, 0.0f}};
  // The steps build on one another, because the follow depends on where the view already is. At
  // 102 the view spans 102 to 302 with its centre at 202: x 250 lies right of it and nothing
  // moves, while x 150 lies left of it and gives 150 - 100 = 50. For x 0 the centred value would
  // be -100 and is held at 0.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caret);
    ASSERT_EQ(0, box->SetCaretPos(s.caret));
    Frames(8);
    EXPECT_NEAR(s.expected_x, Visible(box).x, 0.01f);
  }
  // A target equal to the current position starts no animation.
  ASSERT_EQ(0, box->SetCaretPos(1));
  // The view is at 0 and the caret at x 10, whose centred target of -90 is also held at 0.
  EXPECT_EQ(nullptr, box->FindAnimation(kTextBoxCaretFollowKey));
}

TEST_F(TextBoxTest, TheCaretShowsThenFadesAndComesBack) {
  ASSERT_EQ(0, box->SetString(u"abc"));
  Edit();
  ASSERT_EQ(0, box->SetCaretPos(1));  // restarts the blink
  EXPECT_FLOAT_EQ(1.0f, CaretAlpha());
  // At 60 frames a second 25 frames are about 417 ms.
  Frames(25);  // within the 500 ms shown
  EXPECT_FLOAT_EQ(1.0f, CaretAlpha());
  // Now 46 frames or about 767 ms have passed, between the end of the fade at 600 ms and the
  // return at 1100 ms.
  Frames(5 + 6 + 10);  // past the 100 ms fade, inside the hidden 500 ms
  EXPECT_LT(CaretAlpha(), 0.05f);
  // The total is 74 frames or about 1233 ms, just after the fade back in ends at 1200 ms. Changing
  // any of the three frame counts shifts the later checks as well.
  Frames(20 + 6 + 2);  // past the fade back in
  EXPECT_GT(CaretAlpha(), 0.95f);
  // Hiding the caret stops the blink with the caret whole.
  ASSERT_EQ(0, box->SetCaretVisible(false));
  Frames(2);
  EXPECT_EQ(nullptr, box->FindAnimation(kTextBoxCaretBlinkKey));
}

TEST_F(TextBoxTest, ADragOutsideEditingScrollsWithinTheMaximum) {
  ASSERT_EQ(0, box->SetString(u"0123456789012345678901234567890123456789"));  // 400 wide
  UntilReady(box);
  // The maximum is the text width less the view width: 400 - 200.
  EXPECT_FLOAT_EQ(200.0f, box->max_scroll_.x);
  // Drags are measured from this anchor. The first one goes from 100 to 60, so the text scrolls by
  // 40.
  box->selection_anchor_ = Vector2(100, 10);
  ASSERT_EQ(0, box->OnDrag(Vector2(60, 10)));
  EXPECT_FLOAT_EQ(40.0f, Visible(box).x);
  // The anchor does not move with the drag, so the same point adds 40 once more and gives 80.
  ASSERT_EQ(0, box->OnDrag(Vector2(60, 10)));  // the whole offset again
  EXPECT_FLOAT_EQ(80.0f, Visible(box).x);
  // From 80 this asks for another 600 and is held at the maximum of 200. The next drag asks for
  // -800 and is held at 0.
  ASSERT_EQ(0, box->OnDrag(Vector2(-500, 10)));
  EXPECT_FLOAT_EQ(200.0f, Visible(box).x);
  ASSERT_EQ(0, box->OnDrag(Vector2(900, 10)));
  EXPECT_FLOAT_EQ(0.0f, Visible(box).x);
}

TEST_F(TextBoxTest, ATapOnALinkFiresTheLinkAndBeginsNoEdit) {
  box->selection_switches_ |= kTextEditEnabled;
  ASSERT_EQ(0, box->SetString(u"a@b"));
  ASSERT_EQ(0, box->SetAutoLinkDetect(kTextDetectMail));
  UntilReady(box);
  Fired();
  // The hit test remembers the link under the point, and the tap then acts on that memory. Without
  // this call OnTap would take the path that begins editing.
  ASSERT_EQ(0, box->HitTestLink(Vector2(10, 10)));
  ASSERT_NE(nullptr, box->pressed_link_);
  ASSERT_EQ(0, box->OnTap());
  EXPECT_FALSE(box->IsEditing());
  // The link's callback stands alone: neither the box's own tapped callback nor the begin of an
  // edit comes with it.
  EXPECT_EQ((std::vector<int32_t>{kTextCallbackLinkTapped}), Fired());
  // A tap beside any link begins editing.
  box->pressed_link_ = nullptr;
  ASSERT_EQ(0, box->CreateGlowPlane());
  // This answer is not a failure. The tap had no link to open, and the box goes on to begin the
  // edit, as the next check shows.
  EXPECT_EQ(kTextWidgetNothingToDo, box->OnTap());
  EXPECT_TRUE(box->IsEditing());
  EXPECT_EQ((std::vector<int32_t>{kTextBoxCallbackTapped, kTextBoxCallbackEditBegan}), Fired());
  // The tap sets the glow to full strength at once, and within the 32 frames that follow, about
  // 533 ms, it has faded almost away.
  EXPECT_FLOAT_EQ(1.0f, box->glow_plane()->GetColorVector().w);
  Frames(32);
  EXPECT_LT(box->glow_plane()->GetColorVector().w, 0.02f);
}

TEST_F(TextBoxTest, BarsHideForAFittingTextAndShowForALongOne) {
  Scrollbar* h = NewForTest<Scrollbar>(page, 0);
  Scrollbar* v = NewForTest<Scrollbar>(page, 0);
  (void)h->SetSize(Vector4(200, 10, 0, 0));
  (void)v->SetSize(Vector4(8, 40, 0, 0));
  // Attaching null is refused as a bad target, while detaching where no bar is attached answers
  // that the wanted state is already there.
  EXPECT_EQ(kTextWidgetBadTarget, box->AttachHorizontalBar(nullptr));
  EXPECT_EQ(kTextWidgetAlreadyThere, box->DetachVerticalBar());
  ASSERT_EQ(0, box->AttachHorizontalBar(h));
  ASSERT_EQ(0, box->AttachVerticalBar(v));
  // Attaching gives the bar its direction: 1 for horizontal and 0 for vertical.
  EXPECT_EQ(1, h->scroll_type());
  EXPECT_EQ(0, v->scroll_type());
  ASSERT_EQ(0, box->SetString(u"short"));
  UntilReady(box);
  // The text area is the box less the bars.
  EXPECT_FLOAT_EQ(192.0f, box->TextBoxSize().x);
  // The bars take 8 from the width and 10 from the height, leaving 192 by 30. The space is taken
  // even while both bars are hidden, and the box itself keeps its 200 by 40.
  EXPECT_FLOAT_EQ(30.0f, box->TextBoxSize().y);
  EXPECT_EQ(0, h->state_flags1_ & kFlag1ShownByTransition);
  EXPECT_EQ(0, v->state_flags1_ & kFlag1ShownByTransition);
  EXPECT_FLOAT_EQ(200.0f, box->size_.x);
  EXPECT_FLOAT_EQ(40.0f, box->size_.y);
  ASSERT_EQ(0, box->SetString(u"0123456789012345678901234567890123456789"));
  UntilReady(box);
  // The text is 400 wide against 192, so the horizontal bar shows. It is still one line of 20 in a
  // height of 30, so the vertical bar stays hidden.
  EXPECT_NE(0, h->state_flags1_ & kFlag1ShownByTransition);
  EXPECT_EQ(0, v->state_flags1_ & kFlag1ShownByTransition);
  EXPECT_FLOAT_EQ(400.0f, h->content_length());
  // The bar measures against the text area of 192, not the box's 200. If it used the full width
  // its range would end 8 short of the text's.
  EXPECT_FLOAT_EQ(192.0f, h->view_length());
  // The bar lies under the text, which moves up by half the bar.
  EXPECT_FLOAT_EQ(-4.0f, h->position_.x);
  // The box's lower edge is at -20 from its centre, and half the bar's height of 10 puts the bar's
  // centre at -15.
  EXPECT_FLOAT_EQ(-15.0f, h->position_.y);
  EXPECT_TRUE(testing::Near(Vector4(-4, 5, 0, 1), box->text_obj()->GetPos()));
  // Scrolling the text moves the bar with it.
  ASSERT_EQ(0, box->SetVisiblePos(Vector2(50, 0)));
  EXPECT_FLOAT_EQ(50.0f, h->GetScrollPosition());
  ASSERT_EQ(0, box->DetachHorizontalBar());
  EXPECT_EQ(nullptr, box->horizontal_bar());
}

TEST_F(TextBoxTest, DraggingATouchBarMovesTheTextAndAPlainBarHasNoDragCallback) {
  Scrollbar* plain = NewForTest<Scrollbar>(page, 0);
  (void)plain->SetSize(Vector4(8, 40, 0, 0));
  ASSERT_EQ(0, box->AttachVerticalBar(plain));
  // A plain bar offers no list for the drag callback. Attaching has to succeed all the same,
  // without anything to register on.
  EXPECT_EQ(nullptr, plain->FindCallbackList(kBarDraggedCallback));
  ScrollbarTouch* bar = NewForTest<ScrollbarTouch>(page, 0);
  (void)bar->SetSize(Vector4(200, 10, 0, 0));
  ASSERT_EQ(0, box->AttachHorizontalBar(bar));
  ASSERT_NE(nullptr, bar->FindCallbackList(kBarDraggedCallback));
  ASSERT_EQ(0, box->SetString(u"0123456789012345678901234567890123456789"));
  UntilReady(box);
  (void)bar->SetScrollPosition(70.0f, false);
  // The drag is imitated by setting the bar's position and firing its callback by hand. Setting
  // the position alone is not what the test relies on to move the text.
  WidgetEvent event;
  (void)bar->FireCallback(kBarDraggedCallback, &event);
  // The callback is delivered when the queue is drained, so the text's position may be read only
  // after this.
  frames->Drain();
  // The text takes over the bar's own position, and 70 lies within the range of 400 - 200 = 200.
  EXPECT_FLOAT_EQ(70.0f, Visible(box).x);
  ASSERT_EQ(0, box->DetachHorizontalBar());
  CallbackList* left = bar->FindCallbackList(kBarDraggedCallback);
  // Detaching must take the box's callback off the bar, which may go on living without the box.
  // Whether the emptied list remains is left open.
  EXPECT_TRUE(left == nullptr || left->count() == 0);
}

TEST_F(TextBoxTest, TheQueriesAndTheScrollViewHookReadTheSwitches) {
  // Starts at a value that is no valid answer, so reading 0 proves that the query wrote it.
  uint8_t b = 9;
  ASSERT_EQ(0, box->GetPasswordMode(&b));
  EXPECT_EQ(0, b);
  ASSERT_EQ(0, box->SetString(u"secret"));
  ASSERT_EQ(0, box->SetRangeFlag(TextStyle::kMask, 0, 0, true));
  // Password mode is read from the text's mask flag; no separate switch is set for it here.
  ASSERT_EQ(0, box->GetPasswordMode(&b));
  EXPECT_EQ(1, b);
  ASSERT_EQ(0, box->GetPasteMode(&b));
  EXPECT_EQ(0, b);
  ASSERT_EQ(0, box->GetEditMode(&b));
  EXPECT_EQ(0, b);
  // The scroll view's check goes through a query that has to be installed. With it in place the
  // answer follows the box's flag, and a widget that is no text box reads false.
  InstallTextWidgetHooks();
  EXPECT_FALSE(IsFlaggedTextBox(box));
  box->edit_auto_transition_ = 1;
  ASSERT_EQ(0, box->GetFlag(&b));
  EXPECT_EQ(1, b);
  EXPECT_TRUE(IsFlaggedTextBox(box));
  EXPECT_FALSE(IsFlaggedTextBox(page));
  // The query is global to the process, so it is removed again. Without it even a flagged box
  // reads false.
  InstallTextBoxFlagQuery(nullptr);
  EXPECT_FALSE(IsFlaggedTextBox(box));
}

TEST_F(TextBoxTest, TheRectCallbackCarriesTruncatedIntegers) {
  std::vector<uint32_t> params;
  struct Capture {
    // Being static, the function can be passed as a plain pointer, and the vector's address
    // travels as the integer argument. The four parameters are copied out because the event is
    // examined only after delivery.
    static void Note(int32_t, EventHandler*, WidgetEvent* event, uintptr_t self) {
      auto* p = reinterpret_cast<std::vector<uint32_t>*>(self);
      p->assign(event->param, event->param + 4);
    }
  };
  (void)box->AddCallback(0x10000007,
                         NewForTest<EventFunctionCallback>(
                             &Capture::Note, reinterpret_cast<uintptr_t>(&params), kCallbackOwned),
                         0);
  // The fractions are cut toward zero: -3.9 becomes -3, not -4, and is carried as the unsigned
  // value 4294967293. A receiver has to convert it back to a signed integer.
  box->FireRectCallback(0x10000007, Rect(10.7f, -3.9f, 960.0f, 240.5f));
  frames->Drain();
  EXPECT_EQ((std::vector<uint32_t>{10, static_cast<uint32_t>(-3), 960, 240}), params);
}

TEST_F(TextBoxTest, TurningEditModeOffWhileEditingEndsTheEdit) {
  Edit();
  Fired();
  TextBoxBaseResource record;
  // The record must know its widget before Apply, which writes the record's values to it.
  ASSERT_EQ(0, record.BindWidget(box));
  record.edit_mode_ = 0;
  record.paste_mode_ = 1;
  record.max_length_ = 1024;
  ASSERT_EQ(0, record.Apply());
  // Clearing the switch alone would leave an open session on a box that may no longer be edited,
  // so applying the record also ends the edit.
  EXPECT_FALSE(box->IsEditing());
  EXPECT_EQ(0, box->selection_switches_ & kTextEditEnabled);
  EXPECT_NE(0, box->selection_switches_ & kTextPasteEnabled);
  EXPECT_NE(0, box->selection_switches_ & kTextSelectionEnabled);
  const std::vector<int32_t> fired = Fired();
  // The list is searched instead of compared whole, so other callbacks fired while the record is
  // applied do not matter.
  EXPECT_NE(fired.end(), std::find(fired.begin(), fired.end(), kTextBoxCallbackEditEnded));
  SoundTextBox sound;
  // The box's sound table has two entries where the plain text's has one. The entry for a tap sits
  // at index 1 and refers to sound 1.
  ASSERT_EQ(2, sound.entries_.Count());
  EXPECT_STREQ("tapped", sound.entries_[1].name);
  EXPECT_EQ(1u, sound.entries_[1].soundIndex);
}

}  // namespace
}  // namespace qel::widget

namespace qel::widget {
namespace {

TEST(TextWidgetClassesTest, TheRegistrarEntersTextAndTextBoxWithTheirRecords) {
  // The class map and the registrar outlive a single test, so both are put into a known state
  // before anything is registered.
  GetWidgetClassMap().clear();
  SetTextClassRegistrar(nullptr);
  RegisterWidgetClasses();
  // Without a registrar the general registration does not know the text classes. This check shows
  // that the entries found later come from the installed hook.
  EXPECT_EQ(0u, GetWidgetClassMap().count(String("text")));
  InstallTextWidgetHooks();
  // Installing the hook enters nothing by itself; the registration has to run again to call it.
  RegisterWidgetClasses();
  struct Case {
    const char* name;
    const char* widget_type;
    const char* attribute_type;
    const char* style_type;
    const char* sound_type;
  };
  const Case cases[] = {
      {"text", kTextTypeName, kTextBaseResourceTypeName, kStyleTextTypeName, kSoundTextTypeName},
      {"text_box", kTextBoxTypeName, kTextBoxBaseResourceTypeName, kStyleTextBoxTypeName,
       kSoundTextBoxTypeName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto it = GetWidgetClassMap().find(String(c.name));
    ASSERT_NE(GetWidgetClassMap().end(), it);
    const WidgetClassRecord& record = it->second;
    // The caller owns what the record's functions create, hence the unique pointers. The widget is
    // made without a parent.
    std::unique_ptr<WidgetBase> widget(record.createWidget(nullptr));
    ASSERT_NE(nullptr, widget);
    EXPECT_EQ(c.widget_type, widget->GetTypeName());
    const std::unique_ptr<ResourceBase> attributes(record.createAttributes());
    const std::unique_ptr<ResourceBase> style(record.createStyle());
    const std::unique_ptr<ResourceBase> sound(record.createSound());
    EXPECT_STREQ(c.attribute_type, attributes->GetTypeName());
    EXPECT_STREQ(c.style_type, style->GetTypeName());
    EXPECT_STREQ(c.sound_type, sound->GetTypeName());
  }
  // Takes out both things the hook installation set, the registrar and the flag query, and empties
  // the map, so that tests run later in the same process do not depend on this one.
  SetTextClassRegistrar(nullptr);
  InstallTextBoxFlagQuery(nullptr);
  GetWidgetClassMap().clear();
}

}  // namespace
}  // namespace qel::widget

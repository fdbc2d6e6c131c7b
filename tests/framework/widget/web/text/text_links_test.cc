// Text links: the scanners over plain text, detection in a widget with its
// link styles, the inclusive hit test, the tap callback, and the selection
// drag's talk with the edit menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/web/text/text_link.h"
#include "framework/widget/web/text/text_widget_result.h"
#include "tests/framework/widget/web/text/text_test_support.h"

namespace qel::widget {
namespace {

// One link as the tests compare it, with start and length counted in 16-bit units. The memberwise
// equality lets whole lists be compared at once, and a tap is noted in the same form.
struct Found {
  uint32_t start;
  uint32_t length;
  uint16_t kind;
  uint16_t scheme;
  bool operator==(const Found&) const = default;
};

std::vector<Found> LinksOf(const Text& text) {
  std::vector<Found> out;
  for (const TextLink* l = text.first_link(); l != nullptr; l = text.next_link(l)) {
    out.push_back({l->start, l->length, l->kind, l->scheme});
  }
  return out;
}

// Bit 0 of the detect value looks for URLs and bit 1 for mail addresses. Each bit of the scheme
// mask enables one prefix: 1 is http, 2 is https, 4 is qdms and 0x100 is qdpr.
struct LinkCase {
  const char* name;
  const char16_t* text;
  uint8_t detect;
  uint16_t schemes;
  std::vector<Found> expected;  // newest first
};

// Positions count from 0 and a URL's length includes its prefix: in the first case the link starts
// at 4 and is 7 + 9 = 16 units long. Prefixes match in lower case only, though the rest of a URL
// may hold capitals. In the case with both kinds, the mail address starts at 7, after the slashes,
// and stands first because mail is scanned after URLs.
const LinkCase kLinkCases[] = {
    {"nine URL characters after the prefix", u"see http://abcdefghi more", 1, 3,
     {{4, 16, kTextLinkUrl, 1}}},
    {"an upper-case prefix is no link", u"HTTP://abcdefghi", 1, 3, {}},
    {"https under the default mask", u"https://a.b/c?d=e#f", 1, 3, {{0, 19, kTextLinkUrl, 2}}},
    {"https when only http is enabled", u"https://a.b", 1, 1, {}},
    {"an application scheme", u"go qdms:abc", 1, 4, {{3, 8, kTextLinkUrl, 4}}},
    {"bits above the table select nothing", u"http://a qdpr:x", 1, 0xFE00, {}},
    {"URL characters stop at a space, quote or bracket", u"http://a\"b http://c[d http://e f",
     1, 1, {{22, 8, kTextLinkUrl, 1}, {11, 8, kTextLinkUrl, 1}, {0, 8, kTextLinkUrl, 1}}},
    {"upper case, digits and @ belong to a URL", u"http://A1@Z", 1, 1,
     {{0, 11, kTextLinkUrl, 1}}},
    {"a mail address ending in a dot keeps it", u"mail a.b@c-d.e. now", 2, 3,
     {{5, 10, kTextLinkMail, 0}}},
    {"letter, at, letter", u"x@y", 2, 3, {{0, 3, kTextLinkMail, 0}}},
    {"a lone at sign", u"a @ b", 2, 3, {{2, 1, kTextLinkMail, 0}}},
    {"a URL holding a mail address", u"http://u@h.x", 3, 3,
     {{7, 5, kTextLinkMail, 0}, {0, 12, kTextLinkUrl, 1}}},
    {"nothing enabled", u"http://a b@c", 0, 3, {}},
};

TEST(TextLinkScannerTest, FindsTheLinksOfEachCase) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    const std::u16string s(c.text);
    std::vector<Found> found;
    TextLinkMatch m;
    const auto n = static_cast<uint32_t>(s.size());
    if ((c.detect & 1) != 0) {
      // Each search resumes right behind the last match, so links of one kind never overlap and
      // the loop always moves on. Inserting at the front gives the newest-first order of the
      // expected lists.
      for (uint32_t i = 0; FindNextUrlLink(s.data(), n, i, c.schemes, &m); i = m.start + m.length) {
        found.insert(found.begin(), {m.start, m.length, kTextLinkUrl, m.scheme});
      }
    }
    if ((c.detect & 2) != 0) {
      for (uint32_t i = 0; FindNextMailLink(s.data(), n, i, &m); i = m.start + m.length) {
        found.insert(found.begin(), {m.start, m.length, kTextLinkMail, 0});
      }
    }
    EXPECT_EQ(c.expected, found);
  }
  // The index is the number of the scheme's bit, so 8 belongs to 0x100, and 9 lies past the end of
  // the table.
  EXPECT_STREQ("http://", TextUrlSchemePrefix(0));
  EXPECT_STREQ("qdpr:", TextUrlSchemePrefix(8));
  EXPECT_EQ(nullptr, TextUrlSchemePrefix(9));
}

// The scanners pass over many units at a time: a link is found at every
// place of a longer text, up to its last unit, from every search start, and
// units that share a byte with "h", "q" or "@" (U+0168, U+0171, U+4000,
// U+0140) start nothing.
TEST(TextLinkScannerTest, FindsALinkAtEveryPlaceOfALongerText) {
  const std::u16string filler = u"\u0168\u0171 w\u4000\u0140.,";
  const std::u16string links[] = {u"http://ab", u"qdpr:x", u"a@b"};
  for (int which = 0; which < 3; ++which) {
    const std::u16string& link = links[which];
    for (uint32_t at = 0; at < 40; ++at) {
      // With a tail of 0 the link ends on the very last unit of the text; 1 adds a space, and 2
      // adds a space and one more filler unit.
      for (uint32_t tail = 0; tail < 3; ++tail) {
        std::u16string s;
        while (s.size() < at) s.push_back(filler[s.size() % filler.size()]);
        // A space on either side keeps the filler out of the link's runs.
        if (at > 0) s.back() = u' ';
        s += link;
        if (tail > 0) s += u" ";
        while (s.size() < at + link.size() + tail) s.push_back(u'\u0168');
        const auto n = static_cast<uint32_t>(s.size());
        for (uint32_t from = 0; from <= at + 1; ++from) {
          SCOPED_TRACE(::testing::Message() << "link " << which << " at " << at << " tail " << tail
                                          << " from " << from);
          TextLinkMatch m;
          // The mask 0x1FF enables all nine schemes of the table.
          const bool found = which == 2 ? FindNextMailLink(s.data(), n, from, &m)
                                        : FindNextUrlLink(s.data(), n, from, 0x1FF, &m);
          // A search from inside the link finds no other.
          const uint32_t first = which == 2 ? at + 1 : at;
          if (from > first) {
            EXPECT_FALSE(found);
            continue;
          }
          ASSERT_TRUE(found);
          EXPECT_EQ(at, m.start);
          EXPECT_EQ(link.size(), m.length);
          EXPECT_EQ(which == 0 ? 1 : which == 1 ? 0x100 : 0, m.scheme);
        }
      }
    }
  }
}

class TextLinksTest : public testing::TextPageTest {
 protected:
  void SetUp() override {
    TextPageTest::SetUp();
    text = NewForTest<Text>(page, 0);
    (void)text->SetSize(Vector4(400, 40, 0, 0));
  }
  // The callback is a plain function, so the fixture comes in as an integer and is cast back. The
  // event's four parameters are the link's start, length, kind and scheme.
  static void NoteTap(int32_t id, EventHandler*, WidgetEvent* event, uintptr_t self) {
    auto* test = reinterpret_cast<TextLinksTest*>(self);
    test->taps.push_back({event->param[0], event->param[1], static_cast<uint16_t>(event->param[2]),
                          static_cast<uint16_t>(event->param[3])});
  }
  Text* text = nullptr;
  std::vector<Found> taps;
};

TEST_F(TextLinksTest, DetectionInTheWidgetMatchesTheScanners) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    // Detection is off while the mask and the string change, so the links of one case are gone
    // before the next, and the last call has to find links in a string that is already set.
    ASSERT_EQ(0, text->SetAutoLinkDetect(0));
    text->SetUrlSchemeMask(c.schemes);
    ASSERT_EQ(0, text->SetString(c.text));
    ASSERT_EQ(0, text->SetAutoLinkDetect(c.detect));
    EXPECT_EQ(c.expected, LinksOf(*text));
    // The stored count must agree with the length of the linked list.
    EXPECT_EQ(c.expected.size(), text->link_count_);
  }
}

TEST_F(TextLinksTest, LinksTakeTheLinkColourAndGiveItBackWhenRemoved) {
  ASSERT_EQ(0, text->SetString(u"go http://abc now"));
  ASSERT_EQ(0, text->SetAutoLinkDetect(kTextDetectUrls));
  EXPECT_EQ(0, text->pre_hit_mode_);
  EXPECT_EQ(0, text->post_hit_mode_);
  EXPECT_EQ(1, text->touch_capture_policy_);
  float colour[4] = {};
  // Character 5 lies inside the link, which covers [3, 13), and character 0 lies before it and
  // keeps the plain colour.
  ASSERT_EQ(0, text->GetRangeColor(TextStyle::kFontColor, 5, colour));
  EXPECT_NEAR(0.263f, colour[1], 0.005f);
  EXPECT_NEAR(0.867f, colour[2], 0.005f);
  ASSERT_EQ(0, text->GetRangeColor(TextStyle::kFontColor, 0, colour));
  EXPECT_FLOAT_EQ(1.0f, colour[1]);
  // A new scheme mask drops the link and its colour.
  text->SetUrlSchemeMask(2);
  // The new mask allows https only, so the http link goes without the string being set again.
  EXPECT_TRUE(LinksOf(*text).empty());
  ASSERT_EQ(0, text->GetRangeColor(TextStyle::kFontColor, 5, colour));
  EXPECT_FLOAT_EQ(1.0f, colour[1]);
  // And a new string finds links again under the mask in force.
  ASSERT_EQ(0, text->SetString(u"https://x"));
  EXPECT_EQ((std::vector<Found>{{0, 9, kTextLinkUrl, 2}}), LinksOf(*text));
}

TEST_F(TextLinksTest, AHitIncludesTheCharacterAfterALinkAndATapReportsIt) {
  ASSERT_EQ(0, text->SetString(u"ab x@y cd"));  // the link is [3, 6)
  ASSERT_EQ(0, text->SetAutoLinkDetect(kTextDetectMail));
  // The hit test works on laid-out characters, so the layout has to be ready first.
  UntilReady(text);
  (void)text->AddCallback(kTextCallbackLinkTapped,
                          NewForTest<EventFunctionCallback>(
                              &NoteTap, reinterpret_cast<uintptr_t>(this), kCallbackOwned),
                          0);
  struct Case {
    float x;
    bool hit;
  };
  // Characters are 10 wide; a point finds the nearest position between
  // characters, 10 x c.
  const Case cases[] = {{14, false}, {28, true}, {45, true}, {60, true}, {72, false}};
  testing::SoundRecorder sounds;
  sounds.Install(environment.get(), text, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // A miss is no error: the call returns 0 as well, and only the pressed link tells the two
    // apart.
    ASSERT_EQ(0, text->HitTestLink(Vector2(c.x, 10)));
    EXPECT_EQ(c.hit, text->pressed_link_ != nullptr);
    taps.clear();
    sounds.played.clear();
    EXPECT_EQ(c.hit ? 0 : kTextWidgetNothingToDo, text->OnTap());
    // The tap callback is queued, so it arrives only when the queue is drained.
    frames->Drain();
    if (c.hit) {
      EXPECT_EQ((std::vector<Found>{{3, 3, kTextLinkMail, 0}}), taps);
      EXPECT_EQ((std::vector<int32_t>{kTextSoundLinkTapped}), sounds.played) << "link_tapped";
    } else {
      EXPECT_TRUE(taps.empty());
      EXPECT_TRUE(sounds.played.empty());
    }
  }
}

TEST_F(TextLinksTest, WithEverySwitchOffADragNeitherSelectsNorTalksToTheMenu) {
  testing::RecordingMenu menu;
  text->set_edit_menu(&menu);
  // The text is fresh, with no selection switch set, so both calls report that there was nothing
  // to do and the menu hears nothing.
  EXPECT_EQ(kTextWidgetNothingToDo, text->OnDrag(Vector2(10, 10)));
  EXPECT_EQ(kTextWidgetNothingToDo, text->OnTouchRelease());
  EXPECT_TRUE(menu.calls.empty());
}

TEST_F(TextLinksTest, ADragWithSelectionFollowsTheMenuAndSelectsFromTheAnchor) {
  testing::RecordingMenu menu;
  text->set_edit_menu(&menu);
  ASSERT_EQ(0, text->SetString(u"abcdefgh"));
  UntilReady(text);
  // Drops whatever the menu was told while the string was set and laid out, so that only the
  // drag's calls are compared.
  menu.calls.clear();
  testing::CallbackRecorder callbacks;
  callbacks.Watch(text, {kTextCallbackSelectionEnded, kTextCallbackSelectionSet});
  text->selection_switches_ = kTextSelectionEnabled;
  text->selection_anchor_ = Vector2(10, 10);
  // The selecting state is set directly, which spares the test the gesture that would lead to it.
  text->interaction_ |= kTextSelecting;
  ASSERT_EQ(0, text->OnDrag(Vector2(50, 10)));
  EXPECT_FLOAT_EQ(50.0f, menu.last_point.x);
  uint32_t start = 0;
  uint32_t count = 0;
  ASSERT_EQ(0, text->GetSelection(&start, &count));
  // The anchor at x 10 is position 1 and the drag point at x 50 is position 5, so the selection
  // starts at 1 and covers 5 - 1 = 4 characters.
  EXPECT_EQ(1u, start);
  EXPECT_EQ(4u, count);
  ASSERT_EQ(0, text->OnTouchRelease());
  frames->Drain();
  // The release ends the selecting state; a drag that leaves the bit set would go on selecting at
  // the next touch.
  EXPECT_EQ(0, text->interaction_ & kTextSelecting);
  // The menu follows the finger during the drag and is shown once the finger is lifted.
  EXPECT_EQ((std::vector<std::string>{"follow", "show"}), menu.calls);
  EXPECT_EQ((std::vector<int32_t>{kTextCallbackSelectionSet, kTextCallbackSelectionEnded}),
            callbacks.ids);
  // Without the drag-extends bit a drag only follows.
  text->interaction_ &= ~kTextDragExtends;
  callbacks.Clear();
  ASSERT_EQ(0, text->OnDrag(Vector2(75, 10)));
  frames->Drain();
  EXPECT_TRUE(callbacks.ids.empty());
}

}  // namespace
}  // namespace qel::widget

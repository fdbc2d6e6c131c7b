// The embedded updater container as the program carries it: its five
// pages with the widgets the updater looks up, eight styles, the two
// textures stored plain, and twenty locales in their order, each holding
// every text of the pages and dialogs.
#include "updater/gui/updater_resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/resource/container/resource_container.h"
#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/updater/gui/gui_test_support.h"
#include "updater/gui/pages/updater_ids.h"

namespace updater::gui {
namespace {

// Pairs a string id with the exact text the container must answer. Placeholders such as %1 stay as
// they are, because nothing is filled in at this level.
struct Text {
  uint32_t id;
  const char16_t* text;
};

// Every text of the container, as the updater shows it.
const std::vector<Text>& Texts() {
  // Filled on the first call and kept for the rest of the run. PleaseWaitStringId() is a function
  // call, so a local static also avoids running it before main.
  static const std::vector<Text> texts = {
      {kStringSystemUpdate, u"System Update"},
      {kStringSystemMessage,
       u"Installing the system software...\nDo not power off this system during installation.\n"
       u"After the installation is complete, this system will restart automatically to complete "
       u"the update."},
      {kStringFirmwareUpdate, u"Firmware Update"},
      {kStringFirmwareMessage,
       u"Installing the firmware...\nDo not power off this system during installation.\n"
       u"After the installation is complete, this system will restart automatically to complete "
       u"the update."},
      {PleaseWaitStringId(), u"Please wait..."},
      {kStringErrorOccurred, u"An error has occurred."},
      {kStringFileCorrupt, u"The file is corrupt."},
      {kStringCannotBeUsed, u"This system software cannot be used with this system."},
      {kStringReleaseCheckMode, u"Select [Development Mode] under [Release Check Mode]."},
      {kStringSeriousError,
       u"A serious error has occurred in the system software.\nThis system will restart."},
      {kStringUpdateNotCompleted, u"Could not complete the update."},
      {kStringUpdateWillRetry,
       u"Could not complete the update.\nThis system will restart automatically and try to "
       u"update again."},
      {kStringTryTheFollowing, u"Try the following."},
      {kStringPowerOffAndRestart,
       u"Press and hold the power button until the power is off, and then restart this "
       u"system.\nAfter starting, this system will automatically start the update again."},
      {kStringOk, u"OK"},
      {kStringSecondsLeft, u"%1 Seconds Left"},
      {kStringMinutesLeft, u"%1 Minutes Left"},
  };
  return texts;
}

// Opens the embedded container anew for each test, so the strings loaded by one test cannot affect
// another.
class UpdaterResourceTest : public ::testing::Test {
 protected:
  // A constructor cannot return an error, so each test of this fixture begins by asserting that
  // GetLoadError() is 0; the other checks mean nothing if the load failed.
  UpdaterResourceTest()
      : container_(qel::UniqueForTest<qel::ResourceContainer>(
            kUpdaterResource, kUpdaterResource_size, qel::ResourceContainerOptions{})) {}

  // Collects the direct children of a table in stored order, going from sibling to sibling until
  // an empty element marks the end. A table without children gives an empty vector. The page,
  // texture and locale checks rely on the order being kept.
  std::vector<qel::CxmlElement> Children(int32_t table) const {
    std::vector<qel::CxmlElement> out;
    for (qel::CxmlElement e = container_->GetTable(table).GetFirstChild(); !e.IsEmpty();
         e = e.GetNextSibling()) {
      out.push_back(e);
    }
    return out;
  }
  // The status is dropped on purpose: id starts at 0, so an element whose id is not written yields
  // 0 and fails the comparison with the expected list.
  static uint32_t IdOf(const qel::CxmlElement& element) {
    uint32_t id = 0;
    (void)element.GetIdIntAttribute("id", &id);
    return id;
  }

  // Owned by the fixture and therefore alive for the whole test body, longer than the elements and
  // string pointers that the tests take from it.
  std::unique_ptr<qel::ResourceContainer> container_;
};

TEST_F(UpdaterResourceTest, OpensFromMemory) {
  ASSERT_EQ(0, container_->GetLoadError());
  const char* magic = reinterpret_cast<const char*>(kUpdaterResource);
  // The length is given because the four bytes are followed by more data and not by a terminator.
  EXPECT_EQ("RCOF", std::string(magic, 4));
}

TEST_F(UpdaterResourceTest, HoldsFivePagesWithTheWidgetsLookedUp) {
  ASSERT_EQ(0, container_->GetLoadError());
  // Listed in stored order, so a page that moved fails the comparison just as a missing one does.
  // The last two ids are computed from the page names.
  const std::vector<uint32_t> expected_pages = {kBackgroundPageId, kBusyPageId, kProgressPageId,
                                                qel::HashIdFromString("page_wizard_fg"),
                                                qel::HashIdFromString("page_wizard_bg")};
  std::vector<uint32_t> pages;
  for (const qel::CxmlElement& page : Children(qel::kTablePage)) {
    EXPECT_TRUE(page.NameIs("page"));
    pages.push_back(IdOf(page));
  }
  EXPECT_EQ(expected_pages, pages);

  struct Widget {
    uint32_t page;
    uint32_t id;
    const char* kind;
  };
  // Each row names the page, the widget id and the element kind. The kind matters because the
  // lookup below asks for it: a "text" that became another element is not found even if its id is
  // unchanged.
  const Widget widgets[] = {
      {kBusyPageId, kBusyTitleId, "text"},
      {kBusyPageId, kBusyIndicatorId, "busyindicator"},
      {kBusyPageId, kBusyWaitTextId, "text"},
      {kProgressPageId, kProgressTitleId, "text"},
      {kProgressPageId, kProgressMessageId, "text"},
      {kProgressPageId, kProgressBarId, "progressbar"},
      {kProgressPageId, kProgressTimeTextId, "text"},
  };
  for (const Widget& w : widgets) {
    SCOPED_TRACE(w.id);
    qel::CxmlElement page;
    // Asserted, since the widget search below needs a page that was really found.
    ASSERT_EQ(0, container_->FindPage(w.page, &page));
    const qel::CxmlElement widget = page.FindChildById(w.kind, "id", w.id);
    EXPECT_FALSE(widget.IsEmpty());
  }
  // The background's picture fills the screen and its line lies at y 208.
  qel::CxmlElement background;
  ASSERT_EQ(0, container_->FindPage(kBackgroundPageId, &background));
  // Holds copies of the position and size of one plane, in the order x, y, z.
  struct Plane {
    std::vector<float> pos, size;
  };
  std::vector<Plane> planes;
  for (qel::CxmlElement e = background.GetFirstChild(); !e.IsEmpty(); e = e.GetNextSibling()) {
    // Every child of the background must be a plane; any other element stops the test here, before
    // its layout hint is read.
    ASSERT_TRUE(e.NameIs("plane"));
    const qel::CxmlElement hint = e.FindChild("layout_hint");
    const float* values = nullptr;
    uint32_t count = 0;
    Plane plane;
    ASSERT_EQ(0, hint.GetFloatArrayAttribute("pos", &values, &count));
    // Copied at once, because values and count are used again for the size; keeping only the
    // pointer would lose the position.
    plane.pos.assign(values, values + count);
    ASSERT_EQ(0, hint.GetFloatArrayAttribute("size", &values, &count));
    plane.size.assign(values, values + count);
    planes.push_back(plane);
  }
  // The number is asserted before planes[0] and planes[1] are indexed. The picture comes first and
  // is 960 by 544, the line second and 960 by 2.
  ASSERT_EQ(2u, planes.size());
  EXPECT_EQ((std::vector<float>{960, 544, 0}), planes[0].size);
  EXPECT_EQ((std::vector<float>{960, 2, 0}), planes[1].size);
  EXPECT_EQ(208.0f, planes[1].pos[1]);
}

TEST_F(UpdaterResourceTest, HoldsEightStylesAndTwoPlainTextures) {
  ASSERT_EQ(0, container_->GetLoadError());
  EXPECT_EQ(8u, Children(qel::kTableStyle).size());
  const std::vector<qel::CxmlElement> textures = Children(qel::kTableTexture);
  // Asserted rather than expected, as the loop and the type list below are written for exactly two
  // textures.
  ASSERT_EQ(2u, textures.size());
  std::vector<std::string> types;
  for (const qel::CxmlElement& texture : textures) {
    const char* text = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(0, texture.GetStringAttribute("type", &text, &length));
    // Built from pointer and length, so the text need not end in a terminator.
    types.emplace_back(text, length);
    EXPECT_FALSE(texture.IsOn("compress"));
    EXPECT_FALSE(texture.IsOn("ignore_make_surface_first"));
    EXPECT_FALSE(texture.IsOn("fast_open"));
  }
  // The order counts here too: the PNG is stored first and the pik texture second.
  EXPECT_EQ((std::vector<std::string>{"texture/png", "texture/pik"}), types);
}

TEST_F(UpdaterResourceTest, HoldsTwentyLocalesInOrderEachWithEveryText) {
  ASSERT_EQ(0, container_->GetLoadError());
  // The position in this list is the index that GetLocale and LoadStrings take below; "ja", for
  // example, is index 2.
  const std::vector<std::string> order = {"en", "en-gb", "ja", "fr", "es",   "de", "it",
                                          "nl", "pt-br", "pt", "ru", "ko",   "zh-t", "zh-s",
                                          "fi", "sv",    "da", "no", "pl",   "tr"};
  std::vector<std::string> codes;
  for (const qel::CxmlElement& locale : Children(qel::kTableString)) {
    qel::CxmlAttribute attribute;
    // The code is read from the locale's first attribute by position, not by name, so it has to
    // stay in front of any other attribute.
    ASSERT_EQ(0, locale.GetAttribute(0, &attribute));
    const char* code = nullptr;
    ASSERT_EQ(0, attribute.GetIdString(&code));
    codes.emplace_back(code);
  }
  EXPECT_EQ(order, codes);
  for (int32_t index = 0; index < 20; ++index) {
    SCOPED_TRACE(index);
    ASSERT_FALSE(container_->GetLocale(index).IsEmpty());
    // GetString takes no locale, so the strings of this index must be loaded before the lookups;
    // otherwise they would not be testing this locale.
    ASSERT_EQ(0, container_->LoadStrings(index, nullptr));
    // The same table serves all twenty locales, so each of them, "ja" and "ru" included, must
    // answer with these English texts.
    for (const Text& t : Texts()) {
      const char16_t* text = nullptr;
      uint32_t length = 0;
      ASSERT_EQ(0, container_->GetString(t.id, &text, &length)) << std::hex << t.id;
      // The length must not count a terminator, since a trailing zero would make the two strings
      // differ.
      EXPECT_EQ(std::u16string(t.text), std::u16string(text, length));
    }
  }
}

// The tests above read only the container's elements; this one mounts the container in a plugin
// and fetches finished surfaces, so the stored image data is decoded as well.
TEST(UpdaterResourcePluginTest, ThePluginDecodesBothTextures) {
  testing::GuiFixtureOptions options;
  options.container = kUpdaterResource;
  options.container_size = kUpdaterResource_size;
  testing::GuiFixture fixture(options);
  struct Case {
    const char* name;
    int32_t width;
    int32_t height;
  };
  // The picture is a quarter of its plane in each direction: 240 by 136 against 960 by 544. The
  // line is 64 wide on a plane of 960, with the same height of 2.
  for (const Case& c : {Case{"updater_texture_background", 240, 136},
                        Case{"updater_texture_line", 64, 2}}) {
    SCOPED_TRACE(c.name);
    qel::RefPtr<qel::Surface> texture;
    fixture.plugin()->GetTexture(&texture, qel::ResourceId(c.name));
    // An unknown name or a failed decode leaves the reference empty, so it is checked before the
    // size is read through it.
    ASSERT_TRUE(static_cast<bool>(texture));
    EXPECT_EQ(c.width, texture->GetWidth());
    EXPECT_EQ(c.height, texture->GetHeight());
  }
}

}  // namespace
}  // namespace updater::gui

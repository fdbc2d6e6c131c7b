/*
 * Drives the updater's busy and progress pages through a GUI fixture and checks what is open and
 * which texts are shown. Each test builds its own PagesFixture, takes the pages object from
 * GetUpdaterPages() and goes as far as it needs along the order Create, OpenBusyPage,
 * ShowProgressPage, CloseCurrent. Page changes take effect as frames run, so the tests advance the
 * fixture between a call and the checks on its result. The wizard and the plugin are asked as
 * well, to show that they agree with what UpdaterPages reports.
 */
#include "updater/gui/pages/updater_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/web/text/text.h"
#include "tests/updater/gui/pages/pages_test_support.h"
#include "updater/gui/pages/busy_page.h"
#include "updater/gui/pages/page_fill.h"
#include "updater/gui/pages/progress_page.h"
#include "updater/gui/pages/updater_ids.h"
#include "updater/gui/wizard/wizard.h"

namespace updater::gui {
namespace {

using testing::PagesFixture;
using testing::FakeState;
using testing::StringOf;

// Time passed to RunFor after a page change, enough for the new page to be open and the outgoing
// one to be gone before the checks.
constexpr float kTransitionMs = 2000.0f;

// Wraps a bare number, since the page and widget lookups take a ResourceId while the updater's ids
// are plain integers.
qel::ResourceId Id(uint32_t id) { return qel::ResourceId("", id); }

TEST(UpdaterPagesTest, NothingOpensBeforeThePagesAreCreated) {
  PagesFixture fixture;
  UpdaterPages& pages = GetUpdaterPages();
  // The object comes from a global accessor and not from the fixture, so this first makes sure
  // that no pages exist; the -1 answers below hold only in that state.
  ASSERT_FALSE(pages.IsCreated());
  EXPECT_EQ(-1, pages.OpenBusyPage());
  EXPECT_EQ(-1, pages.CloseCurrent());
  EXPECT_EQ(nullptr, pages.FindTimeText());
  // Two frames give an open that was queued in spite of the -1 answer the chance to show up in the
  // plugin.
  fixture.gui().RunFrames(2);
  for (uint32_t page : {kBackgroundPageId, kBusyPageId, kProgressPageId}) {
    EXPECT_EQ(nullptr, fixture.gui().plugin()->GetPage(Id(page)));
  }
}

TEST(UpdaterPagesTest, CreateRegistersBothPagesOnceAndDestroyUndoesIt) {
  PagesFixture fixture;
  UpdaterPages& pages = GetUpdaterPages();
  ASSERT_EQ(0, pages.Create(fixture.gui().plugin()));
  BusyPage* busy = pages.GetBusyPage();
  ASSERT_NE(nullptr, busy);
  // A repeated Create answers 0 like the first, so the pointer comparison is what shows that the
  // existing page was kept.
  ASSERT_EQ(0, pages.Create(fixture.gui().plugin()));
  EXPECT_EQ(busy, pages.GetBusyPage()) << "a second Create changes nothing";
  Wizard* wizard = Wizard::GetInstance();
  // Still two after two Create calls; registering again would have made it four. The background
  // page does not count as a screen.
  EXPECT_EQ(2u, wizard->ScreenCount());
  EXPECT_EQ(busy, wizard->FindScreen(Id(kBusyPageId)));
  EXPECT_EQ(pages.GetProgressPage(), wizard->FindScreen(Id(kProgressPageId)));
  EXPECT_EQ(fixture.gui().plugin()->GetDefaultDrawPriority(), busy->GetOpenParam().drawPriority);
  ASSERT_EQ(0, pages.Destroy());
  EXPECT_FALSE(pages.IsCreated());
  EXPECT_EQ(nullptr, pages.GetBusyPage());
  // Destroy with nothing left to destroy also answers 0, so callers need not ask IsCreated first.
  EXPECT_EQ(0, pages.Destroy());
}

// The busy page over the background, then the sliding move to the progress
// page, whose time text is found; closing takes every page away.
TEST(UpdaterPagesTest, BusyPageThenProgressPageThenClose) {
  PagesFixture fixture;
  UpdaterPages& pages = GetUpdaterPages();
  qel::app::Plugin* plugin = fixture.gui().plugin();
  ASSERT_EQ(0, pages.Create(plugin));
  ASSERT_EQ(0, pages.OpenBusyPage());
  fixture.gui().RunFor(kTransitionMs);
  ASSERT_NE(nullptr, plugin->GetPage(Id(kBackgroundPageId)));
  ASSERT_NE(nullptr, plugin->GetPage(Id(kBusyPageId)));
  // The wizard holds the background page itself, and it must be the same object that the plugin
  // lists under that id.
  EXPECT_EQ(Wizard::GetInstance()->GetBackgroundPage(), plugin->GetPage(Id(kBackgroundPageId)));
  qel::widget::WidgetBase* indicator = pages.GetBusyPage()->FindWidget(Id(kBusyIndicatorId), 0);
  ASSERT_NE(nullptr, indicator);
  // IsKindOf answers an integer, nonzero for a match, hence the comparison with 0.
  EXPECT_NE(0, indicator->IsKindOf(qel::widget::Busyindicator::StaticTypeName()));
  EXPECT_EQ(nullptr, pages.FindTimeText()) << "the progress page is not open yet";

  ASSERT_EQ(0, pages.ShowProgressPage());
  fixture.gui().RunFor(kTransitionMs);
  EXPECT_EQ(pages.GetProgressPage(), Wizard::GetInstance()->GetCurrent());
  EXPECT_EQ(nullptr, plugin->GetPage(Id(kBusyPageId))) << "the outgoing page closed";
  ASSERT_NE(nullptr, plugin->GetPage(Id(kProgressPageId)));
  qel::widget::Text* time = pages.FindTimeText();
  ASSERT_NE(nullptr, time);
  // FindTimeText has to give the very widget that a lookup by id finds on the progress page, not
  // merely some text widget.
  EXPECT_EQ(pages.GetProgressPage()->FindWidget(Id(kProgressTimeTextId), 0), time);

  ASSERT_EQ(0, pages.CloseCurrent());
  // Two frames suffice here, without a full transition: CloseCurrent must take the background away
  // together with the current page.
  fixture.gui().RunFrames(2);
  for (uint32_t page : {kBackgroundPageId, kBusyPageId, kProgressPageId}) {
    EXPECT_EQ(nullptr, plugin->GetPage(Id(page)));
  }
  EXPECT_EQ(nullptr, pages.FindTimeText());
}

// Mode 0x21 keeps the container's system-software texts; the final kind
// (0x41) shows the firmware ones on both pages.
TEST(UpdaterPagesTest, TheFinalKindShowsTheFirmwareTexts) {
  const std::u16string system_message =
      u"Installing the system software...\nDo not power off this system during installation.\n"
      u"After the installation is complete, this system will restart automatically to complete "
      u"the update.";
  const std::u16string firmware_message =
      u"Installing the firmware...\nDo not power off this system during installation.\n"
      u"After the installation is complete, this system will restart automatically to complete "
      u"the update.";
  struct Case {
    const char* name;
    int32_t final_kind;
    std::u16string title;
    std::u16string message;
  };
  // The title and message are expected to change together: kind 0 gives "System Update" with the
  // system software message, kind 1 "Firmware Update" with the firmware message.
  const Case cases[] = {
      {"mode 0x21", 0, u"System Update", system_message},
      {"mode 0x41", 1, u"Firmware Update", firmware_message},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps the pages and texts of the first case out of the second.
    PagesFixture fixture;
    // The kind is set before Create, so it is in place whichever later call reads it.
    FakeState().final_kind = c.final_kind;
    UpdaterPages& pages = GetUpdaterPages();
    ASSERT_EQ(0, pages.Create(fixture.gui().plugin()));
    ASSERT_EQ(0, pages.OpenBusyPage());
    fixture.gui().RunFor(kTransitionMs);
    EXPECT_EQ(c.title, StringOf(pages.GetBusyPage()->FindWidget(Id(kBusyTitleId), 0)));
    // The wait text is the same for both kinds, so it is not part of the case table.
    EXPECT_EQ(u"Please wait...",
              StringOf(pages.GetBusyPage()->FindWidget(Id(kBusyWaitTextId), 0)));
    ASSERT_EQ(0, pages.ShowProgressPage());
    fixture.gui().RunFor(kTransitionMs);
    ProgressPage* progress = pages.GetProgressPage();
    EXPECT_EQ(c.title, StringOf(progress->FindWidget(Id(kProgressTitleId), 0)));
    EXPECT_EQ(c.message, StringOf(progress->FindWidget(Id(kProgressMessageId), 0)));
  }
}

// A text id that names a widget of another kind is left alone.
TEST(UpdaterPagesTest, ATextIdOfAnotherKindIsLeftUntouched) {
  PagesFixture fixture;
  UpdaterPages& pages = GetUpdaterPages();
  ASSERT_EQ(0, pages.Create(fixture.gui().plugin()));
  ASSERT_EQ(0, pages.OpenBusyPage());
  fixture.gui().RunFor(kTransitionMs);
  qel::widget::WidgetBase* indicator = pages.GetBusyPage()->FindWidget(Id(kBusyIndicatorId), 0);
  ASSERT_NE(nullptr, indicator);
  // The indicator's text is taken before the call, so the check holds whatever StringOf answers
  // for a widget that is not a text.
  const std::u16string before = StringOf(indicator);
  SetPageText(*pages.GetBusyPage(), kBusyIndicatorId, kStringFirmwareUpdate);
  EXPECT_EQ(before, StringOf(indicator));
  // An id the page lacks does nothing either.
  SetPageText(*pages.GetBusyPage(), 0x12345678, kStringFirmwareUpdate);
  // The title still has its first text, so neither call fell back to another widget of the page.
  EXPECT_EQ(u"System Update", StringOf(pages.GetBusyPage()->FindWidget(Id(kBusyTitleId), 0)));
}

}  // namespace
}  // namespace updater::gui

// Runs qrt2swu in the graphical modes with every frame written as PNG and
// looks at the pixels of its texts: where the frame probe says a text is
// shown, settled, the frame written at that moment is cropped to the text's
// rectangle and compared with the same text drawn here by the same text
// system: the updater's pages over the same background, with the program's
// own slot fonts, on the GPU stand-in. A mismatch leaves both crops as PNG
// files in the test's temporary folder and names them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/widget/base/widget_base.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/support/temp_unit.h"
#include "tests/updater/frame_probe_read.h"
#include "tests/updater/gui/pages/pages_test_support.h"
#include "tests/updater/gui/png_frames_test.h"
#include "tests/updater/qrt2swu_run.h"
#include "updater/gui/pages/busy_page.h"
#include "updater/gui/pages/closing_dialogs.h"
#include "updater/gui/pages/progress_page.h"
#include "updater/gui/pages/updater_ids.h"
#include "updater/gui/view/frame_probe.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using gui::testing::FakeState;
using gui::testing::PagesFixture;
using probe_read::ParseProbe;
using probe_read::ProbeFrame;
using probe_read::ProbeRect;
using probe_read::ProbeText;
using qel::test::PngPixels;

// A pixel differs when one of its channels is off by more than this; the
// crops match when no more than kDifferingShare of their pixels differ (the
// edges of glyphs may round one way in one drawing and the other in the
// next).
constexpr int kChannelThreshold = 40;
constexpr double kDifferingShare = 0.01;
// The reference moved this many pixels to the side differs in more than a
// quarter as many pixels as the text marks: the comparison tells a text in
// its place from one beside it.
constexpr int kShiftPixels = 3;

// Frames on each side of a probe block's span left out: the display may
// still show the frame before the change, or already the next one.
constexpr int kSpanMargin = 2;
// Long enough for a dialog's opening to settle here, and for a changed
// text to be drawn.
constexpr float kDialogSettleMs = 1500.0f;
constexpr float kTextSettleMs = 500.0f;

// What the pages here are shown as before a text is drawn.
enum class Scene { kBusyPage, kProgressPage, kDialogOverBusyPage };

// One text of a run to look at.
struct TextCheck {
  const char* name;
  uint32_t id;
  // The probe string the block must show (escaped as the probe writes it);
  // empty: any.
  std::string expected;
  Scene scene;
};

// A crop of a frame: RGB rows.
struct Crop {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

Crop CropOf(const PngPixels& png, const ProbeRect& rect) {
  Crop crop;
  const int x0 = std::max(rect.x, 0);
  const int y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.width, static_cast<int>(png.width));
  const int y1 = std::min(rect.y + rect.height, static_cast<int>(png.height));
  if (!png.ok || x1 <= x0 || y1 <= y0) return crop;
  crop.width = x1 - x0;
  crop.height = y1 - y0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint32_t pixel = png.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      for (int c = 0; c < 3; ++c) crop.rgb.push_back(static_cast<uint8_t>(pixel >> (8 * c)));
    }
  }
  return crop;
}

// Whether two RGB pixels differ by more than the threshold in a channel.
bool Differs(const uint8_t* a, const uint8_t* b) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(a[c] - b[c]) > kChannelThreshold) return true;
  }
  return false;
}

// Pixels that differ between the crops; every pixel when the sizes differ.
int DifferingPixels(const Crop& a, const Crop& b) {
  if (a.width != b.width || a.height != b.height) return std::max(a.width * a.height, 1);
  int differing = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) differing += Differs(&a.rgb[i], &b.rgb[i]);
  return differing;
}

// Pixels that stand out from the crop's first pixel (the background at
// its corner): a crop with text has some.
int MarkedPixels(const Crop& crop) {
  int marked = 0;
  for (size_t i = 0; i < crop.rgb.size(); i += 3) marked += Differs(&crop.rgb[i], crop.rgb.data());
  return marked;
}

bool WriteCrop(const fs::path& path, const Crop& crop) {
  if (crop.width == 0) return false;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(crop.width);
  image.height = static_cast<png_uint_32>(crop.height);
  image.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, crop.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

// The probe's escaped string as the widget takes it (the probe escapes
// line breaks, quotes and backslashes; the texts here are ASCII).
std::u16string Unescaped(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out.push_back(text[i] == 'n' ? u'\n' : static_cast<char16_t>(text[i]));
    } else {
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    }
  }
  return out;
}

// Where a run showed a text settled: the text as the probe wrote it and
// the PNG frame in the middle of the longest span of frames that showed
// it unchanged at full alpha.
struct Sighting {
  ProbeText text;
  int frame = 0;  // 0: none found
  int span = 0;
};

// `last_shown`: the number of the last frame file (the frames after it, if
// any, repeat it).
Sighting FindSettled(const std::vector<ProbeFrame>& blocks, int last_shown,
                     const TextCheck& check) {
  Sighting best;
  size_t i = 0;
  while (i < blocks.size()) {
    const ProbeText* text = blocks[i].TextEntry(check.id);
    if (text == nullptr || text->alpha < 0.995f || text->rect.width <= 0 || blocks[i].shown < 0 ||
        (!check.expected.empty() && text->text != check.expected)) {
      ++i;
      continue;
    }
    // The text holds while the blocks after this one show it unchanged
    // (other things, such as the bar, may change meanwhile); the frames
    // shown until the block that changes it show it.
    size_t end = i + 1;
    while (end < blocks.size()) {
      const ProbeText* next = blocks[end].TextEntry(check.id);
      if (next == nullptr || next->rect != text->rect || next->alpha != text->alpha ||
          next->text != text->text) {
        break;
      }
      ++end;
    }
    const int first = blocks[i].shown + kSpanMargin;
    const int last = (end < blocks.size() ? blocks[end].shown : last_shown + 1) - kSpanMargin;
    if (last >= first && last - first + 1 > best.span) {
      best.text = *text;
      best.span = last - first + 1;
      best.frame = (first + last) / 2;
    }
    i = end;
  }
  return best;
}

// The pages drawn here, on the GPU stand-in with the program's fonts.
class GuiTextPixelsTest : public gui::testing::PngFramesTest {
 protected:
  GuiTextPixelsTest() : PngFramesTest("qrt_gui_text_pixels") {}

  void SetUp() override {
    PngFramesTest::SetUp();
    // The run draws on the same software renderer as the references.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  }

  // Runs qrt2swu on a fresh unit in the mode given, with PNG frames.
  whole_run::RunOutcome Run(uint32_t mode, const std::string& conf, size_t system_bytes,
                            whole_run::RunOptions options) {
    char line[64];
    std::snprintf(line, sizeof line, "update_mode = 0x%02X\n", mode);
    unit_.WriteConf(std::string(line) + conf);
    whole_run::PlacePackage(unit_, whole_run::PlainPackage(system_bytes));
    options.display = "png";
    return whole_run::RunQrt2swu(unit_, options);
  }
  fs::path RunFrames() const { return unit_.outside() / "frames"; }

  // The newest frame the display wrote here.
  PngPixels LastReferenceFrame() const {
    fs::path last;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string file = entry.path().filename().string();
      if (file.rfind("frame-", 0) == 0 && entry.path() > last) last = entry.path();
    }
    return last.empty() ? PngPixels{} : qel::test::ReadPng(last.string());
  }

  // What a scene looked like here, settled: the newest frame and what the
  // probe would write for it.
  struct Reference {
    PngPixels png;
    ProbeFrame shown;
  };

  Reference Snapshot(PagesFixture& fixture) const {
    Reference reference;
    reference.png = LastReferenceFrame();
    const std::vector<ProbeFrame> shown =
        ParseProbe("frame 1 0 0\n" + gui::DescribeShownPages(fixture.gui().common()) +
                   gui::DescribeShownPages(fixture.gui().plugin()) + "end\n");
    if (!shown.empty()) reference.shown = shown[0];
    return reference;
  }

  // Draws the scenes the checks need, in one framework and in the order of
  // the scenes (the dialog comes over the busy page, so not with the
  // progress page), each settled before its snapshot. The remaining time
  // takes `time_left`: the page's own text follows the run's progress.
  std::map<Scene, Reference> DrawReferences(const std::vector<TextCheck>& checks, bool final_kind,
                                            int32_t dialog_code, const std::u16string& time_left) {
    std::map<Scene, Reference> references;
    auto wanted = [&](Scene scene) {
      return std::any_of(checks.begin(), checks.end(),
                         [&](const TextCheck& c) { return c.scene == scene; });
    };
    PagesFixture fixture(true);
    FakeState().final_kind = final_kind ? 1 : 0;
    if (!fixture.ShowBusyPage()) {
      ADD_FAILURE() << "the busy page does not show here";
      return references;
    }
    if (wanted(Scene::kBusyPage)) references[Scene::kBusyPage] = Snapshot(fixture);
    if (wanted(Scene::kDialogOverBusyPage)) {
      gui::ShowVerifyFailedDialog(dialog_code);
      fixture.gui().RunFor(kDialogSettleMs);
      references[Scene::kDialogOverBusyPage] = Snapshot(fixture);
    } else if (wanted(Scene::kProgressPage)) {
      gui::UpdaterPages& pages = gui::GetUpdaterPages();
      EXPECT_EQ(0, pages.ShowProgressPage());
      fixture.gui().RunFor(PagesFixture::kTransitionMs);
      qel::widget::WidgetBase* time =
          pages.GetProgressPage()->FindWidget(qel::ResourceId("", gui::kProgressTimeTextId), 0);
      EXPECT_NE(nullptr, time);
      if (time != nullptr) (void)time->SetString(time_left.c_str());
      fixture.gui().RunFor(kTextSettleMs);
      references[Scene::kProgressPage] = Snapshot(fixture);
    }
    return references;
  }

  // Compares each text of the run with its reference.
  void CompareTexts(const whole_run::RunOutcome& outcome, const std::vector<TextCheck>& checks,
                    bool final_kind, int32_t dialog_code = 0) {
    const std::vector<ProbeFrame> blocks = ParseProbe(outcome.probe);
    ASSERT_FALSE(blocks.empty());
    std::vector<Sighting> sightings;
    std::u16string time_left;
    for (const TextCheck& check : checks) {
      sightings.push_back(FindSettled(blocks, outcome.last_frame, check));
      if (check.id == gui::kProgressTimeTextId) time_left = Unescaped(sightings.back().text.text);
    }
    const std::map<Scene, Reference> references =
        DrawReferences(checks, final_kind, dialog_code, time_left);
    for (size_t i = 0; i < checks.size(); ++i) {
      const TextCheck& check = checks[i];
      const Sighting& seen = sightings[i];
      SCOPED_TRACE(check.name);
      ASSERT_GT(seen.frame, 0) << "the run never showed the text settled";
      // A frame that repeats the one before has no file of its own.
      const fs::path frame_file = qel::test::ShownFramePath(RunFrames(), seen.frame);
      const PngPixels frame = qel::test::ReadPng(frame_file.string());
      ASSERT_TRUE(frame.ok) << frame_file;
      const auto reference = references.find(check.scene);
      ASSERT_NE(references.end(), reference);
      ASSERT_TRUE(reference->second.png.ok);
      const ProbeText* here = reference->second.shown.TextEntry(check.id);
      ASSERT_NE(nullptr, here) << "the text is shown here";
      EXPECT_EQ(seen.text.text, here->text) << "the same string here";
      EXPECT_EQ(seen.text.rect, here->rect) << "in the same place";

      const Crop shown = CropOf(frame, seen.text.rect);
      const Crop expected = CropOf(reference->second.png, seen.text.rect);
      ASSERT_GT(shown.width, 0);
      EXPECT_GT(MarkedPixels(expected), 0) << "the reference shows the text";
      ProbeRect beside = seen.text.rect;
      beside.x += kShiftPixels;
      EXPECT_GT(DifferingPixels(shown, CropOf(reference->second.png, beside)),
                MarkedPixels(expected) / 4)
          << "the reference beside the text differs";
      const int differing = DifferingPixels(shown, expected);
      const int allowed = static_cast<int>(kDifferingShare * shown.width * shown.height);
      if (differing > allowed) {
        char name[48];
        std::snprintf(name, sizeof name, "text-%08x-frame-%05d", check.id, seen.frame);
        const fs::path stem = folder_ / name;
        const bool kept = WriteCrop(stem.string() + "-shown.png", shown) &&
                          WriteCrop(stem.string() + "-reference.png", expected);
        ADD_FAILURE() << differing << " of " << shown.width * shown.height
                      << " pixels differ from the reference (at most " << allowed << ") in "
                      << frame_file << " at " << seen.text.rect.x << "," << seen.text.rect.y << " "
                      << seen.text.rect.width << "x" << seen.text.rect.height << "; "
                      << (kept ? "the crops are " + stem.string() + "-{shown,reference}.png"
                               : std::string("the crops could not be written"));
      }
    }
  }

  qrt_test::TempUnit unit_;
};

struct InstallingCase {
  const char* name;
  uint32_t mode;
  bool final_kind;
  const char* title;
  const char* message;
};

const InstallingCase kInstallingCases[] = {
    {"the system software", 0x10, false, "System Update", probe_read::kSystemMessage},
    {"the final kind", 0x40, true, "Firmware Update", probe_read::kFirmwareMessage},
};

// One run a case: every frame of a run whose pages stand for seconds.
class GuiTextPixelsInstallingTest : public GuiTextPixelsTest,
                                    public testing::WithParamInterface<InstallingCase> {};

TEST_P(GuiTextPixelsInstallingTest, AnInstallingRunShowsItsTextsAsTheTextSystemDrawsThem) {
  const InstallingCase& c = GetParam();
  // With the service taking a while over each request (the update job polls
  // it every 10 ms), the pages settle and stand between their moves.
  whole_run::RunOptions options;
  const whole_run::RunOutcome outcome = Run(c.mode, "service_polls = 150\n", 70000, options);
  ASSERT_FALSE(outcome.hung);
  ASSERT_EQ(0, outcome.exit_code) << outcome.console;
  CompareTexts(
      outcome,
      {
          {"the busy page's title", gui::kBusyTitleId, c.title, Scene::kBusyPage},
          {"the busy page's wait", gui::kBusyWaitTextId, "Please wait...", Scene::kBusyPage},
          {"the progress page's title", gui::kProgressTitleId, c.title, Scene::kProgressPage},
          {"the progress page's message", gui::kProgressMessageId, c.message,
           Scene::kProgressPage},
          {"the time left", gui::kProgressTimeTextId, "", Scene::kProgressPage},
      },
      c.final_kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuiTextPixelsInstallingTest, testing::ValuesIn(kInstallingCases),
                         [](const testing::TestParamInfo<InstallingCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

// The release check's dialog waits over the busy page for "OK"; the unit is
// powered off once the dialog has stood for a while.
TEST_F(GuiTextPixelsTest, AClosingDialogShowsItsMessageAsTheTextSystemDrawsIt) {
  constexpr char kMessage[] =
      "Select [Development Mode] under [Release Check Mode].\\n(E8018-2802)";
  whole_run::RunOptions options;
  options.power_off_when = kMessage;
  options.power_off_frames_after = 60;
  const whole_run::RunOutcome outcome = Run(0x10, "release_check = 1\n", 70000, options);
  ASSERT_FALSE(outcome.hung);
  ASSERT_TRUE(outcome.powered_off);
  const std::vector<ProbeFrame> blocks = ParseProbe(outcome.probe);
  uint32_t message_id = 0;
  for (const ProbeFrame& block : blocks) {
    for (const ProbeText& text : block.texts) {
      if (text.text == kMessage) message_id = text.id;
    }
  }
  ASSERT_NE(0u, message_id) << outcome.probe;
  CompareTexts(outcome,
               {{"the dialog's message", message_id, kMessage, Scene::kDialogOverBusyPage}}, false,
               static_cast<int32_t>(0x80182802));
}

}  // namespace
}  // namespace updater

// The text system started for real: its objects, the image font's source,
// the text thread running passes of text objects, shut-down and restart.
#include "framework/drawobj/text/text_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/drawobj/font/image_font.h"
#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/drawobj/text/text_thread.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"
#include "tests/framework/drawobj/font/font_test_support.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

// Waits (without a deadline that decides anything) until no pass is queued,
// taken or running for the layout.
bool WaitUntilIdle(const TextLayout& layout) {
  // Polls because the text thread changes the state on its own. 20000 sleeps of at least 1 ms give
  // it 20 seconds or more before the answer is false.
  for (int i = 0; i < 20000; ++i) {
    if ((layout.GetState() & 0x0370) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Owns the memory the text system is started with: a surface block of 2 MiB and the bytes of four
// font files. Starting is left to the tests, since some check the state before it or change the
// parameters.
class TextSystemTest : public testing::Test {
 protected:
  TextSystemTest() : memory_(2 << 20, 0) {
    const std::filesystem::path slots = std::filesystem::path(QRT_TEST_FONT_DIR) / "slots";
    const char* names[4] = {"slot0.otf", "slot1.otf", "slot2.otf", "slot3.ttf"};
    for (int i = 0; i < 4; ++i) fonts_[i] = qel_test::ReadBytes(slots / names[i]);
  }
  // Runs even when a failed ASSERT ends the test early, and before the members are destroyed, so
  // the system is shut down while the surface block and font bytes still exist. Tests that never
  // started it, or already ended it, come through here too.
  void TearDown() override { TextTerm(); }

  // The result points into the fixture's members and copies none of their bytes, so they must stay
  // unchanged while the system runs.
  TextStartParams Params() {
    TextStartParams params;
    params.surface_memory = memory_.data();
    params.surface_memory_size = static_cast<uint32_t>(memory_.size());
    params.language = 1;
    for (int i = 0; i < 4; ++i) {
      params.font_memory[i] = {fonts_[i].data(), static_cast<uint32_t>(fonts_[i].size())};
    }
    return params;
  }

  test::FakeGpuDevice gpu_;
  std::vector<uint8_t> memory_;
  std::string fonts_[4];
};

// Without a start there is no queue, thread or image font, and starting the thread alone fails.
// The two locks must work already, and the layout lock must let one thread take it twice.
TEST_F(TextSystemTest, OnlyTheLocksExistBeforeTheStart) {
  EXPECT_EQ(nullptr, GetTextQueue());
  EXPECT_EQ(nullptr, GetTextThread());
  EXPECT_EQ(nullptr, CreateEmojiFont());
  EXPECT_EQ(kTextErrorNoMemory, StartTextThread());
  GetTextLayoutLock().Lock();
  GetTextLayoutLock().Lock();  // recursive
  GetTextLayoutLock().Unlock();
  GetTextLayoutLock().Unlock();
  GetTextGraphicsLock().Lock();
  GetTextGraphicsLock().Unlock();
  EXPECT_NE(&GetTextLayoutLock(), &GetTextGraphicsLock());
}

// The second round shows that a shut-down leaves nothing behind that blocks a new start. TextTerm
// makes the getters return null, so pointers fetched earlier must not be used after it.
TEST_F(TextSystemTest, StartAndTermMakeAndEmptyTheSystemAndItStartsAgain) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_GE(TextStart(Params()), 0);
    EXPECT_NE(nullptr, GetTextQueue());
    EXPECT_NE(nullptr, GetTextSurfaceCache());
    ASSERT_NE(nullptr, GetTextThread());
    EXPECT_TRUE(GetTextThread()->IsStarted());
    // The thread now waits on the empty queue; the shut-down wakes it.
    TextTerm();
    EXPECT_EQ(nullptr, GetTextQueue());
    EXPECT_EQ(nullptr, GetTextSurfaceCache());
    EXPECT_EQ(nullptr, GetTextThread());
    EXPECT_TRUE(GetImageFontPath().IsEmpty());
    EXPECT_EQ(nullptr, CreateEmojiFont());
  }
  TextTerm();  // twice is harmless
}

TEST_F(TextSystemTest, TheThreadRunsItsLoopAtItsOwnPriority) {
  ASSERT_GE(TextStart(Params()), 0);
  const int32_t id = GetTextThread()->Id();
  // TextStart may return before the new thread has set its priority, so the value is polled.
  // Running out of turns falls through to the EXPECT, which then reports the priority found.
  for (int i = 0; i < 20000 && tovThreadGetPriority(id) != TextThread::kLoopPriority; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(TextThread::kLoopPriority, tovThreadGetPriority(id));
}

// Data wins over a path as the source of the glyphs, but the path is stored all the same, as the
// last case shows.
TEST_F(TextSystemTest, TheImageFontComesFromDataThenPathThenTheDefault) {
  const std::string image =
      qel_test::ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "image_font_test.bin");
  struct Case {
    const char* name;
    const char* path;
    bool data;
    const char* stored_path;
  };
  const Case cases[] = {
      {"no path: the default converted", nullptr, false, kDefaultImageFontPath},
      {"an empty path: the default converted", "", false, kDefaultImageFontPath},
      {"a path of its own, unconverted", "ud0:fonts/emoji.bin", false, "ud0:fonts/emoji.bin"},
      {"data before any path", "ud0:fonts/emoji.bin", true, "ud0:fonts/emoji.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStartParams params = Params();
    params.image_font_path = c.path;
    if (c.data) {
      params.image_font_data = image.data();
      params.image_font_size = static_cast<uint32_t>(image.size());
    }
    ASSERT_GE(TextStart(params), 0);
    EXPECT_STREQ(c.stored_path, GetImageFontPath().Data());
    FontRasterizer* font = CreateEmojiFont();
    ASSERT_NE(nullptr, font);
    GlyphMetrics metrics;
    // Only the data holds glyphs: the paths lead nowhere on this host.
    EXPECT_EQ(c.data, font->GetGlyphMetrics(0xF010, &metrics) == kTextOk);
    // The caller owns the rasterizer and deletes it before the shut-down; the next case then
    // starts the system afresh.
    delete font;
    TextTerm();
  }
}

TEST_F(TextSystemTest, AFailedPathConversionLeavesNoImageFont) {
  // The converter fills the buffer and then fails, as 0x80010002 is negative as an int32_t. The
  // start must still succeed, without keeping the x's as a path.
  SetTextPathConverterForTesting([](const char*, char* out, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) out[i] = 'x';  // whatever the buffer then holds
    return static_cast<int32_t>(0x80010002);
  });
  ASSERT_GE(TextStart(Params()), 0);
  SetTextPathConverterForTesting(nullptr);
  EXPECT_TRUE(GetImageFontPath().IsEmpty());
  EXPECT_EQ(nullptr, CreateEmojiFont());
}

TEST_F(TextSystemTest, TheSeamCarriesStartAndTerm) {
  // The seam outlives this test, so the earlier one is saved here and put back at the end.
  const TextSeam saved = GetTextSeam();
  RegisterTextSeam();
  EXPECT_EQ(&TextStart, GetTextSeam().start);
  EXPECT_EQ(&TextTerm, GetTextSeam().term);
  SetTextSeam(saved);
}

// Two passes are needed: the first lays the text out, and the second, asked for by Update, makes
// the glyph runs. Both times the test waits for the thread and then calls Validate before it reads
// results. The newline gives two lines, and with them two entries in the draw list.
TEST_F(TextSystemTest, TextObjectsAreLaidOutAndRenderedOnTheTextThread) {
  ASSERT_GE(TextStart(Params()), 0);
  TextObj object(0);
  const WString text(u"Hello, text thread\nsecond line");
  ASSERT_GT(object.SetString(&text), 0);
  ASSERT_GT(object.SetRangeFloatStyle(TextStyle::kFontSize, 0, 0, 20.0f), 0);
  ASSERT_GT(object.SetBoolProperty(9, 1), 0);
  ASSERT_GT(object.SetBoolProperty(10, 1), 0);
  EXPECT_TRUE(object.IsBusy());
  object.StepRedraw(nullptr);
  ASSERT_TRUE(WaitUntilIdle(*object.layout()));
  object.Validate();
  EXPECT_FALSE(object.IsBusy());
  float size[2] = {};
  ASSERT_EQ(kTextOk, object.GetLayoutSize(size));
  EXPECT_GT(size[0], 50.0f);
  EXPECT_GT(size[1], 20.0f);
  EXPECT_EQ(size[0], object.GetSize().x);
  uint32_t lines = 0;
  ASSERT_EQ(kTextOk, object.GetLineCount(&lines));
  EXPECT_EQ(2u, lines);
  // Drawing asks for the glyph runs.
  DrawPass pass;
  const Matrix4 world = Matrix4::Identity();
  object.Update(&world, kDrawObjNoColor, &pass, 1.0f);
  ASSERT_TRUE(WaitUntilIdle(*object.layout()));
  object.Validate();
  EXPECT_EQ(2u, object.layout()->GetTextGraphics()->draw_list().size());
}

// The object dies at the end of the block, perhaps with its pass still queued or running. The
// layout must last as long as the thread needs it and then go; the weak reference sees that
// without prolonging its life.
TEST_F(TextSystemTest, ALayoutOutlivesItsObjectWhileQueued) {
  ASSERT_GE(TextStart(Params()), 0);
  WeakRef<TextLayout> weak;
  {
    TextObj object(0);
    const WString text(u"short lived");
    ASSERT_GT(object.SetString(&text), 0);
    object.StepRedraw(nullptr);
    weak = WeakRef<TextLayout>(object.layout());
  }
  for (int i = 0; i < 20000 && !weak.Expired(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(weak.Expired());
}

}  // namespace
}  // namespace qel

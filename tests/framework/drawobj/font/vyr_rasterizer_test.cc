/*
 * Checks how text is measured and drawn with four font slots, and how the font system behind them
 * starts, caches fonts and shuts down. The order is the same throughout: VyrFontSystemInit fills
 * the global system, SetStyle gives a rasterizer its style, the first GetFontMetrics or Preload
 * opens the fonts, and DrawGlyphs renders a run into a surface kept by a text surface cache.
 * Rasterizers and surface caches are destroyed before VyrFontSystemTerm. Tests also read and
 * change the global system directly, for instance its language, so each one has to end with it
 * shut down.
 */
#include "framework/drawobj/font/vyr_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/drawobj/font/vyr_font_system.h"
#include "framework/drawobj/text/hash_text_id.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "tests/framework/drawobj/font/font_test_support.h"
#include "tests/framework/drawobj/text/text_test_support.h"
#include "tests/framework/graphics/png_dump.h"

namespace qel {
namespace {

using qel_test::MakeStyle;
using qel_test::SurfaceHold;

// With QRT_GPU_DUMP_DIR set, a 4-bit text surface is written there as white
// coverage over black, to look at.
void DumpRun(const std::string& name, Surface* surface) {
  const auto w = static_cast<uint32_t>(surface->GetWidth());
  const auto h = static_cast<uint32_t>(surface->GetHeight());
  const auto* pixels = static_cast<const uint8_t*>(surface->GetBufferPixels(0));
  const auto* ramp = static_cast<const uint8_t*>(surface->GetClut()->GetMemory());
  std::vector<uint8_t> rgba;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Two pixels share a byte, the even x in the low half. For x = 5 this reads byte 2 of the
      // row and the next line takes its high four bits.
      const uint8_t byte = pixels[y * static_cast<uint32_t>(surface->GetPitch()) + x / 2];
      const uint8_t index = (x & 1) ? byte >> 4 : byte & 0x0F;
      // A palette entry is four bytes with alpha last, and the coverage is held in alpha, so index
      // 3 reads byte 15.
      const uint8_t alpha = ramp[4 * index + 3];
      rgba.insert(rgba.end(), {alpha, alpha, alpha, 255});
    }
  }
  test::DumpPng(name, w, h, rgba);
}

// The graphical updater's four slot fonts, handed over in memory.
class VyrRasterizerTest : public qel_test::TextCacheTest {
 protected:
  void SetUp() override {
    const std::filesystem::path dir = std::filesystem::path(QRT_TEST_FONT_DIR) / "slots";
    const char* names[kVyrSlotCount] = {"slot0.otf", "slot1.otf", "slot2.otf", "slot3.ttf"};
    VyrFontSystemParams params{};
    params.language = 1;
    for (int k = 0; k < kVyrSlotCount; ++k) {
      fonts_[k] = qel_test::ReadBytes(dir / names[k]);
      ASSERT_FALSE(fonts_[k].empty()) << names[k];
      // The params carry raw pointers into fonts_, a fixture member, so the bytes live on until
      // after TearDown has shut the font system down.
      params.memory_fonts[k] = {fonts_[k].data(), static_cast<uint32_t>(fonts_[k].size())};
    }
    ASSERT_EQ(kTextOk, VyrFontSystemInit(params));
  }
  void TearDown() override {
    // The rasterizer holds references to opened fonts, so it goes before the font system that owns
    // their library and heap.
    rasterizer_.reset();
    cache_.reset();
    EXPECT_EQ(kTextOk, VyrFontSystemTerm());
    TextCacheTest::TearDown();
  }
  VyrRasterizer& Styled(float size, uint8_t flags = 0) {
    EXPECT_EQ(kTextOk, rasterizer_->SetStyle(MakeStyle(size, flags)));
    return *rasterizer_;
  }
  GlyphMetrics Measure(char16_t code) {
    GlyphMetrics m;
    EXPECT_EQ(kTextOk, rasterizer_->GetGlyphMetrics(code, &m));
    return m;
  }

  std::string fonts_[kVyrSlotCount];
  std::unique_ptr<VyrRasterizer> rasterizer_ = UniqueForTest<VyrRasterizer>();
};

TEST_F(VyrRasterizerTest, NothingIsMeasuredBeforeAStyle) {
  FontMetrics f;
  GlyphMetrics g;
  EXPECT_EQ(kTextErrorUnavailable, rasterizer_->GetFontMetrics(&f));
  EXPECT_EQ(kTextErrorUnavailable, rasterizer_->GetGlyphMetrics(u'A', &g));
  EXPECT_EQ(kTextErrorUnavailable, rasterizer_->ClearStyle());
  // A null style is refused both with and without an earlier one, and the refusal changes nothing:
  // the metrics are still unavailable before the first real style.
  EXPECT_EQ(kTextErrorBadArgument, rasterizer_->SetStyle(SharedRef<TextStyle>()));
  Styled(20.0f);
  EXPECT_EQ(kTextErrorBadArgument, rasterizer_->SetStyle(SharedRef<TextStyle>()));
  EXPECT_EQ(kTextOk, rasterizer_->GetFontMetrics(&f));  // the earlier style holds
  EXPECT_EQ(kTextOk, rasterizer_->ClearStyle());
  EXPECT_EQ(kTextErrorUnavailable, rasterizer_->GetFontMetrics(&f));
  // Clearing the style also lets go of the opened fonts, so the slot's reference is empty again.
  EXPECT_FALSE(rasterizer_->font(0));
}

TEST_F(VyrRasterizerTest, SlotsFollowTheCodeAndTheLanguage) {
  Styled(20.0f);
  FontMetrics f;
  ASSERT_EQ(kTextOk, rasterizer_->GetFontMetrics(&f));  // opens the fonts
  SysFontHandle* japanese = rasterizer_->font(kVyrSlotJapanese)->handle;
  SysFontHandle* chinese = rasterizer_->font(kVyrSlotChinese)->handle;
  ASSERT_NE(nullptr, japanese);
  ASSERT_NE(nullptr, chinese);
  // U+4E00 is in both subsets, U+66DC (a weekday kanji) only in the Japanese.
  ASSERT_TRUE(SysFontHasChar(japanese, 0x4E00));
  ASSERT_TRUE(SysFontHasChar(chinese, 0x4E00));
  ASSERT_TRUE(SysFontHasChar(japanese, 0x66DC));
  ASSERT_FALSE(SysFontHasChar(chinese, 0x66DC));
  struct Case {
    const char* name;
    char16_t code;
    int32_t language;
    int32_t slot;
  };
  // Hangul codes go to slot 2 and accented Latin and Cyrillic to slot 1 whatever the language. For
  // ideographs the language decides first: 0x4E00 gives slot 3 under 9, 10 and 11 but slot 0 under
  // 1. The font's contents come next: 0x66DC under 10 falls back to slot 0, as the Chinese font
  // lacks it. A code in neither font stays with the language's own slot, so 0x2603 gives 3 under
  // 11 and 0 under 1.
  const Case cases[] = {
      {"hangul syllable, Japanese", 0xAC00, 1, 2},
      {"hangul syllable, Korean", 0xAC00, 9, 2},
      {"halfwidth hangul", 0xFFA0, 1, 2},
      {"won sign", 0xFFE6, 1, 2},
      {"fullwidth exclamation", 0xFF01, 1, 0},
      {"parenthesised hangul", 0x3200, 1, 2},
      {"circled hangul", 0x3260, 1, 2},
      {"hangul compatibility jamo", 0x3131, 1, 2},
      {"bopomofo", 0x3105, 1, 0},
      {"e acute", 0x00E9, 1, 1},
      {"cyrillic zhe", 0x0416, 10, 1},
      {"latin extended", 0x0141, 1, 1},
      {"hiragana a", 0x3042, 1, 0},
      {"kanji in both, Korean", 0x4E00, 9, 3},
      {"compatibility ideograph, Korean", 0xF900, 9, 3},
      {"kanji in both, Japanese", 0x4E00, 1, 0},
      {"kanji in both, traditional Chinese", 0x4E00, 10, 3},
      {"kanji in both, simplified Chinese", 0x4E00, 11, 3},
      {"kanji only Japanese, traditional Chinese", 0x66DC, 10, 0},
      {"kanji only Japanese, English", 0x66DC, 1, 0},
      {"in neither, Chinese", 0x2603, 11, 3},
      {"in neither, English", 0x2603, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The language is changed in the global system with no new style or reload, so SelectSlot has
    // to read it at the time of the call.
    GetVyrFontSystem().language = c.language;
    EXPECT_EQ(c.slot, rasterizer_->SelectSlot(c.code));
  }
}

// No style is set here, so there is no font to ask whether it has 0x4E00. The same code and
// language give slot 3 once the fonts are open. The letter A needs no font to be decided.
TEST_F(VyrRasterizerTest, WithoutOpenedFontsUndecidedCodesGoToSlotZero) {
  GetVyrFontSystem().language = 11;
  EXPECT_EQ(0, rasterizer_->SelectSlot(0x4E00));
  EXPECT_EQ(1, rasterizer_->SelectSlot(u'A'));
}

TEST_F(VyrRasterizerTest, FixedProportionsAndEffectMarginsOfTheCjkSlots) {
  struct Case {
    const char* name;
    uint8_t flags;
    char16_t code;
    int32_t language;
    float left, right, advance;
  };
  // 20 px: S = 1440; Hangul W = 1213 -> 19 px, V = 1228 -> 20 px (1280 for
  // U+3164); Chinese W = 1278 -> 20, V = 1280 -> 20 (640 -> 10 below 0x80).
  const Case cases[] = {
      {"hangul regular", 0, 0xAC00, 1, -1, 19, 20},
      {"hangul filler", 0, 0x3164, 1, -1, 19, 20},
      {"hangul bold: embolden 5 adds 2", TextStyle::kFlagBold, 0xAC00, 1, -1, 21, 20},
      {"hangul oblique: skew 15 adds 2", TextStyle::kFlagOblique, 0xAC00, 1, -1, 21, 20},
      {"hangul bold oblique", TextStyle::kFlagBold | TextStyle::kFlagOblique, 0xAC00, 1, -1, 23,
       20},
      {"hangul shadow adds 3", TextStyle::kFlagShadow, 0xAC00, 1, -1, 22, 20},
      {"chinese regular", 0, 0x4E00, 9, -1, 20, 20},
      {"chinese bold: embolden 3 adds 2", TextStyle::kFlagBold, 0x4E00, 9, -1, 22, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetVyrFontSystem().language = c.language;
    Styled(20.0f, c.flags);
    const GlyphMetrics m = Measure(c.code);
    EXPECT_EQ(c.left, m.left);
    EXPECT_EQ(c.right, m.right);
    EXPECT_EQ(c.advance, m.advance);
    EXPECT_EQ(1.0f, m.font.scale);
  }
}

TEST_F(VyrRasterizerTest, ControlCharactersMeasureAsEmpty) {
  Styled(20.0f, TextStyle::kFlagShadow);
  // One code from each group: below 0x20, 0x7F itself, and the range from 0x80 to 0x9F. They add
  // no width of their own, so the right edge is 0 + 3 and the advance 0, while the left margin of
  // -1 remains.
  for (char16_t code : {char16_t{0x0A}, char16_t{0x7F}, char16_t{0x9F}}) {
    SCOPED_TRACE(static_cast<int>(code));
    const GlyphMetrics m = Measure(code);
    EXPECT_EQ(-1.0f, m.left);
    EXPECT_EQ(3.0f, m.right);  // the shadow margin alone
    EXPECT_EQ(0.0f, m.advance);
  }
}

TEST_F(VyrRasterizerTest, LineMetricsComeFromEverySlotWithMargins) {
  Styled(20.0f);
  FontMetrics f;
  ASSERT_EQ(kTextOk, rasterizer_->GetFontMetrics(&f));
  // The tallest of the four faces at 20 px, plus trunc(2.0) and 3 for the
  // height, plus 2 for the ascent.
  EXPECT_GE(f.height, 20.0f + 5.0f);
  EXPECT_LE(f.height, 40.0f);
  EXPECT_GE(f.ascent, 16.0f + 2.0f);
  EXPECT_LT(f.ascent, f.height);
  EXPECT_EQ(1.0f, f.scale);
  const GlyphMetrics m = Measure(u'A');
  // A glyph's metrics carry the metrics of the whole line, not of the slot its character came
  // from, so lines of mixed scripts share one baseline.
  EXPECT_EQ(f.height, m.font.height);
  EXPECT_EQ(f.ascent, m.font.ascent);
  EXPECT_LT(m.left, 1.0f);
  EXPECT_GT(m.right, 10.0f);
  EXPECT_GT(m.advance, 10.0f);
}

TEST_F(VyrRasterizerTest, OnlyFontChangesReloadTheFonts) {
  auto style = MakeStyle(20.0f);
  ASSERT_EQ(kTextOk, rasterizer_->SetStyle(style));
  FontMetrics f;
  ASSERT_EQ(kTextOk, rasterizer_->GetFontMetrics(&f));
  // Compared by address only, to see whether the slot still refers to the same instance after a
  // style change.
  const VyrFontInstance* before = rasterizer_->font(1).Get();
  ASSERT_NE(nullptr, before);
  auto colour = MakeStyle(20.0f);
  const float red[4] = {1, 0, 0, 1};
  ASSERT_EQ(kTextOk, colour->SetColor(TextStyle::kFontColor, red));
  ASSERT_EQ(kTextOk, rasterizer_->SetStyle(colour));
  ASSERT_EQ(kTextOk, rasterizer_->GetFontMetrics(&f));
  EXPECT_EQ(before, rasterizer_->font(1).Get());
  // A new size reloads, from the instance cache.
  Styled(30.0f);
  FontMetrics bigger;
  ASSERT_EQ(kTextOk, rasterizer_->GetFontMetrics(&bigger));
  // The size is not part of what an instance is cached under: 30 px gets the same object as 20 px,
  // and the count stays at one instance for each of the four slots.
  EXPECT_EQ(before, rasterizer_->font(1).Get());
  EXPECT_GT(bigger.height, f.height);
  EXPECT_EQ(4u, GetVyrFontSystem().instances.size());
}

TEST_F(VyrRasterizerTest, DrawingRendersIntoAShared16LevelRamp) {
  Styled(20.0f);
  const std::u16string text = u"AB\u3042";
  // The caller supplies the key, and the surface cache is asked with it again below; drawing the
  // same text under the same key is what makes the second request a hit.
  const uint32_t key = HashTextId(text.data(), 3);
  SurfaceHold hold;
  ASSERT_EQ(kTextOk,
            rasterizer_->DrawGlyphs(cache_.get(), 64, 28, text.data(), 3, key, hold.slot()));
  Surface* s = hold.get();
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(pixel_format::kIndex4, s->GetFormat());
  EXPECT_EQ(1, static_cast<TextSurface*>(s)->IsTinted());
  SurfaceClut* palette = s->GetClut();
  ASSERT_NE(nullptr, palette);
  EXPECT_EQ(palette, GetVyrFontSystem().shared_palette);
  const auto* ramp = static_cast<const uint8_t*>(palette->GetMemory());
  // The entries are white throughout and only alpha rises, in steps of 17: index 0 is clear, index
  // 1 gives 17 and index 15 gives 255. The 4-bit pixel is thus the coverage itself, and the colour
  // can be applied as a tint when the surface is drawn.
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(0xFF, ramp[4 * k]);
    EXPECT_EQ(0xFF, ramp[4 * k + 1]);
    EXPECT_EQ(0xFF, ramp[4 * k + 2]);
    EXPECT_EQ(17 * k, ramp[4 * k + 3]);
  }
  DumpRun("vyr_rasterizer_run", s);
  const auto* pixels = static_cast<const uint8_t*>(s->GetBufferPixels(0));
  int inked = 0;
  // This counts bytes that are not zero rather than pixels; a byte with one or two inked pixels
  // counts once.
  for (int32_t i = 0; i < s->GetPitch() * s->GetHeight(); ++i) inked += pixels[i] != 0;
  EXPECT_GT(inked, 20);
  // A second run shares the palette; the same run comes from the cache.
  SurfaceHold other, again;
  const std::u16string second = u"I";
  ASSERT_EQ(kTextOk,
            rasterizer_->DrawGlyphs(cache_.get(), 16, 28, second.data(), 1, 5, other.slot()));
  EXPECT_EQ(palette, other.get()->GetClut());
  ASSERT_EQ(kTextOk,
            rasterizer_->DrawGlyphs(cache_.get(), 64, 28, text.data(), 3, key, again.slot()));
  // The same surface comes back, and the count of 2 covers the two distinct runs, not the three
  // requests.
  EXPECT_EQ(s, again.get());
  EXPECT_EQ(2u, cache_->count());
}

TEST_F(VyrRasterizerTest, OnlyControlCharactersRenderAnEmptySurface) {
  Styled(20.0f);
  const char16_t text[] = {0x0A, 0x09, 0x85};
  SurfaceHold hold;
  ASSERT_EQ(kTextOk, rasterizer_->DrawGlyphs(cache_.get(), 16, 16, text, 3, 1, hold.slot()));
  const auto* pixels = static_cast<const uint8_t*>(hold.get()->GetBufferPixels(0));
  // The whole pitch is scanned, padding included, so the surface must have been cleared and not
  // merely left without glyphs.
  for (int32_t i = 0; i < hold.get()->GetPitch() * 16; ++i) ASSERT_EQ(0, pixels[i]) << i;
  EXPECT_EQ(kTextErrorBadArgument,
            rasterizer_->DrawGlyphs(nullptr, 16, 16, text, 3, 1, hold.slot()));
}

TEST(VyrFontSystemTest, RunModeFiveEmboldensRegularTextAndUsesMemoryKindOne) {
  struct Case {
    int32_t run_mode;
    float regular;
    int32_t memory_kind;
  };
  for (const Case& c : {Case{0, 0.0f, 0}, Case{5, 5.0f, 1}}) {
    SCOPED_TRACE(c.run_mode);
    // The lambda below has no captures and can read this variable only because it is static. Its
    // initialiser runs once, so each round assigns the mode anew.
    static int32_t mode = 0;
    mode = c.run_mode;
    // The hook has to be in place before the init call, as the slot settings and the heap's memory
    // kind are already fixed when that call returns.
    SetVyrRunModeHook([] { return mode; });
    const std::string latin =
        qel_test::ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "slots" / "slot1.otf");
    VyrFontSystemParams params{};
    params.memory_fonts[0] = {latin.data(), static_cast<uint32_t>(latin.size())};
    params.memory_fonts[1] = params.memory_fonts[0];
    ASSERT_EQ(kTextOk, VyrFontSystemInit(params));
    const VyrFontSystem& system = GetVyrFontSystem();
    EXPECT_EQ(c.memory_kind, system.heap->GetMemoryKind());
    EXPECT_STREQ("TovQelFontRasterizerVyrHeap", system.heap->GetName());
    // Index 0 holds the value for plain text and index 1 the one for the bold or oblique style. In
    // run mode 5 the first three slots embolden plain text as strongly as bold; slot 3 keeps 0 and
    // 3 in both modes.
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(c.regular, system.slots[k].embolden[0]);
      EXPECT_EQ(5.0f, system.slots[k].embolden[1]);
      EXPECT_EQ(0.0f, system.slots[k].skew[0]);
      EXPECT_EQ(15.0f, system.slots[k].skew[1]);
    }
    EXPECT_EQ(0.0f, system.slots[3].embolden[0]);
    EXPECT_EQ(3.0f, system.slots[3].embolden[1]);
    EXPECT_EQ(kVyrGlyphCacheEntries, 383);
    EXPECT_EQ(kTextOk, VyrFontSystemTerm());
    // The hook is global, so leaving it set would carry this run mode into later tests.
    SetVyrRunModeHook(nullptr);
  }
}

TEST(VyrFontSystemTest, MissingDefaultFontsEndTheStartCleanly) {
  qrt_test::TempUnit unit;  // no system fonts in it
  const VyrFontSystemParams params{};
  // Failure is a negative result. Init has to undo what it had set up by then, since library and
  // heap are null before Term is called.
  EXPECT_GT(0, VyrFontSystemInit(params));
  EXPECT_EQ(nullptr, GetVyrFontSystem().library);
  EXPECT_EQ(nullptr, GetVyrFontSystem().heap);
  EXPECT_EQ(kTextOk, VyrFontSystemTerm());  // again, on nothing
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// The built-in system fonts of a unit: slots 0 and 1 open the system's
// default fonts, slots 2 and 3 the rows of their language and family.
class VyrInstanceCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fonts have to be in the unit before the init call, which opens the system's default
    // fonts from there.
    for (const auto& file : std::filesystem::directory_iterator(qel_test::SystemFontDir())) {
      qel_test::PutSystemFont(unit_, file.path().filename().string(),
                              qel_test::ReadBytes(file.path()));
    }
    VyrFontSystemParams params{};
    params.language = 1;
    ASSERT_EQ(kTextOk, VyrFontSystemInit(params));
  }
  void TearDown() override { EXPECT_EQ(kTextOk, VyrFontSystemTerm()); }
  static std::vector<int32_t> Keys() {
    std::vector<int32_t> keys;
    // The expected lists are in ascending order, so comparing them relies on the instances being
    // walked by index.
    for (const auto& [index, instance] : GetVyrFontSystem().instances) keys.push_back(index);
    return keys;
  }
  static void Load(VyrRasterizer* rasterizer, int32_t family) {
    auto style = qel_test::MakeStyle(20.0f);
    ASSERT_EQ(kTextOk, style->SetInt(TextStyle::kFamily, family));
    ASSERT_EQ(kTextOk, rasterizer->SetStyle(style));
    FontMetrics metrics;
    // Setting the style opens nothing; asking for metrics does, and from then on the rasterizer
    // holds its four instances.
    ASSERT_EQ(kTextOk, rasterizer->GetFontMetrics(&metrics));
  }

  qrt_test::TempUnit unit_;
};

TEST_F(VyrInstanceCacheTest, UnheldFontsGoFromTheHighestIndexWhenFourAreCached) {
  VyrRasterizer first;
  VyrRasterizer second;
  Load(&first, 0);  // Japanese and Latin defaults (0, 4), Hangul 12, Chinese 16
  EXPECT_EQ((std::vector<int32_t>{0, 4, 12, 16}), Keys());
  ASSERT_NE(nullptr, first.font(kVyrSlotKorean)->handle);
  ASSERT_EQ(kTextOk, first.ClearStyle());  // nothing holds 12 and 16 now
  Load(&second, 2);                        // family 2: Chinese 17, Hangul 13
  // With four cached, each newcomer pushes out the highest index that nobody holds. The first one
  // replaces 16 and the second replaces 12; 0 and 4 stay because the second rasterizer uses them
  // too.
  EXPECT_EQ((std::vector<int32_t>{0, 4, 13, 17}), Keys());
  // While every cached font is held, a new one is added beside them.
  Load(&first, 1);
  // Family 1 needs 12 and 16 again, but the second rasterizer holds 0, 4, 13 and 17, so nothing
  // can be dropped and the cache grows from four to six. Four is therefore a threshold for
  // dropping unheld fonts, not a hard limit.
  EXPECT_EQ((std::vector<int32_t>{0, 4, 12, 13, 16, 17}), Keys());
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// A font heap too small for every glyph: the library's allocations empty the
// glyph cache and try again, so drawing goes on.
TEST(VyrFontHeapTest, AFullHeapEmptiesTheGlyphCacheAndRetries) {
  qel::test::FakeGpuDevice gpu;
  const std::string latin =
      qel_test::ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "slots" / "slot1.otf");
  VyrFontSystemParams params{};
  // Small enough that the glyphs from ! to ~ at 60 px do not fit together, which the check on the
  // least free size confirms.
  params.heap_size = 112 * 1024;
  params.memory_fonts[0] = {latin.data(), static_cast<uint32_t>(latin.size())};
  params.memory_fonts[1] = params.memory_fonts[0];
  ASSERT_EQ(kTextOk, VyrFontSystemInit(params));
  std::vector<uint8_t> memory(1 << 20);
  {
    // The inner scope ends the surface cache and the rasterizer before the font system is shut
    // down, and before the memory the cache lies in goes away.
    TextSurfaceCache cache(memory.data(), static_cast<uint32_t>(memory.size()),
                           "TovQelTextSurfaceCache");
    VyrRasterizer rasterizer;
    ASSERT_EQ(kTextOk, rasterizer.SetStyle(MakeStyle(60.0f)));
    int failures = 0;
    uint32_t least_free = 0xFFFFFFFF;
    // The retry count is taken before drawing and compared with its value afterwards, so retries
    // from earlier tests do not count.
    const uint32_t retries = VyrHeapRetryCountForTesting();
    for (char16_t code = u'!'; code <= u'~'; ++code) {
      SurfaceHold hold;
      // The code doubles as the key, so each of the 94 characters is a run of its own and has to
      // be rasterized instead of being found in the surface cache.
      if (rasterizer.DrawGlyphs(&cache, 64, 90, &code, 1, code, hold.slot()) != kTextOk) ++failures;
      const auto* pixels = static_cast<const uint8_t*>(hold.get()->GetBufferPixels(0));
      int inked = 0;
      for (int32_t i = 0; i < hold.get()->GetPitch() * 90; ++i) inked += pixels[i] != 0;
      // Ink in each surface shows that emptying the glyph cache in the middle of a draw does not
      // cost the glyph being drawn.
      EXPECT_GT(inked, 0) << static_cast<char>(code);
      least_free = std::min(least_free, GetVyrFontSystem().heap->GetFreeSize());
    }
    EXPECT_EQ(0, failures);
    EXPECT_LT(least_free, 16u * 1024u);  // the heap did run full
    EXPECT_LT(retries, VyrHeapRetryCountForTesting());
  }
  EXPECT_EQ(kTextOk, VyrFontSystemTerm());
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST(VyrFontSystemTest, SlotsOpenFontFilesByPath) {
  qrt_test::TempUnit unit;
  const char* names[kVyrSlotCount] = {"slot0.otf", "slot1.otf", "slot2.otf", "slot3.ttf"};
  // The params keep only the c_str pointers, so the strings are held in an array that outlives the
  // init call.
  std::string paths[kVyrSlotCount];
  VyrFontSystemParams params{};
  params.language = 1;
  for (int k = 0; k < kVyrSlotCount; ++k) {
    unit.WriteFile(
        std::string("ud0/fonts/") + names[k],
        qel_test::ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "slots" / names[k]));
    // The unit's directory ud0/fonts/ is addressed as ud0:/fonts/ through the font system, so the
    // two spellings name the same file.
    paths[k] = std::string("ud0:/fonts/") + names[k];
    params.paths[k] = paths[k].c_str();
  }
  ASSERT_EQ(kTextOk, VyrFontSystemInit(params));
  {
    VyrRasterizer rasterizer;
    ASSERT_EQ(kTextOk, rasterizer.SetStyle(MakeStyle(20.0f)));
    ASSERT_EQ(kTextOk, rasterizer.Preload());
    FontMetrics metrics;
    ASSERT_EQ(kTextOk, rasterizer.GetFontMetrics(&metrics));
    EXPECT_GT(metrics.height, 20.0f);
    for (int k = 0; k < kVyrSlotCount; ++k) {
      ASSERT_TRUE(rasterizer.font(k)) << k;
      EXPECT_NE(nullptr, rasterizer.font(k)->handle) << k;
    }
    // With a path of its own the slot does not take a system default font.
    EXPECT_EQ(nullptr, GetVyrFontSystem().slots[0].default_handle);
  }
  EXPECT_EQ(kTextOk, VyrFontSystemTerm());
  // The global system outlives the test, so Term has to clear the paths as well, or the next start
  // would find them still set.
  EXPECT_TRUE(GetVyrFontSystem().slots[0].path.IsEmpty());
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST_F(VyrRasterizerTest, ANewCacheGetsANewSharedPaletteWhenTheOldPoolIsGone) {
  Styled(20.0f);
  const char16_t a = u'A';
  {
    // The hold ends with this scope, so no surface is in use when its cache is destroyed below.
    SurfaceHold hold;
    ASSERT_EQ(kTextOk, rasterizer_->DrawGlyphs(cache_.get(), 16, 28, &a, 1, 1, hold.slot()));
  }
  ASSERT_NE(nullptr, GetVyrFontSystem().shared_palette);
  cache_.reset();  // its pool goes first: the new one lies over the same memory
  cache_ = UniqueForTest<TextSurfaceCache>(memory_.data(), static_cast<uint32_t>(memory_.size()),
                                           "TovQelTextSurfaceCache");
  // The palette object is still referenced by the font system but has lost its memory. A later
  // draw must notice this instead of handing the dead palette to a new surface.
  EXPECT_EQ(nullptr, GetVyrFontSystem().shared_palette->GetMemory());
  SurfaceHold hold;
  ASSERT_EQ(kTextOk, rasterizer_->DrawGlyphs(cache_.get(), 16, 28, &a, 1, 1, hold.slot()));
  ASSERT_NE(nullptr, hold.get()->GetClut());
  EXPECT_NE(nullptr, hold.get()->GetClut()->GetMemory());
  // The draw replaced the shared palette and did not just make one for this surface, so later runs
  // share the new one.
  EXPECT_EQ(hold.get()->GetClut(), GetVyrFontSystem().shared_palette);
}

}  // namespace
}  // namespace qel

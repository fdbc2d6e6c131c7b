/*
 * Drives TextGraphics, which keeps placed text images, a selection and a caret, and turns them
 * into quads. Setters record change flags, Update() applies them by clipping to the visible
 * window, and Draw() hands out quads from the state of the last update, so most tests go through
 * these three steps in order. A recording sink keeps the quads for inspection. The last two tests
 * bring up a graphics context to check the unit quad that texts share and the requests made to a
 * real Drawer interface.
 */
#include "framework/drawobj/text/text_graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/drawobj/text/text_draw_sink.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface.h"
#include "framework/runtime/sync/mutex.h"
#include "tests/framework/drawobj/text/text_test_support.h"

namespace qel {
namespace {

using qel_test::MakeStyle;

// With an identity world and a white object colour, recorded matrices and colours show the text's
// own values unchanged.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kWhite[4] = {1, 1, 1, 1};

// Quads are copied as they arrive, so they can be examined after Draw() has returned.
class RecordingSink : public TextDrawSink {
 public:
  int32_t DrawQuad(const TextQuad& quad) override {
    quads.push_back(quad);
    return 0;
  }
  std::vector<TextQuad> quads;
};

class TextGraphicsTest : public qel_test::TextCacheTest {
 protected:
  TextGraphicsTest() { graphics_ = UniqueForTest<TextGraphics>(&lock_); }
  // The text goes first because its entries hold references to the surfaces. The test's own
  // references follow, and only then the base class takes down the cache whose pool the surfaces
  // were made with.
  void TearDown() override {
    graphics_.reset();
    if (tinted_ != nullptr) tinted_->Release();
    if (coloured_ != nullptr) coloured_->Release();
    TextCacheTest::TearDown();
  }
  // The test holds one reference of its own, so the surface outlives its entries and its count
  // shows when an entry lets go. The last argument, 1, makes it tinted, that is, coloured by the
  // font colour.
  Surface* Tinted() {
    if (tinted_ == nullptr) {
      tinted_ = NewForTest<TextSurface>(cache_->pool(), 40, 20, pixel_format::kIndex4, 1, 1);
      tinted_->AddRef();
    }
    return tinted_;
  }
  // The counterpart that is not tinted: its image keeps its own colours.
  Surface* Coloured() {
    if (coloured_ == nullptr) {
      coloured_ = NewForTest<TextSurface>(cache_->pool(), 40, 20, pixel_format::kIndex8, 1, 0);
      coloured_->AddRef();
    }
    return coloured_;
  }
  // A negative width stands for an image as wide as the box, so tests that do not care about the
  // image's extent can leave it out.
  TextGraphicsEntry* Add(const TextRect& rect, const SharedRef<TextStyle>& style, Surface* surface,
                         float offset = 0.0f, float width = -1.0f) {
    TextGraphicsEntry* entry = nullptr;
    EXPECT_EQ(kTextOk, graphics_->AddEntry(rect, &style, &surface, &entry, offset,
                                           width < 0 ? rect.width : width));
    return entry;
  }
  void Window(float x, float y, float w, float h) {
    EXPECT_EQ(kTextOk, graphics_->SetVisiblePos(x, y));
    EXPECT_EQ(kTextOk, graphics_->SetVisibleSize(w, h));
  }
  // Draws without an update, so a test can also see what is shown while changes are still waiting.
  std::vector<TextQuad> DrawNow(const float colour[4] = kWhite) {
    RecordingSink sink;
    EXPECT_EQ(kTextOk, graphics_->Draw(kIdentity, colour, &sink));
    return sink.quads;
  }

  // Declared before graphics_, which is given its address, so it is destroyed after it.
  RecursiveMutex lock_{"TovQelTextGraphicsMutex"};
  std::unique_ptr<TextGraphics> graphics_;
  Surface* tinted_ = nullptr;
  Surface* coloured_ = nullptr;
};

TEST_F(TextGraphicsTest, ANewTextDrawsNothing) {
  // A visible caret still has height 0 here, so it makes no quad either before or after the
  // update.
  graphics_->SetCaretVisible(1);
  EXPECT_TRUE(DrawNow().empty());
  EXPECT_EQ(kTextOk, graphics_->Update());
  EXPECT_TRUE(DrawNow().empty());
  EXPECT_EQ(1u, TextGraphics::LiveCountForTesting());
}

TEST_F(TextGraphicsTest, SettersFlagOnlyChanges) {
  struct Case {
    const char* name;
    int32_t (*set)(TextGraphics*);
    // Moving or resizing the window also sets the caret's 0x20 and the selection's 0x40, together
    // with 0x10. Only 0x02 and 0x04 tell the two changes apart.
    uint8_t flags;
  };
  const Case cases[] = {
      {"same position", [](TextGraphics* g) { return g->SetVisiblePos(0, 0); }, 0},
      {"new position", [](TextGraphics* g) { return g->SetVisiblePos(1, 0); }, 0x72},
      {"same size", [](TextGraphics* g) { return g->SetVisibleSize(0, 0); }, 0},
      {"new size", [](TextGraphics* g) { return g->SetVisibleSize(0, 5); }, 0x74},
      {"same scale", [](TextGraphics* g) { return g->SetScale(1, 1); }, 0},
      {"new scale", [](TextGraphics* g) { return g->SetScale(2, 1); }, 0x08},
      {"same caret", [](TextGraphics* g) { return g->SetCaret(0, 0, 0); }, 0},
      {"caret height", [](TextGraphics* g) { return g->SetCaret(0, 0, 9); }, 0x20},
      {"no selection again", [](TextGraphics* g) { return g->SetSelectionRects(nullptr, 0); }, 0},
      {"a selection",
       [](TextGraphics* g) {
         const TextRect r{1, 2, 3, 4};
         return g->SetSelectionRects(&r, 1);
       },
       0x40},
      {"invalidate all of none", [](TextGraphics* g) { return g->InvalidateAll(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case starts from the defaults that the "same" cases repeat: position,
    // size and caret 0, scale 1. It also shows that the lock may be null.
    TextGraphics graphics(nullptr);
    EXPECT_EQ(kTextOk, c.set(&graphics));
    EXPECT_EQ(c.flags, graphics.changes());
  }
}

TEST_F(TextGraphicsTest, EntriesAppearAndGoAtTheNextUpdate) {
  Window(0, 0, 100, 50);
  auto style = MakeStyle(20.0f);
  TextGraphicsEntry* entry = Add({10, 5, 40, 20}, style, Tinted());
  EXPECT_EQ(0x11 | 0x74, graphics_->changes());  // the position (0, 0) is no change
  EXPECT_TRUE(DrawNow().empty());                // not before the update
  ASSERT_EQ(kTextOk, graphics_->Update());
  EXPECT_EQ(0, graphics_->changes());
  ASSERT_EQ(1u, DrawNow().size());
  EXPECT_EQ(2u, Tinted()->RefCount());  // the test's and the entry's
  // This only marks the entry. It is drawn and keeps its surface until the update removes it,
  // after which the pointer must not be used.
  ASSERT_EQ(kTextOk, graphics_->InvalidateEntry(entry));
  EXPECT_EQ(0x11, graphics_->changes());
  EXPECT_EQ(1u, DrawNow().size());  // drawn until the update
  ASSERT_EQ(kTextOk, graphics_->Update());
  EXPECT_TRUE(DrawNow().empty());
  EXPECT_EQ(0u, graphics_->entry_count());
  EXPECT_EQ(1u, Tinted()->RefCount());
}

TEST_F(TextGraphicsTest, ClippingTheRunsImageAndBox) {
  auto style = MakeStyle(20.0f);
  // glyph is the image's rectangle and clipped_box the run's box, each after clipping. The region
  // is x, y, width and height as fractions of the whole image.
  struct Case {
    const char* name;
    TextRect window;
    TextRect box;
    float offset, width;
    TextRect glyph, clipped_box;
    bool region;
    float region_values[4];
  };
  // In the second case the window starts at 30 and the box covers 10 to 50, so 20 remain and the
  // region starts at 20/40 = 0.5. In the third, rows 5 to 25 end at 15, which leaves 10/20 = 0.5
  // of the height. An image wholly outside gets width 0, not a negative one, and is moved to the
  // window's edge.
  const Case cases[] = {
      {"inside",
       {0, 0, 100, 50},
       {10, 5, 40, 20},
       0,
       40,
       {10, 5, 40, 20},
       {10, 5, 40, 20},
       false,
       {}},
      {"half out on the left",
       {30, 0, 100, 50},
       {10, 5, 40, 20},
       0,
       40,
       {30, 5, 20, 20},
       {30, 5, 20, 20},
       true,
       {0.5f, 0, 0.5f, 1}},
      {"image offset and cut at the bottom",
       {0, 0, 100, 15},
       {10, 5, 40, 20},
       -1,
       42,
       {9, 5, 42, 10},
       {10, 5, 40, 10},
       true,
       {0, 0, 1, 0.5f}},
      {"wholly outside",
       {200, 0, 100, 50},
       {10, 5, 40, 20},
       0,
       40,
       {200, 5, 0, 20},
       {200, 5, 0, 20},
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graphics_ = UniqueForTest<TextGraphics>(&lock_);
    Window(c.window.x, c.window.y, c.window.width, c.window.height);
    TextGraphicsEntry* entry = Add(c.box, style, Tinted(), c.offset, c.width);
    ASSERT_EQ(kTextOk, graphics_->Update());
    EXPECT_TRUE(c.glyph == entry->clippedGlyph);
    EXPECT_TRUE(c.clipped_box == entry->clippedBox);
    const std::vector<TextQuad> quads = DrawNow();
    // An empty image makes no quad, so there is no quads[0] to look at.
    if (c.glyph.width <= 0) {
      EXPECT_TRUE(quads.empty());
      continue;
    }
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(c.region, quads[0].has_region);
    if (c.region) {
      for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c.region_values[i], quads[0].region[i]) << i;
    }
  }
}

TEST_F(TextGraphicsTest, DrawKindsFollowShadowAndEmboss) {
  struct Case {
    const char* name;
    uint8_t flags;
    uint32_t shadow_colour;
    uint32_t kind;
  };
  // A shadow whose alpha is 0 is left out of the kind, whatever its other channels hold; an emboss
  // beside it stays.
  const Case cases[] = {
      {"plain", 0, 0x66000000, TextQuad::kPlain},
      {"shadow", TextStyle::kFlagShadow, 0x66000000, TextQuad::kShadowed},
      {"emboss", TextStyle::kFlagEmboss, 0x66000000, TextQuad::kEmbossed},
      {"both", TextStyle::kFlagShadow | TextStyle::kFlagEmboss, 0x66000000,
       TextQuad::kEmbossedShadowed},
      {"transparent shadow", TextStyle::kFlagShadow, 0x00000000, TextQuad::kPlain},
      {"transparent shadow and emboss", TextStyle::kFlagShadow | TextStyle::kFlagEmboss, 0x00FFFFFF,
       TextQuad::kEmbossed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graphics_ = UniqueForTest<TextGraphics>(&lock_);
    Window(0, 0, 100, 50);
    auto style = MakeStyle(20.0f, c.flags);
    float shade[4];
    // Unpacks the colour with red in the lowest byte and alpha in the highest: 0x66000000 is black
    // with alpha 102/255 = 0.4.
    for (int i = 0; i < 4; ++i)
      shade[i] = static_cast<float>((c.shadow_colour >> (8 * i)) & 0xFF) / 255.0f;
    ASSERT_EQ(kTextOk, style->SetColor(TextStyle::kShadowColor, shade));
    Add({0, 0, 40, 20}, style, Tinted());
    ASSERT_EQ(kTextOk, graphics_->Update());
    const float half[4] = {1, 1, 1, 0.5f};
    const std::vector<TextQuad> quads = DrawNow(half);
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(c.kind, quads[0].kind);
    EXPECT_EQ(c.kind == TextQuad::kShadowed || c.kind == TextQuad::kEmbossedShadowed,
              quads[0].has_shadow);
    if (quads[0].has_shadow) {
      // The object's alpha of 0.5 fades the shadow together with the text: 0.4 x 0.5 = 0.2.
      EXPECT_NEAR(0.4f * 0.5f, quads[0].shadow[3], 1e-3f);
    }
  }
}

TEST_F(TextGraphicsTest, DrawColoursTintCoverageAndKeepFullColourImages) {
  Window(0, 0, 100, 50);
  auto style = MakeStyle(20.0f);
  const float font[4] = {1.0f, 0.0f, 0.0f, 0.6f};
  ASSERT_EQ(kTextOk, style->SetColor(TextStyle::kFontColor, font));
  Add({0, 0, 40, 20}, style, Tinted());
  Add({40, 0, 40, 20}, style, Coloured());
  ASSERT_EQ(kTextOk, graphics_->Update());
  const float obj[4] = {0.5f, 1.0f, 1.0f, 1.0f};
  const std::vector<TextQuad> quads = DrawNow(obj);
  ASSERT_EQ(2u, quads.size());
  // The tinted image takes font colour times object colour: 1.0 x 0.5 for red and 0.0 x 1.0 for
  // green.
  EXPECT_FLOAT_EQ(0.5f, quads[0].colour[0]);
  EXPECT_FLOAT_EQ(0.0f, quads[0].colour[1]);
  EXPECT_NEAR(0.6f, quads[0].colour[3], 1.0f / 255);
  EXPECT_EQ(Tinted(), quads[0].texture);
  // The image with its own colours takes only the object's colour, so green stays 1.0 although the
  // font has none. The font's alpha of 0.6 still applies to it.
  EXPECT_FLOAT_EQ(0.5f, quads[1].colour[0]);
  EXPECT_FLOAT_EQ(1.0f, quads[1].colour[1]);  // its own colours
  EXPECT_NEAR(0.6f, quads[1].colour[3], 1.0f / 255);
}

TEST_F(TextGraphicsTest, BackgroundsSelectionRunsLinesAndCaretInOrder) {
  Window(0, 0, 100, 50);
  auto style = MakeStyle(20.0f, TextStyle::kFlagUnderline | TextStyle::kFlagStrike);
  const float back[4] = {0, 0, 1, 1};
  ASSERT_EQ(kTextOk, style->SetColor(TextStyle::kBackColor, back));
  Add({10, 10, 40, 20}, style, Tinted());
  const TextRect selection{12, 10, 6, 20};
  ASSERT_EQ(kTextOk, graphics_->SetSelectionRects(&selection, 1));
  ASSERT_EQ(kTextOk, graphics_->SetCaret(50, 10, 20));
  graphics_->SetCaretVisible(1);
  ASSERT_EQ(kTextOk, graphics_->Update());
  const std::vector<TextQuad> quads = DrawNow();
  // Later quads cover earlier ones, so the selection lies over the background but under the
  // glyphs, and the caret comes on top of everything.
  ASSERT_EQ(6u, quads.size());
  EXPECT_TRUE((TextRect{10, 10, 40, 20}) == quads[0].rect);  // background
  EXPECT_EQ(nullptr, quads[0].texture);
  EXPECT_TRUE(selection == quads[1].rect);
  EXPECT_NEAR(77.0f / 255.0f, quads[1].colour[3], 1e-6f);
  EXPECT_EQ(Tinted(), quads[2].texture);
  // The box covers rows 10 to 30. The underline takes its last two, and the strike the two around
  // row 20.
  EXPECT_TRUE((TextRect{10, 28, 40, 2}) == quads[3].rect);  // underline: bottom 2
  EXPECT_TRUE((TextRect{10, 19, 40, 2}) == quads[4].rect);  // strike: around the middle
  EXPECT_TRUE((TextRect{50, 10, 3, 20}) == quads[5].rect);  // caret
  EXPECT_NEAR(140.0f / 255.0f, quads[5].colour[0], 1e-6f);
  EXPECT_NEAR(247.0f / 255.0f, quads[5].colour[1], 1e-6f);
  // The unit quad lands on the rectangle: x to the right, y down as -y.
  const TextQuad& caret = quads[5];
  EXPECT_FLOAT_EQ(3.0f, caret.model[0]);
  EXPECT_FLOAT_EQ(20.0f, caret.model[5]);
  EXPECT_FLOAT_EQ(50.0f, caret.model[12]);
  EXPECT_FLOAT_EQ(-10.0f, caret.model[13]);
}

TEST_F(TextGraphicsTest, LinesOutsideTheWindowsHeightAreDroppedWhole) {
  Window(0, 0, 100, 20);
  auto style = MakeStyle(20.0f, TextStyle::kFlagUnderline);
  Add({0, 5, 40, 20}, style, Tinted());  // underline top at 23, below the window
  ASSERT_EQ(kTextOk, graphics_->Update());
  const std::vector<TextQuad> quads = DrawNow();
  // The image is cut to the window and still drawn. The one quad left has a texture, so it is the
  // image and not the underline.
  ASSERT_EQ(1u, quads.size());
  EXPECT_NE(nullptr, quads[0].texture);
}

TEST_F(TextGraphicsTest, ACaretOutsideTheWindowIsNotDrawn) {
  Window(0, 0, 100, 50);
  ASSERT_EQ(kTextOk, graphics_->SetCaret(150, 0, 20));
  graphics_->SetCaretVisible(1);
  ASSERT_EQ(kTextOk, graphics_->Update());
  // Clipping shows in the drawn height, which becomes 0; the caret's own position and height are
  // kept for the next clip.
  EXPECT_EQ(0.0f, graphics_->drawn_caret_height());
  EXPECT_TRUE(DrawNow().empty());
  // Moving the window re-clips the caret.
  ASSERT_EQ(kTextOk, graphics_->SetVisiblePos(100, 0));
  ASSERT_EQ(kTextOk, graphics_->Update());
  EXPECT_EQ(20.0f, graphics_->drawn_caret_height());
  const std::vector<TextQuad> quads = DrawNow();
  ASSERT_EQ(1u, quads.size());
  EXPECT_FLOAT_EQ(150.0f - 100.0f, quads[0].model[12]);  // the text matrix moves by -vx
}

TEST_F(TextGraphicsTest, AppearanceColoursPackByTruncation) {
  const float caret[4] = {0.5f, 2.0f, -1.0f, 1.0f};
  graphics_->SetCaretColor(caret);
  // Red 0.5 x 255 = 127.5 is cut to 0x7F, green 2.0 is limited to 0xFF and blue -1.0 to 0. Red is
  // in the lowest byte and alpha in the highest.
  EXPECT_EQ(0xFF00FF7Fu, graphics_->caret_color());
  float back[4];
  graphics_->GetCaretColor(back);
  // Reading the colour back gives the stored byte over 255, so 0.5 returns as about 0.498.
  EXPECT_FLOAT_EQ(127.0f / 255.0f, back[0]);
  const float clear[4] = {0, 0, 0, 0};
  graphics_->SetSelectionColor(clear);
  EXPECT_EQ(0u, graphics_->selection_color());
}

TEST_F(TextGraphicsTest, SetEntryRectClipsAtOnceWithoutFlags) {
  Window(0, 0, 100, 50);
  TextGraphicsEntry* entry = Add({0, 0, 40, 20}, MakeStyle(20.0f), Tinted());
  ASSERT_EQ(kTextOk, graphics_->Update());
  ASSERT_EQ(kTextOk, graphics_->SetEntryRect(entry, {80, 0, 40, 20}));
  EXPECT_EQ(0, graphics_->changes());
  // The box from 80 to 120 is cut at the window's edge of 100 without another Update(), which is
  // why no change flag is set.
  EXPECT_TRUE((TextRect{80, 0, 20, 20}) == entry->clippedBox);
}

}  // namespace
}  // namespace qel

#include "framework/drawobj/text/text_unit_quad.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"

namespace qel {
namespace {

// The unit quad is one vertex buffer for all texts, made by the first Draw() even when that text
// is empty, and freed with the last TextGraphics. Both texts live in an inner scope so that the
// buffer goes before the context and the graphics memory are taken down.
TEST(TextUnitQuadTest, TheFirstDrawMakesItAndTheLastTextLetsItGo) {
  test::FakeGpuDevice gpu;
  GraphMem::Init(8u << 20, 0, false);
  const QglContextParams params{4194304, 0};
  ASSERT_GE(QglContext::Create(&params), 0);
  {
    TextGraphics first(nullptr);
    auto second = UniqueForTest<TextGraphics>(nullptr);
    EXPECT_EQ(nullptr, TextUnitQuad::Get());
    RecordingSink sink;
    ASSERT_EQ(kTextOk, first.Draw(kIdentity, kWhite, &sink));
    const QglVertexBuffer* quad = TextUnitQuad::Get();
    ASSERT_NE(nullptr, quad);
    const auto* v = static_cast<const float*>(quad->Data());
    // Each vertex is x, y, z, u, v, ordered for a triangle strip: top left, bottom left, top
    // right, bottom right. y runs down to -1 while v runs down to 1, so the image stands upright.
    const float expected[4][5] = {
        {0, 0, 0, 0, 0}, {0, -1, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, -1, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 5; ++k) EXPECT_EQ(expected[i][k], v[i * 5 + k]) << i << "," << k;
    }
    // Five floats of four bytes each.
    EXPECT_EQ(20u, quad->GetLayout()->GetStride());
    // The text that goes here never drew anything. The buffer's life follows the number of texts
    // and not the one that made it.
    second.reset();
    EXPECT_EQ(quad, TextUnitQuad::Get());  // one text is left
  }
  EXPECT_EQ(nullptr, TextUnitQuad::Get());
  QglContext::Destroy();
  GraphMem::Term();
}

}  // namespace
}  // namespace qel

#include "framework/drawobj/text/text_drawer_sink.h"
#include "framework/graphics/drawer/drawer.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace qel {
namespace {

// Keeps what each request asked for, and the context's colour and model top
// at the call.
class RecordingDrawer : public Drawer {
 public:
  // Region and shadow are kept only as present or absent, whereas colour and model are copied in
  // full because the context's values change from one request to the next.
  struct Call {
    uint32_t kind, index_count, stream_count, texture_count;
    const QglVertexBuffer* stream;
    Surface* texture;
    bool region, shadow;
    float colour[4];
    float model[16];
  };
  int32_t Draw(const QglDrawRecord& r) override {
    Call call{r.kind,
              r.indexCount,
              r.streamCount,
              r.textureCount,
              r.streams,
              r.textureCount > 0 ? r.textures[0] : nullptr,
              r.region != nullptr,
              r.shadowColor != nullptr,
              {},
              {}};
    // Colour and transform are not part of the request; the sink sets them in the context before
    // it calls, so a context must exist here.
    QglContext* context = QglContext::Get();
    std::memcpy(call.colour, context->GetDrawColour(), sizeof(call.colour));
    std::memcpy(call.model, context->Model().Top().matrix.m, sizeof(call.model));
    calls.push_back(call);
    return 0;
  }
  std::vector<Call> calls;
};

TEST_F(TextGraphicsTest, TheDrawerGetsEachQuadAsAStripOfTheUnitQuad) {
  GraphMem::Init(8u << 20, 0, false);
  const QglContextParams params{4194304, 0};
  ASSERT_GE(QglContext::Create(&params), 0);
  {
    Window(0, 0, 100, 50);
    auto style = MakeStyle(20.0f, TextStyle::kFlagShadow);
    const float back[4] = {0, 1, 0, 1};
    ASSERT_EQ(kTextOk, style->SetColor(TextStyle::kBackColor, back));
    // The box covers 60 to 120 and the window ends at 100, so 40 of its 60 units remain.
    Add({60, 0, 60, 20}, style, Tinted());  // cut by the window: a region
    ASSERT_EQ(kTextOk, graphics_->Update());
    RecordingDrawer drawer;
    ASSERT_EQ(kTextOk, graphics_->Draw(kIdentity, kWhite, &drawer));
    // The background comes first, without texture or shadow, and then the image. The style's
    // shadow changes only the image's request.
    ASSERT_EQ(2u, drawer.calls.size());
    const auto& background = drawer.calls[0];
    const auto& run = drawer.calls[1];
    EXPECT_EQ(QglDrawRecord::kPlain, background.kind);
    EXPECT_EQ(0u, background.texture_count);
    EXPECT_FLOAT_EQ(1.0f, background.colour[1]);
    EXPECT_FLOAT_EQ(40.0f, background.model[0]);  // the clipped box: 60 to 100
    EXPECT_FLOAT_EQ(60.0f, background.model[12]);
    EXPECT_EQ(QglDrawRecord::kShadowedImage, run.kind);
    EXPECT_EQ(4u, run.index_count);
    EXPECT_EQ(1u, run.stream_count);
    EXPECT_EQ(TextUnitQuad::Get(), run.stream);
    EXPECT_EQ(Tinted(), run.texture);
    EXPECT_TRUE(run.region);
    EXPECT_TRUE(run.shadow);
    // The cast picks the overload that takes a Drawer, since a bare nullptr would fit the sink
    // overload as well.
    EXPECT_EQ(kTextErrorBadArgument,
              graphics_->Draw(kIdentity, kWhite, static_cast<Drawer*>(nullptr)));
    // The fixture's text must go while the context is still up, because the shared vertex buffer
    // is freed with the last text. Left to TearDown, that would happen after the graphics memory
    // is gone.
    graphics_.reset();
  }
  QglContext::Destroy();
  GraphMem::Term();
}

}  // namespace
}  // namespace qel

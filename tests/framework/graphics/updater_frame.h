// A 960 x 544 frame of the updater's kind, drawn through the drawers the way
// draw objects draw: a full-screen background image, 40 small images
// standing for text, a progress bar with its moving signal, two shadowed
// images and a few lines. Tests check its pixels; the benchmark times it.
// Everything is built in code over a surface pool the caller gives.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/graphics/drawer/progress_signal_programs.h"
#include "framework/graphics/drawer/qgl_draw_record.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "tests/framework/graphics/test_images.h"

namespace qel::test {

class UpdaterFrame {
 public:
  static constexpr int kWidth = 960;
  static constexpr int kHeight = 544;
  static constexpr int kGlyphs = 40;
  static constexpr int kGlyphSize = 16;
  static constexpr int kGlyphTop = 100;
  static constexpr int kGlyphLeft = 100;
  static constexpr int kGlyphStep = 20;
  // The bar and the part of it the signal runs over.
  static constexpr int kBar[4] = {200, 400, 760, 420};
  static constexpr int kSignal[4] = {200, 400, 480, 420};
  // The two shadowed images (64 x 64, an opaque 32 x 32 square inside).
  static constexpr int kPicture = 64;
  static constexpr int kPictureLeft[2] = {100, 600};
  static constexpr int kPictureTop = 200;
  static constexpr int kLineY[2] = {480, 490};
  static constexpr int kLineX[2] = {50, 910};

  static constexpr float kClear[4] = {0.0f, 0.0f, 0.2f, 1.0f};
  static constexpr float kBarColour[4] = {0.2f, 0.8f, 0.3f, 1.0f};
  static constexpr float kSignalColour[4] = {1.0f, 1.0f, 1.0f, 0.5f};
  static constexpr float kShadow[4] = {0.0f, 0.0f, 0.0f, 0.6f};
  static constexpr float kLineColour[4] = {1.0f, 1.0f, 0.0f, 1.0f};
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

  // The background's 4 x 4 texels: red follows x, green follows y.
  static uint32_t BackgroundTexel(int x, int y) {
    return Pack(static_cast<uint8_t>(30 + 60 * x), static_cast<uint8_t>(20 + 70 * y), 90, 255);
  }
  // A plus sign on a transparent square.
  static uint32_t GlyphTexel(int x, int y) {
    const bool bar = (x >= 6 && x < 10) || (y >= 6 && y < 10);
    return bar ? Pack(255, 255, 255, 255) : 0;
  }
  static uint32_t PictureTexel(int index, int x, int y) {
    const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
    if (!inside) return 0;
    return index == 0 ? Pack(0, 255, 0, 255) : Pack(255, 0, 0, 255);
  }
  static uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
  }

  // Images in the pool and the vertex streams in the context's memory.
  UpdaterFrame(QglContext* context, SurfacePool* pool) : context_(context) {
    context->GetDefaultAllocator(&allocator_);
    QglVertexLayout::Lookup(&layout_, context->LayoutCache(), 17, 0);
    background_ = MakeImage(pool, 4, 4, [](int x, int y) { return BackgroundTexel(x, y); });
    glyph_ = MakeImage(pool, kGlyphSize, kGlyphSize, [](int x, int y) { return GlyphTexel(x, y); });
    signal_ = MakeImage(pool, 16, 16, [](int, int) { return Pack(255, 255, 255, 255); });
    for (int i = 0; i < 2; ++i) {
      pictures_[i] =
          MakeImage(pool, kPicture, kPicture, [i](int x, int y) { return PictureTexel(i, x, y); });
    }
    streams_.reserve(kGlyphs + 8);
    background_stream_ = AddQuad(0, 0, kWidth, kHeight);
    for (int i = 0; i < kGlyphs; ++i) {
      const int x = kGlyphLeft + i * kGlyphStep;
      glyph_streams_[i] = AddQuad(x, kGlyphTop, x + kGlyphSize, kGlyphTop + kGlyphSize);
    }
    bar_stream_ = AddQuad(kBar[0], kBar[1], kBar[2], kBar[3]);
    signal_stream_ = AddQuad(kSignal[0], kSignal[1], kSignal[2], kSignal[3]);
    for (int i = 0; i < 2; ++i) {
      picture_streams_[i] =
          AddQuad(kPictureLeft[i], kPictureTop, kPictureLeft[i] + kPicture, kPictureTop + kPicture);
    }
    // Lines through pixel centres, so that each covers its own row or column.
    const float y0 = kLineY[0] + 0.5f;
    const float y1 = kLineY[1] + 0.5f;
    const float x0 = kLineX[0] + 0.5f;
    const float x1 = kLineX[1] + 0.5f;
    const float lines[8][4] = {{100, y0, 0, 0}, {860, y0, 0, 0}, {100, y1, 0, 0}, {860, y1, 0, 0},
                               {x0, 50, 0, 0},  {x0, 500, 0, 0}, {x1, 50, 0, 0},  {x1, 500, 0, 0}};
    streams_.emplace_back(allocator_, layout_, lines, 8);
    lines_stream_ = streams_.size() - 1;
  }
  ~UpdaterFrame() {
    for (Surface* image : {background_, glyph_, signal_, pictures_[0], pictures_[1]}) {
      if (image != nullptr) image->Release();
    }
  }
  UpdaterFrame(const UpdaterFrame&) = delete;
  UpdaterFrame& operator=(const UpdaterFrame&) = delete;

  // Draws the frame into the scene open on the bound target (already
  // cleared), with pixel coordinates from the top left.
  void Draw(BasicDrawer* drawer, ProgressSignalDrawer* signal) {
    context_->Projection().LoadMatrix(Matrix4::Ortho(0, kWidth, kHeight, 0, -1, 1));
    context_->View().LoadIdentity();
    context_->Model().LoadIdentity();
    // A flat frame: depth compares "always" and is not written.
    context_->Disable(3);
    context_->SetDepthWrite(0, 3);
    context_->Disable(0);
    Plain(drawer, background_stream_, background_, kWhite);
    // The rest blends like the draw objects' default mode.
    context_->Enable(0);
    context_->SetBlendEquation(1, 1);
    context_->SetBlendFactors(4, 5, 1, 5);
    for (size_t stream : glyph_streams_) Plain(drawer, stream, glyph_, kWhite);
    Plain(drawer, bar_stream_, nullptr, kBarColour);
    QglDrawRecord request = Request(signal_stream_, &signal_);
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    request.region = uv;
    context_->SetDrawColour(kSignalColour);
    (void)signal->Draw(request);
    for (int i = 0; i < 2; ++i) {
      QglDrawRecord shadowed = Request(picture_streams_[i], &pictures_[i]);
      shadowed.kind = QglDrawRecord::kShadowedImage;
      shadowed.shadowColor = kShadow;
      context_->SetDrawColour(kWhite);
      (void)drawer->Draw(shadowed);
    }
    QglDrawRecord lines = Request(lines_stream_, nullptr);
    lines.kind = QglDrawRecord::kLines;
    lines.indexCount = 8;
    context_->SetDrawColour(kLineColour);
    (void)drawer->Draw(lines);
    context_->Disable(0);
  }

  Surface* Background() const { return background_; }

 private:
  size_t AddQuad(int x0, int y0, int x1, int y1) {
    const float quad[4][4] = {{static_cast<float>(x0), static_cast<float>(y0), 0, 0},
                              {static_cast<float>(x0), static_cast<float>(y1), 0, 1},
                              {static_cast<float>(x1), static_cast<float>(y0), 1, 0},
                              {static_cast<float>(x1), static_cast<float>(y1), 1, 1}};
    streams_.emplace_back(allocator_, layout_, quad, 4);
    return streams_.size() - 1;
  }
  QglDrawRecord Request(size_t stream, Surface* const* image) const {
    QglDrawRecord request;
    request.streams = &streams_[stream];
    request.streamCount = 1;
    request.indexCount = 4;
    request.textures = image;
    request.textureCount = image != nullptr ? 1 : 0;
    return request;
  }
  void Plain(BasicDrawer* drawer, size_t stream, Surface* image, const float colour[4]) {
    Surface* textures[1] = {image};
    context_->SetDrawColour(colour);
    (void)drawer->Draw(Request(stream, image != nullptr ? textures : nullptr));
  }

  QglContext* context_;
  SharedRef<QglBufferAllocator> allocator_;
  SharedRef<QglVertexLayout> layout_;
  Surface* background_ = nullptr;
  Surface* glyph_ = nullptr;
  Surface* signal_ = nullptr;
  Surface* pictures_[2] = {};
  std::vector<QglVertexBuffer> streams_;
  size_t background_stream_ = 0;
  size_t glyph_streams_[kGlyphs] = {};
  size_t bar_stream_ = 0;
  size_t signal_stream_ = 0;
  size_t picture_streams_[2] = {};
  size_t lines_stream_ = 0;
};

}  // namespace qel::test

// StandInDocumentView: the stand-in engine's document of one page and its
// two companion objects.
//
// Every call logs a line. Paint and repaint requests paint through the
// WebObjPort that AttachSurface answered, with page pixel (x, y) =
// RGBA(x mod 256, y mod 256, 16 * (y / 256) + x / 256, 255) (sent in the page
// surface's byte order, blue first); a paint request
// paints only what was not painted since the last clear or resize (as an
// engine tracks its damage), a repaint request all of its rectangle; a
// paint request of all zeros is the suspend and forgets what was painted.
// Like an engine whose backing store is the last requested region, the view
// keeps as painted only what lies inside the region it painted last, so a
// region that moves back gets what it left painted again. Rectangles are
// cut to the page. The painting lives in document_view_paint.cc.
//
// Once both companions are released (the document core detached) any call
// from the program fails the running test: a detached core must not reach
// the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/widget/web/engine/web_engine_interface.h"

namespace qel {
class WebObjPort;
}

namespace qrt_test {

class WebCallLog;
class WebEngineStandIn;

// The page pixel that the stand-in paints at (x, y), as RGBA bytes.
struct StandInPixel {
  uint8_t r, g, b, a;
};
StandInPixel StandInPagePixel(int32_t x, int32_t y);

class StandInDocumentView final : public qel::widget::EngineDocumentView {
 public:
  class Companion final : public qel::widget::WebEngineCompanion {
   public:
    Companion(StandInDocumentView* owner, int32_t index) : owner_(owner), index_(index) {}
    void Release() override;
    bool released() const { return released_; }

   private:
    StandInDocumentView* owner_;
    int32_t index_;
    bool released_ = false;
  };

  // The fault or programmed result of a call by name, counting it; none
  // when the call is to do its work.
  using AnswerFunction = std::function<std::optional<int32_t>(const std::string&)>;

  // A document of the engine's: its log and its answers.
  StandInDocumentView(WebEngineStandIn* engine, int32_t page_width, int32_t page_height);
  // A document on its own (tests of the document widget without a web
  // view): lines go to `log`, answers come from `answer` (may be empty).
  StandInDocumentView(WebCallLog* log, AnswerFunction answer, int32_t page_width,
                      int32_t page_height);
  ~StandInDocumentView() override;

  Companion* first_companion() { return &first_; }
  Companion* second_companion() { return &second_; }
  bool detached() const { return first_.released() && second_.released(); }
  int32_t page_width() const { return page_width_; }
  int32_t page_height() const { return page_height_; }

  // What the program answered to the document's creation.
  qel::widget::DocumentSurfaceClient* surface_client = nullptr;
  qel::widget::DocumentPageClient* page_client = nullptr;
  qel::WebObjPort* port = nullptr;

  // Called by the load: the page was cleared or resized, so nothing counts
  // as painted any more.
  void ForgetPainted();
  // The rectangles painted through the port since the last clear, in order
  // (page pixels: x, y, width, height).
  struct PaintedRect {
    int32_t x, y, width, height;
  };
  const std::vector<PaintedRect>& painted() const { return painted_; }
  // What counts as painted now (the last painted region; empty after a
  // clear, a resize or the suspend).
  const PaintedRect& held() const { return held_; }
  // Page pixels handed to the port since the last clear.
  int64_t painted_pixels() const { return painted_pixels_; }

  // EngineDocumentView.
  [[nodiscard]] int32_t PaintRegion(int32_t surface_width, int32_t surface_height, float x,
                                    float y, float width, float height) override;
  [[nodiscard]] int32_t SetVisibleRegion(float x, float y, float width, float height) override;
  [[nodiscard]] int32_t SendKeyEvent(int32_t phase, int32_t code, int32_t character,
                                     int32_t modifiers) override;
  [[nodiscard]] int32_t SendPointerEvent(int32_t kind, int32_t x, int32_t y, int32_t a,
                                         int32_t b, int32_t c, int32_t d) override;
  [[nodiscard]] int32_t RepaintRegion(int32_t surface_width, int32_t surface_height, float x,
                                      float y, float width, float height) override;

 private:
  friend class Companion;
  // False (and a test failure) once detached.
  bool Attached(const char* name);
  // Paints through the port; `damage_only` skips what was painted since the
  // last clear. Answers the port's first failure, else 0.
  int32_t PaintPixels(float x, float y, float width, float height, bool damage_only);
  // One rectangle of page pixels through the port.
  int32_t PaintRect(const PaintedRect& rect);
  // A logged call: the fault or programmed failure of `name` when there is
  // one (the call then does nothing else), else none.
  bool Refused(const char* name, int32_t* answer);

  WebCallLog* log_;
  AnswerFunction answer_;
  int32_t page_width_;
  int32_t page_height_;
  Companion first_{this, 1};
  Companion second_{this, 2};
  std::vector<PaintedRect> painted_;
  PaintedRect held_{0, 0, 0, 0};
  int64_t painted_pixels_ = 0;
  std::vector<uint8_t> pixels_;  // the scratch rows of one paint
};

}  // namespace qrt_test

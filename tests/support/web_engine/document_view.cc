#include "tests/support/web_engine/document_view.h"

#include <gtest/gtest.h>

#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qrt_test {

void StandInDocumentView::Companion::Release() {
  owner_->engine_->Log().Call("Release").Int(index_).End();
  if (released_) ADD_FAILURE() << "companion " << index_ << " released twice";
  released_ = true;
}

StandInDocumentView::StandInDocumentView(WebEngineStandIn* engine, int32_t page_width,
                                         int32_t page_height)
    : engine_(engine), page_width_(page_width), page_height_(page_height) {}

StandInDocumentView::~StandInDocumentView() = default;

bool StandInDocumentView::Attached(const char* name) {
  if (!detached()) return true;
  ADD_FAILURE() << "a detached document core called " << name;
  return false;
}

int32_t StandInDocumentView::PaintRegion(int32_t surface_width, int32_t surface_height, float x,
                                         float y, float width, float height) {
  if (!Attached("PaintRegion")) return -1;
  const std::optional<int32_t> answer = engine_->Answer("PaintRegion");
  engine_->Log()
      .Call("PaintRegion")
      .Int(surface_width)
      .Int(surface_height)
      .Float(x)
      .Float(y)
      .Float(width)
      .Float(height)
      .EndWith(answer.value_or(0));
  if (answer && *answer != 0) return *answer;
  if (surface_width == 0 && surface_height == 0 && x == 0 && y == 0 && width == 0 && height == 0) {
    // The suspend: the page surfaces go away, so nothing counts as painted.
    ForgetPainted();
    return answer.value_or(0);
  }
  const int32_t painted = PaintPixels(x, y, width, height, /*damage_only=*/true);
  return painted != 0 ? painted : answer.value_or(0);
}

int32_t StandInDocumentView::SetVisibleRegion(float x, float y, float width, float height) {
  if (!Attached("SetVisibleRegion")) return -1;
  const int32_t result = engine_->Answer("SetVisibleRegion").value_or(0);
  engine_->Log()
      .Call("SetVisibleRegion")
      .Float(x)
      .Float(y)
      .Float(width)
      .Float(height)
      .EndWith(result);
  return result;
}

int32_t StandInDocumentView::SendKeyEvent(int32_t phase, int32_t code, int32_t character,
                                          int32_t modifiers) {
  if (!Attached("SendKeyEvent")) return -1;
  const int32_t result = engine_->Answer("SendKeyEvent").value_or(0);
  engine_->Log()
      .Call("SendKeyEvent")
      .Int(phase)
      .Int(code)
      .Int(character)
      .Int(modifiers)
      .EndWith(result);
  return result;
}

int32_t StandInDocumentView::SendPointerEvent(int32_t kind, int32_t x, int32_t y, int32_t a,
                                              int32_t b, int32_t c, int32_t d) {
  if (!Attached("SendPointerEvent")) return -1;
  const int32_t result = engine_->Answer("SendPointerEvent").value_or(0);
  engine_->Log()
      .Call("SendPointerEvent")
      .Int(kind)
      .Int(x)
      .Int(y)
      .Int(a)
      .Int(b)
      .Int(c)
      .Int(d)
      .EndWith(result);
  return result;
}

int32_t StandInDocumentView::RepaintRegion(int32_t surface_width, int32_t surface_height,
                                           float x, float y, float width, float height) {
  if (!Attached("RepaintRegion")) return -1;
  const std::optional<int32_t> answer = engine_->Answer("RepaintRegion");
  engine_->Log()
      .Call("RepaintRegion")
      .Int(surface_width)
      .Int(surface_height)
      .Float(x)
      .Float(y)
      .Float(width)
      .Float(height)
      .EndWith(answer.value_or(0));
  if (answer && *answer != 0) return *answer;
  const int32_t painted = PaintPixels(x, y, width, height, /*damage_only=*/false);
  return painted != 0 ? painted : answer.value_or(0);
}

}  // namespace qrt_test

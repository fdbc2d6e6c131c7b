#include "tests/support/web_engine/document_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "tests/support/web_engine/web_call_log.h"

namespace qrt_test {

StandInDocumentView::StandInDocumentView(WebCallLog* log, AnswerFunction answer,
                                         int32_t page_width, int32_t page_height)
    : log_(log), answer_(std::move(answer)), page_width_(page_width), page_height_(page_height) {}

StandInDocumentView::~StandInDocumentView() = default;

void StandInDocumentView::Companion::Release() {
  // ADD_FAILURE records the failure without returning, so a second release still writes its log
  // line.
  if (released_) ADD_FAILURE() << "document companion " << index_ << " released twice";
  // Set before detached() is asked below, so whichever companion goes second is the one that
  // clears the pointers.
  released_ = true;
  owner_->log_->Call("Companion.Release").Int(index_).End();
  // The engine forgets the document's clients with the companions.
  if (owner_->detached()) {
    owner_->surface_client = nullptr;
    owner_->page_client = nullptr;
    owner_->port = nullptr;
  }
}

bool StandInDocumentView::Attached(const char* name) {
  if (!detached()) return true;
  ADD_FAILURE() << "document view " << name << " called after the document core detached";
  return false;
}

bool StandInDocumentView::Refused(const char* name, int32_t* answer) {
  if (!answer_) return false;
  const std::optional<int32_t> programmed = answer_(name);
  // A programmed 0 is no refusal and the call still does its work; a non-zero code of either sign
  // replaces that work.
  if (!programmed.has_value() || *programmed == 0) return false;
  *answer = *programmed;
  return true;
}

void StandInDocumentView::ForgetPainted() {
  painted_.clear();
  held_ = PaintedRect{0, 0, 0, 0};
  painted_pixels_ = 0;
}

int32_t StandInDocumentView::PaintRegion(int32_t surface_width, int32_t surface_height, float x,
                                         float y, float width, float height) {
  int32_t result = 0;
  if (Attached("PaintRegion") && !Refused("PaintRegion", &result)) {
    // The surface size counts too: an empty rectangle with a non-zero surface size goes to
    // PaintPixels, which empties held_ but keeps the painted_ list and its pixel count.
    if (surface_width == 0 && surface_height == 0 && x == 0.0f && y == 0.0f && width == 0.0f &&
        height == 0.0f) {
      ForgetPainted();
    } else {
      result = PaintPixels(x, y, width, height, true);
    }
  }
  log_->Call("PaintRegion")
      .Int(surface_width)
      .Int(surface_height)
      .Float(x)
      .Float(y)
      .Float(width)
      .Float(height)
      .EndWith(result);
  return result;
}

int32_t StandInDocumentView::RepaintRegion(int32_t surface_width, int32_t surface_height, float x,
                                           float y, float width, float height) {
  int32_t result = 0;
  if (Attached("RepaintRegion") && !Refused("RepaintRegion", &result)) {
    result = PaintPixels(x, y, width, height, false);
  }
  log_->Call("RepaintRegion")
      .Int(surface_width)
      .Int(surface_height)
      .Float(x)
      .Float(y)
      .Float(width)
      .Float(height)
      .EndWith(result);
  return result;
}

int32_t StandInDocumentView::SetVisibleRegion(float x, float y, float width, float height) {
  int32_t result = 0;
  // The bool is dropped because there is no work to skip; a programmed code still reaches the log
  // and the caller through result.
  if (Attached("SetVisibleRegion")) (void)Refused("SetVisibleRegion", &result);
  log_->Call("SetVisibleRegion")
      .Float(x)
      .Float(y)
      .Float(width)
      .Float(height)
      .EndWith(result);
  return result;
}

int32_t StandInDocumentView::SendKeyEvent(int32_t phase, int32_t code, int32_t character,
                                          int32_t modifiers) {
  int32_t result = 0;
  if (Attached("SendKeyEvent")) (void)Refused("SendKeyEvent", &result);
  log_->Call("SendKeyEvent")
      .Int(phase)
      .Int(code)
      .Int(character)
      .Int(modifiers)
      .EndWith(result);
  return result;
}

int32_t StandInDocumentView::SendPointerEvent(int32_t kind, int32_t x, int32_t y, int32_t a,
                                              int32_t b, int32_t c, int32_t d) {
  int32_t result = 0;
  if (Attached("SendPointerEvent")) (void)Refused("SendPointerEvent", &result);
  log_->Call("SendPointerEvent")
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

}  // namespace qrt_test

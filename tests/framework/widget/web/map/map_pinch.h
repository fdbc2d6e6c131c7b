// A pinch as the map's document widget sees it: two fingers stretch it to
// a size, then lift (the two-pointer tracking end).
#pragma once

#include <gtest/gtest.h>

#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/web/map/js_document.h"
#include "framework/widget/web/map/map_canvas.h"
#include "framework/widget/web/map/mapview.h"

namespace qel::widget::testing_map {

// False (with a test failure) when the view has no canvas or document.
inline bool PinchMap(Mapview* view, float width, float height) {
  auto* canvas = MapCanvas::From(view->first_child_);
  if (canvas == nullptr) {
    ADD_FAILURE() << "the map view has no canvas";
    return false;
  }
  JsDocument* document = JsDocument::From(canvas->GetSubDocument());
  if (document == nullptr) {
    ADD_FAILURE() << "the canvas has no map document";
    return false;
  }
  EXPECT_EQ(document->SetSize(Vector4(width, height, 0.0f, 0.0f)), 0);
  WidgetEvent end(0, 0, 0, static_cast<uint32_t>(kGestureTwoPointerEnd) << 8, 0, 0, 0, 0);
  (void)document->OnGesture(&end);
  return true;
}

}  // namespace qel::widget::testing_map

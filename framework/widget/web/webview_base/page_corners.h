// The engine's page rectangles (x, y, width, height in page pixels) as the
// two corners the document widget maps between page and view coordinates.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/widget/web/document/document_widget.h"

namespace qel::widget {

struct PageCorners {
  Vector2 a;  // top left
  Vector2 b;  // bottom right
};

inline PageCorners CornersOf(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {Vector2(static_cast<float>(x), static_cast<float>(y)),
          Vector2(static_cast<float>(x) + static_cast<float>(width),
                  static_cast<float>(y) + static_cast<float>(height))};
}

// `a` and `b` mapped through `document`, to the view or back to the page;
// zeros without a document.
inline void MapCorners(DocumentWidget* document, const Vector2& a, const Vector2& b, bool to_view,
                       Vector2* p1, Vector2* p2) {
  float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (document != nullptr) {
    (void)(to_view ? document->PageToView(a, b, out) : document->ViewToPage(a, b, out));
  }
  *p1 = Vector2(out[0], out[1]);
  *p2 = Vector2(out[2], out[3]);
}

}  // namespace qel::widget

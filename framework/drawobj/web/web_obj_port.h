// WebObjPort: how the web side reaches the object that shows its page (the
// web object, or the map object for the map canvas). The web side paints
// the page in rectangles of pixels; each operation forwards to the object's
// own operation of the same role.
#pragma once

#include <cstdint>

namespace qel {

// The web side's object that a web or map object holds while it shows its
// page; released (its third operation) when the object is reset.
class WebObjClient {
 public:
  virtual ~WebObjClient() = default;
  virtual void Release() = 0;
};

class WebObjPort {
 public:
  virtual ~WebObjPort() = default;
  [[nodiscard]] virtual int32_t SetClient(WebObjClient* client) = 0;
  // Copies w x h page units of `pixels` (source_width x source_height pixels
  // of bytes_per_pixel bytes, rows without padding) to (x, y) of the page.
  [[nodiscard]] virtual int32_t Paint(int32_t source_width, int32_t source_height,
                                      int32_t bytes_per_pixel, const void* pixels,
                                      uint32_t ignored, float x, float y, float w, float h) = 0;
  [[nodiscard]] virtual int32_t SetPaintArea(float x, float y, float w, float h) = 0;
  [[nodiscard]] virtual int32_t PaintFinished() = 0;  // answers 0
  [[nodiscard]] virtual int32_t Discard() = 0;
  [[nodiscard]] virtual int32_t SetPixelSize(int32_t width, int32_t height) = 0;
};

}  // namespace qel

// MapObj: the draw object of the map canvas. The map is painted like a page
// through the same port as the web object, into a ring of its own; it has no
// snapshot and no pending view, resets its view and display rectangles to
// one screen (0, 0, 960, 540) on every paint, and takes negative page
// coordinates by shifting them one screen before the ring mapping.
//
// MapObj keeps its own page ring; the web-object operations it inherits
// unchanged (mode, transition, paint switch, snapshot, view and snapshot
// rectangles) act on the web part's fields, which the map never reads.
#pragma once

#include <cstdint>

#include "framework/drawobj/web/web_obj.h"

namespace qel {

class MapObj : public WebObj {
 public:
  static const char kTypeName[];
  static constexpr float kScreenWidth = 960.0f;
  static constexpr float kScreenHeight = 540.0f;

  explicit MapObj(uint32_t render_state);
  ~MapObj() override;

  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
  void SetSize(const Vector4& size) override;
  [[nodiscard]] int32_t Setup(float width, float height, uint32_t page_width,
                              uint32_t page_height, const Bounds4& view,
                              const Bounds4& display) override;
  void Reset() override;
  [[nodiscard]] int32_t SetDisplayRect(const Bounds4& rect, bool scaling) override;
  [[nodiscard]] int32_t SetViewRect(const Bounds4& rect, bool keep_content) override;
  void GetStoredPageSize(uint32_t* width, uint32_t* height) const override;
  // 0 with a page surface (the resize may have failed: then its code and the
  // old size stay), 0x80AF008E when none could be made.
  [[nodiscard]] int32_t EnsurePageSurface(uint32_t width, uint32_t height) override;
  [[nodiscard]] int32_t SetClient(WebObjClient* client) override;
  [[nodiscard]] int32_t Discard() override;
  [[nodiscard]] int32_t SetPixelSize(int32_t width, int32_t height) override;
  [[nodiscard]] int32_t Paint(int32_t source_width, int32_t source_height,
                              int32_t bytes_per_pixel, const void* pixels, uint32_t ignored,
                              float x, float y, float w, float h) override;
  [[nodiscard]] int32_t SetPaintArea(float, float, float, float) override { return 0; }
  [[nodiscard]] int32_t PaintFinished() override { return 0; }

  const PageRing& GetMapRing() const { return map_; }
  int32_t GetMapMode() const { return map_.mode; }

 private:
  void UpdateMapTexRegion(const Bounds4& rect);
  void InvalidateMap(Bounds4 new_rect, Bounds4 old_rect, bool use_old);

  PageRing map_;
};

}  // namespace qel

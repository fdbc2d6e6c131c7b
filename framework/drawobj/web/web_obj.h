// WebObj: the draw object that shows a web page.
//
// The web side paints the page in rectangles of pixels (Paint); WebObj keeps
// them in one page surface used as a wrap-around ring (page_ring.h), so that
// scrolling only needs the newly exposed strips painted: drawing shows the
// ring through a texture region whose offset is the fractional ring position
// and a repeating wrap mode. The page surface is the plane's texture 0.
//
// A second plane, the snapshot, shows a frozen copy while the page is being
// scaled until the web side repaints at the new scale. The scaling mode:
// 0 live; 1 scaling (paints dropped, the region follows each display
// rectangle); 2 scaling ended; 3 awaiting repaint (view changes wait in the
// pending view rectangle until the next paint applies them and completes).
#pragma once

#include <cstdint>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/web/page_ring.h"
#include "framework/drawobj/web/web_obj_port.h"

namespace qel {

class WebObj : public PlaneObj, public WebObjPort {
 public:
  static const char kTypeName[];
  static constexpr uint32_t kRenderState = 0x41;  // what the web document layer passes

  explicit WebObj(uint32_t render_state);
  ~WebObj() override;

  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
  // Nothing when x * y is 0; else the plane size, the snapshot's size, and
  // the page surface when it is missing and a page size is stored.
  void SetSize(const Vector4& size) override;

  [[nodiscard]] virtual int32_t Setup(float width, float height, uint32_t page_width,
                                      uint32_t page_height, const Bounds4& view,
                                      const Bounds4& display);
  virtual void Reset();
  [[nodiscard]] virtual int32_t SetDisplayRect(const Bounds4& rect, bool scaling);
  [[nodiscard]] virtual int32_t SetViewRect(const Bounds4& rect, bool keep_content);
  virtual void GetStoredPageSize(uint32_t* width, uint32_t* height) const;
  // 0 when the page surface ends with pixel memory; else 0x80AF008E or the
  // failing code of the resize (the page size stays what the surface has).
  [[nodiscard]] virtual int32_t EnsurePageSurface(uint32_t width, uint32_t height);
  virtual void SetMode(int32_t mode);
  virtual void SetTransition(bool on) { SetMode(on ? 2 : 0); }
  // While 0, Paint answers 0 at once and leaves the page surface alone.
  virtual void SetPaintEnabled(uint8_t enabled) { paint_enabled_ = enabled; }
  uint8_t paint_enabled() const { return paint_enabled_; }
  virtual SharedRef<PlaneObj> GetSnapshotObj();
  virtual void GetViewRect(Bounds4* out) const { *out = ring_.view; }
  virtual void GetSnapshotRect(Bounds4* out) const { *out = snapshot_rect_; }
  [[nodiscard]] int32_t SetClient(WebObjClient* client) override;
  [[nodiscard]] int32_t Discard() override;
  [[nodiscard]] int32_t SetPixelSize(int32_t width, int32_t height) override;
  [[nodiscard]] int32_t Paint(int32_t source_width, int32_t source_height,
                              int32_t bytes_per_pixel, const void* pixels, uint32_t ignored,
                              float x, float y, float w, float h) override;
  [[nodiscard]] int32_t SetPaintArea(float x, float y, float w, float h) override;
  [[nodiscard]] int32_t PaintFinished() override { return 0; }

  // Called by the web document layer directly.
  void FillWhite() { ring_.FillWhite(); }
  void ReleaseSurfaces();
  // Makes the page surface first when it is missing and a size is stored.
  void GetPageSize(uint32_t* width, uint32_t* height);

  // Read by tests and the web views.
  int32_t GetMode() const { return ring_.mode; }
  const Bounds4& GetDisplayRect() const { return ring_.display; }
  const Bounds4& GetPaintedRect() const { return painted_rect_; }
  const Bounds4& GetPendingViewRect() const { return pending_view_rect_; }
  uint8_t GetPaintGeometryFlag() const { return paint_geometry_; }
  Surface* GetPageSurface() const { return ring_.surface.Get(); }
  const PageRing& GetRing() const { return ring_; }
  PlaneObj* GetSnapshot() const { return snapshot_.Get(); }

 protected:
  void UpdateTexRegion(const Bounds4& rect);
  void InvalidateExposed(const Bounds4& new_rect, const Bounds4& old_rect, bool use_old);
  void MarkPaintedStrip(const Bounds4& rect);
  void ShowPage(bool page_visible);

 private:
  PageRing ring_;
  uint8_t paint_geometry_ = 1;
  uint8_t paint_enabled_ = 1;
  Bounds4 painted_rect_;
  SharedRef<PlaneObj> snapshot_;
  Bounds4 snapshot_rect_;
  Bounds4 pending_view_rect_;
};

// True when a and b, times 100 and truncated, agree (NaN agrees with
// nothing).
bool SameHundredths(float a, float b);
// a - floor(a).
float Fraction(float a);

}  // namespace qel

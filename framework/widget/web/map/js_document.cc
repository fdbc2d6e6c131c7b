/*
 * Binds the engine's map page to a widget. Attach builds the document core, the background holder
 * and the page object, takes the sizes from the parent and requests the first paint. Scrolling
 * home and pinching then run the same pair in order: UpdateVisibleRect computes the visible
 * rectangle and RenderRegion asks the core to paint around it. Touch and gesture handlers read
 * positions through TouchPosition, pass them to the engine through SendMouse and report to the map
 * listener. Methods that need the core return early until Attach has made one.
 */
#include "framework/widget/web/map/js_document.h"

#include <algorithm>

#include "framework/drawobj/web/map_obj.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/touch/pointer_limits.h"
#include "framework/widget/web/document/document_core.h"
#include "framework/widget/web/map/map_background.h"
#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_listener.h"
#include "framework/widget/web/map/map_result.h"
#include "framework/widget/web/map/mapview.h"

namespace qel::widget {
namespace {

constexpr uint32_t kJsAcceptedCategories = 0xFFF0;
constexpr uint32_t kFocusCategory = 0x400;
constexpr uint16_t kPinchMode = 0x200;
constexpr uint32_t kPanelPress = 0x41;
constexpr uint32_t kPanelRelease = 0x42;
constexpr uint32_t kPanelMove = 0x43;
constexpr uint32_t kFrontPanel = 0;
constexpr float kMaxSurfaceExtent = 2048.0f;
constexpr uint8_t kMapObjSlot = 0;
constexpr uint32_t kMapObjEntryFlags = 7;

// Shared by the documents of the process: Attach overwrites the pair with its parent's size, the
// constructor takes its pinch limits from it and RenderRegion the size of the area to paint.
Vector2 view_size{kMapDefaultWidth, kMapDefaultHeight};
int32_t paint_budget = 1;

// A float toward zero as an int, saturating (NaN gives 0).
int32_t Truncate(float value) {
  // NaN is the one value that differs from itself. The range tests must precede the cast, because
  // converting an out-of-range float to int is undefined; 2147483520 is the largest float below
  // 2^31.
  if (!(value == value)) return 0;
  if (value >= 2147483520.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

int32_t Distance(int32_t a, int32_t b) {
  // The subtraction is done in 64 bits because two int32 values can lie up to 4294967295 apart;
  // such a distance is cut to INT32_MAX.
  const int64_t d = static_cast<int64_t>(a) - b;
  return d < 0 ? static_cast<int32_t>(std::min<int64_t>(-d, INT32_MAX))
               : static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
}

}  // namespace

Vector2 JsDocument::ViewSize() { return view_size; }
int32_t JsDocument::PaintBudget() { return paint_budget; }
// Resets only the shared pair and budget; a document that has already used up its painting keeps
// its painted_ flag.
void JsDocument::ResetSharedStateForTesting() {
  view_size = Vector2(kMapDefaultWidth, kMapDefaultHeight);
  paint_budget = 1;
}

JsDocument::JsDocument(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  // This test must come before the next line: the accepted categories include the focus bit, so
  // afterwards it would look set in every case and SetFocusable would not be called.
  if ((accepted_mask_ & kFocusCategory) == 0) SetFocusable(1);
  accepted_mask_ |= kJsAcceptedCategories;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 1;
  SetTwoPointerMode(kPinchMode);
  SetGestureFlags(gesture_flags_ | 0x7, 0);
  id_.FromName(kJsDocumentTypeName);
  // Starting limits of 3 to 300 times the shared view size; ResizeDrawObjs and OnContentResized
  // replace them once the document has a size of its own.
  if (two_pointer_limits_ != nullptr) {
    *two_pointer_limits_ = PointerLimits(3.0f * view_size.x, 3.0f * view_size.y, 0.0f,
                                         300.0f * view_size.x, 300.0f * view_size.y, 0.0f);
  }
}

JsDocument::~JsDocument() {
  if (core_ != nullptr) {
    core_->Detach();
    delete core_;
    core_ = nullptr;
  }
  delete background_;
  background_ = nullptr;
}

// Detaches the core but keeps the pointer, so the destructor detaches it a second time before
// deleting it; Detach has to allow that.
void JsDocument::Destroy() {
  if (core_ != nullptr) core_->Detach();
  WidgetBase::Destroy();
}

int32_t JsDocument::Attach(EngineDocumentView* view, WebEngineCompanion* first_companion,
                           DocumentSurfaceClient** surface_client,
                           WebEngineCompanion* second_companion,
                           DocumentPageClient** page_client, MapCore* map_core) {
  // Stored before any check, so the map core is set even when Attach fails.
  map_core_ = map_core;
  // Attaching again starts from a new core: the old one is detached and deleted first, while the
  // background holder further down is kept and reused.
  if (core_ != nullptr) {
    core_->Detach();
    delete core_;
    core_ = nullptr;
  }
  GlobalPtr<DocumentCore> made_core = MakeGlobal<DocumentCore>();
  if (made_core == nullptr || !made_core->IsWhole() || first_companion == nullptr ||
      second_companion == nullptr || parent_ == nullptr) {
    return kMapMissingObject;
  }
  // From here core_ owns the object. The later failure returns leave it in place, for the
  // destructor or the next Attach to delete.
  DocumentCore* core = made_core.Detach();
  core_ = core;
  const float pw = parent_->size_.x;
  const float ph = parent_->size_.y;
  (void)SetSize(Vector4(pw, ph, size_.z, size_.w));
  view_size = Vector2(pw, ph);
  Bounds4 bounds;
  bounds.Set(0.0f, 0.0f, pw, ph);
  if (background_ == nullptr) {
    if (GlobalPtr<MapBackground> made_background = MakeGlobal<MapBackground>()) {
      background_ = made_background.Detach();
    }
  }
  if (background_ == nullptr) return kMapMissingObject;
  GlobalPtr<MapObj> made = MakeGlobal<MapObj>(DocumentCore::kRenderState);
  if (made == nullptr) return kMapMissingObject;
  MapObj* page_object = made.Detach();
  page_object_ = page_object;
  const int32_t rc = core_->Attach(this, bounds, bounds, static_cast<int32_t>(view_size.x),
                                   static_cast<int32_t>(view_size.y), view, first_companion,
                                   surface_client, second_companion, page_client, page_object,
                                   Vector2(pw, ph));
  // The first paint already counts against the shared budget. Its result is dropped; the caller
  // gets the answer of the core's Attach.
  Bounds4 visible;
  (void)UpdateVisibleRect(&visible);
  if (parent_ != nullptr) (void)RenderRegion(visible);
  return rc;
}

void JsDocument::SetMaxSurfaceSize(const Vector2& size) {
  // A limit set before Attach is not remembered, and a new Attach makes a new core, so call this
  // after each Attach.
  if (core_ == nullptr) return;
  core_->SetMaxSurfaceSize(
      Vector2(std::min(size.x, kMaxSurfaceExtent), std::min(size.y, kMaxSurfaceExtent)));
}

int32_t JsDocument::UpdateVisibleRect(Bounds4* visible) {
  // Without a parent the rectangle is left untouched; without a core it is filled although the
  // answer is an error.
  if (parent_ == nullptr) return kMapMissingObject;
  const float pw = parent_->size_.x;
  const float ph = parent_->size_.y;
  // View coordinates have their origin in the centre with y upward, so the top edge comes first: a
  // 960 by 544 parent gives (-480, 272) to (480, -272).
  visible->Set(-pw / 2.0f, ph / 2.0f, pw / 2.0f, -ph / 2.0f);
  if (core_ == nullptr) return kMapMissingObject;
  Bounds4 page;
  return core_->SetVisibleRect(*visible, &page, true);
}

int32_t JsDocument::RenderRegion(const Bounds4& visible) {
  if (core_ == nullptr) return kMapMissingObject;
  const DocumentTransform& to_page = core_->view_to_page();
  // Maps two opposite corners to the page and keeps only their midpoint. The area around it is
  // always view_size large, whatever the zoom, and is mapped back to view coordinates for the
  // core.
  const Vector2 p0 = to_page.Map(visible.min_x, visible.min_y);
  const Vector2 p1 = to_page.Map(visible.max_x, visible.max_y);
  Bounds4 area;
  area.SetFromCenter((p0.x + p1.x) / 2.0f, (p0.y + p1.y) / 2.0f, view_size.x, view_size.y);
  Bounds4 limit;
  limit.Set(0.0f, 0.0f, size_.x, size_.y);
  area.ClampMin(limit);
  const DocumentTransform& to_view = core_->page_to_view();
  const Vector2 top_left = to_view.Map(area.min_x, area.min_y);
  const Vector2 bottom_right = to_view.Map(area.max_x, area.max_y);
  Bounds4 region;
  region.Set(top_left.x, top_left.y, bottom_right.x, bottom_right.y);
  // A document that has used its share gets this error code on every later call, which is why
  // callers here ignore the result.
  if (painted_ != 0) return kMapMissingObject;
  Bounds4 page;
  const int32_t rc = core_->RenderRect(region, &page, true, false);
  // The budget starts at 1. The first request lowers it to 0, the second finds 0 and sets
  // painted_, and the third is refused. A later document finds 0 at once and so gets one request.
  // A failed RenderRect counts too.
  if (paint_budget == 0) {
    painted_ = 1;
  } else {
    --paint_budget;
  }
  return rc;
}

void JsDocument::ResizeDrawObjs() {
  if (two_pointer_limits_ != nullptr) {
    *two_pointer_limits_ = PointerLimits(0.25f * size_.x, 0.25f * size_.y, 0.25f * size_.z,
                                         4.0f * size_.x, 4.0f * size_.y, 4.0f * size_.z);
  }
  if (core_ != nullptr) (void)core_->SetViewSize(Vector2(size_.x, size_.y));
}

int32_t JsDocument::OnContentResized(const Vector2& content) {
  const float pw = parent_ != nullptr ? parent_->size_.x : 0.0f;
  // Scales the content to the parent's width and keeps its proportions: content of 1920 by 1000 in
  // a 960 wide parent gives k = 0.5 and a size of 960 by 500. The zero test avoids a division by
  // zero.
  const float k = parent_ != nullptr && content.x != pw && content.x != 0.0f ? pw / content.x : 1.0f;
  (void)SetSize(Vector4(content.x * k, content.y * k, size_.z * k, size_.w * k));
  ResizeDrawObjs();
  if (two_pointer_limits_ != nullptr) {
    float min_scale = 0.25f;
    if (parent_ != nullptr) {
      // A lower limit of 1 keeps a pinch from making the page narrower than a parent it already
      // fits. These limits replace the ones ResizeDrawObjs has just set.
      min_scale = parent_->size_.x == size_.x || content.x == 0.0f ? 1.0f : pw / content.x;
    }
    *two_pointer_limits_ =
        PointerLimits(min_scale * size_.x, min_scale * size_.y, min_scale * size_.z,
                      4.0f * size_.x, 4.0f * size_.y, 4.0f * size_.z);
  }
  return kMapOk;
}

int32_t JsDocument::OnPageCleared() {
  (void)ScrollHome();
  return kMapMissingObject;
}

int32_t JsDocument::ScrollHome() {
  if (parent_ == nullptr) return kMapOk;
  const float pw = parent_->size_.x;
  const float ph = parent_->size_.y;
  // It is the parent that is moved. Half the excess size brings the page's top left corner into
  // line: a 1200 by 800 page with a 960 by 544 parent gives x = 120 and y = -128.
  const Vector4& own = parent_->GetPosition(0);
  (void)parent_->SetPosition(
      Vector4((size_.x - pw) / 2.0f, -(size_.y - ph) / 2.0f, own.z, own.w), nullptr,
      kKeyPosition, 0.0f, 0);
  Bounds4 visible;
  (void)UpdateVisibleRect(&visible);
  if (parent_ != nullptr) (void)RenderRegion(visible);
  return kMapOk;
}

int32_t JsDocument::AddDrawObj(DrawObj* object, uint8_t slot_id) {
  if (object == nullptr) return kMapMissingObject;
  DrawObj* added = AppendDrawObjEntry(this, object, kMapObjSlot, kMapObjEntryFlags);
  if (added == nullptr) return kMapMissingObject;
  // slot_id only picks out the background object here; the entry itself goes under kMapObjSlot. If
  // the background fails to load, the object is still sized to the parent, just without the
  // texture.
  if (slot_id == DocumentCore::kBackgroundSlot && parent_ != nullptr) {
    if (background_ != nullptr && background_->Load() == kMapOk) {
      added->SetTexture(background_->surface(), 0);
    }
    added->SetSize(Vector4(parent_->size_.x, parent_->size_.y, added->GetSize().z, 0.0f));
  }
  return kMapOk;
}

void JsDocument::TouchPosition(uint32_t pointer, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  if (environment_ == nullptr || pointer >= kTouchPointers) return;
  const TouchRay& ray = environment_->pointers_[kFrontPanel][pointer].ray;
  *x = Truncate(ray.x);
  *y = Truncate(ray.y);
}

void JsDocument::SendMouse(int32_t action, int32_t x, int32_t y) {
  if (core_ == nullptr) return;
  static constexpr int32_t kKinds[] = {0, 1, 4};
  // The range check guards the table index. Callers pass 0 for press, 1 for release and 2 for
  // move, which the table turns into the core's kinds 0, 1 and 4.
  if (action < 0 || action > 2) return;
  (void)core_->SendPointer(kKinds[action], x, y, 1, 0, 0, 0);
}

void JsDocument::NotifyPress(int32_t x, int32_t y) {
  if (map_core_ == nullptr) return;
  if (MapListener* listener = map_core_->GetMapListener()) {
    listener->OnMapTouchPress(map_core_->GetOwner(), x, y, 0);
  }
}

void JsDocument::NotifyRelease(int32_t x, int32_t y) {
  if (map_core_ == nullptr) return;
  if (MapListener* listener = map_core_->GetMapListener()) {
    listener->OnMapTouchRelease(map_core_->GetOwner(), x, y, 0);
  }
}

int32_t JsDocument::OnPanelTouch(WidgetEvent* event) {
  const uint32_t code = event->Code();
  const uint32_t pointer = event->data & 0xFF;
  if (code == kPanelPress) {
    // Any pointer's press overwrites the stored position, but the listener is told only about
    // pointer 0.
    TouchPosition(pointer, &press_x_, &press_y_);
    if (pointer == 0) {
      int32_t x = 0, y = 0;
      TouchPosition(0, &x, &y);
      NotifyPress(x, y);
    }
    SendMouse(0, press_x_, press_y_);
  } else if (code == kPanelRelease) {
    int32_t x = 0, y = 0;
    TouchPosition(pointer, &x, &y);
    // The panel's move branch sends the engine no pointer event, so this move brings it to the
    // final position before the release.
    SendMouse(2, x, y);
    SendMouse(1, x, y);
    TouchPosition(0, &x, &y);
    // After a press at (100, 200), a release at (104, 197) is reported as (100, 200), while one at
    // (105, 200) is reported as it is. The position tested is pointer 0's, whichever pointer was
    // lifted.
    if (Distance(x, press_x_) < kMapTapSlop && Distance(y, press_y_) < kMapTapSlop) {
      x = press_x_;
      y = press_y_;
    }
    NotifyRelease(x, y);
  } else if (code == kPanelMove) {
    Bounds4 visible;
    (void)UpdateVisibleRect(&visible);
  }
  return WidgetBase::OnPanelTouch(event);
}

int32_t JsDocument::PinchZoomLevel(int32_t level, float width) {
  const float s = width / kMapReferenceWidth;
  // From level 10, a width of 480 gives s = 0.5 and 10 - 2 = 8; 1920 gives 12; 800 gives 8.8, cut
  // to 8. A NaN width keeps the level.
  if (!(s == s) || s == 1.0f) return level;
  const float next = s < 1.0f ? static_cast<float>(level) - 1.0f / s : static_cast<float>(level) + s;
  return Truncate(next);
}

void JsDocument::RequestZoom() {
  if (map_core_ == nullptr) return;
  uint32_t current = 0;
  if (map_core_->GetZoomLevel(&current) != kMapOk) return;
  const int32_t level = static_cast<int32_t>(current);
  const int32_t next = PinchZoomLevel(level, size_.x);
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  TouchPosition(0, &x0, &y0);
  TouchPosition(1, &x1, &y1);
  const float cx = static_cast<float>(Truncate((static_cast<float>(x0) + static_cast<float>(x1)) / 2.0f));
  const float cy = static_cast<float>(Truncate((static_cast<float>(y0) + static_cast<float>(y1)) / 2.0f));
  // Turns the midpoint from centred, y-up coordinates into an offset from the top left corner. On
  // a 960 by 544 page, touches at (-100, 50) and (200, 150) have the midpoint (50, 100) and give
  // (530, 172).
  const MapZoomCentre centre{Truncate(cx + size_.x / 2.0f), Truncate(size_.y / 2.0f - cy)};
  if (next == level) {
    (void)map_core_->SendZoomA(next, &centre, &centre);
  } else {
    (void)map_core_->SendZoomB(next, &centre, &centre);
  }
}

int32_t JsDocument::OnGesture(WidgetEvent* event) {
  // The event word packs the pointer in bits 0 to 7, the gesture in bits 8 to 15 and the panel in
  // bits 20 to 23.
  const uint32_t gesture = (event->data >> 8) & 0xFF;
  const uint32_t panel = (event->data >> 20) & 0xF;
  const uint32_t pointer = event->data & 0xFF;
  if (panel == kFrontPanel) {
    int32_t x = 0, y = 0;
    Bounds4 visible;
    switch (gesture) {
      case kGestureTap:
        if (attached()) {
          TouchPosition(pointer, &x, &y);
          SendMouse(0, x, y);
          SendMouse(1, x, y);
          if (map_core_ != nullptr) {
            if (MapListener* listener = map_core_->GetMapListener()) {
              listener->OnMapTap(map_core_->GetOwner());
            }
          }
        }
        break;
      case kGestureTrackStart:
        TouchPosition(pointer, &x, &y);
        SendMouse(2, x, y);
        break;
      case kGestureTrackMove:
        (void)UpdateVisibleRect(&visible);
        break;
      case kGestureTrackEnd:
        if (pointer < kTouchPointers) {
          TouchPosition(pointer, &x, &y);
          SendMouse(2, x, y);
          SendMouse(1, x, y);
          NotifyRelease(x, y);
        }
        break;
      case kGestureTwoPointerStart:
        NotifyPress(press_x_, press_y_);
        break;
      case kGestureTwoPointerMove:
        if (attached()) {
          (void)UpdateVisibleRect(&visible);
          (void)RenderRegion(visible);
        }
        break;
      case kGestureTwoPointerEnd:
        if (attached()) {
          // The zoom is requested before the listener is called, so a listener that reacts to the
          // pinch's end does so after the request went out.
          RequestZoom();
          TouchPosition(pointer, &x, &y);
          if (map_core_ != nullptr) {
            if (MapListener* listener = map_core_->GetMapListener()) {
              listener->OnMapPinchEnd(map_core_->GetOwner(), x, y);
            }
          }
          (void)UpdateVisibleRect(&visible);
  if (parent_ != nullptr) (void)RenderRegion(visible);
        }
        break;
      default:
        break;
    }
  }
  // The base class gets every gesture, including those of other panels and those handled above.
  return WidgetBase::OnGesture(event);
}

}  // namespace qel::widget

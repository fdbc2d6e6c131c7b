// MapCanvas ("map_canvas"): the web view the map page runs in. It is a
// widget and at once a web-view core; the map core makes one as a child
// of its map view. It passes the page's load events to the map core as
// {code, value} page events, hands the page's messages (the texts the page
// asks the engine to confirm) to the map core and answers the confirmation
// with the core's answer, and makes the map's document widget when the
// engine asks for the document that shows the map.
//
// The page-client part is a member that forwards to the canvas, so that
// the core's own engine callbacks keep their behaviour.
//
// The canvas shuts its core down (the engine view goes) before it is
// destroyed. It has no factory record. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/web/core/web_view_core.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "framework/widget/web/map/map_client.h"
#include "framework/widget/web/map/map_page_host.h"

namespace qel::widget {

class MapCore;

inline constexpr char kMapCanvasTypeName[] = "map_canvas";

class MapCanvas : public MapClient,
                  public WidgetClass<MapCanvas, WidgetBase>,
                  public WebViewCore,
                  public MapPageHost {
 public:
  static const char* StaticTypeName() { return kMapCanvasTypeName; }

  MapCanvas(WidgetBase* parent, int32_t creation_flags);
  ~MapCanvas() override;

  // The core becomes the target of page events and messages; the canvas's
  // page-client part becomes its core's page client and the core starts.
  [[nodiscard]] int32_t SetCore(MapCore* core);
  void SetCanvasSize(float width, float height);

  // Shuts the core down, then as WidgetBase.
  void Destroy() override;  // 26

  // The map-client callbacks the canvas turns into page events.
  void OnMapCallback2(uint32_t, uint32_t) override { Post(2, 0); }
  void OnMapCallback3(uint32_t, uint32_t) override { Post(3, 0); }
  void OnMapCallback5(uint32_t, uint32_t value) override { Post(1, value); }
  void OnMapCallback6(uint32_t, uint32_t) override { Post(2, 0); }
  void OnMapCallback7(uint32_t, uint32_t) override { Post(0, 0); }
  void OnMapCallback16(uint32_t, uint32_t) override { Post(1, 250); }
  void OnMapCallback17(uint32_t, uint32_t) override { Post(1, 255); }

  // WebViewCore overrides.
  [[nodiscard]] int32_t OnViewCreated(WebEngineView* view) override;
  void OnConfirm(const char* text, uint32_t length, uint32_t id) override;
  [[nodiscard]] int32_t CreateSubDocument(WebTextInput* text_input, EngineDocumentView* view,
                                          WebEngineCompanion* first_companion,
                                          DocumentSurfaceClient** surface_client,
                                          WebEngineCompanion* second_companion,
                                          DocumentPageClient** page_client) override;
  [[nodiscard]] int32_t ScrollSubDocument(float, float) override;
  Vector2 GetViewSize() override;

  // The dialog replies: the map page asks for none.
  void ReplyDialog(uint8_t) override {}
  void ReplyNavigationWarning(uint8_t) override {}
  void ReplyLoadError(int32_t) override {}
  void ReplyCertificate(uint8_t, uint8_t) override {}
  void ReplyBasicAuthentication(uint8_t) override {}
  void ReplyPermission(uint8_t) override {}

  // MapPageHost.
  [[nodiscard]] int32_t LoadMapUrl(const char* url) override;
  void DestroyMapPage() override;

  MapCore* core() const { return map_target_; }
  // The page-client part, the core's page client once the core is set.
  WebPageClient* page_client_part() { return &page_events_; }

 private:
  // The page client of the canvas's own core.
  class PageEvents : public WebPageClient {
   public:
    explicit PageEvents(MapCanvas* canvas) : canvas_(canvas) {}
    void OnLoadStarted() override { canvas_->Post(2, 0); }
    void OnLoadFinished() override { canvas_->Post(3, 0); }
    void OnLoadState(uint32_t state) override;
    void OnLoadError(int32_t code, const DualString*) override {
      canvas_->Post(1, static_cast<uint32_t>(code));
    }
    void OnPageBegin() override { canvas_->Post(2, 0); }
    void OnViewCreated() override { canvas_->Post(0, 0); }
    void OnPageInfo(const Uri*, const DualString*) override { canvas_->Post(1, 250); }

   private:
    MapCanvas* canvas_;
  };

  void Post(uint32_t code, uint32_t value);

  PageEvents page_events_{this};
  MapCore* page_target_ = nullptr;  // the map core's: it owns the canvas
  MapCore* map_target_ = nullptr;
  bool shut_down_ = false;
};

}  // namespace qel::widget

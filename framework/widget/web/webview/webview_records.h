// The browser frame's records: "web_view_base" names the page's widgets the
// frame binds and the home URL it loads; "style_web_view" is the plain
// style record.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kWebViewBaseResourceTypeName[] = "web_view_base";
inline constexpr char kStyleWebViewTypeName[] = "style_web_view";
inline constexpr int32_t kWebviewPartKeys = 6;

class WebViewBaseResource : public WidgetBaseResource {
 public:
  const char* GetTypeName() const override { return kWebViewBaseResourceTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // The base's answer when non-zero; then binds every named part found
  // anywhere below the page's root (owned by the frame) and loads the home
  // URL.
  [[nodiscard]] int32_t Apply() override;

  const char* home_url_ = nullptr;
  // Title, URL field, back, forward, reload, progress bar: the part kinds.
  ResourceId parts_[kWebviewPartKeys];
};

class StyleWebView : public StyleWidget {
 public:
  const char* GetTypeName() const override { return kStyleWebViewTypeName; }
};

}  // namespace qel::widget

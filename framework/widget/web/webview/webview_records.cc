/*
 * Turns a browser frame's record into bound widgets and a first page. BuildParamList ties
 * attribute names to fields, and Apply later reads those fields. One index serves kPartKeys,
 * parts_ and the part kinds, so all three must keep the same order.
 */
#include "framework/widget/web/webview/webview_records.h"

#include "framework/resource/uri/uri.h"
#include "framework/widget/records/param_list.h"
#include "framework/widget/web/webview/webview.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

namespace {

constexpr const char* kPartKeys[kWebviewPartKeys] = {"title_field", "url_field",  "back_btn",
                                                     "forward_btn", "reload_btn", "progressbar"};
constexpr int32_t kFindDepthFirst = 0;

}  // namespace

int32_t WebViewBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("home_url", &home_url_, kParamText);
  for (int32_t i = 0; i < kWebviewPartKeys; ++i) params_->Add(kPartKeys[i], &parts_[i], kParamHashId2);
  return kWidgetOk;
}

int32_t WebViewBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result != 0) return result;
  Webview* frame = Webview::From(widget_);
  if (frame == nullptr) return kWidgetOk;
  // The search starts at the topmost ancestor because the parts need not lie below the frame
  // itself.
  WidgetBase* root = frame;
  while (root->parent_ != nullptr) root = root->parent_;
  for (int32_t kind = 0; kind < kWebviewPartKeys; ++kind) {
    // An id of 0 means the part was not named; a named part that is not found is skipped without
    // an error.
    if (parts_[kind].id == 0) continue;
    if (WidgetBase* part = root->FindChild(parts_[kind], kFindDepthFirst)) {
      (void)frame->BindPart(part, static_cast<uint32_t>(kind), 1);
    }
  }
  // Loading comes after binding, so the first page events already find their parts.
  if (home_url_ != nullptr && frame->child() != nullptr) {
    const Uri uri{String(home_url_)};
    (void)frame->child()->LoadUrl(&uri);
  }
  return kWidgetOk;
}

}  // namespace qel::widget

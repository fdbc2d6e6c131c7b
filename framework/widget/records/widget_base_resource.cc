/*
 * Hands a single bound widget the textures and texts its references name. Apply() takes the main
 * texture, then the texture slots, then the text slots, and resolves their ids through the plugin.
 * The widget is not owned: the destroy callback clears the pointer when the widget goes first, and
 * the record erases that callback when it goes first itself or is bound elsewhere.
 */
#include "framework/widget/records/widget_base_resource.h"

#include "framework/graphics/surface/surface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/destroy_callbacks.h"
#include "framework/widget/records/record_plugin.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Lookups go by number alone; a name kept in the reference plays no part.
ResourceId IdOnly(uint32_t id) { return ResourceId("", id); }

}  // namespace

const char* WidgetBaseResource::GetTypeName() const { return kWidgetBaseResourceTypeName; }

WidgetBaseResource::~WidgetBaseResource() {
  EraseDestroyCallback(widget_, &WidgetBaseResource::OnWidgetDestroyed,
                       reinterpret_cast<uintptr_t>(this));
}

int32_t WidgetBaseResource::IsBound() { return widget_ != nullptr ? kWidgetOk : kWidgetRefused; }

int32_t WidgetBaseResource::BuildParamList(uint32_t flags) {
  if (!BuildBaseParamList(flags)) return kWidgetOk;
  params_->Add("style", &style_, kParamStyleId);
  params_->Add("texture", &texture_, kParamTextureId);
  params_->Add("sound", &sound_, kParamSoundId);
  // The list gets addresses inside std::list nodes, which stay put when more references are added.
  for (SlotReference& ref : texture_refs_) params_->Add(ref.name, &ref.id, kParamTextureId);
  for (SlotReference& ref : string_refs_) params_->Add(ref.name, &ref.id, kParamStringId);
  return kWidgetOk;
}

int32_t WidgetBaseResource::Apply() {
  if (widget_ == nullptr) return kWidgetRefused;
  // Id 0 means no reference and leaves the widget's surface as it is. A non-zero id without a
  // plugin does reach the widget, with a null surface.
  if (texture_.id != 0) {
    const RefPtr<Surface> texture =
        plugin_ != nullptr ? plugin_->GetTexture(IdOnly(texture_.id)) : RefPtr<Surface>();
    (void)widget_->SetSurface(texture.Get());
  }
  for (const SlotReference& ref : texture_refs_) {
    if (ref.id.id == 0) continue;
    const RefPtr<Surface> texture =
        plugin_ != nullptr ? plugin_->GetTexture(IdOnly(ref.id.id)) : RefPtr<Surface>();
    (void)widget_->SetDrawObjSurface(texture.Get(), static_cast<uint8_t>(ref.slotId), 0);
  }
  for (const SlotReference& ref : string_refs_) {
    if (ref.id.id == 0) continue;
    const WString text = FindResource(ref.id);
    (void)widget_->SetDrawObjString(text.Data(), static_cast<uint8_t>(ref.slotId));
  }
  return kWidgetOk;
}

int32_t WidgetBaseResource::BindWidget(WidgetBase* widget) {
  if (widget == widget_) return kWidgetOk;
  // Has to run while widget_ still names the old widget; after the assignment its callback could
  // not be found.
  EraseDestroyCallback(widget_, &WidgetBaseResource::OnWidgetDestroyed,
                       reinterpret_cast<uintptr_t>(this));
  widget_ = widget;
  return kWidgetOk;
}

void WidgetBaseResource::OnWidgetDestroyed(WidgetBase* widget, uintptr_t record) {
  // The widget is walking its destroy callbacks: its array is left alone.
  reinterpret_cast<WidgetBaseResource*>(record)->widget_ = nullptr;
}

int32_t WidgetBaseResource::ClearResolved() {
  style_.id = 0;
  texture_.id = 0;
  sound_.id = 0;
  // With the ids at 0 a later Apply() passes over these slots until new ids are set.
  for (SlotReference& ref : texture_refs_) ref.id.id = 0;
  for (SlotReference& ref : string_refs_) ref.id.id = 0;
  return kWidgetOk;
}

WString WidgetBaseResource::FindResource(const ResourceId& id) {
  return plugin_ != nullptr ? plugin_->GetString(IdOnly(id.id)) : WString();
}

int32_t WidgetBaseResource::DumpParams(const SharedRef<File>& file, int32_t mode, int32_t depth) {
  if (widget_ == nullptr) return kWidgetRefused;
  if (params_ != nullptr) params_->SetTypeName(widget_->GetTypeName());
  return ResourceBase::DumpParams(file, mode, depth);
}

}  // namespace qel::widget

// Plugin: the edit modes of its pages. In an edit mode the page frames the
// widget last touched; the plugin then keeps three records of that widget
// (its layout, its style and its own record) with their parameter lists
// built, and lets them apply changed parameters once a frame. There is one
// selected widget per process. Main thread only.
#include <memory>

#include "framework/app/plugin/plugin.h"
#include "framework/app/tree/record_names.h"
#include "framework/app/tree/widget_resource_link.h"
#include "framework/graphics/surface/render_hook_list.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/records/destroy_callbacks.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::app {
namespace {

// Parameter lists of the edit records are built in mode 2.
constexpr uint32_t kEditParamMode = 2;

struct EditRecords {
  widget::WidgetBase* widget = nullptr;
  std::unique_ptr<widget::LayoutHint> layout;  // ours
  widget::ResourceBase* style = nullptr;       // the plugin's registry's
  widget::ResourceBase* own = nullptr;         // the widget's link's
};

EditRecords& Selected() {
  static EditRecords records;
  return records;
}

void ReleaseRecords() {
  EditRecords& records = Selected();
  if (records.layout != nullptr) {
    (void)records.layout->ReleaseParamList(kEditParamMode);
    (void)records.layout->BindWidget(nullptr);
    records.layout.reset();
  }
  if (records.style != nullptr) (void)records.style->ReleaseParamList(kEditParamMode);
  if (records.own != nullptr) (void)records.own->ReleaseParamList(kEditParamMode);
  if (records.widget != nullptr) {
    widget::EraseDestroyCallback(records.widget, &Plugin::ReleaseEditRecords, 0);
  }
  records = EditRecords();
}

}  // namespace

int32_t Plugin::SetPageEditMode(widget::WidgetBase* page_widget, int32_t kind, bool on) {
  widget::Page* page = widget::Page::FromWidget(page_widget);
  if (page == nullptr) return -1;
  if (kind == 2) {
    page->SetMode(on ? 1 : 0);
    return 0;
  }
  if (kind != 0 && kind != 1) return 0;
  if (on) {
    page->SetMode(kind == 0 ? 3 : 2);
    page->set_focus_callback(&Plugin::SelectEditWidget);
    RenderHookList::Add(&Plugin::RefreshEditRecords, this);
    return 0;
  }
  RenderHookList::Remove(&Plugin::RefreshEditRecords, this);
  ReleaseRecords();
  page->set_focus_callback(nullptr);
  page->SetMode(0);
  return 0;
}

void Plugin::SelectEditWidget(widget::WidgetBase* widget, widget::WidgetBase* previous, uintptr_t) {
  if (previous != nullptr || Selected().widget != nullptr) ReleaseRecords();
  if (widget == nullptr) return;
  EditRecords& records = Selected();
  records.widget = widget;
  WidgetResourceLink* link = WidgetResourceLink::Of(widget);
  const char* type = widget->GetTypeName();
  const widget::WidgetClassMap& classes = widget::GetWidgetClassMap();
  const auto it = type != nullptr ? classes.find(String(type)) : classes.end();
  if (it != classes.end() && it->second.createLayout != nullptr) {
    records.layout.reset(static_cast<widget::LayoutHint*>(it->second.createLayout()));
    if (records.layout != nullptr) {
      (void)records.layout->BindWidget(widget);
      // A layout with one value per orientation starts from the values
      // the widget shows now.
      if (records.layout->orientation_count_ > 0) (void)records.layout->ApplyToWidget();
      (void)records.layout->BuildParamList(kEditParamMode);
    }
  }
  if (link != nullptr && link->plugin != nullptr) {
    char record_type[kRecordTypeSize];
    MakeRecordType(kStyleRecordPrefix, type, record_type);
    records.style = link->plugin->GetStyleRecords().Find(record_type, link->style_key);
    if (records.style != nullptr) (void)records.style->BuildParamList(kEditParamMode);
    records.own = link->record.get();
    if (records.own != nullptr) (void)records.own->BuildParamList(kEditParamMode);
  }
  widget::AppendDestroyCallback(widget, &Plugin::ReleaseEditRecords, 0);
}

void Plugin::RefreshEditRecords(void*) {
  EditRecords& records = Selected();
  if (records.layout != nullptr) (void)records.layout->ApplyPending();
  if (records.style != nullptr) (void)records.style->ApplyPending();
  if (records.own != nullptr) (void)records.own->ApplyPending();
}

void Plugin::ReleaseEditRecords(widget::WidgetBase* widget, uintptr_t) {
  if (Selected().widget != widget) return;
  // The widget is walking its destroy callbacks: its array is left alone.
  Selected().widget = nullptr;
  ReleaseRecords();
}

void Plugin::ReleaseSystemDrawObjFactories() {
  RenderHookList::RemoveFunction(&Plugin::RefreshEditRecords);
  ReleaseRecords();
}

}  // namespace qel::app

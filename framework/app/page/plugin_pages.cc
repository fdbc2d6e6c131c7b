// Plugin: its pages. Resource pages are built from the "page" items of
// "pagetable"; empty pages are opened under an id of the caller's choice and
// are also known by name. Every open page is in the page list in drawing
// order. Main thread only.
#include <iterator>
#include <utility>

#include "framework/app/framework/framework.h"
#include "framework/app/page/page_transitions.h"
#include "framework/app/plugin/plugin.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/records/destroy_callbacks.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::app {
namespace {

widget::Environment* FrameworkEnvironment() {
  Framework* framework = Framework::GetInstance();
  return framework != nullptr ? framework->GetEnvironment() : nullptr;
}

uint32_t ItemIdOf(const CxmlElement& item) {
  uint32_t id = 0;
  if (item.GetIdIntAttribute("id", &id) < 0) return 0;
  return id;
}

// The page of the settings word with its camera.
widget::Page* MakePage(int32_t priority) {
  widget::Environment* environment = FrameworkEnvironment();
  if (environment == nullptr) return nullptr;
  GlobalPtr<widget::Page> made_page = MakeGlobal<widget::Page>(environment, priority, -1);
  if (made_page == nullptr) return nullptr;
  widget::Page* page = made_page.Detach();
  // A page that found no room for its place on the screen or its screen
  // view is given up: off the screen it would never be walked, and its
  // deferred deletion would never come.
  if (page->parent_ == nullptr || page->screen_view() == nullptr) {
    page->Destroy();
    return nullptr;
  }
  GlobalPtr<widget::Camera> camera = MakeGlobal<widget::Camera>(page);
  if (camera == nullptr) {
    page->Destroy();
    return nullptr;
  }
  (void)camera.Detach();  // the page's child
  page->set_camera_clip((kPluginPageCameraSettings & 1u) != 0 ? 1 : 0);
  page->set_skip_when_faded((kPluginPageCameraSettings & 2u) != 0 ? 1 : 0);
  return page;
}

}  // namespace

void Plugin::MarkPagesChanged() { DisplaySurface::SetContentReady(true); }

// A page destroyed by anyone but its plugin (a whole-environment flush, the
// application itself) leaves the plugin's list and maps, which would
// otherwise keep its address after it is freed.
void Plugin::WatchPage(widget::Page* page) {
  widget::AppendDestroyCallback(page, &Plugin::OnPageDestroyed, reinterpret_cast<uintptr_t>(this));
}

void Plugin::ForgetPage(widget::Page* page) {
  widget::EraseDestroyCallback(page, &Plugin::OnPageDestroyed, reinterpret_cast<uintptr_t>(this));
}

void Plugin::OnPageDestroyed(widget::WidgetBase* widget, uintptr_t word) {
  auto* plugin = reinterpret_cast<Plugin*>(word);
  (void)plugin->page_list_.Erase(widget);
  const auto drop = [widget](auto* map) {
    for (auto it = map->begin(); it != map->end();) {
      it = it->second == widget ? map->erase(it) : std::next(it);
    }
  };
  drop(&plugin->pages_by_id_);
  drop(&plugin->pages_by_name_);
}

int32_t Plugin::PageOrder(uint32_t id) const {
  if (container_ == nullptr) return 0;
  const CxmlElement table = container_->GetTable(kTablePage);
  if (table.IsEmpty()) return 0;
  const int32_t count = table.GetChildCount();
  CxmlElement item = table.GetFirstChild();
  for (int32_t i = 0; i < count && !item.IsEmpty(); ++i, item = item.GetNextSibling()) {
    if (item.NameIs("page") && ItemIdOf(item) == id) return -i;
  }
  return -count;
}

void Plugin::InsertPage(widget::Page* page, int32_t priority) {
  widget::WidgetBase* before = page_list_.Insert(page, priority, PageOrder(page->id_.id));
  if (before != nullptr) (void)page->QueueMoveBefore(before);
}

void Plugin::SetPageFields(widget::Page* page, const ResourceId& id) {
  page->id_ = id;
  page->set_page_id(id.id);
}

widget::Page* Plugin::PageOpen(const ResourceId& id, PageOpenParam param) {
  if ((param.options & kPageOpenEmpty) == 0) {
    if (container_ == nullptr) return nullptr;
    CxmlElement item;
    if (container_->FindPage(id.id, &item) < 0 || item.IsEmpty()) return nullptr;
    return BuildPage(item, std::move(param));
  }
  if (container_ != nullptr && container_->HasId(id.id)) return nullptr;
  if (pages_by_id_.count(id.id) != 0) return nullptr;
  const int32_t priority = param.drawPriority < 0 ? default_draw_priority_ : param.drawPriority;
  widget::Page* page = MakePage(priority);
  if (page == nullptr) {
    tovKernelPrintf("Plugin \"%s\": no page for 0x%08x\n", name_.Data(), id.id);
    return nullptr;
  }
  pages_by_id_[id.id] = page;
  pages_by_name_[id.name] = page;
  SetPageFields(page, id);
  page->set_owner_id(owner_id_);
  WatchPage(page);
  InsertPage(page, priority);
  (void)StartPageOpenTransition(page, &param);
  MarkPagesChanged();
  return page;
}

widget::Page* Plugin::BuildPage(const CxmlElement& item, PageOpenParam param) {
  if (!IsCreated() || item.IsEmpty() || !item.NameIs("page")) return nullptr;
  if (widget::Page* open = FindOpenedPage(item)) return open;
  ResourceId id("", ItemIdOf(item));
  GetIdName(&id.name, id.id, false);
  const int32_t priority = param.drawPriority < 0 ? default_draw_priority_ : param.drawPriority;
  widget::Page* page = MakePage(priority);
  if (page == nullptr) {
    tovKernelPrintf("Plugin \"%s\": no page for 0x%08x\n", name_.Data(), id.id);
    return nullptr;
  }
  RegisterInitCallback(id, page, param.initCallbacks);
  pages_by_id_[id.id] = page;
  if (id.id != 0) SetPageFields(page, id);
  page->set_owner_id(owner_id_);
  WatchPage(page);

  const int32_t* origin = nullptr;
  uint32_t origin_count = 0;
  if (item.GetIntArrayAttribute("origin", &origin, &origin_count) >= 0 && origin != nullptr) {
    uint32_t xyz[3] = {0, 0, 0};
    for (uint32_t i = 0; i < 3 && i < origin_count; ++i) xyz[i] = static_cast<uint32_t>(origin[i]);
    if (xyz[0] != 0 || xyz[1] != 0 || xyz[2] != 0) (void)page->SetOrigin(xyz[0], xyz[1], xyz[2]);
  }
  uint32_t template_id = 0;
  if (item.GetIdIntRefAttribute("template", &template_id, nullptr) >= 0 && template_id != 0) {
    TemplateOpenParam open;
    open.initCallbacks = param.initCallbacks;
    (void)TemplateOpen(page, ResourceId("", template_id), open);
  }
  const int32_t count = item.GetChildCount();
  CxmlElement child = item.GetFirstChild();
  for (int32_t i = 0; i < count && !child.IsEmpty(); ++i, child = child.GetNextSibling()) {
    BuildWidget(child, page, false, param.initCallbacks, nullptr);
  }

  InsertPage(page, priority);
  (void)StartPageOpenTransition(page, &param);
  if (page_open_callback_ != nullptr) page_open_callback_(this, item);
  if (page_edit_mode_ >= 1 && page_edit_mode_ <= 3) {
    (void)SetPageEditMode(page, page_edit_mode_ - 1, true);
  }
  MarkPagesChanged();
  return page;
}

widget::Page* Plugin::GetPage(const ResourceId& id) const {
  const auto it = pages_by_id_.find(id.id);
  return it != pages_by_id_.end() ? it->second : nullptr;
}

widget::Page* Plugin::FindOpenedPage(const CxmlElement& item) const {
  if (item.IsEmpty()) return nullptr;
  return GetPage(ResourceId("", ItemIdOf(item)));
}

void Plugin::PageClose(const ResourceId& id, PageCloseParam param) {
  auto named = pages_by_name_.find(id.name);
  if ((named == pages_by_name_.end() || named->second == nullptr) && id.id != 0) {
    // The name of an id is a copy that may have found no room; the id still
    // names the page. An empty page (the only kind listed by name) is then
    // found through its id.
    const auto by_id = pages_by_id_.find(id.id);
    if (by_id != pages_by_id_.end() && by_id->second != nullptr) {
      for (named = pages_by_name_.begin(); named != pages_by_name_.end(); ++named) {
        if (named->second == by_id->second) break;
      }
    }
  }
  if (named != pages_by_name_.end() && named->second != nullptr) {
    widget::Page* page = named->second;
    (void)page_list_.Erase(page);
    // The by-id entry that holds this page goes, also when the caller's id
    // is not the one the page was opened under: no entry may outlive its
    // page.
    auto by_id = pages_by_id_.find(id.id);
    if (by_id == pages_by_id_.end() || by_id->second != page) {
      for (by_id = pages_by_id_.begin(); by_id != pages_by_id_.end(); ++by_id) {
        if (by_id->second == page) break;
      }
    }
    if (by_id != pages_by_id_.end()) pages_by_id_.erase(by_id);
    pages_by_name_.erase(named);
    ForgetPage(page);
    (void)ClosePageWidget(page, &param);
    return;
  }
  if (container_ == nullptr) return;
  CxmlElement item;
  if (container_->FindPage(id.id, &item) < 0 || item.IsEmpty()) return;
  PageCloseByElement(item, std::move(param));
}

void Plugin::PageCloseByElement(const CxmlElement& item, PageCloseParam param) {
  if (!IsCreated() || item.IsEmpty() || !item.NameIs("page")) return;
  widget::Page* page = FindOpenedPage(item);
  if (page == nullptr) return;
  (void)page_list_.Erase(page);
  pages_by_id_.erase(ItemIdOf(item));
  if (active_page_ == item) active_page_ = CxmlElement();
  ForgetPage(page);
  (void)ClosePageWidget(page, &param);
  if (page_close_callback_ != nullptr) page_close_callback_(this, item);
}

void Plugin::CloseAllPages() {
  if (container_ != nullptr) {
    const CxmlElement table = container_->GetTable(kTablePage);
    const int32_t count = table.IsEmpty() ? 0 : table.GetChildCount();
    CxmlElement item = table.IsEmpty() ? CxmlElement() : table.GetFirstChild();
    for (int32_t i = 0; i < count && !item.IsEmpty(); ++i, item = item.GetNextSibling()) {
      if (item.NameIs("page")) PageCloseByElement(item, PageCloseParam());
    }
  }
  while (!pages_by_name_.empty()) {
    const String name = pages_by_name_.begin()->first;
    PageClose(ResourceId(name.Data(), HashIdFromString(name)), PageCloseParam());
  }
}

void Plugin::OpenFirstPage() {
  if (container_ != nullptr && (flags_ & kPluginOpenFirstPage) != 0) {
    const CxmlElement table = container_->GetTable(kTablePage);
    const CxmlElement first = table.IsEmpty() ? CxmlElement() : table.GetFirstChild();
    if (!first.IsEmpty()) {
      (void)BuildPage(first, PageOpenParam());
      if ((flags_ & kPluginActivateFirstPage) != 0 && IsCreated() &&
          FindOpenedPage(first) != nullptr) {
        active_page_ = first;
        if (page_activate_callback_ != nullptr) page_activate_callback_(this, first);
      }
    }
  }
  CallStartHook();
}

void Plugin::ActivatePage(const ResourceId& id) {
  if (container_ == nullptr) return;
  CxmlElement item;
  if (container_->FindPage(id.id, &item) < 0 || item.IsEmpty()) return;
  if (!IsCreated() || FindOpenedPage(item) == nullptr) return;
  active_page_ = item;
  if (page_activate_callback_ != nullptr) page_activate_callback_(this, item);
}

void Plugin::DeactivatePage(const ResourceId& id) {
  if (container_ == nullptr) return;
  CxmlElement item;
  if (container_->FindPage(id.id, &item) < 0 || item.IsEmpty()) return;
  if (IsCreated() && active_page_ == item) active_page_ = CxmlElement();
}

}  // namespace qel::app

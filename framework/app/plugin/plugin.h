// Plugin: the framework's unit of application. It owns its resource
// container, its heaps and surface pool, the textures made from its
// container, its style and sound records, its pages and five application
// callbacks.
//
// Lookups. A plugin answers a string, texture or sound from its own
// container first. Whatever it does not hold, a plugin other than the
// common-resource plugin (known by its name, "__system__common_resource")
// asks the common-resource plugin through the framework; the common plugin
// never asks further, so a lookup can never come back to where it started.
// An answer the plugin gives itself, even an empty text, is final.
//
// Threads. A plugin is built on a job worker thread and is not seen by any
// other thread until the framework adds it; lookups, pages and destruction
// run on the main thread. It has no lock of its own.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/app/page/page_list.h"
#include "framework/app/page/page_params.h"
#include "framework/app/plugin/plugin_init_param.h"
#include "framework/app/tree/resource_node.h"
#include "framework/app/tree/template_open_param.h"
#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/container/resource_container.h"
#include "framework/resource/resource_id.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/module_loader.h"
#include "framework/widget/records/record_plugin.h"
#include "framework/widget/records/resource_record_registry.h"

namespace qel {
class Surface;
class SurfacePool;
}  // namespace qel
namespace qel::widget {
class Page;
class WidgetBaseResource;
class StyleWidget;
}  // namespace qel::widget

namespace qel::app {

inline constexpr const char kCommonResourceName[] = "__system__common_resource";
// Heap names hold 31 characters, pool-block names 63.
inline constexpr uint32_t kPluginHeapNameSize = 32;
inline constexpr uint32_t kPluginPoolNameSize = 64;
// Platform paths of containers and modules hold 255 characters.
inline constexpr uint32_t kPluginPathSize = 256;

// The platform path of `path` in `out` (kPluginPathSize bytes). False, with
// a log line, when it does not fit: nothing may open a shortened path.
bool ConvertPluginPath(const char* path, char* out);

// Called with the plugin and the page's "page" item.
using PageCallback = void (*)(Plugin* plugin, const CxmlElement& item);

// The settings word of the camera attached to every plugin page: bit 0 the
// page clips its drawing to the camera's view, bit 1 a page faded out to
// nothing skips its drawing.
inline constexpr uint32_t kPluginPageCameraSettings = 3;

class Plugin : public widget::RecordPlugin {
 public:
  explicit Plugin(const PluginInitParam& param);
  ~Plugin() override;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // ---- Lookups (main thread).
  // The id's text; the empty text when neither this plugin nor the common
  // one has it. Valid until that plugin's string set is replaced.
  const char16_t* GetString(const ResourceId& id) const;
  void GetTexture(RefPtr<Surface>* out, const ResourceId& id);
  // The surface of one "texture" item of "texturetable"; null when it
  // cannot be made.
  void LoadTexture(RefPtr<Surface>* out, const CxmlElement& item);
  // 0 and the entry's six values; the container's code when neither has
  // it, -1 without a container and without a common plugin.
  [[nodiscard]] int32_t GetSound(const ResourceId& id, const uint8_t** left, uint32_t* left_size,
                                 const uint8_t** right, uint32_t* right_size, int32_t* rate,
                                 int32_t* kind) const;
  // The sound table of the sound record of the id, here or in the common
  // plugin; -1 with both outputs 0 when neither has one.
  [[nodiscard]] int32_t LookupSoundRecord(const ResourceId& id, widget::SoundEntry** table,
                                          uint32_t* count) const;
  uintptr_t FindHandlerById(const ResourceId& id) const;

  // ---- widget::RecordPlugin.
  RefPtr<Surface> GetTexture(const ResourceId& id) override;
  WString GetString(const ResourceId& id) override;
  int32_t GetSound(const ResourceId& id, uint32_t values[widget::kSoundValueCount]) override;
  widget::SimpleFunctionCallback::Function FindHandlerFunction(const char* name) override;
  widget::EventFunction ResolveCallback(const char* name) override;

  // ---- Callbacks.
  void CallDestroyHook();
  // Runs on a job worker: with flag bit 4 it first waits, in 17 ms steps,
  // until no destroyed widget waits for deletion.
  void CallUnloadHook();
  void CallStartHook();

  // ---- Pages (main thread). Opening answers the page, or null: no
  // container or no item of the id, a plugin not yet created, an element
  // that is no "page", an empty page under an id the container defines or
  // that is open already. Opening an open page answers it unchanged.
  widget::Page* PageOpen(const ResourceId& id, PageOpenParam param);
  widget::Page* BuildPage(const CxmlElement& item, PageOpenParam param);
  // Closing a page that is not open does nothing.
  void PageClose(const ResourceId& id, PageCloseParam param);
  void PageCloseByElement(const CxmlElement& item, PageCloseParam param);
  // With flag bit 0 builds and opens the first page (bit 1 activates it),
  // then calls the start callback.
  void OpenFirstPage();
  void CloseAllPages();
  void ActivatePage(const ResourceId& id);
  void DeactivatePage(const ResourceId& id);
  widget::Page* GetPage(const ResourceId& id) const;
  widget::Page* FindOpenedPage(const CxmlElement& item) const;
  // Kind 2: hidden mode; kinds 0 and 1: the edit modes that select widgets
  // and follow their records. 0; -1 for a widget that is no page.
  int32_t SetPageEditMode(widget::WidgetBase* page, int32_t kind, bool on);
  // 1, 2 or 3: every page built from now on is put into edit kind 0, 1 or
  // 2 (0: none).
  void SetPageEditModeSetting(int32_t mode) { page_edit_mode_ = mode; }
  void SetPageCallbacks(PageCallback open, PageCallback activate, PageCallback close) {
    page_open_callback_ = open;
    page_activate_callback_ = activate;
    page_close_callback_ = close;
  }
  const PageList& GetPageList() const { return page_list_; }
  const CxmlElement& GetActivePage() const { return active_page_; }
  size_t PagesByNameCount() const { return pages_by_name_.size(); }
  // The widget-selected hook of edit pages, the per-frame render hook and
  // the release hook of the selected widget.
  static void SelectEditWidget(widget::WidgetBase* widget, widget::WidgetBase* previous,
                               uintptr_t word);
  static void RefreshEditRecords(void* plugin);
  static void ReleaseEditRecords(widget::WidgetBase* widget, uintptr_t word);
  // Framework tear-down: the render hook goes and the edit records with it.
  static void ReleaseSystemDrawObjFactories();

  // ---- Widget trees (main thread).
  // Builds the element's widget and its subtree under `parent`; a widget
  // that cannot be made is skipped with its subtree.
  void BuildWidget(const CxmlElement& element, widget::WidgetBase* parent, bool from_template,
                   const InitCallbackEntry* init_callbacks, widget::WidgetBase* before);
  widget::WidgetBase* CreateStyledWidget(widget::WidgetBase* parent, const char* type_name,
                                         const ResourceId& widget_id, const char* record_type,
                                         const ResourceId& style_id);
  widget::WidgetBase* FindStyle(widget::WidgetBase* parent, const char* type_name,
                                const ResourceId& widget_id, const ResourceId& style_id);
  // False when the widget's layout found no room (a line says so): the
  // widget is not to be built.
  [[nodiscard]] bool ApplyLayoutRecords(const CxmlElement& element, widget::WidgetBase* widget,
                                        WidgetResourceLink* link);
  void ApplySoundRecord(const CxmlElement& element, widget::WidgetBase* widget,
                        const ResourceId& sound_key);
  void RegisterInitCallback(const ResourceId& widget_id, widget::WidgetBase* widget,
                            const InitCallbackEntry* init_callbacks);
  // 0, or -1 when no plugin holds the template.
  [[nodiscard]] int32_t TemplateOpen(widget::WidgetBase* parent, const ResourceId& template_id,
                                     const TemplateOpenParam& param);
  // The element of the template in "templatetable", or the empty element.
  CxmlElement FindTemplate(uint32_t template_id) const;
  // The name text of an id (development names only); `name` stays as it
  // was when none is known.
  void GetIdName(String* name, uint32_t id, bool ask_common) const;
  // The style (sound) record of a record type and key, here or in the
  // common plugin; none when neither holds it.
  widget::ResourceBase* FindRecord(bool sound, const char* record_type, const ResourceId& key);
  void PrebuildFastOpenTemplates();
  void LoadStyleRecords();
  void LoadSoundRecords();
  size_t CachedTemplateCount() const { return template_cache_.size(); }

  bool IsCommonResource() const;
  // The framework's common-resource plugin, or none.
  static Plugin* Common();
  // False when the plugin was not made whole: its container, or the
  // container's strings, found no room (it would show no pages, or pages
  // with empty texts). Its create callback has not run then.
  bool IsCreated() const { return created_ != 0; }
  const String& GetName() const { return name_; }
  const String& GetSecondName() const { return second_name_; }
  ResourceContainer* GetContainer() const { return container_.get(); }
  HeapAllocator* GetPrivateHeap() const { return private_heap_; }
  HeapAllocator* GetDecodeHeap() const { return decode_heap_; }
  SurfacePool* GetSurfacePool() const { return surface_pool_; }
  uint32_t GetFlags() const { return flags_; }
  int32_t GetDefaultDrawPriority() const { return default_draw_priority_; }
  int32_t GetLocale() const { return locale_; }
  uint32_t GetThirdValue() const { return third_value_; }
  const StringMap& GetStringMap() const { return string_map_; }
  size_t CachedTextureCount() const { return texture_cache_.size(); }
  const ModuleHandle& GetModule() const { return module_; }
  widget::ResourceRecordRegistry& GetStyleRecords() { return style_records_; }
  widget::ResourceRecordRegistry& GetSoundRecords() { return sound_records_; }

 private:
  void LoadModule(const String& path, uint32_t flags, uint32_t export_id);
  void MakeHeaps(const PluginInitParam& param);
  void MakeSurfacePool(const PluginInitParam& param, uint32_t pool_size);
  void OpenContainer(const PluginInitParam& param);
  void PrepareContainer();
  void MakeTexturesAtCreation();
  // The item's data, from its prepared entry or read from the container
  // file into `owned`; false when there is none.
  bool TextureData(const CxmlElement& item, const uint8_t** data, uint32_t* size,
                   std::unique_ptr<uint8_t[]>* owned);
  static void DropCached(std::map<uint32_t, Surface*>* cache);
  void FreeTemplateCache();
  void LoadRecords(int32_t table, bool sound);
  // The page's order in the list: minus its item's place in "pagetable".
  int32_t PageOrder(uint32_t id) const;
  void InsertPage(widget::Page* page, int32_t priority);
  void SetPageFields(widget::Page* page, const ResourceId& id);
  // The page-change flag that the display surface reads at its next frame.
  static void MarkPagesChanged();
  void WatchPage(widget::Page* page);
  void ForgetPage(widget::Page* page);
  static void OnPageDestroyed(widget::WidgetBase* widget, uintptr_t plugin);

  uint8_t created_ = 0;
  // The container or its strings were asked for and found no room.
  bool container_without_room_ = false;
  String name_;
  String second_name_;
  PluginParameterCallback parameter_callback_ = nullptr;
  PluginCallback create_callback_ = nullptr;
  PluginCallback start_callback_ = nullptr;
  PluginCallback stop_callback_ = nullptr;
  PluginCallback exit_callback_ = nullptr;
  ModuleHandle module_;
  std::map<uint32_t, Surface*> texture_cache_;  // one reference per entry
  std::unique_ptr<ResourceContainer> container_;
  widget::ResourceRecordRegistry style_records_;
  widget::ResourceRecordRegistry second_records_;
  widget::ResourceRecordRegistry sound_records_;
  HeapAllocator* private_heap_ = nullptr;
  bool owns_private_heap_ = false;
  HeapAllocator* decode_heap_ = nullptr;
  bool owns_decode_heap_ = false;
  void* pool_block_ = nullptr;  // own surface pool's graphics memory
  SurfacePool* surface_pool_ = nullptr;
  bool owns_surface_pool_ = false;
  StringMap string_map_;
  uint32_t flags_ = kPluginDefaultFlags;
  std::vector<PluginListItem> extra_list_;
  std::vector<PluginListItem> exit_list_;
  uintptr_t exit_argument_ = 0;
  int32_t default_draw_priority_ = -1;
  int32_t locale_ = -1;
  uint8_t textures_prepared_ = 0;
  uint32_t third_value_ = 0;
  const void* container_address_ = nullptr;
  uint32_t container_size_ = 0;
  // Texts already looked up in the string set, by id; null for an id the
  // set does not hold. The set is loaded once, at creation, so the
  // pointers stay valid for the plugin's life.
  mutable std::unordered_map<uint32_t, const char16_t*> string_index_;
  // The name compared once, over its 26 bytes with the terminator.
  bool is_common_ = false;
  // Pages: by id, empty pages also by name; the list in drawing order.
  std::map<uint32_t, widget::Page*> pages_by_id_;
  std::map<String, widget::Page*, widget::StringByteOrder> pages_by_name_;
  PageList page_list_;
  CxmlElement active_page_;
  PageCallback page_open_callback_ = nullptr;
  PageCallback page_activate_callback_ = nullptr;
  PageCallback page_close_callback_ = nullptr;
  int32_t page_edit_mode_ = 0;
  uint32_t owner_id_ = 0;
  // Templates resolved at creation ("fast_open"), by template id.
  std::map<uint32_t, std::unique_ptr<ResourceNodeList>> template_cache_;
};

}  // namespace qel::app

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

#include "framework/app/plugin/plugin_init_param.h"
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

  // ---- Pages.
  // With flag bit 0 builds and opens the first page (bit 1 activates it),
  // then calls the start callback.
  void OpenFirstPage();
  void CloseAllPages();

  bool IsCommonResource() const;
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

  uint8_t created_ = 0;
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
};

}  // namespace qel::app

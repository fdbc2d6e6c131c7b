/*
 * Builds a plugin in one pass inside its constructor and tears it down in the destructor, with the
 * resource lookups in between. Construction runs in a fixed order because each step feeds the
 * next: module callbacks, parameter record, heaps, surface pool, locale, container, then the
 * create callback. Lookups try the plugin's own caches and container, and may pass on to the
 * framework's common resource, which never passes further. Heaps and surface pools can be borrowed
 * or owned, and ownership flags set during construction decide what the destructor deletes. The
 * framework pointer may be null, so its users here fall back to defaults.
 */
#include "framework/app/plugin/plugin.h"

#include <cstdio>
#include <cstring>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/texture_items.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/resource/container/container_result.h"
#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/screen/graphics_backend.h"
#include "platform/appmgr/tov_appmgr.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::app {
namespace {

// Static storage lets the raw pointer handed out for a missing text outlive the call.
constexpr char16_t kEmptyText[] = u"";
constexpr uint32_t kTextureAlignment = 64;
constexpr uint32_t kSoundAlignment = 64;

Framework* Fw() { return Framework::GetInstance(); }
uint32_t RunMode() { return Fw() != nullptr ? Fw()->GetMode() : 0; }

// The container's and the resource document's answers for a block that
// found no room.
bool IsNoMemory(int32_t code) { return code == kContainerErrorNoMemory || code == kCxmlErrorNoMemory; }

// A heap of its own memory, named "<format>(<plugin>)" cut to 31 characters.
HeapAllocator* MakeNamedHeap(const char* format, const String& plugin, uint32_t size) {
  // snprintf cuts and still terminates. "TovQelPrivateHeap(" takes 18 of the 31 characters,
  // leaving 13, so plugins whose names agree in their first 13 characters get equal private heap
  // names.
  char name[kPluginHeapNameSize];
  std::snprintf(name, sizeof(name), format, plugin.Data());
  HeapAllocatorOptions options{};
  options.memory_kind = RunMode() == kRunModeSystem ? 1 : 0;
  return new HeapAllocator(nullptr, size, name, &options);
}

// The item's "id", or 0 without one.
uint32_t ItemId(const CxmlElement& item) {
  uint32_t id = 0;
  if (item.GetIdIntAttribute("id", &id) < 0) return 0;
  return id;
}

}  // namespace

// On failure `out` holds an empty string, so a caller that ignores the result still has terminated
// text and no half-converted path.
bool ConvertPluginPath(const char* path, char* out) {
  // The terminator needs a byte too: 255 characters pass, 256 are refused.
  if (std::strlen(path) >= kPluginPathSize) {
    tovKernelPrintf("Plugin: path \"%.64s...\" does not fit %u bytes\n", path, kPluginPathSize);
    out[0] = '\0';
    return false;
  }
  if (tovAppMgrConvertPath(path, out, kPluginPathSize) < 0) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// Members initialise in declaration order, and name_ is declared ahead of is_common_ and
// owner_id_, which both read it. The length test (25) comes before the memcmp over 26 bytes, so a
// shorter name is never read past its end. Moving name_ down in the class would break both.
Plugin::Plugin(const PluginInitParam& param)
    : name_(param.name),
      second_name_(param.secondName),
      parameter_callback_(param.parameterCallback),
      create_callback_(param.createCallback),
      start_callback_(param.startCallback),
      stop_callback_(param.stopCallback),
      exit_callback_(param.exitCallback),
      string_map_(param.stringMap),
      flags_(param.flags),
      exit_argument_(param.exitArgument),
      default_draw_priority_(param.defaultDrawPriority),
      locale_(param.localeIndex),
      container_address_(param.containerAddress),
      container_size_(param.containerSize),
      is_common_(name_.Length() == sizeof(kCommonResourceName) - 1 &&
                 std::memcmp(name_.Data(), kCommonResourceName, sizeof(kCommonResourceName)) == 0),
      owner_id_(HashIdFromString(name_)) {
  // Goes before the parameter callback is called, because the module may replace all five
  // callbacks given in the parameters.
  if (!param.modulePath.IsEmpty()) {
    LoadModule(param.modulePath, param.moduleFlags, param.moduleExportId);
  }
  // Without a parameter callback the record keeps its own defaults, and these are used below.
  PluginParameterRecord record;
  if (parameter_callback_ != nullptr) parameter_callback_(&record);
  third_value_ = record.thirdValue;
  // A negative priority means the creator gave none; 0 or more wins over the record.
  if (default_draw_priority_ < 0) default_draw_priority_ = record.defaultDrawPriority;
  if (param.extraItem != nullptr) extra_list_.push_back(param.extraItem);
  if (param.exitItem != nullptr) exit_list_.push_back(param.exitItem);
  // Heaps come first: the container allocates from the private heap, and its strings and textures
  // are loaded with the decode heap.
  MakeHeaps(param);
  MakeSurfacePool(param, record.surfacePoolSize);
  // Has to be settled before PrepareContainer, which loads the strings of this locale once.
  if (locale_ < 0) locale_ = Fw() != nullptr ? Fw()->GetLanguage() : 0;
  OpenContainer(param);
  if (container_ != nullptr) PrepareContainer();
  // Leaves created_ at 0 and skips the create callback. The object is still whole enough for the
  // destructor, which frees whatever was made so far.
  if (container_without_room_) {
    tovKernelPrintf("[ERROR]Plugin \"%s\": no memory for its resources\n", name_.Data());
    return;
  }
  // IsCreated() still answers false while this callback runs; the flag is set after it returns.
  if (create_callback_ != nullptr) create_callback_(this);
  created_ = 1;
}

// Each early return leaves the callbacks from the parameters in force, so a plugin whose module
// fails to load is still built.
void Plugin::LoadModule(const String& path, uint32_t flags, uint32_t export_id) {
  char platform_path[kPluginPathSize];
  if (!ConvertPluginPath(path.Data(), platform_path)) return;
  // Adding 2 leaves bit 0 alone, which is tested below.
  if (RunMode() == kRunModeSystem) flags += 2;
  ModuleManager::Load(&module_, platform_path, flags);
  if (module_.record == nullptr || ModuleManager::GetError(&module_) < 0) return;
  // Bit 0 asks for the callbacks to be taken from the module; without it the module is only kept
  // loaded.
  if ((flags & 1) == 0) return;
  // The export record holds the five callbacks in their field order.
  const auto* exports =
      static_cast<const PluginCallback*>(ModuleManager::Find(&module_, static_cast<int32_t>(export_id)));
  if (exports == nullptr) return;
  // The table is typed as plain callbacks, but entry 0 has the parameter callback's signature and
  // is cast back before use. All five are overwritten, so a null entry removes the callback the
  // parameters gave.
  parameter_callback_ = reinterpret_cast<PluginParameterCallback>(exports[0]);
  create_callback_ = exports[1];
  start_callback_ = exports[2];
  stop_callback_ = exports[3];
  exit_callback_ = exports[4];
}

// A non-zero size takes precedence over a heap passed in. Only heaps made here set an owns flag;
// borrowed ones are left alone by the destructor.
void Plugin::MakeHeaps(const PluginInitParam& param) {
  if (param.privateHeapSize != 0) {
    private_heap_ = MakeNamedHeap("TovQelPrivateHeap(%s)", name_, param.privateHeapSize);
    owns_private_heap_ = true;
  } else {
    private_heap_ = param.privateHeap;
  }
  if (param.decodeHeapSize != 0) {
    decode_heap_ = MakeNamedHeap("TovQelDecodeHeap(%s)", name_, param.decodeHeapSize);
    owns_decode_heap_ = true;
  } else if (param.decodeHeap != nullptr) {
    decode_heap_ = param.decodeHeap;
  } else if (Fw() != nullptr && Fw()->GetDecodeHeap() != nullptr) {
    decode_heap_ = Fw()->GetDecodeHeap();
  } else {
    // Last resort, possibly null. Both members may then point to one heap, which is deleted at
    // most once because owns_decode_heap_ stays false.
    decode_heap_ = private_heap_;
  }
}

// Picks a pool in this order: the one passed in, the default one when no size is asked for, then
// an own pool built over a block of graphics memory.
void Plugin::MakeSurfacePool(const PluginInitParam& param, uint32_t pool_size) {
  if (param.surfacePool != nullptr) {
    surface_pool_ = param.surfacePool;
    return;
  }
  if (pool_size == 0) {
    surface_pool_ = GetDefaultSurfacePool();
    return;
  }
  char name[kPluginPoolNameSize];
  std::snprintf(name, sizeof(name), "TovQelSurfacePool(%s)", name_.Data());
  pool_block_ = widget::GraphicsBackend::Get().AllocMemory(pool_size, name);
  // Falling back to the default pool keeps owns_surface_pool_ false, so the destructor does not
  // delete a shared pool.
  if (pool_block_ == nullptr) {
    surface_pool_ = GetDefaultSurfacePool();
    return;
  }
  GlobalPtr<SurfacePool> made_surface_pool =
      MakeGlobal<SurfacePool>(pool_block_, pool_size, name_.Data(), nullptr, 0);
  // The pool object may be null here although its block exists. The flag is set regardless, so the
  // destructor still gives the block back, and users of surface_pool_ have to test for null.
  surface_pool_ = made_surface_pool ? made_surface_pool.Detach() : nullptr;
  owns_surface_pool_ = true;
}

// A memory block is preferred to a path when both are given. Running out of memory sets
// container_without_room_ and stops creation; any other failure just leaves the plugin without a
// container.
void Plugin::OpenContainer(const PluginInitParam& param) {
  // A plugin without resources is valid: its lookups go to the common resource.
  if (param.resourcePath.IsEmpty() && param.containerAddress == nullptr) return;
  ResourceContainerOptions options;
  if ((flags_ & kPluginDevelopmentNames) != 0) options.flags |= kContainerLoadNameFile;
  options.heap = private_heap_ != nullptr ? private_heap_ : GetGlobalHeap();
  if (param.containerAddress != nullptr) {
    GlobalPtr<ResourceContainer> made_container =
        MakeGlobal<ResourceContainer>(param.containerAddress, param.containerSize, options);
    container_ = made_container ? made_container.Take() : nullptr;
  } else {
    char platform_path[kPluginPathSize];
    if (!ConvertPluginPath(param.resourcePath.Data(), platform_path)) return;
    GlobalPtr<ResourceContainer> made_container =
        MakeGlobal<ResourceContainer>(platform_path, options);
    container_ = made_container ? made_container.Take() : nullptr;
  }
  if (container_ == nullptr) {
    tovKernelPrintf("Plugin \"%s\": no memory for the container\n", name_.Data());
    container_without_room_ = true;
    return;
  }
  // Read before the reset below, which destroys the container along with its error code.
  if (IsNoMemory(container_->GetLoadError())) container_without_room_ = true;
  if (container_->GetLoadError() != 0) {
    tovKernelPrintf("Plugin \"%s\": container not loaded (0x%08x)\n", name_.Data(),
                    static_cast<uint32_t>(container_->GetLoadError()));
    container_.reset();
  }
}

// Needs a loaded container, the final locale, the heaps and the surface pool. Only a lack of
// memory for the strings counts against creation; results of the sound loading are ignored.
void Plugin::PrepareContainer() {
  if (IsNoMemory(container_->LoadStrings(locale_, decode_heap_))) container_without_room_ = true;
  // The destructor works out the same value to free the sounds, so both places must change
  // together.
  const bool use_block = surface_pool_ != nullptr && surface_pool_->GetKind() != 0;
  if (container_->IsMemory()) {
    (void)container_->MapSounds(kSoundAlignment);
  } else {
    (void)container_->LoadSounds(kSoundAlignment, nullptr, RunMode() == kRunModeBackground,
                                 use_block);
  }
  // Both flags are needed: without the cache, each surface made in advance would be released at
  // once.
  const uint32_t both = kPluginCacheTextures | kPluginMakeTexturesAtCreation;
  if ((flags_ & both) == both) MakeTexturesAtCreation();
  LoadStyleRecords();
  LoadSoundRecords();
  PrebuildFastOpenTemplates();
  if (!container_->IsMemory()) (void)container_->CloseFile();
}

// Loads the texture data in bulk, makes a surface from each eligible item into texture_cache_,
// then frees the bulk data. If the bulk load fails, textures_prepared_ stays 0 and each item is
// read from the file on its own.
void Plugin::MakeTexturesAtCreation() {
  if (container_->IsMemory()) {
    (void)container_->MapTextures(kTextureAlignment);
  } else if (container_->LoadTextures(kTextureAlignment, decode_heap_) >= 0) {
    textures_prepared_ = 1;
  }
  const CxmlElement table = container_->GetTable(kTableTexture);
  // A damaged document may link its siblings in a circle: the walk takes no
  // more steps than the table has children.
  const int32_t count = table.GetChildCount();
  CxmlElement item = table.IsEmpty() ? CxmlElement() : table.GetFirstChild();
  for (int32_t i = 0; i < count && !item.IsEmpty(); ++i, item = item.GetNextSibling()) {
    // LoadTexture does not cache such items, so a surface made here would be lost at the end of
    // the step.
    if (item.IsOn("ignore_make_surface_first")) continue;
    // This reference ends with each step; the one taken by the cache keeps the surface alive.
    RefPtr<Surface> surface;
    LoadTexture(&surface, item);
  }
  if (!container_->IsMemory()) {
    container_->FreeTextures(decode_heap_);
    // Sends later TextureData calls back to the file, as the prepared entries are gone.
    textures_prepared_ = 0;
  }
}

// Releases users before what they use: pages and cached surfaces before the surface pool, the
// container before the heaps it allocates from. Exit items run after all of these are gone and
// receive only exit_argument_.
Plugin::~Plugin() {
  if (container_ != nullptr) {
    CloseAllPages();
    FreeTemplateCache();
    // The cache holds one reference per entry, however often "texturetable"
    // names the same id.
    DropCached(&texture_cache_);
    // Sounds of a memory container were mapped in place, not loaded, so there is nothing to free
    // for them.
    if (!container_->IsMemory()) {
      const bool use_block = surface_pool_ != nullptr && surface_pool_->GetKind() != 0;
      container_->FreeSounds(nullptr, RunMode() == kRunModeBackground, use_block);
    }
    container_.reset();
  }
  // Finds an empty map when the block above ran, since DropCached clears it.
  DropCached(&texture_cache_);
  if (owns_surface_pool_) {
    // The pool was constructed over pool_block_, so it goes before the block is freed.
    delete surface_pool_;
    surface_pool_ = nullptr;
    widget::GraphicsBackend::Get().FreeMemory(pool_block_);
    pool_block_ = nullptr;
  }
  if (module_.record != nullptr) ModuleManager::Release(&module_);
  if (owns_decode_heap_) delete decode_heap_;
  if (owns_private_heap_) delete private_heap_;
  decode_heap_ = nullptr;
  private_heap_ = nullptr;
  // The items run from a local list, so one that changed exit_list_ could not disturb this loop.
  const std::vector<PluginListItem> exit_items = std::move(exit_list_);
  exit_list_.clear();
  for (PluginListItem item : exit_items) item(exit_argument_);
  extra_list_.clear();
  // Pages can still be listed here when there was no container, because CloseAllPages was skipped.
  for (auto& [id, page] : pages_by_id_) ForgetPage(page);
  for (auto& [name, page] : pages_by_name_) ForgetPage(page);
  page_list_.Clear();
  pages_by_id_.clear();
  pages_by_name_.clear();
  FreeTemplateCache();
}

// Gives back the cache's one reference per entry; a surface held elsewhere lives on. Clearing the
// map makes a second call harmless.
void Plugin::DropCached(std::map<uint32_t, Surface*>* cache) {
  for (auto& [id, surface] : *cache) {
    if (surface != nullptr) surface->Release();
  }
  cache->clear();
}

// By its name, or by being the framework's common resource: a plugin whose
// name found no room on the global heap is still the common one, and must
// not send what it lacks on to itself.
bool Plugin::IsCommonResource() const {
  return is_common_ || (Fw() != nullptr && Fw()->GetCommonResource() == this);
}

Plugin* Plugin::Common() { return Fw() != nullptr ? Fw()->GetCommonResource() : nullptr; }

const char16_t* Plugin::GetString(const ResourceId& id) const {
  if (container_ != nullptr && container_->HasStrings()) {
    // Inserting null first remembers misses too: the container is asked once per id. For an
    // unknown id 7, the first call stores null and goes on to the common resource; the second
    // skips the container and asks the common resource again.
    auto [it, added] = string_index_.try_emplace(id.id, nullptr);
    if (added) {
      const char16_t* text = nullptr;
      uint32_t length = 0;
      if (container_->GetString(id.id, &text, &length) >= 0) it->second = text;
    }
    if (it->second != nullptr) return it->second;
  }
  // The common resource stops here with the empty text, otherwise it would ask itself without end.
  if (!IsCommonResource() && Fw() != nullptr) return Fw()->GetCommonString(id);
  return kEmptyText;
}

WString Plugin::GetString(const ResourceId& id) {
  // The cast selects the const overload; without it this method would call itself.
  return WString(static_cast<const Plugin*>(this)->GetString(id));
}

// Prepared or memory-backed data is pointed to directly and `owned` stays empty. Data read from
// the file lives in `owned`, which the caller must keep until it has finished with `data`.
bool Plugin::TextureData(const CxmlElement& item, const uint8_t** data, uint32_t* size,
                         std::unique_ptr<uint8_t[]>* owned) {
  if (container_->IsMemory() || textures_prepared_ != 0) {
    int32_t kind = 0;
    return container_->GetTextureEntry(item, data, size, &kind) >= 0 && *data != nullptr;
  }
  CxmlFileRef file;
  int32_t kind = 0;
  if (container_->GetTextureSource(item, &file, size, &kind) < 0 || *size == 0) return false;
  // The nothrow form turns a failed allocation into a null pointer, reported as no data.
  owned->reset(new (std::nothrow) uint8_t[*size]);
  if (*owned == nullptr) return false;
  if (container_->ReadFileData(file, owned->get(), *size) < 0) return false;
  *data = owned->get();
  return true;
}

// Answers from texture_cache_ when it can, otherwise gets the item's data through TextureData,
// makes a surface in the plugin's pool and caches it if the flags ask for it. `out` is cleared
// first, so every early return before the surface is made leaves it null.
void Plugin::LoadTexture(RefPtr<Surface>* out, const CxmlElement& item) {
  *out = RefPtr<Surface>();
  if (item.IsEmpty() || !item.NameIs("texture") || container_ == nullptr) return;
  const uint32_t id = ItemId(item);
  if (const auto it = texture_cache_.find(id); it != texture_cache_.end() && it->second != nullptr) {
    *out = RefPtr<Surface>(it->second);
    return;
  }
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> owned;
  if (!TextureData(item, &data, &size, &owned)) return;
  int32_t original_size = 0;
  const bool compressed = item.IsOn("compress");
  // The original size is read for compressed items only; 0 stands for one that is absent or
  // unreadable.
  if (compressed && item.GetIntAttribute("origsize", &original_size) < 0) original_size = 0;
  CreateTextureSurface(out, surface_pool_, decode_heap_, data, size, compressed,
                       static_cast<uint32_t>(original_size));
  if (*out == nullptr) return;
  // These items bypass the cache, so each call makes a new surface.
  if (item.IsOn("ignore_make_surface_first")) {
    ApplyTextureDivision(out->Get(), item);
    return;
  }
  if ((flags_ & kPluginCacheTextures) != 0) {
    Surface*& slot = texture_cache_[id];
    // A non-null entry already returned at the lookup above; the test keeps the count right should
    // one exist by now.
    if (slot != nullptr) slot->Release();
    slot = out->Get();
    // The cache's own reference, besides the caller's, released again by DropCached.
    slot->AddRef();
  }
  // The cached surface is this same object, so a later cache hit finds the division already
  // applied.
  ApplyTextureDivision(out->Get(), item);
}

void Plugin::GetTexture(RefPtr<Surface>* out, const ResourceId& id) {
  *out = RefPtr<Surface>();
  if (const auto it = texture_cache_.find(id.id); it != texture_cache_.end() && it->second != nullptr) {
    *out = RefPtr<Surface>(it->second);
    return;
  }
  if (container_ != nullptr) {
    const CxmlElement table = container_->GetTable(kTableTexture);
    if (!table.IsEmpty()) LoadTexture(out, table.FindChildById("texture", "id", id.id));
    // A plugin with a container ends here even when the result is null; only one without a
    // container goes on to the common resource.
    return;
  }
  if (!IsCommonResource() && Fw() != nullptr) Fw()->GetCommonTexture(out, id);
}

RefPtr<Surface> Plugin::GetTexture(const ResourceId& id) {
  RefPtr<Surface> surface;
  GetTexture(&surface, id);
  return surface;
}

int32_t Plugin::GetSound(const ResourceId& id, const uint8_t** left, uint32_t* left_size,
                         const uint8_t** right, uint32_t* right_size, int32_t* rate,
                         int32_t* kind) const {
  // The answer when there is neither a container nor a common plugin to ask.
  int32_t rc = -1;
  if (container_ != nullptr) {
    rc = container_->GetSound(id.id, left, left_size, right, right_size, rate, kind);
    if (rc >= 0) return 0;
  }
  // Testing for the common plugin first preserves the container's own error code when there is
  // nobody else to ask.
  if (!IsCommonResource() && Fw() != nullptr && Fw()->GetCommonResource() != nullptr) {
    return Fw()->GetCommonSound(id, left, left_size, right, right_size, rate, kind);
  }
  return rc;
}

int32_t Plugin::GetSound(const ResourceId& id, uint32_t values[widget::kSoundValueCount]) {
  const uint8_t* left = nullptr;
  const uint8_t* right = nullptr;
  uint32_t left_size = 0;
  uint32_t right_size = 0;
  int32_t rate = 0;
  int32_t kind = 0;
  // Cleared up front, so a failed lookup leaves six zeros and no stale words.
  for (int i = 0; i < widget::kSoundValueCount; ++i) values[i] = 0;
  const int32_t rc = GetSound(id, &left, &left_size, &right, &right_size, &rate, &kind);
  if (rc < 0) return rc;
  // The widget core's sound words are 32 bits wide: the data addresses are
  // passed as the low words, as its sound table keeps them.
  values[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(left));
  values[1] = left_size;
  values[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(right));
  values[3] = right_size;
  values[4] = static_cast<uint32_t>(rate);
  values[5] = static_cast<uint32_t>(kind);
  return 0;
}

// On success `table` points straight at the record's own entries, not at a copy, so it must not be
// used after the record is gone.
int32_t Plugin::LookupSoundRecord(const ResourceId& id, widget::SoundEntry** table,
                                  uint32_t* count) const {
  *table = nullptr;
  *count = 0;
  const widget::ResourceBase* record = sound_records_.FindAnyType(id);
  if (record == nullptr && !IsCommonResource() && Fw() != nullptr &&
      Fw()->GetCommonResource() != nullptr) {
    // Goes one level deep at most: the common plugin answers true to IsCommonResource() and so
    // never takes this branch.
    return Fw()->GetCommonResource()->LookupSoundRecord(id, table, count);
  }
  if (record == nullptr) return -1;
  auto* sounds = const_cast<widget::SoundTableResource*>(
      static_cast<const widget::SoundTableResource*>(record));
  *table = sounds->entries_.Data();
  *count = static_cast<uint32_t>(sounds->entries_.Count());
  return 0;
}

// The callback tables have no entries: nothing in the framework registers
// handler functions with a plugin, so every lookup answers none.
uintptr_t Plugin::FindHandlerById(const ResourceId&) const { return 0; }

widget::SimpleFunctionCallback::Function Plugin::FindHandlerFunction(const char*) {
  return nullptr;
}

widget::EventFunction Plugin::ResolveCallback(const char*) { return nullptr; }

// The destroy hook runs the stop callback, while the unload hook runs the exit callback.
void Plugin::CallDestroyHook() {
  if (stop_callback_ != nullptr) stop_callback_(this);
}

void Plugin::CallUnloadHook() {
  // Holds the exit callback back until the widgets waiting for deletion are gone. The wait has no
  // time limit, so it must not run on a thread that those deletions depend on.
  if ((flags_ & kPluginWaitForDeletedWidgets) != 0) {
    while (widget::WidgetGlobals::DeletingCount().load() > 0) (void)tovThreadDelay(17000);
  }
  if (exit_callback_ != nullptr) exit_callback_(this);
}

void Plugin::CallStartHook() {
  if (start_callback_ != nullptr) start_callback_(this);
}

}  // namespace qel::app

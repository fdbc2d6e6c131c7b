// The plugin array, the load and unload operations and the common resource.
#include <cstring>
#include <new>

#include "framework/app/framework/common_sounds.h"
#include "framework/app/framework/framework.h"
#include "framework/app/framework/plugin_jobs.h"
#include "framework/app/plugin/plugin.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/sync/rw_lock.h"
#include "framework/runtime/system_hooks.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/common/common_string_hook.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::app {
namespace {

constexpr int32_t kPluginArrayStep = 10;
constexpr char16_t kEmptyText[] = u"";

template <typename J>
void DisposeJob(void* job) {
  delete static_cast<J*>(job);
}

template <typename J>
void RunHere(J& job) {
  (void)job.Run();
  job.Finish(0);
}

// Queues the request's job on the default queue. False, and the request the
// caller's again, when there is no queue or the job, its reference or its
// place in the queue found no room.
template <typename J, typename R>
bool QueueJob(R* request) {
  GlobalPtr<J> made = MakeGlobal<J>(request);
  if (made == nullptr) return false;
  J* job = made.Detach();
  // The reference's block is made apart from the job, so that a job without
  // one is not dropped with its request still in it.
  SharedControlBlock* block = SharedControlBlock::Create(job, &DisposeJob<J>);
  if (block == nullptr) {
    (void)job->TakeRequest();
    delete job;
    return false;
  }
  const SharedRef<Job> ref = SharedRef<Job>::AdoptBlock(job, block);
  JobQueue* queue = JobQueue::GetDefault();
  if (queue != nullptr && queue->Enqueue(ref) >= 0) return true;
  (void)job->TakeRequest();
  return false;
}

int32_t HookOpenTemplate(void* parent, uint32_t id);
const char16_t* HookGetString(uint32_t id);
void HookGetTexture(void** output, uint32_t id);
const char16_t* HookCommonString(const ResourceId& id);

}  // namespace

void Framework::LoadPlugin(const PluginInitParam& param, PluginLoadedCallback loaded,
                           uint32_t options) {
  ++pending_loads_;
  if ((options & kPluginJobKeepInput) == 0) InputManager::SuspendAll();
  auto* request = new PluginLoadRequest;
  request->framework = this;
  request->param = param;
  request->loaded = loaded;
  request->options = options;
  if (request->param.name.Length() != param.name.Length()) {
    // No room for the name's copy. A plugin without its name could be
    // neither found nor unloaded by it, and would keep the framework from
    // ever becoming idle: the load ends now as one whose plugin could not be
    // made.
    tovKernelPrintf("[ERROR]Framework: no memory for the name of plugin \"%s\"\n",
                    param.name.Data());
    AddPlugin(request);
    return;
  }
  if (!QueueJob<Job_PluginLoad>(request)) {
    // No job: the plugin is built here and now, so that the load still ends
    // as a job's would (a plugin that cannot be built is told as such).
    Job_PluginLoad here(request);
    RunHere(here);
  }
}

void Framework::AddPlugin(PluginLoadRequest* request) {
  Plugin* plugin = request->plugin;
  // A plugin that could not be made joins nothing and is told to no one.
  if (plugin != nullptr) {
    list_lock_->WriteLock();
    if (static_cast<int32_t>(plugins_.size()) + 1 > capacity_) capacity_ += kPluginArrayStep;
    plugins_.push_back(plugin);
    list_lock_->WriteUnlock();
    plugin->OpenFirstPage();
    if (request->loaded != nullptr) request->loaded(plugin);
  } else {
    tovKernelPrintf("Framework: plugin \"%s\" could not be created\n", request->param.name.Data());
  }
  --pending_loads_;
  if ((request->options & kPluginJobKeepInput) == 0) InputManager::ResumeAll();
  delete request;
}

void Framework::UnloadPlugin(Plugin* plugin, const char* name, PluginUnloadedCallback unloaded,
                             uint32_t options) {
  if (plugin == nullptr && name != nullptr && name[0] != '\0') plugin = FindPlugin(name);
  if ((options & kPluginJobKeepInput) == 0) InputManager::SuspendAll();
  if (plugin != nullptr) RemovePlugin(plugin);
  auto* request = new PluginUnloadRequest;
  request->framework = this;
  request->plugin = plugin;
  request->name = String(name != nullptr ? name : "");
  request->unloaded = unloaded;
  request->options = options;
  if (!QueueJob<Job_PluginUnLoad>(request)) {
    // Run here, the unload would wait on the main thread for the destroyed
    // widgets that only the loop's passes free, and the loop would never go
    // on: it runs in a later pass's job stage instead, once they are freed.
    // Memory has just run out, so the queue takes none: the request is its
    // own link.
    tovKernelPrintf("[ERROR]Framework: no room for the unload job of plugin \"%s\"\n",
                    plugin != nullptr ? plugin->GetName().Data() : request->name.Data());
    request->next_deferred = nullptr;
    if (last_deferred_unload_ != nullptr) {
      last_deferred_unload_->next_deferred = request;
    } else {
      deferred_unloads_ = request;
    }
    last_deferred_unload_ = request;
  }
}

void Framework::RunDeferredUnloads() {
  while (deferred_unloads_ != nullptr) {
    PluginUnloadRequest* request = deferred_unloads_;
    // What the job would do first on its worker: find a plugin given by
    // name and take it out of the array, which closes its pages.
    if (request->plugin == nullptr) {
      request->plugin = FindPlugin(request->name.Data());
      if (request->plugin != nullptr) RemovePlugin(request->plugin);
    }
    // Then the plugin's unload hook waits until no destroyed widget is left.
    if (widget::WidgetGlobals::DeletingCount().load() > 0) return;
    deferred_unloads_ = request->next_deferred;
    if (deferred_unloads_ == nullptr) last_deferred_unload_ = nullptr;
    request->next_deferred = nullptr;
    Job_PluginUnLoad here(request);
    RunHere(here);
  }
}

void Framework::RemovePlugin(Plugin* plugin) {
  plugin->CallDestroyHook();
  plugin->CloseAllPages();
  list_lock_->WriteLock();
  for (auto it = plugins_.begin(); it != plugins_.end(); ++it) {
    if (*it == plugin) {
      plugins_.erase(it);
      break;
    }
  }
  list_lock_->WriteUnlock();
}

void Framework::FinishPluginUnload(PluginUnloadRequest* request) {
  Plugin* plugin = request->plugin;
  String name;
  if (request->unloaded != nullptr && plugin != nullptr) name = plugin->GetName();
  if ((request->options & kPluginJobKeepInput) == 0) InputManager::ResumeAll();
  delete plugin;
  const PluginUnloadedCallback unloaded = request->unloaded;
  delete request;
  if (unloaded != nullptr && plugin != nullptr) unloaded(name.Data());
}

Plugin* Framework::FindPlugin(const char* name) {
  if (name == nullptr || list_lock_ == nullptr) return nullptr;
  Plugin* found = nullptr;
  list_lock_->ReadLock();
  for (Plugin* plugin : plugins_) {
    const String& own = plugin->GetName();
    if (own.Data()[0] == name[0] && std::strcmp(own.Data(), name) == 0) {
      found = plugin;
      break;
    }
  }
  list_lock_->ReadUnlock();
  return found;
}

int32_t Framework::GetPluginCount() {
  if (list_lock_ == nullptr) return static_cast<int32_t>(plugins_.size());
  list_lock_->ReadLock();
  const auto count = static_cast<int32_t>(plugins_.size());
  list_lock_->ReadUnlock();
  return count;
}

int32_t Framework::GetPluginCapacity() { return capacity_; }

Plugin* Framework::GetPluginAt(int32_t index) {
  list_lock_->ReadLock();
  Plugin* plugin = index >= 0 && index < static_cast<int32_t>(plugins_.size())
                       ? plugins_[static_cast<size_t>(index)]
                       : nullptr;
  list_lock_->ReadUnlock();
  return plugin;
}

void LoadPlugin(const PluginInitParam& param, PluginLoadedCallback loaded, uint32_t options) {
  if (Framework* framework = Framework::GetInstance()) framework->LoadPlugin(param, loaded, options);
}

void UnloadPlugin(Plugin* plugin, PluginUnloadedCallback unloaded, uint32_t options) {
  if (Framework* framework = Framework::GetInstance()) {
    framework->UnloadPlugin(plugin, "", unloaded, options);
  }
}

// ---- Common resource.

void Framework::LoadCommonResource(const PluginDescriptor& descriptor, StartHook start_hook) {
  start_hook_ = start_hook;
  PluginInitParam param;
  param.name = String(kCommonResourceName);
  param.secondName = String(kCommonResourceSecondName);
  param.resourcePath = descriptor.path;
  param.containerAddress = descriptor.address;
  param.containerSize = descriptor.size;
  param.exitItem = &ReleaseSystemResource;
  param.exitArgument = reinterpret_cast<uintptr_t>(this);
  LoadPlugin(param, &SetSystemResource, 0);
}

void Framework::SetSystemResource(Plugin* plugin) {
  Framework* framework = GetInstance();
  if (framework == nullptr) return;
  framework->common_resource_ = plugin;
  (void)framework->LoadCommonSounds();
  if (framework->start_hook_ != nullptr) framework->start_hook_();
  SystemHooks::SetFindResource(&HookOpenTemplate);
  SystemHooks::SetGetString(&HookGetString);
  SystemHooks::SetGetTexture(&HookGetTexture);
  widget::CommonStrings::SetHook(&HookCommonString);
}

void Framework::ReleaseSystemResource(uintptr_t framework_word) {
  auto* framework = reinterpret_cast<Framework*>(framework_word);
  if (framework != nullptr) framework->common_resource_ = nullptr;
  widget::CommonStrings::SetHook(nullptr);
}

int32_t Framework::LoadCommonSounds() {
  if (sound_ == nullptr) return -1;
  for (CommonSoundSlot& slot : common_sounds_) slot = CommonSoundSlot();
  if (common_resource_ == nullptr) return 0;
  for (int i = 0; i < kCommonSoundSlots; ++i) {
    const char* name = CommonSoundName(i);
    if (name == nullptr) continue;
    CommonSoundSlot& slot = common_sounds_[i];
    if (common_resource_->GetSound(ResourceId(name), &slot.left, &slot.leftSize, &slot.right,
                                   &slot.rightSize, &slot.rate, &slot.kind) == 0) {
      slot.filled = 1;
    } else {
      slot = CommonSoundSlot();
    }
  }
  return 0;
}

const char16_t* Framework::GetCommonString(const ResourceId& id) const {
  if (common_resource_ == nullptr) return kEmptyText;
  return static_cast<const Plugin*>(common_resource_)->GetString(id);
}

void Framework::GetCommonTexture(RefPtr<Surface>* out, const ResourceId& id) const {
  *out = RefPtr<Surface>();
  if (common_resource_ != nullptr) common_resource_->GetTexture(out, id);
}

int32_t Framework::GetCommonSound(const ResourceId& id, const uint8_t** left, uint32_t* left_size,
                                  const uint8_t** right, uint32_t* right_size, int32_t* rate,
                                  int32_t* kind) const {
  if (common_resource_ == nullptr) return -1;
  return common_resource_->GetSound(id, left, left_size, right, right_size, rate, kind);
}

namespace {

int32_t HookOpenTemplate(void*, uint32_t) {
  // FIXME: opens the common resource's template under the parent once
  // templates exist.
  return -1;
}

const char16_t* HookGetString(uint32_t id) {
  Framework* framework = Framework::GetInstance();
  if (framework == nullptr) return kEmptyText;
  return framework->GetCommonString(ResourceId("", id));
}

// The widget classes' common strings (the progress bar's percent template).
const char16_t* HookCommonString(const ResourceId& id) {
  Framework* framework = Framework::GetInstance();
  return framework == nullptr ? nullptr : framework->GetCommonString(id);
}

void HookGetTexture(void** output, uint32_t id) {
  Framework* framework = Framework::GetInstance();
  *output = nullptr;
  if (framework == nullptr) return;
  RefPtr<Surface> surface;
  framework->GetCommonTexture(&surface, ResourceId("", id));
  *output = surface.Leak();
}

}  // namespace
}  // namespace qel::app

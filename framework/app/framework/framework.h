// Framework: the one object that starts and ends the application framework.
//
// How it works. The constructor fills the lower libraries' seams, then starts
// graphics, the UI layer, the heaps, the widget environment and its classes,
// the locks, the timer list, the default job queue, the date and time
// formats, the sound output and the power callback, in that order; the
// destructor waits until everything is idle and undoes it. Run() pumps the
// main loop on the calling thread until exit has been asked and every plugin
// has unloaded.
//
// Plugins load and unload as jobs of the default queue: the plugin is built
// (and its exit callback run) on a worker; the plugin array changes and the
// application's callbacks run on the main thread in the loop's job stage.
// The array is guarded by the "TovQelFwListRWLock" read-write lock.
//
// The main thread holds MainThreadLock from construction to destruction
// except while the loop waits for the display (and while the destructor
// sleeps waiting for idleness), so other threads can touch widgets then.
//
// Graphics that cannot start do not stop construction: every later step
// runs as it would, GetStartResult keeps the first failure, the loop turns
// the failed display wait into an exit request, and tear-down stops only
// what started.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/framework/common_sounds.h"
#include "framework/app/framework/framework_init_params.h"
#include "framework/app/plugin/plugin_init_param.h"
#include "framework/resource/resource_id.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/string/string.h"
#include "framework/widget/screen/ui_system.h"

namespace qel {
class Cond;
class HeapAllocator;
class Mutex;
class RwLock;
class Surface;
}  // namespace qel
namespace qel::widget {
class Environment;
}  // namespace qel::widget
namespace sound {
class SoundOutput;
}  // namespace sound

namespace qel::app {

class Plugin;
struct PluginLoadRequest;
struct PluginUnloadRequest;

using PluginLoadedCallback = void (*)(Plugin* plugin);
using PluginUnloadedCallback = void (*)(const char* name);
using StartHook = void (*)();

// Load and unload option bit 0: leave the input devices alone around the job.
inline constexpr uint32_t kPluginJobKeepInput = 1u << 0;

// Where a resource container lies: a path, or an image in memory.
struct PluginDescriptor {
  String path;
  const void* address = nullptr;
  uint32_t size = 0;
};

inline constexpr const char kCommonResourceSecondName[] = "__system__";
// The loop stage word outside any loop, once the framework is constructed.
inline constexpr uint32_t kLoopStageIdle = 1;

class Framework {
 public:
  explicit Framework(const FrameworkInitParams& params);
  ~Framework();
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  static Framework* GetInstance();

  // ---- Main loop.
  void Run();
  // Runs passes until the loop ends. While it runs, *end_slot holds the
  // address of its end flag; null once it returns.
  static void MainLoop(Framework* framework, uint8_t** end_slot);
  void RequestExit() { exit_requested_ = 1; }
  bool IsExitRequested() const { return exit_requested_ != 0; }
  // The process-wide stage word.
  static uint32_t GetLoopStage();
  // Ours: one pass of the outermost loop on the calling thread, for
  // programs that pace the loop themselves (benchmarks, frame tests).
  void RunOnePass();
  // With option bit 0: waits until the next pass hands over, then lets the
  // loop go on when `work` returns. The partner thread's side of the frame
  // hand-over; false without the hand-over.
  bool WaitForPass(void (*work)(void* context), void* context);

  // ---- State.
  uint32_t GetMode() const { return run_mode_; }
  uint32_t GetOptions() const { return options_; }
  int32_t GetLanguage() const { return language_; }
  widget::Environment* GetEnvironment() const { return environment_; }
  sound::SoundOutput* GetSound() const { return sound_; }
  HeapAllocator* GetDecodeHeap() const { return decode_heap_; }
  HeapAllocator* GetDefaultPluginHeap() const { return default_plugin_heap_; }
  // -1 unless the run mode is 4; then -1 without a display object, 2 when it
  // has no surface or its surface's state is 2, else 3.
  int32_t GetDisplayState() const;
  // 0, or the first failure of start-up: graphics and UI start, no room for
  // the environment or the default job queue.
  int32_t GetStartResult() const { return start_result_; }
  uint8_t GetPowerFlag() const { return power_flag_; }
  int32_t GetPowerCallbackId() const { return power_callback_id_; }

  // ---- Common resource.
  void LoadCommonResource(const PluginDescriptor& descriptor, StartHook start_hook);
  Plugin* GetCommonResource() const { return common_resource_; }
  const char16_t* GetCommonString(const ResourceId& id) const;
  void GetCommonTexture(RefPtr<Surface>* out, const ResourceId& id) const;
  [[nodiscard]] int32_t GetCommonSound(const ResourceId& id, const uint8_t** left,
                                       uint32_t* left_size, const uint8_t** right,
                                       uint32_t* right_size, int32_t* rate, int32_t* kind) const;
  const CommonSoundSlot& GetCommonSoundSlot(int slot) const { return common_sounds_[slot]; }
  // -1 without a sound output; else 0 with every named slot looked up.
  int32_t LoadCommonSounds();

  // ---- Plugins.
  void LoadPlugin(const PluginInitParam& param, PluginLoadedCallback loaded, uint32_t options);
  void UnloadPlugin(Plugin* plugin, const char* name, PluginUnloadedCallback unloaded,
                    uint32_t options);
  Plugin* FindPlugin(const char* name);
  void RemovePlugin(Plugin* plugin);
  void AddPlugin(PluginLoadRequest* request);
  void FinishPluginUnload(PluginUnloadRequest* request);
  int32_t GetPluginCount();
  int32_t GetPluginCapacity();
  int32_t GetPendingLoads() const { return pending_loads_; }
  // The plugin at an index of the array (loading order), or null.
  Plugin* GetPluginAt(int32_t index);

  // ---- Callbacks given to the platform and the environment.
  static int32_t OnPowerEvent(int32_t id, int32_t count, int32_t event, void* common);
  static int32_t PlaySoundCallback(uint32_t key, uint32_t second, uint32_t data,
                                   uint32_t data_size, uint32_t fifth, uint8_t flag,
                                   uintptr_t framework, float volume);
  static void SetSystemResource(Plugin* plugin);
  static void ReleaseSystemResource(uintptr_t framework);

 private:
  void StartGraphicsAndUi(const FrameworkInitParams& params);
  void MakeHeaps(const FrameworkInitParams& params);
  void KeepStartFailure(int32_t rc);
  bool IsIdle();
  // One step of the destroyed widgets' deletion countdown for tear-down.
  void CountDownDeletions();
  // One pass of the loop, from `first_stage`; false when the loop must leave
  // before a stage (an inner loop that reached its entry stage again).
  bool RunPass(uint32_t entry_stage, uint32_t first_stage, const uint8_t* end_flag);
  void UnloadAllPlugins();
  bool ExitCheck();
  // The loop's job stage: runs the unloads whose jobs found no room, once
  // no destroyed widget waits for deletion.
  void RunDeferredUnloads();

  int32_t running_loops_ = 0;
  std::vector<Plugin*> plugins_;
  int32_t capacity_ = 0;
  int32_t pending_loads_ = 0;
  // Ours: unloads whose job found no room, in the order asked (owned),
  // linked through PluginUnloadRequest::next_deferred.
  PluginUnloadRequest* deferred_unloads_ = nullptr;
  PluginUnloadRequest* last_deferred_unload_ = nullptr;
  Plugin* common_resource_ = nullptr;
  StartHook start_hook_ = nullptr;
  HeapAllocator* decode_heap_ = nullptr;
  bool owns_decode_heap_ = false;
  HeapAllocator* default_plugin_heap_ = nullptr;
  bool owns_default_plugin_heap_ = false;
  widget::Environment* environment_ = nullptr;
  uint32_t run_mode_ = 0;
  uint32_t options_ = 0;
  int32_t language_ = 0;
  Mutex* update_mutex_ = nullptr;
  Cond* update_cond_ = nullptr;
  RwLock* list_lock_ = nullptr;
  sound::SoundOutput* sound_ = nullptr;
  // Asked from any thread (the update's worker ends the run), read by the
  // loop.
  std::atomic<uint8_t> exit_requested_{0};
  int32_t power_callback_id_ = -1;

  // Ours: what start-up made, so tear-down stops only that.
  int32_t start_result_ = 0;
  bool graphics_started_ = false;
  bool ui_started_ = false;
  widget::UiSystemParams ui_params_;
  uint8_t power_flag_ = 0;
  // The frame hand-over, under the update mutex: passes handed over,
  // partners waiting for one, and partners done.
  uint32_t hand_over_sequence_ = 0;
  int32_t waiting_partners_ = 0;
  uint32_t partner_done_ = 0;
  CommonSoundSlot common_sounds_[kCommonSoundSlots];
};

// The same on the framework instance (nothing without one).
void LoadPlugin(const PluginInitParam& param, PluginLoadedCallback loaded, uint32_t options);
void UnloadPlugin(Plugin* plugin, PluginUnloadedCallback unloaded, uint32_t options);

}  // namespace qel::app

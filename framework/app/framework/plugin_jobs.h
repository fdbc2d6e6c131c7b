// The two jobs of the default queue through which plugins load and unload,
// and the requests they own. Run builds the plugin (or runs its exit
// callback) on a worker; Finish hands the request to the framework on the
// main thread.
#pragma once

#include <cstdint>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin_init_param.h"
#include "framework/runtime/job/job.h"
#include "framework/runtime/string/string.h"

namespace qel::app {

struct PluginLoadRequest {
  Framework* framework = nullptr;
  Plugin* plugin = nullptr;  // null until the job has run, or when creation failed
  PluginInitParam param;     // a copy of the caller's
  PluginLoadedCallback loaded = nullptr;
  uint32_t options = 0;
};

struct PluginUnloadRequest {
  Framework* framework = nullptr;
  Plugin* plugin = nullptr;  // null when only a name was given and none matched
  String name;
  PluginUnloadedCallback unloaded = nullptr;
  uint32_t options = 0;
  // The next unload waiting in the framework's deferred queue: the queue is
  // linked through its requests, so that an unload whose job found no room
  // needs no room to wait either.
  PluginUnloadRequest* next_deferred = nullptr;
};

class Job_PluginLoad final : public Job {
 public:
  // How the job makes its plugin (null: a plain new, which answers null when
  // memory runs out). Tests arrange a failed creation through it.
  using Factory = Plugin* (*)(const PluginInitParam& param);
  static void SetFactoryForTesting(Factory factory);

  explicit Job_PluginLoad(PluginLoadRequest* request);
  ~Job_PluginLoad() override;
  [[nodiscard]] int32_t Run() override;
  void Finish(int32_t result) override;
  // The request, back to the caller (a job that was never queued).
  PluginLoadRequest* TakeRequest();

 private:
  PluginLoadRequest* request_;  // owned until Finish hands it on
};

class Job_PluginUnLoad final : public Job {
 public:
  explicit Job_PluginUnLoad(PluginUnloadRequest* request);
  ~Job_PluginUnLoad() override;
  [[nodiscard]] int32_t Run() override;
  void Finish(int32_t result) override;
  // The request, back to the caller (a job that was never queued).
  PluginUnloadRequest* TakeRequest();

 private:
  PluginUnloadRequest* request_;  // owned until Finish hands it on
};

}  // namespace qel::app

#include "framework/app/framework/plugin_jobs.h"

#include <atomic>
#include <new>

#include "framework/app/plugin/plugin.h"
#include "framework/runtime/sync/global_locks.h"
#include "platform/kernel/tov_kernel.h"
#include "sound/output/sound_output.h"

namespace qel::app {
namespace {

std::atomic<Job_PluginLoad::Factory> g_factory{nullptr};

}  // namespace

void Job_PluginLoad::SetFactoryForTesting(Factory factory) { g_factory = factory; }

Job_PluginLoad::Job_PluginLoad(PluginLoadRequest* request)
    : Job("Job_PluginLoad"), request_(request) {}

// A job dropped before it finished still owns its request.
Job_PluginLoad::~Job_PluginLoad() {
  if (request_ != nullptr) {
    delete request_->plugin;
    delete request_;
  }
}

int32_t Job_PluginLoad::Run() {
  const Factory factory = g_factory.load();
  Plugin* plugin =
      factory != nullptr ? factory(request_->param) : new (std::nothrow) Plugin(request_->param);
  if (plugin != nullptr && plugin->GetName().Length() != request_->param.name.Length()) {
    // Its name found no room: as for the request's own copy, a plugin that
    // answers to no name is not made.
    tovKernelPrintf("[ERROR]Job_PluginLoad: no memory for the name of plugin \"%s\"\n",
                    request_->param.name.Data());
    delete plugin;
    plugin = nullptr;
  } else if (plugin != nullptr && !plugin->IsCreated()) {
    // Its resources found no room, and its application never saw it.
    delete plugin;
    plugin = nullptr;
  }
  request_->plugin = plugin;
  return 0;
}

PluginLoadRequest* Job_PluginLoad::TakeRequest() {
  PluginLoadRequest* request = request_;
  request_ = nullptr;
  return request;
}

void Job_PluginLoad::Finish(int32_t) {
  PluginLoadRequest* request = request_;
  request_ = nullptr;
  request->framework->AddPlugin(request);
}

Job_PluginUnLoad::Job_PluginUnLoad(PluginUnloadRequest* request)
    : Job("Job_PluginUnLoad"), request_(request) {}

Job_PluginUnLoad::~Job_PluginUnLoad() { delete request_; }

int32_t Job_PluginUnLoad::Run() {
  PluginUnloadRequest* request = request_;
  Framework* framework = request->framework;
  if (request->plugin != nullptr && request->plugin->GetContainer() != nullptr &&
      request->plugin->GetContainer()->GetSoundCount() > 0 && framework->GetSound() != nullptr) {
    framework->GetSound()->WaitAllVoicesEnd();
  }
  if (request->plugin == nullptr) {
    Plugin* found = framework->FindPlugin(request->name.Data());
    if (found != nullptr) {
      // Removing closes the plugin's pages, which belong to the main
      // thread's widget tree.
      MainThreadLock().Lock();
      framework->RemovePlugin(found);
      MainThreadLock().Unlock();
      request->plugin = found;
    }
  }
  if (request->plugin != nullptr) request->plugin->CallUnloadHook();
  return 0;
}

PluginUnloadRequest* Job_PluginUnLoad::TakeRequest() {
  PluginUnloadRequest* request = request_;
  request_ = nullptr;
  return request;
}

void Job_PluginUnLoad::Finish(int32_t) {
  PluginUnloadRequest* request = request_;
  request_ = nullptr;
  request->framework->FinishPluginUnload(request);
}

}  // namespace qel::app

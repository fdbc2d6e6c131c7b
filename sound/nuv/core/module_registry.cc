/*
 * Finds a module class by a linear walk over one constant table of pointers. The null entry at the
 * table's end stops that walk and is also how a caller of AsModuleClasses finds the end, so new
 * classes go before it.
 */
#include "sound/nuv/core/module_registry.h"

#include "platform/kernel/tov_kernel.h"
#include "sound/nuv/master/master_rack.h"
#include "sound/nuv/mixer/mixer_rack.h"
#include "sound/nuv/render/buss_module.h"
#include "sound/nuv/render/core_module.h"
#include "sound/nuv/reverb/reverb_rack.h"
#include "sound/nuv/synth/synth_rack.h"

namespace nuv {
namespace {

const ModuleClass* const kRegistry[] = {
    &kCoreModuleClass,   &kBussModuleClass,   &kSynthModuleClass, &kMasterModuleClass,
    &kReverbModuleClass, &kMixerModuleClass,  nullptr,
};

}  // namespace

const ModuleClass* AsFindModuleClass(const char* name) {
  if (name == nullptr) return nullptr;
  for (const ModuleClass* const* entry = kRegistry; *entry != nullptr; ++entry) {
    if (tovKernelStrcmp((*entry)->name, name) == 0) return *entry;
  }
  return nullptr;
}

const ModuleClass* const* AsModuleClasses() { return kRegistry; }

}  // namespace nuv

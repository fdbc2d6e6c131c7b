#include "updater/engine/core_object.h"

#include "updater/engine/updater_core.h"

namespace updater {

void* CoreObject::operator new(size_t size) noexcept { return UpdaterCore::Alloc(size); }

void CoreObject::operator delete(void* block) noexcept { UpdaterCore::Free(block); }

}  // namespace updater

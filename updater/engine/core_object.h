// The base of every engine object. Engine objects live in the memory of the
// allocator table handed to the engine (UpdaterCore::Init): `new` allocates
// through UpdaterCore::Alloc and answers null when that fails (the
// constructor then does not run), and delete frees through UpdaterCore::Free.
#pragma once

#include <cstddef>

namespace updater {

class CoreObject {
 public:
  virtual ~CoreObject() = default;

  CoreObject(const CoreObject&) = delete;
  CoreObject& operator=(const CoreObject&) = delete;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;
  static void* operator new[](size_t size) = delete;
  static void operator delete[](void* block) = delete;

 protected:
  CoreObject() = default;
};

}  // namespace updater

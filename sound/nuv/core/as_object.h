// Creating, checking and destroying module objects.
//
// Creation runs one body twice: AsQueryMemorySize runs it over a measuring
// arena and reports the bytes needed; AsCreate measures again, refuses any
// other size, then builds in the caller's memory. A failed creation leaves
// nothing to free. The memory stays the caller's after destruction.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"

namespace nuv {

// 0 and the bytes that the class needs with this configuration, or the
// creation's error (kAsErrorUnknown for a class that the registry lacks).
[[nodiscard]] int32_t AsQueryMemorySize(const char* class_name, const char* config, uint32_t* size);
// Builds the object in `memory`: 0, kAsErrorInvalid when size is not exactly
// the measured size (or memory or the out handle is null), kAsErrorDead when
// the parent is dead or being destroyed, or the creation's error. A live
// child holds one use count of its parent.
[[nodiscard]] int32_t AsCreate(AsHandle* parent, const char* class_name, const char* config,
                               void* memory, uint32_t size, AsHandle** handle);
// Destroys the object and its children (children first): 0; kAsErrorDead for
// a null or dead handle; kAsErrorInUse while the object is in use (it stays
// alive); or a child's error. Reports the memory the object was built in.
[[nodiscard]] int32_t AsDestroy(AsHandle* handle, void** memory_base, uint32_t* memory_size);
[[nodiscard]] int32_t AsDestroyTree(AsHandle* handle);

// 1 when the handle is non-null, alive, of that class code and has a class
// record; else 0.
int32_t AsIsHandleOfClass(const AsHandle* handle, uint32_t class_id);
// 0 when the magic and tail words are intact, else kAsErrorBroken with the
// message "Sub system has broken".
[[nodiscard]] int32_t AsCheckHandle(const AsHandle* handle);

// 1 and one more use, or 0 when destruction has claimed the object.
int32_t AsHandleTryAddRef(AsHandle* handle);
void AsHandleRelease(AsHandle* handle);

// The head of the top-level list (objects made without a parent).
AsHandle* AsTopLevelHead();

}  // namespace nuv

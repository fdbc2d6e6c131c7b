/*
 * Builds module objects in caller memory, links them into a tree and takes them down again.
 * AsCreate measures through AsQueryMemorySize, takes a use count of the parent and runs
 * AsCreateObject, which lets the class create its part, then fills the header and links the
 * object. AsDestroyTree goes the other way: children, claim, class Destroy, unlink, release of the
 * parent. Use counts decide whether an object may go, while spin locks guard just the lists.
 */
#include "sound/nuv/core/as_object.h"

#include <cstring>
#include <memory>

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/as_message.h"
#include "sound/nuv/core/module_registry.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/core/spin_lock.h"

namespace nuv {
namespace {

AsHandle* g_top_level_head = nullptr;
uint32_t g_top_level_lock = 0;

// Module texts are short; a longer text's parse goes to a buffer of its own.
constexpr uint32_t kStackParseBytes = 2048;

// A class that leaves a slot null refuses record, event and state calls, but counts as successful
// in Update, Schedule and Finish, where having nothing to do is no error.
int32_t DefaultAcquireRecord(AsHandle*, uint32_t, void**) { return kAsErrorInvalid; }
int32_t DefaultReleaseRecord(AsHandle*, uint32_t) { return kAsErrorInvalid; }
int32_t DefaultReserved(AsHandle*) { return kAsErrorInvalid; }
int32_t DefaultSendEvent(AsHandle*, uint32_t, int32_t) { return kAsErrorInvalid; }
int32_t DefaultQueryState(AsHandle*, uint32_t, uint32_t*) { return kAsErrorInvalid; }
int32_t DefaultUpdate(AsHandle*, RenderContext*) { return kAsOk; }
int32_t DefaultSchedule(AsHandle*, RenderContext*, AsJobQueue*) { return kAsOk; }
int32_t DefaultFinish(AsHandle*, RenderContext*) { return kAsOk; }

template <typename Op>
Op OrDefault(Op op, Op fallback) {
  return op != nullptr ? op : fallback;
}

// Fills every slot, so callers can use ops without testing for null.
AsOperations SlotsOf(const ModuleClass* module_class) {
  const AsOperations& ops = module_class->ops;
  return AsOperations{
      OrDefault(ops.AcquireRecord, &DefaultAcquireRecord),
      OrDefault(ops.ReleaseRecord, &DefaultReleaseRecord),
      OrDefault(ops.ReservedOp, &DefaultReserved),
      OrDefault(ops.SendEvent, &DefaultSendEvent),
      OrDefault(ops.QueryState, &DefaultQueryState),
      OrDefault(ops.Update, &DefaultUpdate),
      OrDefault(ops.Schedule, &DefaultSchedule),
      OrDefault(ops.Finish, &DefaultFinish),
  };
}

// The tail pointer must lie inside the object's memory before it is read.
bool TailInRange(const AsHandle* handle) {
  const uint8_t* tail = reinterpret_cast<const uint8_t*>(handle->tail);
  const uint8_t* base = handle->memoryBase;
  // The order matters: the subtraction is meaningful once tail >= base holds. With a memorySize of
  // 400 the last accepted offset is 396, which leaves room for the 4-byte word.
  return tail != nullptr && base != nullptr && tail >= base &&
         static_cast<uint64_t>(tail - base) + sizeof(uint32_t) <= handle->memorySize;
}

// For messages: 0 stands for a tail pointer that must not be followed.
uint32_t TailWord(const AsHandle* handle) { return TailInRange(handle) ? *handle->tail : 0; }

bool TailIntact(const AsHandle* handle) {
  return TailInRange(handle) && *handle->tail == kAsTailMagic;
}

// Pushes the object at the head of a list under its lock word.
void PushChild(uint32_t* lock, AsHandle** head, AsHandle* object) {
  AsSpinLock(lock);
  object->nextSibling = *head;
  *head = object;
  AsSpinUnlock(lock);
}

// Removes the object from a list under its lock; true when it was there.
bool RemoveChild(uint32_t* lock, AsHandle** head, AsHandle* object) {
  AsSpinLock(lock);
  bool found = false;
  // Walking the links instead of the objects lets the head and a later entry be removed by the
  // same assignment.
  for (AsHandle** link = head; *link != nullptr; link = &(*link)->nextSibling) {
    if (*link == object) {
      *link = object->nextSibling;
      object->nextSibling = nullptr;
      found = true;
      break;
    }
  }
  AsSpinUnlock(lock);
  return found;
}

// The shared body of measuring (out handle null, measuring arena) and building.
int32_t AsCreateObject(Arena* arena, AsHandle* parent, const char* class_name, const char* config,
                       AsHandle** out) {
  const ModuleClass* module_class = AsFindModuleClass(class_name);
  if (module_class == nullptr) return kAsErrorUnknown;

  uint32_t parse_size = 0;
  NUV_RETURN_IF_FAILED(AsConfigMeasure(config, &parse_size));
  // Rounded up to 8 for choosing the buffer: 2045 becomes 2048 and stays on the stack, 2049
  // becomes 2056 and goes to the heap.
  const uint32_t scratch_size = (parse_size + 7) & ~7u;
  alignas(16) uint8_t stack_scratch[kStackParseBytes];
  std::unique_ptr<uint8_t[]> large_scratch;
  uint8_t* scratch = stack_scratch;
  if (scratch_size > kStackParseBytes) {
    large_scratch = std::make_unique<uint8_t[]>(scratch_size);
    scratch = large_scratch.get();
  }
  ConfigList* list = nullptr;
  // Takes parse_size, not the rounded size, because AsConfigParse refuses anything but the
  // measured size. The list lives in this scratch memory and ends with the function, so a class
  // that wants to keep a text has to copy it into the arena.
  NUV_RETURN_IF_FAILED(AsConfigParse(config, scratch, parse_size, &list));

  int32_t num_channels = 2;
  int32_t num_processors = 8;
  int32_t num_granularities = 256;
  // Read before Create, so these common keys already count as used if the class calls
  // AsConfigCheckAllUsed.
  NUV_RETURN_IF_FAILED(AsConfigGetInt(list, "numChannels", 2, &num_channels));
  NUV_RETURN_IF_FAILED(AsConfigGetInt(list, "numProcessors", 8, &num_processors));
  NUV_RETURN_IF_FAILED(AsConfigGetInt(list, "numGranularities", 256, &num_granularities));

  AsHandle* object = nullptr;
  NUV_RETURN_IF_FAILED(module_class->Create(arena, list, &object));
  // Allocated after Create so that the word lies behind the class's own allocations, and in both
  // passes so that the sizes agree.
  uint32_t* tail = static_cast<uint32_t*>(AsArenaAlloc16(arena, sizeof(uint32_t), true));
  // Comes before the measuring test; otherwise a saturated count would be reported as a valid
  // size.
  if (AsArenaFailed(arena)) return kAsErrorConfig;
  if (AsArenaMeasuring(arena)) {
    if (out != nullptr) *out = nullptr;
    return kAsOk;
  }
  if (object == nullptr || tail == nullptr) return kAsErrorInvalid;

  // The header is filled after Create has returned, so Create cannot rely on these fields, and
  // whatever it stored in them is overwritten.
  object->magic = kAsHandleMagic;
  object->classId = module_class->classId;
  object->moduleClass = module_class;
  object->parent = parent;
  object->memoryBase = AsArenaBase(arena);
  // Equals the size that the caller passed, since the counts do not depend on the address.
  object->memorySize = AsArenaTotal(arena);
  object->useCount = 0;
  object->lock = 0;
  object->firstChild = nullptr;
  object->nextSibling = nullptr;
  object->numChannels = static_cast<uint32_t>(num_channels);
  object->numProcessors = static_cast<uint32_t>(num_processors);
  object->numGranularities = static_cast<uint32_t>(num_granularities);
  object->ops = SlotsOf(module_class);
  object->tail = tail;
  *tail = kAsTailMagic;

  // Linking comes last, so whoever finds the object in a list sees a complete header.
  if (parent == nullptr) {
    PushChild(&g_top_level_lock, &g_top_level_head, object);
  } else if (parent->magic == kAsHandleMagic && AsHandleTryAddRef(parent)) {
    // The count taken just above lasts for the push alone. The one that the child keeps was taken
    // in AsCreate.
    PushChild(&parent->lock, &parent->firstChild, object);
    AsHandleRelease(parent);
  }
  if (out != nullptr) *out = object;
  return kAsOk;
}

// Works like RemoveChild for a parent's list, but also calls ChildRemoved, and does so while the
// parent's list lock is held and the child is already out of the list.
int32_t AsUnlink(AsHandle* object) {
  AsHandle* parent = object->parent;
  if (parent == nullptr) {
    RemoveChild(&g_top_level_lock, &g_top_level_head, object);
    return kAsOk;
  }
  if (parent->magic != kAsHandleMagic || !AsHandleTryAddRef(parent)) return kAsErrorInvalid;
  AsSpinLock(&parent->lock);
  for (AsHandle** link = &parent->firstChild; *link != nullptr; link = &(*link)->nextSibling) {
    if (*link == object) {
      *link = object->nextSibling;
      object->nextSibling = nullptr;
      if (parent->moduleClass != nullptr && parent->moduleClass->ChildRemoved != nullptr) {
        parent->moduleClass->ChildRemoved(parent, object);
      }
      break;
    }
  }
  AsSpinUnlock(&parent->lock);
  AsHandleRelease(parent);
  return kAsOk;
}

const char* ClassNameOf(const AsHandle* handle) {
  return handle->moduleClass != nullptr ? handle->moduleClass->name : "";
}

}  // namespace

int32_t AsQueryMemorySize(const char* class_name, const char* config, uint32_t* size) {
  Arena arena;
  AsArenaInit(&arena, nullptr);
  // No parent is needed here, because a measuring pass returns before anything is linked.
  NUV_RETURN_IF_FAILED(AsCreateObject(&arena, nullptr, class_name, config, nullptr));
  if (size != nullptr) *size = AsArenaTotal(&arena);
  return kAsOk;
}

int32_t AsCreate(AsHandle* parent, const char* class_name, const char* config, void* memory,
                 uint32_t size, AsHandle** handle) {
  uint32_t measured = 0;
  NUV_RETURN_IF_FAILED(AsQueryMemorySize(class_name, config, &measured));
  if (size != measured || memory == nullptr || handle == nullptr) return kAsErrorInvalid;
  // This count becomes the child's hold on its parent. It is given back below if the build fails,
  // otherwise by AsDestroyTree.
  if (parent != nullptr && (parent->magic != kAsHandleMagic || !AsHandleTryAddRef(parent))) {
    return AsPrintError(kAsErrorDead, "Parent handle is invalid handle (0x%08x)\n",
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent)));
  }
  Arena arena;
  AsArenaInit(&arena, memory);
  const int32_t result = AsCreateObject(&arena, parent, class_name, config, handle);
  if (result < 0 && parent != nullptr) AsHandleRelease(parent);
  return result;
}

int32_t AsDestroyTree(AsHandle* handle) {
  if (handle == nullptr || handle->magic != kAsHandleMagic) return kAsErrorDead;
  // A damaged tail is reported but does not stop the destruction.
  if (!TailIntact(handle)) {
    AsPrintError(kAsErrorBroken, "Sub system has broken (%X,%X)\n", handle->magic,
                 TailWord(handle));
  }
  for (;;) {
    // The lock is dropped before the recursion because the child's AsUnlink takes it again. Each
    // destroyed child has left the list, so the loop starts from the new head. If a child fails,
    // those destroyed before it stay destroyed and this object stays alive.
    AsSpinLock(&handle->lock);
    AsHandle* child = handle->firstChild;
    AsSpinUnlock(&handle->lock);
    if (child == nullptr) break;
    NUV_RETURN_IF_FAILED(AsDestroyTree(child));
  }
  // Claims the object by changing the count from 0 to -1, after which AsHandleTryAddRef fails.
  // Children have to go first because they hold counts: with two live children the count is at
  // least 2 and the swap would fail.
  if (!AsSwapCount(&handle->useCount, 0, -1)) {
    return AsPrintError(kAsErrorInUse,
                        "Couldn't destroy AS handle. The handler is still using. (%p,%s)\n",
                        static_cast<void*>(handle), ClassNameOf(handle));
  }
  // A failing Destroy is only reported, since the object has already been claimed.
  if (handle->moduleClass != nullptr && handle->moduleClass->Destroy != nullptr &&
      handle->moduleClass->Destroy(handle) < 0) {
    AsPrintError(kAsErrorInUse, "Failed to destroy AS handle. (%p,%s)\n",
                 static_cast<void*>(handle), ClassNameOf(handle));
  }
  // A parent that is no longer alive leaves nothing to unlink from.
  static_cast<void>(AsUnlink(handle));
  // Released after the unlink, so this object's count keeps the parent alive while its list is
  // changed.
  if (handle->parent != nullptr) AsHandleRelease(handle->parent);
  // Clears the magic word too, so a later call with this handle is refused as long as the memory
  // is not reused.
  std::memset(static_cast<void*>(handle), 0, sizeof(AsHandle));
  return kAsOk;
}

int32_t AsDestroy(AsHandle* handle, void** memory_base, uint32_t* memory_size) {
  void* base = nullptr;
  uint32_t size = 0;
  // Saved beforehand because AsDestroyTree zeroes the header. The outputs are written only on
  // success.
  if (handle != nullptr && handle->magic == kAsHandleMagic) {
    base = handle->memoryBase;
    size = handle->memorySize;
  }
  NUV_RETURN_IF_FAILED(AsDestroyTree(handle));
  if (memory_base != nullptr) *memory_base = base;
  if (memory_size != nullptr) *memory_size = size;
  return kAsOk;
}

int32_t AsIsHandleOfClass(const AsHandle* handle, uint32_t class_id) {
  return handle != nullptr && handle->magic == kAsHandleMagic && handle->classId == class_id &&
                 handle->moduleClass != nullptr
             ? 1
             : 0;
}

int32_t AsCheckHandle(const AsHandle* handle) {
  if (handle != nullptr && handle->magic == kAsHandleMagic && TailIntact(handle)) return kAsOk;
  return AsPrintError(kAsErrorBroken, "Sub system has broken (%X,%X)\n",
                      handle != nullptr ? handle->magic : 0u,
                      handle != nullptr ? TailWord(handle) : 0u);
}

int32_t AsHandleTryAddRef(AsHandle* handle) { return AsTryAddRef(&handle->useCount); }

void AsHandleRelease(AsHandle* handle) { AsRelease(&handle->useCount); }

// The lock covers reading the head, not a walk along the list, and the returned object carries no
// use count.
AsHandle* AsTopLevelHead() {
  AsSpinLock(&g_top_level_lock);
  AsHandle* head = g_top_level_head;
  AsSpinUnlock(&g_top_level_lock);
  return head;
}

}  // namespace nuv

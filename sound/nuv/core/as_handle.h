// The object model of the synthesis library.
//
// Every module object (the CORE scheduler, the BUSS busses and the racks that
// process sound) begins with an AsHandle. The header is guarded by a magic
// word at its start and by a tail word that is allocated after the object, so
// that a damaged header or an overrun past the object shows. Objects are made
// by class name from the registry (module_registry.h), from a configuration
// text, in memory that the caller measured and provides (arena.h).
//
// Objects form a tree: the CORE sits in a global top-level list, every other
// object is a child of its parent. Each live child holds one use count of its
// parent, and every operation gate holds one for the length of the call, so a
// parent cannot be destroyed while children or callers still hold it.
//
// On this 64-bit host the header words that hold addresses are pointer-sized;
// the numbers stay 32 bits. Measured sizes are therefore this build's own.
#pragma once

#include <cstdint>

namespace nuv {

struct Arena;
struct AsHandle;
struct AsJobQueue;
struct ConfigList;
struct RenderContext;

inline constexpr uint32_t kAsHandleMagic = 0x41534853;  // "ASHS"
inline constexpr uint32_t kAsTailMagic = 0x41534654;    // "ASFT"

// Four-character codes, the first character in the most significant byte.
inline constexpr uint32_t AsFourCc(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}
inline constexpr uint32_t kAsClassCore = AsFourCc("CORE");
inline constexpr uint32_t kAsClassBuss = AsFourCc("BUSS");
inline constexpr uint32_t kAsClassRack = AsFourCc("RACK");

// The eight operation slots, in slot order.
using AsAcquireRecordOp = int32_t (*)(AsHandle* handle, uint32_t id, void** record);
using AsReleaseRecordOp = int32_t (*)(AsHandle* handle, uint32_t id);
using AsReservedOp = int32_t (*)(AsHandle* handle);
using AsSendEventOp = int32_t (*)(AsHandle* handle, uint32_t id, int32_t value);
// The state word's meaning depends on the id (an integer or a float's bits).
using AsQueryStateOp = int32_t (*)(AsHandle* handle, uint32_t id, uint32_t* value);
using AsUpdateOp = int32_t (*)(AsHandle* handle, RenderContext* context);
using AsScheduleOp = int32_t (*)(AsHandle* handle, RenderContext* context, AsJobQueue* queue);
using AsFinishOp = int32_t (*)(AsHandle* handle, RenderContext* context);

struct AsOperations {
  AsAcquireRecordOp AcquireRecord;  // 0; default -4
  AsReleaseRecordOp ReleaseRecord;  // 1; default -4
  AsReservedOp ReservedOp;          // 2; no class provides it; default -4
  AsSendEventOp SendEvent;          // 3; default -4
  AsQueryStateOp QueryState;        // 4; default -4
  AsUpdateOp Update;                // 5; default 0
  AsScheduleOp Schedule;            // 6; default 0
  AsFinishOp Finish;                // 7; default 0
};

// Allocates and initialises the module object; over a measuring arena it only
// measures and leaves the out object null.
using AsCreateOp = int32_t (*)(Arena* arena, ConfigList* config, AsHandle** object);
// Releases what the object holds outside its memory (kernel locks).
using AsDestroyOp = int32_t (*)(AsHandle* handle);
// Told when a child leaves the parent's child list.
using AsChildRemovedOp = void (*)(AsHandle* parent, AsHandle* child);

struct ModuleClass {
  uint32_t classId;
  const char* name;
  uint32_t version;  // 0x1000 in every record; nothing reads it
  uint32_t reserved0;
  uint32_t reserved1;
  AsCreateOp Create;
  AsDestroyOp Destroy;
  AsChildRemovedOp ChildRemoved;
  AsOperations ops;  // null slots take their defaults at creation
};

struct AsHandle {
  uint32_t magic;  // kAsHandleMagic while alive, 0 after destruction
  uint32_t classId;
  const ModuleClass* moduleClass;
  AsHandle* parent;  // null for a top-level object
  uint8_t* memoryBase;
  uint32_t memorySize;
  int32_t useCount;  // users and live children; -1 once destruction has begun
  uint32_t lock;     // bit 0 guards the child list
  AsHandle* firstChild;
  AsHandle* nextSibling;
  uint32_t numChannels;
  uint32_t numProcessors;
  uint32_t numGranularities;
  AsOperations ops;
  uint32_t* tail;  // a separately allocated word holding kAsTailMagic
};

// The two hidden words in front of every record that AcquireRecord hands out:
// its owner and its id, so that AsReleaseRecord needs only the record.
struct RecordTag {
  AsHandle* owner;
  uint32_t reserved;
  uint32_t id;
};
static_assert(sizeof(RecordTag) == 16);

// A record with its tag right in front of it.
template <typename T>
struct Tagged {
  RecordTag tag;
  T record;

  void SetTag(AsHandle* owner, uint32_t id) {
    tag.owner = owner;
    tag.reserved = 0;
    tag.id = id;
  }
};

inline RecordTag* AsRecordTagOf(void* record) {
  return reinterpret_cast<RecordTag*>(static_cast<uint8_t*>(record) - sizeof(RecordTag));
}

}  // namespace nuv

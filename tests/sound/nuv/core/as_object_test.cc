/*
 * Takes module objects through their whole life: a size query on a class name and config text,
 * creation in caller-owned memory of exactly that size, use through the gates, and destruction.
 * Two things guard an object throughout. The magic words at its head and tail show whether it is
 * intact, and useCount, raised by children and by running gate calls, decides whether it may be
 * destroyed, with -1 marking an object that destruction has claimed. Several tests write these
 * fields directly to reach states that are hard to time, and put them back before the final
 * destroy.
 */
#include "sound/nuv/core/as_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/module_registry.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/render/core_module.h"
#include "tests/sound/nuv/nuv_test_support.h"

namespace nuv {
namespace {

using testing::MessageRecorder;
using testing::ModuleMemory;

// The module texts that the library's instance builds.
struct ClassCase {
  const char* class_name;
  const char* config;
};
// The blanks at the end of some texts, and the text that is a single blank, are part of the test:
// both passes have to accept them.
const ClassCase kInstanceTexts[] = {
    {"CORE", "numGranularities=256"},
    {"BUSS", "numGranularities=2048 numBusses=2 "},
    {"SYNTH",
     "numVoices=8 numVoiceSources=2 numVoiceEnvelopes=0 numVoiceFilters=0 numVoiceVolumes=2 "
     "numVoiceSends=2 "},
    {"PVERB", " "},
    {"MIXER", "numInputs=2"},
    {"MASTER", "numBuffers=2"},
};

TEST(AsObjectTest, RegistryHoldsTheClassesInSearchOrder) {
  std::vector<std::string> names;
  // The table ends with a null pointer and carries no count.
  for (const ModuleClass* const* c = AsModuleClasses(); *c != nullptr; ++c) {
    names.push_back((*c)->name);
    EXPECT_EQ(0x1000u, (*c)->version);
    EXPECT_EQ(0u, (*c)->reserved0);
    EXPECT_EQ(0u, (*c)->reserved1);
  }
  EXPECT_EQ((std::vector<std::string>{"CORE", "BUSS", "SYNTH", "MASTER", "PVERB", "MIXER"}),
            names);
  EXPECT_EQ(0x434F5245u, AsFindModuleClass("CORE")->classId);
  EXPECT_EQ(0x42555353u, AsFindModuleClass("BUSS")->classId);
  // The four racks share one class id, so the id tells a rack from a core or a bus but not a mixer
  // from a reverb. That takes the class name or the moduleClass pointer.
  for (const char* rack : {"SYNTH", "MASTER", "PVERB", "MIXER"}) {
    EXPECT_EQ(0x5241434Bu, AsFindModuleClass(rack)->classId) << rack;
  }
}

TEST(AsObjectTest, MeasuredSizeBuildsAndOneByteMoreOrLessFails) {
  for (const ClassCase& c : kInstanceTexts) {
    SCOPED_TRACE(c.class_name);
    uint32_t size = 0;
    ASSERT_EQ(kAsOk, AsQueryMemorySize(c.class_name, c.config, &size));
    ASSERT_GT(size, 0u);
    // The size has to match exactly. A larger block is refused just like a smaller one, and the
    // handle stays null in both cases.
    for (uint32_t wrong : {size - 1, size + 1}) {
      std::vector<uint8_t> memory(wrong);
      AsHandle* handle = nullptr;
      EXPECT_EQ(kAsErrorInvalid,
                AsCreate(nullptr, c.class_name, c.config, memory.data(), wrong, &handle));
      EXPECT_EQ(nullptr, handle);
    }
    auto memory = std::make_unique<uint8_t[]>(size);
    AsHandle* handle = nullptr;
    ASSERT_EQ(kAsOk, AsCreate(nullptr, c.class_name, c.config, memory.get(), size, &handle));
    EXPECT_EQ(memory.get(), handle->memoryBase);
    EXPECT_EQ(size, handle->memorySize);
    EXPECT_EQ(kAsOk, AsCheckHandle(handle));
    void* base = nullptr;
    uint32_t reported = 0;
    // Destruction hands the block and its size back and does not free them. Here the unique_ptr
    // remains the owner.
    EXPECT_EQ(kAsOk, AsDestroy(handle, &base, &reported));
    EXPECT_EQ(memory.get(), base);
    EXPECT_EQ(size, reported);
  }
}

TEST(AsObjectTest, UnknownClassFailsInBothPasses) {
  // Names match whole and with case, so both "core" and "CORES" are unknown. In the create call
  // the error is the unknown class, not a mismatch with the 64 bytes offered.
  for (const char* name : {"SYNTH_ORX", "core", "MIXER_ORX", "", "CORES"}) {
    SCOPED_TRACE(name);
    uint32_t size = 0;
    EXPECT_EQ(kAsErrorUnknown, AsQueryMemorySize(name, "", &size));
    uint8_t memory[64];
    AsHandle* handle = nullptr;
    EXPECT_EQ(kAsErrorUnknown, AsCreate(nullptr, name, "", memory, sizeof(memory), &handle));
  }
}

TEST(AsObjectTest, HeaderOfABuiltObject) {
  ModuleMemory memory;
  AsHandle* core = memory.Create(nullptr, "CORE", "numGranularities=128 numChannels=1");
  ASSERT_NE(nullptr, core);
  EXPECT_EQ(kAsHandleMagic, core->magic);
  EXPECT_EQ(kAsClassCore, core->classId);
  EXPECT_EQ(AsFindModuleClass("CORE"), core->moduleClass);
  EXPECT_EQ(nullptr, core->parent);
  EXPECT_EQ(0, core->useCount);
  EXPECT_EQ(1u, core->numChannels);
  // The config text does not mention processors, so this is the default, while the channel and
  // granularity counts come from the text.
  EXPECT_EQ(8u, core->numProcessors);
  EXPECT_EQ(128u, core->numGranularities);
  ASSERT_NE(nullptr, core->tail);
  EXPECT_EQ(kAsTailMagic, *core->tail);
  // A new object without a parent becomes the head of the top-level list.
  EXPECT_EQ(core, AsTopLevelHead());

  AsHandle* buss = memory.Create(core, "BUSS", "");
  AsHandle* mixer = memory.Create(core, "MIXER", "");
  EXPECT_EQ(core, buss->parent);
  // Each child holds one count on its parent. Children are linked in at the front, so the mixer,
  // created last, comes first and points on to the bus.
  EXPECT_EQ(2, core->useCount);
  EXPECT_EQ(mixer, core->firstChild);
  EXPECT_EQ(buss, mixer->nextSibling);
  // Slots the class leaves empty answer their defaults.
  EXPECT_EQ(kAsErrorInvalid, AsSendEvent(buss, 1, 0));
  uint32_t state = 0;
  EXPECT_EQ(kAsErrorInvalid, AsQueryState(mixer, 1, &state));
  EXPECT_EQ(kAsErrorInvalid, buss->ops.ReservedOp(buss));
  // These three slots default to success, unlike the ones above, so they can be called on a class
  // that has no work to do there.
  EXPECT_EQ(kAsOk, buss->ops.Update(buss, nullptr));
  EXPECT_EQ(kAsOk, buss->ops.Schedule(buss, nullptr, nullptr));
  EXPECT_EQ(kAsOk, buss->ops.Finish(buss, nullptr));
  EXPECT_EQ(kAsOk, AsDestroyTree(core));
}

TEST(AsObjectTest, DestroyingTheCoreDestroysItsChildrenFirst) {
  ModuleMemory memory;
  AsHandle* core = memory.Create(nullptr, "CORE", "");
  AsHandle* buss = memory.Create(core, "BUSS", "");
  AsHandle* reverb = memory.Create(core, "PVERB", "");
  ASSERT_NE(nullptr, reverb);
  EXPECT_EQ(kAsOk, AsDestroyTree(core));
  // Reading the headers after destruction is valid because the ModuleMemory object still holds the
  // blocks. A zero magic marks a dead object, and that is how the second destroy recognises it and
  // answers kAsErrorDead.
  EXPECT_EQ(0u, core->magic);
  EXPECT_EQ(0u, buss->magic);
  EXPECT_EQ(0u, reverb->magic);
  EXPECT_EQ(kAsErrorDead, AsDestroyTree(core));
  EXPECT_EQ(kAsErrorDead, AsDestroy(buss, nullptr, nullptr));
  EXPECT_EQ(kAsErrorDead, AsDestroy(nullptr, nullptr, nullptr));
  EXPECT_NE(core, AsTopLevelHead());
}

TEST(AsObjectTest, DestroyingAChildUnlinksItAndDropsTheParentsCount) {
  ModuleMemory memory;
  AsHandle* core = memory.Create(nullptr, "CORE", "");
  AsHandle* buss = memory.Create(core, "BUSS", "");
  AsHandle* mixer = memory.Create(core, "MIXER", "");
  ASSERT_EQ(2, core->useCount);
  EXPECT_EQ(kAsOk, AsDestroyTree(mixer));
  EXPECT_EQ(1, core->useCount);
  // The mixer was at the front of the list, so unlinking it has to move firstChild on to the bus.
  EXPECT_EQ(buss, core->firstChild);
  EXPECT_EQ(kAsOk, AsDestroyTree(core));
}

TEST(AsObjectTest, ObjectInUseIsNotDestroyed) {
  MessageRecorder messages;
  ModuleMemory memory;
  AsHandle* mixer = memory.Create(nullptr, "MIXER", "");
  // The return value 1 means the count was taken. Destruction needs a count of 0, so this one
  // reference is enough to block it.
  ASSERT_EQ(1, AsHandleTryAddRef(mixer));
  EXPECT_EQ(kAsErrorInUse, AsDestroyTree(mixer));
  // A refused destroy leaves the object alive, and the same call succeeds once the reference is
  // released.
  EXPECT_EQ(kAsHandleMagic, mixer->magic);
  ASSERT_EQ(1u, messages.Messages().size());
  const MessageRecorder::Message message = messages.Messages()[0];
  EXPECT_EQ(0, message.level);
  EXPECT_EQ(kAsErrorInUse, message.code);
  char expected[128];
  std::snprintf(expected, sizeof(expected),
                "Couldn't destroy AS handle. The handler is still using. (%p,MIXER)\n",
                static_cast<void*>(mixer));
  EXPECT_EQ(expected, message.text);
  AsHandleRelease(mixer);
  EXPECT_EQ(kAsOk, AsDestroyTree(mixer));
}

// A thread waiting inside a gate (for a record another caller holds) keeps
// the object alive until its call returns.
TEST(AsObjectTest, DestructionWhileAnotherThreadIsInsideAGateIsRefused) {
  MessageRecorder messages;
  ModuleMemory memory;
  AsHandle* mixer = memory.Create(nullptr, "MIXER", "");
  void* held = nullptr;
  ASSERT_EQ(kAsOk, AsAcquireRecord(mixer, 0, &held));
  // Record 0 is held by the main thread, so this thread has to wait inside AsAcquireRecord. The
  // main thread's own gate call has already returned its count, so a nonzero useCount can only
  // come from the waiter, and it stays nonzero until the record is released.
  std::thread waiter([mixer] {
    void* record = nullptr;
    EXPECT_EQ(kAsOk, AsAcquireRecord(mixer, 0, &record));
    EXPECT_EQ(kAsOk, AsReleaseRecord(record));
  });
  while (std::atomic_ref<int32_t>(mixer->useCount).load() == 0) std::this_thread::yield();
  EXPECT_EQ(kAsErrorInUse, AsDestroyTree(mixer));
  // This must come before the join, because the waiter cannot leave its gate while the record is
  // held.
  EXPECT_EQ(kAsOk, AsReleaseRecord(held));
  waiter.join();
  EXPECT_EQ(kAsOk, AsDestroyTree(mixer));
  ASSERT_EQ(1u, messages.Messages().size());
  EXPECT_EQ(kAsErrorInUse, messages.Messages()[0].code);
}

// A parent whose destruction holds it, or a dead one, takes no child.
TEST(AsObjectTest, ChildOfADyingParentIsRefused) {
  MessageRecorder messages;
  ModuleMemory memory;
  AsHandle* core = memory.Create(nullptr, "CORE", "");
  const uint32_t size = memory.SizeOf("BUSS", "");
  std::vector<uint8_t> block(size);
  AsHandle* buss = nullptr;
  core->useCount = -1;  // as while its destruction runs
  EXPECT_EQ(kAsErrorDead, AsCreate(core, "BUSS", "", block.data(), size, &buss));
  // Back to 0, or the real destroy further down could not claim the core.
  core->useCount = 0;
  ASSERT_EQ(1u, messages.Messages().size());
  char expected[64];
  // The message prints the parent as 32 bits, so the expected text keeps only the low half of a
  // 64-bit address.
  std::snprintf(expected, sizeof(expected), "Parent handle is invalid handle (0x%08x)\n",
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(core)));
  EXPECT_EQ(expected, messages.Messages()[0].text);
  EXPECT_EQ(kAsErrorDead, messages.Messages()[0].code);
  EXPECT_EQ(kAsOk, AsDestroyTree(core));
  // The parent is now really dead, its magic cleared, and gives the same result as the one that
  // was merely claimed.
  EXPECT_EQ(kAsErrorDead, AsCreate(core, "BUSS", "", block.data(), size, &buss));
  EXPECT_EQ(nullptr, buss);
}

// Takes the place of a class's Destroy hook to make that step fail.
int32_t FailingDestroy(AsHandle*) { return kAsErrorInvalid; }

TEST(AsObjectTest, FailingClassDestroyIsReportedAndDestructionGoesOn) {
  MessageRecorder messages;
  ModuleMemory memory;
  AsHandle* core = memory.Create(nullptr, "CORE", "");
  AsHandle* mixer = memory.Create(core, "MIXER", "");
  // The hook is changed in a copy because the class table is shared by all mixers. The copy keeps
  // the name MIXER, which the message prints, and has to live until the destroy call returns.
  ModuleClass failing = *mixer->moduleClass;
  failing.Destroy = &FailingDestroy;
  mixer->moduleClass = &failing;
  EXPECT_EQ(kAsOk, AsDestroyTree(mixer));
  EXPECT_EQ(0u, mixer->magic);
  EXPECT_EQ(nullptr, core->firstChild);
  EXPECT_EQ(0, core->useCount);
  ASSERT_EQ(1u, messages.Messages().size());
  char expected[96];
  std::snprintf(expected, sizeof(expected), "Failed to destroy AS handle. (%p,MIXER)\n",
                static_cast<void*>(mixer));
  EXPECT_EQ(expected, messages.Messages()[0].text);
  // The message carries kAsErrorInUse, not the kAsErrorInvalid that the hook returned, while the
  // destroy call itself reports success.
  EXPECT_EQ(kAsErrorInUse, messages.Messages()[0].code);
  EXPECT_EQ(kAsOk, AsDestroyTree(core));
}

TEST(AsObjectTest, DamagedTailIsReportedAndDestructionGoesOn) {
  MessageRecorder messages;
  ModuleMemory memory;
  AsHandle* buss = memory.Create(nullptr, "BUSS", "");
  *buss->tail = 0xDEADBEEF;
  EXPECT_EQ(kAsErrorBroken, AsCheckHandle(buss));
  EXPECT_EQ(kAsOk, AsDestroyTree(buss));
  EXPECT_EQ(0u, buss->magic);
  // One message comes from the explicit check and one from the destroy, which checks the object
  // again. The two numbers are the head magic, still intact, and the overwritten tail.
  ASSERT_EQ(2u, messages.Messages().size());
  for (const MessageRecorder::Message& m : messages.Messages()) {
    EXPECT_EQ("Sub system has broken (41534853,DEADBEEF)\n", m.text);
    EXPECT_EQ(kAsErrorBroken, m.code);
  }
}

TEST(AsObjectTest, CheckHandle) {
  MessageRecorder messages;
  ModuleMemory memory;
  AsHandle* core = memory.Create(nullptr, "CORE", "");
  EXPECT_EQ(kAsOk, AsCheckHandle(core));
  core->magic = 0x12345678;
  EXPECT_EQ(kAsErrorBroken, AsCheckHandle(core));
  core->magic = kAsHandleMagic;
  uint32_t* tail = core->tail;
  // The address cannot be read, so the check has to reject the pointer before following it. The
  // message then shows 0 for the tail, as the second expected text below does.
  core->tail = reinterpret_cast<uint32_t*>(0x10);  // a pointer outside the object
  EXPECT_EQ(kAsErrorBroken, AsCheckHandle(core));
  core->tail = tail;
  EXPECT_EQ(kAsErrorBroken, AsCheckHandle(nullptr));
  ASSERT_EQ(3u, messages.Messages().size());
  EXPECT_EQ("Sub system has broken (12345678,41534654)\n", messages.Messages()[0].text);
  EXPECT_EQ("Sub system has broken (41534853,0)\n", messages.Messages()[1].text);
  EXPECT_EQ("Sub system has broken (0,0)\n", messages.Messages()[2].text);
  EXPECT_EQ(kAsOk, AsDestroyTree(core));
}

TEST(AsObjectTest, IsHandleOfClass) {
  ModuleMemory memory;
  AsHandle* core = memory.Create(nullptr, "CORE", "");
  AsHandle* master = memory.Create(core, "MASTER", "");
  EXPECT_EQ(1, AsIsHandleOfClass(core, kAsClassCore));
  EXPECT_EQ(0, AsIsHandleOfClass(core, kAsClassRack));
  EXPECT_EQ(1, AsIsHandleOfClass(master, kAsClassRack));
  EXPECT_EQ(0, AsIsHandleOfClass(nullptr, kAsClassCore));
  // The class pointer is put back before the destroy, which calls the class's hook through it.
  const ModuleClass* saved = master->moduleClass;
  master->moduleClass = nullptr;
  EXPECT_EQ(0, AsIsHandleOfClass(master, kAsClassRack));
  master->moduleClass = saved;
  EXPECT_EQ(kAsOk, AsDestroyTree(core));
  EXPECT_EQ(0, AsIsHandleOfClass(core, kAsClassCore));
}

TEST(AsObjectTest, GatesRefuseMissingAndDeadHandles) {
  ModuleMemory memory;
  AsHandle* mixer = memory.Create(nullptr, "MIXER", "");
  void* record = nullptr;
  uint32_t state = 0;
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(nullptr, 0, &record));
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(mixer, 0, nullptr));
  EXPECT_EQ(kAsErrorInvalid, AsQueryState(mixer, 0, nullptr));
  EXPECT_EQ(kAsErrorInvalid, AsSendEvent(nullptr, 0, 0));
  EXPECT_EQ(kAsErrorInvalid, AsReleaseRecord(nullptr));
  // Claimed by destruction: every gate refuses.
  mixer->useCount = -1;
  // With the count at -1 a gate cannot add its own, so the call ends before it reaches the class.
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(mixer, 0, &record));
  EXPECT_EQ(kAsErrorInvalid, AsQueryState(mixer, 0, &state));
  EXPECT_EQ(kAsErrorInvalid, AsSendEvent(mixer, 0, 0));
  mixer->useCount = 0;
  ASSERT_EQ(kAsOk, AsAcquireRecord(mixer, 0, &record));
  EXPECT_EQ(0, mixer->useCount);  // the gate's count lasts the call only
  // AsReleaseRecord receives no handle, so the record itself has to lead back to its owner and id.
  // The tag provides that.
  const RecordTag* tag = AsRecordTagOf(record);
  EXPECT_EQ(mixer, tag->owner);
  EXPECT_EQ(0u, tag->id);
  EXPECT_EQ(kAsOk, AsReleaseRecord(record));
  EXPECT_EQ(kAsOk, AsDestroyTree(mixer));
  // Gates answer kAsErrorInvalid for a dead handle, where the destroy calls answer kAsErrorDead.
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(mixer, 0, &record));
}

TEST(AsObjectTest, CreationErrorsOfTheText) {
  struct Case {
    const char* name;
    const char* class_name;
    const char* config;
    int32_t expected;
  };
  // Each bad text is already caught by the size query, before a caller has allocated anything.
  // Several values lie one past the limit: 256 where a byte ends at 255, and 65536 where 16 bits
  // end at 65535.
  const Case cases[] = {
      {"key without equals", "CORE", "numRacks", kAsErrorConfig},
      {"malformed header key", "MIXER", "numChannels=two", kAsErrorConfig},
      {"port count beyond a byte", "MIXER", "numInputs=256", kAsErrorConfig},
      {"negative buffer count", "MASTER", "numBuffers=-1", kAsErrorConfig},
      {"rack table beyond 16 bits", "CORE", "numRacks=65536", kAsErrorConfig},
      {"job queue beyond 32 bits", "CORE", "numJobs=-1", kAsErrorConfig},
      {"bus buffers beyond a byte of busses", "BUSS", "numBusses=256", kAsErrorConfig},
      {"unknown keys are read by nobody and allowed", "BUSS", "colour=blue", kAsOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t size = 0;
    EXPECT_EQ(c.expected, AsQueryMemorySize(c.class_name, c.config, &size));
  }
}

}  // namespace
}  // namespace nuv

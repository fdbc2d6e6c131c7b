/*
 * Drives the CORE module's render cycle and checks its order, its failure paths, its rack table
 * and its locks. Probe racks append a short code to g_events from their update, schedule, job and
 * finish functions, so a test can compare a whole render as a list of strings. Those functions
 * find their probe by handle in g_probes, which AddProbes fills before the first render and SetUp
 * empties. Further tests cover nested updates, records and accessors, and module creation when a
 * kernel mutex cannot be made.
 */
#include "sound/nuv/render/core_module.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/debug_capture.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/module_registry.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/render/job_queue.h"
#include "tests/sound/nuv/nuv_test_support.h"

namespace nuv {
namespace {

using testing::TestGraph;

// Probe racks: MIXER objects whose class record and Update slot are replaced,
// so that each pass of the render cycle is recorded. A probe's job writes its
// number into every output sample of its sub-block.
struct Probe {
  AsHandle* handle;
  // Counts from 1, so that samples written by a probe's job differ from a zeroed output.
  int number;
  int32_t schedule_result = kAsOk;
  int32_t finish_result = kAsOk;
  int jobs_to_add = 1;
  AsJob job{};
};
// Raw addresses of probes owned by the running fixture; the callbacks are plain functions and have
// no other way to reach them.
std::vector<Probe*> g_probes;
// Events in the order they ran: U, S, J or F with the probe's number, and for a job also its frame
// count, as in J1:256.
std::vector<std::string> g_events;

// Searches by handle and gives null for an unknown one. The callbacks dereference the result
// unchecked, so a handle that carries them must be in g_probes.
Probe* ProbeOf(AsHandle* handle) {
  for (Probe* probe : g_probes) {
    if (probe->handle == handle) return probe;
  }
  return nullptr;
}

int32_t ProbeJob(const RenderContext* context, const uintptr_t* arguments, uint32_t) {
  // AddProbes puts the probe's number into the first job argument, so the job needs no lookup.
  const int number = static_cast<int>(arguments[0]);
  g_events.push_back("J" + std::to_string(number) + ":" + std::to_string(context->granularity));
  int16_t* output = reinterpret_cast<int16_t*>(context->output);
  // During a job, granularity is the length of the current sub-block: a final piece of 44 stereo
  // frames gets 88 samples.
  for (uint32_t i = 0; i < context->granularity * context->outputChannels; ++i) {
    output[i] = static_cast<int16_t>(number);
  }
  return kAsOk;
}

int32_t ProbeUpdate(AsHandle* handle, RenderContext*) {
  g_events.push_back("U" + std::to_string(ProbeOf(handle)->number));
  return -1;  // ignored by the cycle
}

int32_t ProbeSchedule(AsHandle* handle, RenderContext*, AsJobQueue* queue) {
  Probe* probe = ProbeOf(handle);
  g_events.push_back("S" + std::to_string(probe->number));
  for (int i = 0; i < probe->jobs_to_add; ++i) {
    const int32_t added = AsJobQueueAdd(queue, &probe->job);
    // A refused add becomes the result of Schedule, which is how a full queue gets to the render
    // cycle; schedule_result is then not looked at.
    if (added < 0) return added;
  }
  return probe->schedule_result;
}

int32_t ProbeFinish(AsHandle* handle, RenderContext*) {
  Probe* probe = ProbeOf(handle);
  g_events.push_back("F" + std::to_string(probe->number));
  return probe->finish_result;
}

// Changes a copy, so the registered MIXER class stays as it was for other modules, and the copy
// keeps the class's remaining fields.
ModuleClass MakeProbeClass() {
  ModuleClass probe_class = *AsFindModuleClass("MIXER");
  probe_class.ops.Schedule = &ProbeSchedule;
  probe_class.ops.Finish = &ProbeFinish;
  return probe_class;
}

class CoreModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    g_probes.clear();
  }
  // Runs before the fixture's members are destroyed, so g_probes does not keep addresses of
  // deleted probes.
  void TearDown() override { g_probes.clear(); }

  void AddProbes(TestGraph& graph, int count) {
    for (int i = 0; i < count; ++i) {
      // A separate heap object per probe keeps its address when probes_ grows; g_probes relies on
      // that.
      probes_.push_back(std::make_unique<Probe>());
      Probe* probe = probes_.back().get();
      probe->handle = graph.AddRack("MIXER", "");
      probe->number = i + 1;
      probe->job = AsJob{kAsJobKindRunner, &ProbeJob, 0, {static_cast<uintptr_t>(i + 1)}, 0};
      // Schedule and Finish come from the class record, Update from the handle's own ops, so both
      // places are changed. The record is a fixture member and outlives the graphs, which are
      // locals of the test bodies.
      probe->handle->moduleClass = &probe_class_;
      probe->handle->ops.Update = &ProbeUpdate;
      g_probes.push_back(probe);
    }
    // Runs for a count of 0 as well, which gives the graph an empty rack list.
    graph.SetRacks();
  }

  ModuleClass probe_class_ = MakeProbeClass();
  std::vector<std::unique_ptr<Probe>> probes_;
};

// 77 marks samples that nobody has written, so a zeroed sample and an untouched one can be told
// apart.
std::vector<int16_t> Prefilled(size_t samples) { return std::vector<int16_t>(samples, 77); }

TEST_F(CoreModuleTest, CycleRunsUpdateScheduleJobsAndFinishInOrder) {
  TestGraph graph("", "numGranularities=2048");
  AddProbes(graph, 3);
  const std::vector<int16_t> output = graph.Render(300);
  // 300 frames split into 256 and 44. All jobs run for the first piece before any runs for the
  // second, and Finish goes through the racks backwards.
  EXPECT_EQ((std::vector<std::string>{"U1", "U2", "U3", "S1", "S2", "S3", "J1:256", "J2:256",
                                      "J3:256", "J1:44", "J2:44", "J3:44", "F3", "F2", "F1"}),
            g_events);
  for (int16_t sample : output) EXPECT_EQ(3, sample);  // the last job of each block wins
}

TEST_F(CoreModuleTest, RemovedRacksAreSkippedAndTheCountStays) {
  TestGraph graph("", "");
  AddProbes(graph, 3);
  // Destroying the middle rack empties its slot without moving the third one up, so the cycle has
  // to step over a null entry.
  ASSERT_EQ(kAsOk, AsDestroyTree(probes_[1]->handle));
  const CoreModule* core = reinterpret_cast<const CoreModule*>(graph.core());
  EXPECT_EQ(3, core->rackTable.record.count);
  EXPECT_EQ(nullptr, core->rackTable.record.racks[1]);
  graph.Render(256);
  EXPECT_EQ((std::vector<std::string>{"U1", "U3", "S1", "S3", "J1:256", "J3:256", "F3", "F1"}),
            g_events);
}

TEST_F(CoreModuleTest, WithoutBussOrRacksTheBlockIsZeroed) {
  struct Case {
    const char* name;
    bool remove_buss;
    int racks;
  };
  const Case cases[] = {{"empty rack table", false, 0}, {"no BUSS", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    TestGraph graph("", "");
    AddProbes(graph, c.racks);
    if (c.remove_buss) {
      ASSERT_EQ(kAsOk, AsDestroyTree(graph.buss()));
    }
    // 100 stereo frames are 200 samples; the 4 after them must keep 77, which shows that zeroing
    // stops at the block's end.
    std::vector<int16_t> output = Prefilled(2 * 100 + 4);
    EXPECT_EQ(kAsOk, AsCoreRender(graph.core(), output.data(), 100));
    for (size_t i = 0; i < 200; ++i) ASSERT_EQ(0, output[i]) << i;
    for (size_t i = 200; i < output.size(); ++i) EXPECT_EQ(77, output[i]);
    // With the empty rack table there are no events at all, and the loop passes without a check.
    for (const std::string& event : g_events) EXPECT_EQ('U', event[0]);  // only updates ran
  }
}

// Whether another thread can take the lock right now.
bool FreeForOtherThreads(TovLwMutexWork* lock) {
  // Another thread does the try, because an attempt by a thread that may hold the lock itself
  // would not show whether others can get in. The join comes before the flag is read, so the two
  // threads do not race on it.
  bool free = false;
  std::thread other([&] {
    if (tovKernelTryLockLwMutex(lock, 1) == kTovKernelOk) {
      free = true;
      EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(lock, 1));
    }
  });
  other.join();
  return free;
}

// A full job queue ends the cycle before any job: the output is zeroed (no
// stale samples reach the port), the failure is printed once, the locks are
// released and the render still answers 0.
TEST_F(CoreModuleTest, FullJobQueueZeroesTheBlockAndIsPrintedOnce) {
  testing::MessageRecorder messages;
  platform::DebugCapture debug;
  // With room for one job, the second probe's add is the one that overflows.
  TestGraph graph("numJobs=1", "");
  AddProbes(graph, 2);
  for (int render = 0; render < 2; ++render) {
    std::vector<int16_t> output = Prefilled(512);
    EXPECT_EQ(kAsOk, AsCoreRender(graph.core(), output.data(), 256));
    for (int16_t sample : output) ASSERT_EQ(0, sample);
  }
  for (const std::string& event : g_events) EXPECT_NE('J', event[0]) << event;
  for (const std::string& event : g_events) EXPECT_NE('F', event[0]) << event;
  // The queue reports its overflow in both renders, hence two messages, while the cycle's own
  // warning appears once. Its fffffffe is the add's result -2 as 32-bit hex.
  ASSERT_EQ(2u, messages.Messages().size());
  EXPECT_EQ("Overflow task entry count (1)\n", messages.Messages()[0].text);
  EXPECT_EQ("[WARNING]AsCoreRender: Schedule failed: fffffffe\n", debug.Text());
  CoreModule* core = reinterpret_cast<CoreModule*>(graph.core());
  EXPECT_TRUE(FreeForOtherThreads(&core->renderLock));
  EXPECT_TRUE(FreeForOtherThreads(&core->updateLock));
}

TEST_F(CoreModuleTest, FailingFinishZeroesTheBlockAndSkipsTheRemainingFinishes) {
  platform::DebugCapture debug;
  TestGraph graph("", "");
  AddProbes(graph, 3);
  // Finish runs from probe 3 down to 1, so a failure in probe 2 leaves F1 out. The -7 is printed
  // as fffffff9.
  probes_[1]->finish_result = -7;
  std::vector<int16_t> output = Prefilled(512);
  EXPECT_EQ(kAsOk, AsCoreRender(graph.core(), output.data(), 256));
  for (int16_t sample : output) ASSERT_EQ(0, sample);
  EXPECT_EQ((std::vector<std::string>{"U1", "U2", "U3", "S1", "S2", "S3", "J1:256", "J2:256",
                                      "J3:256", "F3", "F2"}),
            g_events);
  EXPECT_EQ("[WARNING]AsCoreRender: Finish failed: fffffff9\n", debug.Text());
  // A failing Schedule ends the cycle before Finish. Its warning is a different one, so it is
  // still printed, but once for the two renders.
  probes_[0]->schedule_result = -4;
  graph.Render(256);
  graph.Render(256);
  EXPECT_EQ(
      "[WARNING]AsCoreRender: Finish failed: fffffff9\n"
      "[WARNING]AsCoreRender: Schedule failed: fffffffc\n",
      debug.Text());
}

TEST_F(CoreModuleTest, GraphsTheRacksCannotRunAreZeroed) {
  struct Case {
    const char* name;
    const char* core_config;
    const char* buss_config;
    // UINT32_MAX marks the case that sets the granularity to 0 after creation instead of through
    // the configuration.
    uint32_t granularity;  // 0: keep the configured one
  };
  const Case cases[] = {
      {"granularity 0", "numGranularities=0", "", 0},
      {"granularity set to 0", "", "", UINT32_MAX},
      {"sub-block longer than the bus buffers", "numGranularities=512", "numGranularities=256", 0},
      {"sub-block beyond the racks' scratch", "numGranularities=4096", "numGranularities=8192", 0},
      {"bus channels differ", "numChannels=1", "numChannels=2", 0},
      {"no processors in the BUSS", "", "numProcessors=0", 0},
      {"output samples not 16-bit", "outputSampleSize=4", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    platform::DebugCapture debug;
    TestGraph graph(c.core_config, c.buss_config);
    AddProbes(graph, 1);
    if (c.granularity == UINT32_MAX) {
      // The setter accepts 0, so it is the render that has to refuse it.
      ASSERT_EQ(kAsOk, AsCoreSetGranularity(graph.core(), 0));
    }
    std::vector<int16_t> output = Prefilled(4 * 64);
    EXPECT_EQ(kAsOk, AsCoreRender(graph.core(), output.data(), 32));
    const CoreModule* core = reinterpret_cast<const CoreModule*>(graph.core());
    // Bytes of 32 frames, halved to count 16-bit elements: 32 × 2 × 2 / 2 = 64 by default, 128
    // with 4-byte samples and 32 with one channel.
    const size_t zeroed = 32 * core->outputSampleSize * core->numChannels / 2;
    for (size_t i = 0; i < zeroed; ++i) ASSERT_EQ(0, output[i]) << i;
    // Updates run before the graph is checked, so U1 appears even though nothing is scheduled.
    EXPECT_EQ((std::vector<std::string>{"U1"}), g_events);
    EXPECT_EQ("[WARNING]AsCoreRender: graph the racks cannot run: fffffffc\n", debug.Text());
  }
}

TEST_F(CoreModuleTest, RackListLongerThanTheTableKeepsTheOldList) {
  TestGraph graph("numRacks=2", "");
  AddProbes(graph, 2);
  // One entry more than the table holds, and in another order, so that a partly copied list would
  // show in the first slot.
  AsHandle* racks[3] = {probes_[1]->handle, probes_[0]->handle, probes_[1]->handle};
  EXPECT_EQ(kAsErrorInvalid, AsCoreSetRacks(graph.core(), racks, 3));
  const CoreModule* core = reinterpret_cast<const CoreModule*>(graph.core());
  EXPECT_EQ(2, core->rackTable.record.count);
  EXPECT_EQ(probes_[0]->handle, core->rackTable.record.racks[0]);
  EXPECT_EQ(kAsOk, AsCoreSetRacks(graph.core(), racks, 2));
  EXPECT_EQ(probes_[1]->handle, core->rackTable.record.racks[0]);
  // The refused call must have left the lock free too, or the next render from another thread
  // would block.
  EXPECT_TRUE(FreeForOtherThreads(const_cast<TovLwMutexWork*>(&core->renderLock)));
}

TEST_F(CoreModuleTest, DestroyingTheBussClearsTheSlot) {
  TestGraph graph("", "");
  AddProbes(graph, 1);
  // The probe's job writes 1 into the output; after the BUSS is gone the same render gives 0.
  EXPECT_EQ(1, graph.Render(4)[0]);
  ASSERT_EQ(kAsOk, AsDestroyTree(graph.buss()));
  const CoreModule* core = reinterpret_cast<const CoreModule*>(graph.core());
  EXPECT_EQ(nullptr, core->bussSlot.record.buss);
  EXPECT_EQ(0, graph.Render(4)[0]);
}

TEST_F(CoreModuleTest, UpdatesCountOpenUpdates) {
  TestGraph graph("", "");
  CoreModule* core = reinterpret_cast<CoreModule*>(graph.core());
  EXPECT_EQ(kAsOk, AsCoreEndUpdate(graph.core()));  // none open: nothing happens
  EXPECT_EQ(0u, core->updateCount);
  EXPECT_TRUE(FreeForOtherThreads(&core->updateLock));
  // Two updates are opened on one thread. The lock stays taken until both are ended, which the
  // count of 2 keeps track of.
  EXPECT_EQ(kAsOk, AsCoreBeginUpdate(graph.core()));
  EXPECT_EQ(kAsOk, AsCoreBeginUpdate(graph.core()));
  EXPECT_EQ(2u, core->updateCount);
  EXPECT_FALSE(FreeForOtherThreads(&core->updateLock));
  EXPECT_EQ(kAsOk, AsCoreEndUpdate(graph.core()));
  EXPECT_EQ(kAsOk, AsCoreEndUpdate(graph.core()));
  EXPECT_EQ(0u, core->updateCount);
  EXPECT_TRUE(FreeForOtherThreads(&core->updateLock));
}

TEST_F(CoreModuleTest, RecordsAndAccessors) {
  TestGraph graph("numGranularities=128 maxGranularities=1024 numProcessors=3 numChannels=2",
                  "numGranularities=128");
  void* record = nullptr;
  // An id that CORE does not know is refused by acquire and release alike.
  EXPECT_EQ(kAsErrorUnknown, AsAcquireRecord(graph.core(), 2, &record));
  EXPECT_EQ(kAsErrorUnknown, graph.core()->ops.ReleaseRecord(graph.core(), 2));
  ASSERT_EQ(kAsOk, AsAcquireRecord(graph.core(), kCoreBussSlotRecord, &record));
  EXPECT_EQ(graph.buss(), static_cast<CoreBussSlot*>(record)->buss);
  EXPECT_EQ(graph.core(), AsRecordTagOf(record)->owner);
  EXPECT_EQ(kAsOk, AsReleaseRecord(record));
  uint32_t value = 0;
  EXPECT_EQ(kAsOk, AsCoreGetGranularity(graph.core(), &value));
  EXPECT_EQ(128u, value);
  EXPECT_EQ(kAsOk, AsCoreGetMaxGranularities(graph.core(), &value));
  EXPECT_EQ(1024u, value);
  EXPECT_EQ(kAsOk, AsCoreGetMinGranularities(graph.core(), &value));
  EXPECT_EQ(128u, value);
  EXPECT_EQ(kAsOk, AsCoreGetNumProcessors(graph.core(), &value));
  EXPECT_EQ(3u, value);
  EXPECT_EQ(kAsOk, AsCoreGetNumChannels(graph.core(), &value));
  EXPECT_EQ(2u, value);
  EXPECT_EQ(kAsOk, AsCoreSetGranularity(graph.core(), 64));
  EXPECT_EQ(kAsOk, AsCoreGetGranularity(graph.core(), &value));
  EXPECT_EQ(64u, value);
  // A null destination is accepted and still answers kAsOk, unlike a null handle, which is refused
  // below.
  EXPECT_EQ(kAsOk, AsCoreGetGranularity(graph.core(), nullptr));
  // Every CORE operation refuses another class.
  uint8_t output[8];
  EXPECT_EQ(kAsErrorInvalid, AsCoreRender(graph.buss(), output, 2));
  EXPECT_EQ(kAsErrorInvalid, AsCoreSetBuss(graph.buss(), graph.buss()));
  EXPECT_EQ(kAsErrorInvalid, AsCoreSetRacks(graph.buss(), nullptr, 0));
  EXPECT_EQ(kAsErrorInvalid, AsCoreBeginUpdate(graph.buss()));
  EXPECT_EQ(kAsErrorInvalid, AsCoreGetGranularity(nullptr, &value));
  const CoreModule* core = reinterpret_cast<const CoreModule*>(graph.core());
  EXPECT_EQ(4u, core->version);
  EXPECT_EQ(1u, core->renderLockCreated);
  EXPECT_EQ(1u, core->updateLockCreated);
  // 64 jobs for each of the 3 configured processors, 192 in all.
  EXPECT_EQ(64u * 3u, core->jobQueue->capacity);
}

// A module whose kernel mutex cannot be made is not made: it would otherwise
// run unlocked. A failed creation leaves nothing to free.
TEST(KernelLockTest, MutexThatCannotBeCreatedFailsTheCreation) {
  struct Case {
    const char* class_name;
    // Which mutex creation fails, counted from 1: CORE makes its render lock first and its update
    // lock second.
    int nth;
    const char* lock;
  };
  const Case cases[] = {{"CORE", 1, "TovNuvAsCoreRender"},
                        {"CORE", 2, "TovNuvAsCoreUpdate"},
                        {"BUSS", 1, "TovNuvAsBussBuffer"}};
  // The kernel's code shows up in the message alone; the caller gets kAsErrorLockCreate in its
  // place.
  constexpr int32_t kCode = static_cast<int32_t>(0x80020002);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock);
    testing::MessageRecorder messages;
    uint32_t size = 0;
    ASSERT_EQ(kAsOk, AsQueryMemorySize(c.class_name, "", &size));
    std::vector<uint8_t> memory(size);
    AsHandle* handle = nullptr;
    platform::KernelFailLwMutexCreation(c.nth, kCode);
    EXPECT_EQ(kAsErrorLockCreate,
              AsCreate(nullptr, c.class_name, "", memory.data(), size, &handle));
    // Switches the forced failure off again, so that it cannot reach the next case or another
    // test.
    platform::KernelFailLwMutexCreation(0, 0);
    EXPECT_EQ(nullptr, handle);
    ASSERT_EQ(1u, messages.Messages().size());
    EXPECT_EQ(std::string("Couldn't create lock ") + c.lock + " (0x80020002)\n",
              messages.Messages()[0].text);
    if (c.nth == 2) {
      // The render lock made before the failure was deleted again.
      const CoreModule* core = reinterpret_cast<const CoreModule*>(memory.data());
      EXPECT_EQ(0u, core->renderLockCreated);
    }
  }
}

}  // namespace
}  // namespace nuv

/*
 * Checks three small process-wide services: the replaceable system hooks, the frame counter and
 * the runtime cache with its tick and lock. The hook functions below are stand-alone answers that
 * a test installs, calls through SystemHooks and removes again.
 */
#include "framework/runtime/system_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/time/frame_counter.h"
#include "framework/runtime/runtime_cache.h"

namespace qel {
namespace {

int g_texture_object = 0;

// Answers by whether a parent was given, so a test can tell that both arguments reach the hook.
int32_t FindResource(void* parent, uint32_t id) { return parent != nullptr ? 0 : static_cast<int32_t>(id); }
const char16_t* GetString(uint32_t id) { return id == 1 ? u"Copy" : nullptr; }
void GetTexture(void** output, uint32_t id) { *output = id == 2 ? &g_texture_object : nullptr; }

TEST(SystemHooksTest, WithoutHooksEachCallAnswersNothing) {
  EXPECT_EQ(-1, SystemHooks::FindResource(nullptr, 5));
  EXPECT_EQ(std::u16string(), SystemHooks::GetString(1));
  // Starts non-null, so the check shows that the call clears the output when no hook is installed.
  void* texture = &g_texture_object;
  SystemHooks::GetTexture(&texture, 2);
  EXPECT_EQ(nullptr, texture);
  SystemHooks::GetTexture(nullptr, 2);  // no output: ignored
}

TEST(SystemHooksTest, InstalledHooksAnswer) {
  SystemHooks::SetFindResource(&FindResource);
  SystemHooks::SetGetString(&GetString);
  SystemHooks::SetGetTexture(&GetTexture);
  int parent = 0;
  EXPECT_EQ(0, SystemHooks::FindResource(&parent, 5));
  EXPECT_EQ(5, SystemHooks::FindResource(nullptr, 5));
  EXPECT_EQ(std::u16string(u"Copy"), SystemHooks::GetString(1));
  // A null answer from the hook becomes empty text and never reaches the caller as null.
  EXPECT_EQ(std::u16string(), SystemHooks::GetString(9));  // the hook has no text
  void* texture = nullptr;
  SystemHooks::GetTexture(&texture, 2);
  EXPECT_EQ(&g_texture_object, texture);
  // The hooks outlive the test, so they are removed here; a test expecting no hooks would
  // otherwise get these answers.
  SystemHooks::SetFindResource(nullptr);
  SystemHooks::SetGetString(nullptr);
  SystemHooks::SetGetTexture(nullptr);
  EXPECT_EQ(-1, SystemHooks::FindResource(&parent, 5));
}

TEST(FrameCounterTest, CountsFramesUntilReset) {
  FrameCounter::Reset();
  EXPECT_EQ(0u, FrameCounter::Get());
  FrameCounter::Increment();
  FrameCounter::Increment();
  EXPECT_EQ(2u, FrameCounter::Get());
  FrameCounter::Reset();
  EXPECT_EQ(0u, FrameCounter::Get());
}

TEST(RuntimeCacheTest, TheTickAdvancesOncePerCall) {
  // Compared as a difference, because the tick may already have moved before this test.
  const uint32_t before = RuntimeCache::Tick();
  CacheTick();
  CacheTick();
  EXPECT_EQ(before + 2, RuntimeCache::Tick());
  EXPECT_EQ(0u, RuntimeCache::Count());
  ScopedLock<RecursiveMutex> outer(RuntimeCache::Mutex());
  // Would block on itself if the mutex were not recursive.
  ScopedLock<RecursiveMutex> inner(RuntimeCache::Mutex());  // recursive
}

}  // namespace
}  // namespace qel

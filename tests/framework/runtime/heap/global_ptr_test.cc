/*
 * Tests how objects are made on the global heap by MakeGlobal, MakeShared and ShareGlobal, and how
 * their results are handed on. Each Base counts its construction and destruction in a Counts owned
 * by the test, and the heap's free size is compared before and after, so a leaked or twice-ended
 * object shows. A result is tested first and then emptied by Take or Detach; the death tests,
 * built only without NDEBUG, skip that test on purpose. GlobalHeapFill stages a shortage while an
 * abort recorder is installed.
 */
#include "framework/runtime/heap/global_ptr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/memory/shared_ref.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"

namespace qel {
namespace {

// Must outlive the objects that point to it, because their destructors still write to it.
struct Counts {
  int made = 0;
  int ended = 0;
};

// The virtual destructor lets a Derived be deleted through a Base pointer, which the tests below
// rely on when they store the object in a Base owner.
class Base : public GlobalHeapObject {
 public:
  explicit Base(Counts* counts) : counts_(counts) { ++counts_->made; }
  virtual ~Base() { ++counts_->ended; }

 private:
  Counts* counts_;
};

class Derived final : public Base {
 public:
  Derived(Counts* counts, int value) : Base(counts), value(value) {}
  int value;
  uint8_t padding[200] = {};
};

struct Plain {
  int value = 0;
};

// What ordinary code may not write: a bare new-expression (single or
// array), and deleting an object as a GlobalHeapObject.
template <typename T>
concept BareNewCompiles = requires { new T(nullptr); };
template <typename T>
concept ArrayNewCompiles = requires { new T[2]; };
template <typename T>
concept BaseDeleteCompiles = requires(T* object) { delete object; };

// Settled at compile time: the concepts turn an ill-formed expression into false, so a forbidden
// use can be asserted without breaking the build.
TEST(GlobalPtrTest, OnlyMakeGlobalMakesGlobalHeapObjects) {
  static_assert(!BareNewCompiles<Base>);
  static_assert(!BareNewCompiles<Derived>);
  static_assert(!ArrayNewCompiles<Derived>);
  static_assert(!BaseDeleteCompiles<GlobalHeapObject>);
  static_assert(BaseDeleteCompiles<Base>, "a base with a virtual destructor deletes");
  static_assert(sizeof(GlobalPtr<Base>) <= 2 * sizeof(void*));
  // A result is handed on by an explicit Take after its test, never by an
  // implicit conversion.
  static_assert(!std::is_convertible_v<GlobalPtr<Base>, std::unique_ptr<Base>>);
  static_assert(!std::is_convertible_v<MustTest<SharedRef<Base>>, SharedRef<Base>>);
  static_assert(std::is_convertible_v<GlobalPtr<Derived>, GlobalPtr<Base>>);
}

TEST(GlobalPtrTest, MakesOnTheGlobalHeapAndFreesWithTheOwner) {
  Counts counts;
  const uint32_t before = GetGlobalHeap()->GetFreeSize();
  {
    GlobalPtr<Derived> made = MakeGlobal<Derived>(&counts, 7);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made == nullptr);
    EXPECT_EQ(7, made->value);
    EXPECT_EQ(HeapAllocator::FromBlock(made.Get()), GetGlobalHeap());
    // To a base result, then to the owner the object is stored in.
    GlobalPtr<Base> as_base = std::move(made);
    // as_base was never tested itself; the test done on `made` has to travel with the converting
    // move for this Take to pass.
    std::unique_ptr<Base> owner = as_base.Take();
    EXPECT_EQ(1, counts.made);
    EXPECT_EQ(0, counts.ended);
  }
  EXPECT_EQ(1, counts.ended);
  EXPECT_EQ(before, GetGlobalHeap()->GetFreeSize());

  GlobalPtr<Base> detached = MakeGlobal<Derived>(&counts, 1);
  ASSERT_NE(nullptr, detached);
  // Detach empties the result and leaves the caller to delete the object.
  Base* raw = detached.Detach();
  EXPECT_TRUE(detached == nullptr);
  delete raw;
  EXPECT_EQ(2, counts.ended);
  EXPECT_EQ(before, GetGlobalHeap()->GetFreeSize());
}

TEST(GlobalPtrTest, AnExhaustedHeapGivesAnEmptyResultAndRunsNoConstructor) {
  ScopedAbortRecorder aborts;
  Counts counts;
  // Declared after the recorder, so the heap gets its room back before the hook is removed.
  GlobalHeapFill fill;
  GlobalPtr<Derived> made = MakeGlobal<Derived>(&counts, 1);
  EXPECT_FALSE(made);
  EXPECT_EQ(0, counts.made);
  MustTest<SharedRef<Derived>> shared = MakeShared<Derived>(&counts, 1);
  EXPECT_FALSE(shared);
  EXPECT_EQ(0, counts.made);
}

TEST(GlobalPtrTest, AnObjectWithoutRoomForItsControlBlockIsDeletedAgain) {
  ScopedAbortRecorder aborts;
  Counts counts;
  // Read before the fill, so the last check covers the fill's own memory as well as the object's.
  const uint32_t before = GetGlobalHeap()->GetFreeSize();
  {
    // Room for the object and nothing else.
    GlobalHeapFill fill(sizeof(Derived));
    MustTest<SharedRef<Derived>> shared = MakeShared<Derived>(&counts, 1);
    EXPECT_TRUE(shared == nullptr);
  }
  // One construction shows that the object itself did fit; the shared result is empty because the
  // control block did not.
  EXPECT_EQ(1, counts.made);
  EXPECT_EQ(1, counts.ended);
  EXPECT_EQ(before, GetGlobalHeap()->GetFreeSize());
}

TEST(GlobalPtrTest, SharesWhatItMadeAndPlainClassesToo) {
  Counts counts;
  MustTest<SharedRef<Base>> shared = ShareGlobal<Base>(MakeGlobal<Derived>(&counts, 3));
  ASSERT_TRUE(shared);
  SharedRef<Base> first = shared.Take();
  EXPECT_EQ(1u, first.UseCount());
  // Plain does not derive from GlobalHeapObject, and MakeShared takes it all the same.
  MustTest<SharedRef<Plain>> plain = MakeShared<Plain>();
  ASSERT_TRUE(plain);
  EXPECT_EQ(0, plain->value);
  // Drops the only reference, so the destructor has run by the next line.
  first = nullptr;
  EXPECT_EQ(1, counts.ended);
}

#ifndef NDEBUG
using GlobalPtrDeathTest = ::testing::Test;

// A result used before it was tested stops the program even when the
// object was made: the site that forgot the test fails on its first run.
TEST(GlobalPtrDeathTest, AResultUsedBeforeItWasTestedStopsTheProgram) {
  // EXPECT_DEATH runs its statement in a child process, so this process sees no change in counts.
  Counts counts;
  EXPECT_DEATH(
      {
        GlobalPtr<Derived> made = MakeGlobal<Derived>(&counts, 1);
        (void)made->value;
      },
      "used before it was tested");
  EXPECT_DEATH(
      {
        GlobalPtr<Derived> made = MakeGlobal<Derived>(&counts, 1);
        delete made.Detach();
      },
      "used before it was tested");
  // Take on a temporary leaves no place for a test, so it stops even though the object was made.
  EXPECT_DEATH(
      {
        std::unique_ptr<Base> owner = MakeGlobal<Derived>(&counts, 1).Take();
      },
      "used before it was tested");
  EXPECT_DEATH(
      {
        SharedRef<Derived> shared = MakeShared<Derived>(&counts, 1).Take();
      },
      "used before it was tested");
}
#endif

}  // namespace
}  // namespace qel

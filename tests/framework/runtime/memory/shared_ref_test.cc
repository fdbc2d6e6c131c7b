/*
 * Checks the counting rules of SharedRef and WeakRef by reading the counts in their shared control
 * block and the number of disposals. MakeTracked hands a new object to Adopt together with
 * CountingDispose, so a release that drops the last use shows up in the test's own atomic counter.
 * That counter is a local declared before the references, because it must outlive them. The
 * single-threaded cases trace counts step by step; the thread cases then race copies, releases and
 * locks on one block.
 */
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/shared_ref.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;

// An object that counts how often it was disposed.
struct Tracked {
  explicit Tracked(int value) : value(value) {}
  virtual ~Tracked() = default;
  int value;
  // Not owned. It stays null unless MakeTracked sets it, so an object made another way must not be
  // given to CountingDispose.
  std::atomic<int>* disposals = nullptr;
};

struct Derived : Tracked {
  Derived() : Tracked(7) {}
};

void CountingDispose(void* object) {
  // The cast must name the type whose pointer was adopted, here Tracked; the virtual destructor
  // then covers derived objects too.
  auto* tracked = static_cast<Tracked*>(object);
  // Counted before the delete, since the pointer to the counter lives in the object.
  tracked->disposals->fetch_add(1);
  delete tracked;
}

SharedRef<Tracked> MakeTracked(std::atomic<int>* disposals, int value = 1) {
  auto* object = new Tracked(value);
  // Set before Adopt, which may already call CountingDispose if it cannot make the block.
  object->disposals = disposals;
  return SharedRef<Tracked>::Adopt(object, &CountingDispose);
}

TEST(SharedRefTest, ANewBlockStartsWithOneUseAndOneWeak) {
  std::atomic<int> disposals{0};
  SharedRef<Tracked> ref = MakeTracked(&disposals);
  ASSERT_TRUE(ref);
  SharedControlBlock* block = ref.ControlBlock();
  EXPECT_EQ(ref.Get(), block->object);
  EXPECT_EQ(1u, block->use_count.load());
  // All strong uses together hold one weak count, which is why a block without any WeakRef starts
  // at 1 and not 0.
  EXPECT_EQ(1u, block->weak_count.load());
  EXPECT_EQ(&CountingDispose, block->dispose);
}

// The use count goes 3, 2, 1, 0 as a, b and c let go, and only the step to 0 disposes.
TEST(SharedRefTest, TwoCopiesAndThreeReleasesDisposeOnceAtTheThird) {
  std::atomic<int> disposals{0};
  SharedRef<Tracked> a = MakeTracked(&disposals);
  SharedRef<Tracked> b(a);
  SharedRef<Tracked> c = b;
  EXPECT_EQ(3u, a.UseCount());
  a.Reset();
  EXPECT_FALSE(a);
  EXPECT_EQ(nullptr, a.ControlBlock());
  b.Reset();
  EXPECT_EQ(0, disposals.load());
  EXPECT_EQ(1u, c.UseCount());
  c.Reset();
  EXPECT_EQ(1, disposals.load());
  c.Reset();  // An empty reference releases nothing.
  EXPECT_EQ(1, disposals.load());
}

TEST(SharedRefTest, AssigningTheSameObjectChangesNoCount) {
  std::atomic<int> disposals{0};
  SharedRef<Tracked> a = MakeTracked(&disposals);
  SharedRef<Tracked> b = a;
  b = a;
  EXPECT_EQ(2u, a.UseCount());
  b = std::move(a);  // Same object: the moved-from use goes, b keeps its own.
  EXPECT_EQ(1u, b.UseCount());
  SharedRef<Tracked> other = MakeTracked(&disposals, 2);
  // b held the last use of the first object, so this assignment disposes it and raises the second
  // object's count to 2.
  b = other;
  EXPECT_EQ(1, disposals.load());
  EXPECT_EQ(2, b->value);
  EXPECT_EQ(2u, other.UseCount());
  b = nullptr;
  EXPECT_EQ(1u, other.UseCount());
}

TEST(SharedRefTest, ComparesByObject) {
  std::atomic<int> disposals{0};
  SharedRef<Tracked> a = MakeTracked(&disposals);
  SharedRef<Tracked> b = a;
  // Holds an equal value of 1 in a different object, so a comparison by value would wrongly match
  // it with a.
  SharedRef<Tracked> c = MakeTracked(&disposals);
  SharedRef<Tracked> empty;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_FALSE(a == nullptr);
  EXPECT_EQ(0u, empty.UseCount());
}

TEST(SharedRefTest, ConvertsToABaseAndBackSharingTheBlock) {
  SharedRef<Derived> derived = SharedForTest<Derived>();
  SharedRef<Tracked> base = derived;
  EXPECT_EQ(derived.ControlBlock(), base.ControlBlock());
  EXPECT_EQ(2u, base.UseCount());
  SharedRef<Derived> again = base.StaticCast<Derived>();
  EXPECT_EQ(3u, again.UseCount());
  EXPECT_EQ(7, again->value);
  // A converting move takes over derived's use instead of adding one, so the count stays at 3.
  SharedRef<Tracked> moved = std::move(derived);
  EXPECT_EQ(3u, moved.UseCount());
  EXPECT_FALSE(derived);  // NOLINT: a moved-from reference is empty.
}

TEST(SharedRefTest, AnUntypedReferenceKeepsTheObjectsDisposeFunction) {
  std::atomic<int> disposals{0};
  // The block stores the dispose function as one taking void*, so dropping the static type loses
  // nothing needed to destroy the object.
  SharedRef<void> untyped = MakeTracked(&disposals);
  EXPECT_EQ(1u, untyped.UseCount());
  SharedRef<Tracked> typed = untyped.StaticCast<Tracked>();
  EXPECT_EQ(2u, typed.UseCount());
  untyped.Reset();
  typed.Reset();
  EXPECT_EQ(1, disposals.load());
}

TEST(SharedRefTest, AdoptOfNullIsEmptyAndAllocatesNothing) {
  BufferAllocProbe probe;
  SharedRef<Tracked> ref = SharedRef<Tracked>::Adopt(nullptr);
  EXPECT_FALSE(ref);
  EXPECT_EQ(0, probe.Calls());
}

TEST(SharedRefTest, AdoptDisposesTheObjectWhenTheBlockCannotBeMade) {
  std::atomic<int> disposals{0};
  // The first buffer allocation, the one for the control block, fails. Adopt already owns the
  // object by then and the caller gets back only an empty reference, so Adopt itself has to
  // dispose it.
  BufferAllocProbe probe(/*fail_from=*/1);
  SharedRef<Tracked> ref = MakeTracked(&disposals);
  EXPECT_FALSE(ref);
  EXPECT_EQ(1, disposals.load());
}

TEST(WeakRefTest, TheBlockOutlivesTheObjectUntilTheLastWeakGoes) {
  std::atomic<int> disposals{0};
  SharedRef<Tracked> ref = MakeTracked(&disposals);
  WeakRef<Tracked> weak(ref);
  // Kept as a raw pointer because ref gives up its block at Reset. It may be read only while weak
  // or copy still holds a weak count.
  SharedControlBlock* block = ref.ControlBlock();
  EXPECT_EQ(2u, block->weak_count.load());
  EXPECT_FALSE(weak.Expired());
  {
    // The inner scope ends this extra use; otherwise the Reset below would not be the last
    // release.
    SharedRef<Tracked> locked = weak.Lock();
    ASSERT_TRUE(locked);
    EXPECT_EQ(2u, locked.UseCount());
  }
  ref.Reset();
  EXPECT_EQ(1, disposals.load());
  EXPECT_TRUE(weak.Expired());
  EXPECT_FALSE(weak.Lock());
  EXPECT_EQ(block, weak.ControlBlock());  // Still alive: only its weak count is left.
  EXPECT_EQ(1u, block->weak_count.load());
  WeakRef<Tracked> copy = weak;
  EXPECT_EQ(2u, block->weak_count.load());
  copy.Release();
  weak.Release();  // Frees the block; the sanitizer would see a leak otherwise.
  EXPECT_EQ(nullptr, weak.ControlBlock());
  EXPECT_TRUE(weak.Expired());
}

TEST(SharedRefThreadTest, CountsStayExactUnderConcurrentCopies) {
  std::atomic<int> disposals{0};
  SharedRef<Tracked> root = MakeTracked(&disposals);
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&root] {
      for (int i = 0; i < kRounds; ++i) {
        // Each round adds three strong uses and one weak count and takes them off again. root
        // keeps its own use throughout, so the object cannot go, and one lost update in the 160000
        // rounds would leave a final count other than 1.
        SharedRef<Tracked> copy = root;
        SharedRef<Tracked> second = copy;
        WeakRef<Tracked> weak(second);
        SharedRef<Tracked> locked = weak.Lock();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(1u, root.UseCount());
  EXPECT_EQ(1u, root.ControlBlock()->weak_count.load());
  EXPECT_EQ(0, disposals.load());
  root.Reset();
  EXPECT_EQ(1, disposals.load());
}

TEST(SharedRefThreadTest, ExactlyOneOfManyLastReleasesDisposes) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> disposals{0};
    // The temporary is copied into eight elements and then destroyed, which leaves exactly eight
    // uses.
    std::vector<SharedRef<Tracked>> refs(kThreads, MakeTracked(&disposals));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&refs, &go, t] {
        // The threads spin until all are started, so that the releases overlap as much as
        // possible.
        while (!go.load()) {
        }
        // Each thread touches only its own element; what they share is the control block.
        refs[t].Reset();
      });
    }
    go.store(true);
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(1, disposals.load()) << "round " << round;
  }
}

TEST(SharedRefThreadTest, LockRacingTheLastReleaseSeesALiveObjectOrNothing) {
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> disposals{0};
    SharedRef<Tracked> ref = MakeTracked(&disposals, 5);
    WeakRef<Tracked> weak(ref);
    std::atomic<bool> go{false};
    std::thread releaser([&] {
      while (!go.load()) {
      }
      ref.Reset();
    });
    go.store(true);
    for (int i = 0; i < 100; ++i) {
      SharedRef<Tracked> locked = weak.Lock();
      if (locked) {
        ASSERT_EQ(5, locked->value);
        // While locked holds a use the object cannot be disposed, even if the other thread has
        // already reset ref. In that case the end of this scope is the last release.
        ASSERT_EQ(0, disposals.load());
      }
    }
    releaser.join();
    EXPECT_FALSE(weak.Lock());
    ASSERT_EQ(1, disposals.load()) << "round " << round;
  }
}

}  // namespace
}  // namespace qel

/*
 * Checks the intrusive reference count and the smart pointer that drives it. An object starts with
 * a count of 1, which its first pointer adopts, and is deleted by the release that brings the
 * count to 0. A flag set by the destructor shows when that happens, on one thread and after
 * contention between eight.
 */
#include "framework/runtime/memory/ref_counted.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qel {
namespace {

// The constructor is private, so Create is the way in and the initial count always has an owner.
// The flag is not owned and must outlive the object, which is why tests declare it first.
class Counted final : public RefCounted {
 public:
  static RefPtr<Counted> Create(bool* destroyed) { return AdoptRef(new Counted(destroyed)); }
  ~Counted() override { *destroyed_ = true; }

 private:
  explicit Counted(bool* destroyed) : destroyed_(destroyed) {}
  bool* destroyed_;
};

TEST(RefCountedTest, AddRefAndReleaseAnswerTheNewCount) {
  bool destroyed = false;
  RefPtr<Counted> ptr = Counted::Create(&destroyed);
  Counted* object = ptr.Get();
  EXPECT_EQ(1, object->RefCount());
  EXPECT_EQ(2, object->AddRef());
  EXPECT_EQ(1, object->Release());
  EXPECT_FALSE(destroyed);
  ptr.Reset();
  EXPECT_TRUE(destroyed);
}

TEST(RefCountedTest, TheReleaseThatReachesZeroDeletesTheObject) {
  bool destroyed = false;
  // Leak gives up the pointer without releasing, so the count of 1 now belongs to the test and
  // must be released by hand.
  Counted* object = Counted::Create(&destroyed).Leak();
  object->AddRef();
  EXPECT_EQ(1, object->Release());
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(0, object->Release());
  EXPECT_TRUE(destroyed);
}

TEST(RefPtrTest, CopiesAddReferencesAndMovesDoNot) {
  bool destroyed = false;
  RefPtr<Counted> a = Counted::Create(&destroyed);
  RefPtr<Counted> b = a;
  EXPECT_EQ(2, a->RefCount());
  RefPtr<Counted> c = std::move(b);
  EXPECT_EQ(2, a->RefCount());
  EXPECT_FALSE(b);  // NOLINT: a moved-from pointer is empty.
  EXPECT_TRUE(a == c);
  RefPtr<RefCounted> base = c;
  EXPECT_EQ(3, a->RefCount());
  a = nullptr;
  c = nullptr;
  EXPECT_FALSE(destroyed);
  base = nullptr;
  EXPECT_TRUE(destroyed);
}

TEST(RefCountedThreadTest, ConcurrentReferencesDeleteOnce) {
  bool destroyed = false;
  RefPtr<Counted> root = Counted::Create(&destroyed);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&root] {
      for (int i = 0; i < 20000; ++i) {
        // The copy and the pointer built from a raw address each add a use and drop it again.
        // Since root holds one throughout, the count cannot reach 0 before the threads are joined.
        RefPtr<Counted> copy = root;
        RefPtr<Counted> other(copy.Get());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(1, root->RefCount());
  EXPECT_FALSE(destroyed);
  root.Reset();
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace qel

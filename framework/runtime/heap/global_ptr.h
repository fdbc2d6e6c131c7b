// Making objects on the global heap: MakeGlobal and the result that must be
// tested before it is used.
//
// How it works:
// - GlobalHeapObject (global_heap.h) keeps its operator new private, and
//   only MakeGlobal reaches it (through GlobalHeapAccess), so a bare
//   `new T(...)` of such a class does not compile and the compiler names its
//   file and line. MakeGlobal<T>(...)
//   answers a GlobalPtr<T> that owns the new object, or an empty one when the
//   global heap is exhausted (then no constructor ran and nothing was made).
// - A GlobalPtr is a MustTest: the result must be tested (`if (!made)`,
//   `made == nullptr`) before it is used, detached or stored. Debug builds
//   hold every result to that: one used before it was tested stops the
//   program with a line naming its type, on the success path as well, so a
//   site that forgot the test fails the first test run that passes it rather
//   than the first run that exhausts the heap.
// - Once tested, the object goes to its owner: a std::unique_ptr (Take), a
//   parent, list or reference count (Detach), or a SharedRef (MakeShared
//   answers a MustTest<SharedRef<T>> in the same way, and Take hands it on).
// - A class whose constructor can fail after the allocation (it makes parts
//   of its own) is made in two steps: a static Create() (TextureOps,
//   Environment), or the creator of a widget class that asks the widget's
//   IsWhole() (CreateWidgetOf), answers an empty result when a part is
//   missing, the object destroyed again; its destructor copes with what the
//   constructor left half-made.
// - Arrays of these classes are not made: operator new[] is deleted.
//   Placement `::new (block) T(...)` into a block that the caller already
//   holds and tested stays possible. `::new T(...)` (the C++ free store) and
//   an operator new of a derived class would get round the rule;
//   scripts/check-global-new refuses both.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace qel {

namespace internal {
// Stops the program: a MustTest of `type` was used before it was tested.
[[noreturn]] void ReportUntestedResult(const char* type);
}  // namespace internal

// A result that may be empty and must be tested before it is used. `P` is
// the owner it holds: a std::unique_ptr or a SharedRef.
template <typename P>
class [[nodiscard]] MustTest {
 public:
  MustTest() = default;
  MustTest(std::nullptr_t) {}  // NOLINT: an empty result reads well as null.
  explicit MustTest(P held) : held_(std::move(held)) {}
  MustTest(MustTest&&) noexcept = default;
  MustTest& operator=(MustTest&&) noexcept = default;
  // A result of a derived class is a result of its base.
  template <typename Q, typename = std::enable_if_t<std::is_convertible_v<Q&&, P>>>
  MustTest(MustTest<Q>&& other) noexcept  // NOLINT: converts like the owner does.
      : held_(std::move(other.held_)) {
#ifndef NDEBUG
    tested_ = other.tested_;
#endif
  }

  // The tests.
  explicit operator bool() const {
    MarkTested();
    return Raw() != nullptr;
  }
  friend bool operator==(const MustTest& result, std::nullptr_t) {
    result.MarkTested();
    return result.Raw() == nullptr;
  }

  // Uses, each only after a test.
  auto* Get() const {
    RequireTested();
    return Raw();
  }
  auto* operator->() const { return Get(); }
  auto& operator*() const { return *Get(); }
  // Hands the object to an owner that is not a smart pointer (a parent, a
  // list, a reference count); the result is empty afterwards.
  auto* Detach() {
    RequireTested();
    return held_.release();
  }
  // Hands the object on in its owner (a std::unique_ptr or SharedRef, which
  // converts to one of a base); the result is empty afterwards. There is no
  // implicit conversion, so `SharedRef<T> ref = MakeShared<T>();` does not
  // compile.
  P Take() {
    RequireTested();
    return std::move(held_);
  }

 private:
  template <typename Q>
  friend class MustTest;

  auto* Raw() const {
    if constexpr (requires { held_.get(); }) {
      return held_.get();
    } else {
      return held_.Get();
    }
  }
  void MarkTested() const {
#ifndef NDEBUG
    tested_ = true;
#endif
  }
  void RequireTested() const {
#ifndef NDEBUG
    if (!tested_) internal::ReportUntestedResult(__PRETTY_FUNCTION__);
#endif
  }

  P held_{};
#ifndef NDEBUG
  mutable bool tested_ = false;
#endif
};

// The sole owner of an object of a GlobalHeapObject class, as MakeGlobal
// answers it.
template <typename T>
using GlobalPtr = MustTest<std::unique_ptr<T>>;

// A new T(args...) on the global heap, or an empty result (nothing made, no
// constructor run) when the heap is exhausted.
template <typename T, typename... Args>
[[nodiscard]] GlobalPtr<T> MakeGlobal(Args&&... args);

}  // namespace qel

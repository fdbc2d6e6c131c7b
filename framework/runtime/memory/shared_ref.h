// Counted references with a separate control block.
//
// A SharedRef holds an object pointer and a pointer to the object's control
// block {object, use count, weak count, dispose function}. Every SharedRef to
// the object adds one use; all uses together hold one weak count, and each
// WeakRef holds another. When the last use goes, the dispose function runs on
// the object (on whatever thread dropped that use); when the last weak count
// goes, the block is freed. The counts change atomically, so references to one
// object may be copied and dropped on any thread; a single SharedRef variable
// that several threads touch still needs its owner's lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

// Ends an object's life when its last use is released.
using DisposeFunction = void (*)(void* object);

// The dispose function of objects made with `new`: their deleting destructor.
template <typename T>
void DeleteObject(void* object) {
  delete static_cast<T*>(object);
}

// The control block; a block of the global heap.
struct SharedControlBlock {
  void* object;
  std::atomic<uint32_t> use_count;
  std::atomic<uint32_t> weak_count;
  DisposeFunction dispose;

  // A block {object, 1, 1, dispose}, or null when it cannot be allocated.
  static SharedControlBlock* Create(void* object, DisposeFunction dispose);

  void AddUse() { use_count.fetch_add(1, std::memory_order_relaxed); }
  // Adds a use only while the object is alive (for WeakRef::Lock).
  bool TryAddUse();
  // Exactly one releasing thread sees the count go from 1 to 0: it disposes
  // the object and then drops the weak count that the uses held.
  void ReleaseUse();
  void AddWeak() { weak_count.fetch_add(1, std::memory_order_relaxed); }
  // The thread that drops the last weak count frees the block.
  void ReleaseWeak();
};

template <typename T>
class SharedRef {
 public:
  SharedRef() = default;
  SharedRef(std::nullptr_t) {}  // NOLINT: an empty reference reads well as null.

  // Takes over `object` with a new control block whose uses and weak count are
  // 1. A null object gives an empty reference. When the block cannot be
  // allocated the object is disposed at once and the reference is empty.
  static SharedRef Adopt(T* object, DisposeFunction dispose = &DeleteObject<T>) {
    SharedRef result;
    if (object == nullptr) return result;
    SharedControlBlock* block = SharedControlBlock::Create(object, dispose);
    if (block == nullptr) {
      dispose(object);
      return result;
    }
    result.object_ = object;
    result.block_ = block;
    return result;
  }

  // Takes over the one use of a block just made by SharedControlBlock::Create
  // for `object` (which may be a base-class view of the block's object).
  static SharedRef AdoptBlock(T* object, SharedControlBlock* block) {
    SharedRef result;
    if (object != nullptr && block != nullptr) result.Attach(object, block);
    return result;
  }

  SharedRef(const SharedRef& other) : object_(other.object_), block_(other.block_) { AddUse(); }
  SharedRef(SharedRef&& other) noexcept : object_(other.object_), block_(other.block_) {
    other.object_ = nullptr;
    other.block_ = nullptr;
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  SharedRef(const SharedRef<U>& other)  // NOLINT: converts like a pointer.
      : object_(other.Get()), block_(other.ControlBlock()) {
    AddUse();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  SharedRef(SharedRef<U>&& other) noexcept  // NOLINT: converts like a pointer.
      : object_(other.Get()), block_(other.ControlBlock()) {
    other.Forget();
  }
  ~SharedRef() { Reset(); }

  // Assigning a reference to the object already held changes no count.
  SharedRef& operator=(const SharedRef& other) {
    if (other.object_ != object_) {
      Reset();
      object_ = other.object_;
      block_ = other.block_;
      AddUse();
    }
    return *this;
  }
  SharedRef& operator=(SharedRef&& other) noexcept {
    if (this != &other) {
      if (other.object_ == object_) {
        other.Reset();
      } else {
        Reset();
        object_ = other.object_;
        block_ = other.block_;
        other.object_ = nullptr;
        other.block_ = nullptr;
      }
    }
    return *this;
  }
  SharedRef& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  // Drops this reference's use; the reference becomes empty.
  void Reset() {
    if (object_ != nullptr) block_->ReleaseUse();
    object_ = nullptr;
    block_ = nullptr;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  std::add_lvalue_reference_t<T> operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // The number of uses (0 for an empty reference); a snapshot when other
  // threads hold references too.
  uint32_t UseCount() const {
    return block_ != nullptr ? block_->use_count.load(std::memory_order_acquire) : 0;
  }
  SharedControlBlock* ControlBlock() const { return block_; }

  // A reference of another type to the same object and block: the caller knows
  // that the object is a U (there is no run-time type check).
  template <typename U>
  SharedRef<U> StaticCast() const {
    SharedRef<U> result;
    if (object_ != nullptr) {
      block_->AddUse();
      result.Attach(static_cast<U*>(object_), block_);
    }
    return result;
  }

  template <typename U>
  friend bool operator==(const SharedRef& a, const SharedRef<U>& b) {
    return a.Get() == b.Get();
  }
  friend bool operator==(const SharedRef& a, std::nullptr_t) { return a.object_ == nullptr; }

 private:
  template <typename U>
  friend class SharedRef;
  friend class WeakRef<T>;

  void AddUse() {
    if (object_ != nullptr) block_->AddUse();
  }
  // Takes a use that the caller has already added.
  void Attach(T* object, SharedControlBlock* block) {
    object_ = object;
    block_ = block;
  }
  void Forget() {
    object_ = nullptr;
    block_ = nullptr;
  }

  T* object_ = nullptr;
  SharedControlBlock* block_ = nullptr;
};

// Shares what MakeGlobal (or a class's own Create) made. The result is empty
// when `made` is, or when no control block can be allocated (the object is
// then deleted); like MakeGlobal's, it must be tested before it is used.
template <typename T>
[[nodiscard]] MustTest<SharedRef<T>> ShareGlobal(GlobalPtr<T> made) {
  T* object = made == nullptr ? nullptr : made.Detach();
  return MustTest<SharedRef<T>>(SharedRef<T>::Adopt(object));
}

// A new T on the heap its class allocates from, held by a new reference: a
// GlobalHeapObject class's on the global heap, where the result is empty
// when the heap is exhausted.
template <typename T, typename... Args>
[[nodiscard]] MustTest<SharedRef<T>> MakeShared(Args&&... args) {
  if constexpr (std::is_base_of_v<GlobalHeapObject, T>) {
    return ShareGlobal(MakeGlobal<T>(std::forward<Args>(args)...));
  } else {
    return MustTest<SharedRef<T>>(SharedRef<T>::Adopt(new T(std::forward<Args>(args)...)));
  }
}

// Holds a control block by its weak count: the block outlives the object until
// the last WeakRef goes. Lock yields the object while it is still alive.
template <typename T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(const SharedRef<T>& shared)  // NOLINT: taken from a SharedRef like a pointer.
      : object_(shared.object_), block_(shared.block_) {
    if (block_ != nullptr) block_->AddWeak();
  }
  WeakRef(const WeakRef& other) : object_(other.object_), block_(other.block_) {
    if (block_ != nullptr) block_->AddWeak();
  }
  WeakRef(WeakRef&& other) noexcept : object_(other.object_), block_(other.block_) {
    other.object_ = nullptr;
    other.block_ = nullptr;
  }
  WeakRef& operator=(WeakRef other) noexcept {
    std::swap(object_, other.object_);
    std::swap(block_, other.block_);
    return *this;
  }
  ~WeakRef() { Release(); }

  // Drops the weak count; the WeakRef becomes empty.
  void Release() {
    if (block_ != nullptr) block_->ReleaseWeak();
    object_ = nullptr;
    block_ = nullptr;
  }

  // A reference to the object, or an empty one once the object is gone.
  SharedRef<T> Lock() const {
    SharedRef<T> result;
    if (block_ != nullptr && block_->TryAddUse()) result.Attach(object_, block_);
    return result;
  }
  bool Expired() const {
    return block_ == nullptr || block_->use_count.load(std::memory_order_acquire) == 0;
  }
  SharedControlBlock* ControlBlock() const { return block_; }

 private:
  T* object_ = nullptr;
  SharedControlBlock* block_ = nullptr;
};

}  // namespace qel

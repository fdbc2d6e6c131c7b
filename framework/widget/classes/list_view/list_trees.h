// The list view's sorted trees: both are the framework's red-black map with
// its nil header, so that clearing them frees the nodes without recursion
// and destroys each node's key and value (a String key's buffer, a value's
// reference or string) unless the string is the shared empty one.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/rb_tree.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel::widget {

template <typename T>
struct NamedRef {
  uint32_t word0 = 0;
  uint32_t word1 = 0;
  SharedRef<T> value;
};
template <typename T>
using NamedRefTree = RbTree<String, NamedRef<T>>;

struct StringTreeValue {
  String value;
  uint32_t word0 = 0;
  uint32_t word1 = 0;
};
using StringTree = RbTree<uint32_t, StringTreeValue>;

}  // namespace qel::widget

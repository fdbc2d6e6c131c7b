// The ordered maps the scroll views keep: WordMap (a 32-bit key to a word,
// as scroll_view keeps its child widgets) and SharedRefMap (a key to a
// counted reference, one per listener-table channel). Both are the
// framework's red-black tree with its nil header.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/rb_tree.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel::widget {

using WordMap = RbTree<uint32_t, uint32_t>;

template <typename T>
using SharedRefMap = RbTree<uint32_t, SharedRef<T>>;

}  // namespace qel::widget

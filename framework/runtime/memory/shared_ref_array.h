// An array of counted references: each entry holds one use of its object.
//
// Growing adds a use to the fill's block per new entry (none for an empty
// fill); shrinking, erasing and destroying drop the uses from the last entry
// to the first, disposing an object whose last use goes. SetAt on an entry that
// already refers to the same object changes no count.
#pragma once

#include "framework/runtime/containers/array.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

template <typename T>
using SharedRefArray = Array<SharedRef<T>>;

}  // namespace qel

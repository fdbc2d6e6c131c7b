#include "framework/runtime/call/bound_call_with.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/runtime/heap/global_heap_testing.h"

namespace qel {
namespace {

intptr_t SumWithWord(uintptr_t* bound, uintptr_t a0, uintptr_t a1, uintptr_t a2) {
  return static_cast<intptr_t>(*bound + a0 + a1 + a2);
}

intptr_t RectArea(Rect* bound, uintptr_t scale, uintptr_t, uintptr_t) {
  return static_cast<intptr_t>(bound->GetWidth() * bound->GetHeight()) *
         static_cast<intptr_t>(scale);
}

TEST(BoundCallWithTest, InvokePassesTheBoundStorageAndTheArguments) {
  std::unique_ptr<BoundCall> word = UniqueForTest<BoundCall1>(&SumWithWord, 100);
  EXPECT_EQ(106, word->Invoke(1, 2, 3));
  EXPECT_EQ(100, word->Invoke());

  std::unique_ptr<BoundCall> rect =
      UniqueForTest<BoundCallRect>(&RectArea, Rect(1.0f, 2.0f, 4.0f, 5.0f));
  EXPECT_EQ(40, rect->Invoke(2));
}

TEST(BoundCallWithTest, WithoutAFunctionInvokeAnswersZero) {
  BoundCall1 call(nullptr, 7);
  EXPECT_EQ(0, call.Invoke(1));
  EXPECT_EQ(7u, call.bound());
}

}  // namespace
}  // namespace qel

// The process-wide list of render hooks: (function, argument) pairs that the
// environment calls once a frame while rendering, in the order they were
// added. Plugin pages add and remove their hooks.
//
// The pairs live in one array from the framework heap whose capacity moves in
// steps of 10: it grows by 10 when an addition finds it full, and after a
// removal it shrinks by 10 when the count is more than 20 below it. A pair is
// listed once at most. Everything runs on the thread of the main loop; no
// lock is taken.
#pragma once

#include <cstdint>

namespace qel {

using RenderHook = void (*)(void* argument);

class RenderHookList {
 public:
  RenderHookList() = delete;

  // Nothing when the pair is listed already (or the function is null); an
  // addition that cannot grow the array is dropped with a log line.
  static void Add(RenderHook function, void* argument);
  // Removes the pair when it is listed.
  static void Remove(RenderHook function, void* argument);
  // Removes every pair of the function.
  static void RemoveFunction(RenderHook function);
  // Calls function(argument) for every pair in order. A hook may add or
  // remove pairs while it runs: pairs added are called in the same pass, and
  // a removal never makes the pass read past the list.
  static void CallAll();

  static uint32_t Count();
  static uint32_t Capacity();
  // Tests: forgets every pair and frees the array.
  static void ResetForTesting();
};

}  // namespace qel

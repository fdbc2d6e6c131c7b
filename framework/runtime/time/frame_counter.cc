#include "framework/runtime/time/frame_counter.h"

#include <atomic>

namespace qel {
namespace {

// Advanced by the main-loop thread only; read from input threads too.
std::atomic<uint32_t> g_frame_counter{0};

}  // namespace

void FrameCounter::Increment() { g_frame_counter.fetch_add(1, std::memory_order_relaxed); }

void FrameCounter::Reset() { g_frame_counter.store(0, std::memory_order_relaxed); }

uint32_t FrameCounter::Get() { return g_frame_counter.load(std::memory_order_relaxed); }

}  // namespace qel

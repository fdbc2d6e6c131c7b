// A frame that would draw what its buffer already shows is not drawn again.
// Internal to the stand-in; GL thread only.
//
// How it works: while a display queue runs, the draws of a frame wait
// instead of going to GL at once, from one display entry to the next
// (tovRvxDisplayQueueAddEntry). When the frame ends, its key is made: every
// waiting draw's key (draw_call.h), in order. A frame whose key was seen
// before on a frame that left every colour target it drew into exactly as
// it was (the display's read-back of its buffer, compared with what the
// memory held when the frame began) changes nothing when it is drawn again:
// its draws are dropped and the buffer keeps the picture it holds, which is
// the frame's picture. Any other frame is drawn: its draws go to GL in the
// order they came, as they would have gone at once.
//
// Why a dropped frame shows the same picture: what GL draws is decided by
// the commands and by the contents they read, and a key holds the commands
// with every content they read named by an identity that changes whenever
// that content may have changed (texture_registry.h): the textures, the
// colour targets (whose old texels blending and uncovered pixels keep) and
// a depth buffer whose test compares. GL is deterministic, so a frame of
// the same key reads the same inputs and writes the same texels, and those
// were seen to be the ones already there. Depth a frame writes without
// comparing is decided by the draws alone (no depth and no texel of the
// colour target is read to make it), so a buffer that holds a frame's depth
// writes keeps them when the same draws run again. A frame is dropped only
// while every depth buffer it writes was last written by a frame of the same
// draws, colour targets left out of the comparison (the two buffers of a
// display write the same depth). A draw that samples a unit with no texture
// bound, a depth buffer that is compared and written in one frame, or a
// frame whose draws went to GL before its end (below) is always drawn.
//
// Anything that uses GL other than through the draws (an upload, a
// read-back, a deletion, a depth buffer made, Finish, a pass of plain GL
// in a test) first issues the draws that wait (Flush), so that GL always
// holds what it would hold had every draw gone at once. QRT_GPU_REDRAW=1
// draws every frame.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/gpu/draw_call.h"

namespace platform::gpu {

class FrameReuse {
 public:
  static FrameReuse& Get();

  // Whether draws wait for their frame's end now.
  bool Defers() const;
  // A captured draw: it waits while draws wait, else it goes to GL now,
  // after those that wait. The call may be taken over.
  void Submit(TovRvxContext* context, DrawCall* call);
  // A scene begins on the colour texture; `memory_current`: its memory held
  // what GL held when it began.
  void NoteTarget(uint32_t texture, bool memory_current);
  // Issues the draws that wait.
  void Flush();
  // The frame ends with a display entry that shows the buffer at `buffer`
  // (`bytes` long; null for none): its draws are dropped or issued. Then
  // the caller reads the buffer back and calls AfterReadBack.
  void EndFrame(const void* buffer, size_t bytes);
  void AfterReadBack();
  // Forgets the frames seen (GL's state was changed outside the draws, or
  // the context goes); what waits is issued first.
  void Forget();

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Any thread.
  uint64_t FramesReused() const { return reused_.load(std::memory_order_relaxed); }

 private:
  FrameReuse() = default;

  struct Target {
    uint32_t texture = 0;
    bool memory_current = false;
    bool compared = false;
    std::vector<uint8_t> before;  // its memory when the frame began, for the comparison
  };
  struct DepthUse {
    DepthBuffer* buffer = nullptr;
    bool reads = false;
    bool writes = false;
  };

  // Issues the call, and gives what it wrote new content identities.
  void Issue(const DrawCall& call);
  Target* FindTarget(uint32_t texture);
  bool Seen(const std::vector<uint8_t>& key) const;
  void EndFrameState();

  static constexpr size_t kMaxWaiting = 8192;
  static constexpr size_t kKeysKept = 4;

  bool enabled_ = true;
  TovRvxContext* context_ = nullptr;
  // The first waiting_count_ calls wait; those after them are spent, kept
  // for their buffers.
  std::vector<DrawCall> calls_;
  size_t waiting_count_ = 0;
  std::span<const DrawCall> Waiting() const { return {calls_.data(), waiting_count_}; }
  // Some of this frame's draws went to GL before its end.
  bool broken_ = false;
  std::vector<Target> targets_;
  // The frame being ended: issued, with its keys and what it did to depth.
  bool issued_ = false;
  bool may_be_unchanged_ = false;
  std::vector<uint8_t> key_;
  std::vector<uint8_t> depth_key_;
  std::vector<size_t> target_offsets_;  // of the colour targets' contents in key_
  std::vector<uint32_t> written_;
  std::vector<DepthUse> depth_uses_;
  // Keys of frames seen to change nothing, the newest last.
  std::deque<std::vector<uint8_t>> unchanged_keys_;
  std::atomic<uint64_t> reused_{0};
};

}  // namespace platform::gpu

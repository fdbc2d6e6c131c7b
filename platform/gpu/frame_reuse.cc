/*
 * Holds back a frame's draws, compares the frame with earlier ones and either drops the draws or
 * sends them to GL. Submit and NoteTarget gather the waiting calls and their colour targets,
 * EndFrame builds the keys and decides, and AfterReadBack judges what a drawn frame changed. Those
 * two run in that order, with the caller's read-back between them, and pass their findings through
 * issued_, written_, depth_uses_ and the keys. Flush sends the waiting calls early, and that frame
 * can then be neither dropped nor remembered.
 */
#include "platform/gpu/frame_reuse.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gpu/rvx_display.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"

namespace platform::gpu {

FrameReuse& FrameReuse::Get() {
  static FrameReuse* const reuse = new FrameReuse();  // outlives static exit
  return *reuse;
}

bool FrameReuse::Defers() const {
  const RvxState& state = State();
  return enabled_ && !state.redraw && state.OnGlThread() && DisplayQueue::Get().Running();
}

void FrameReuse::Submit(TovRvxContext* context, DrawCall* call) {
  if (context_ != context) {
    // The waiting calls belong to the old context, so they must go out before context_ changes:
    // Issue passes context_ to GL.
    Flush();
    context_ = context;
  }
  if (!Defers()) {
    Flush();
    Issue(*call);
    return;
  }
  // The call trades places with a spent one, whose buffers the caller's
  // next capture reuses.
  if (waiting_count_ < calls_.size()) {
    std::swap(calls_[waiting_count_], *call);
  } else {
    calls_.push_back(std::move(*call));
  }
  calls_[waiting_count_++].Keep();
  // The 8192nd waiting call triggers this flush, so a frame that long is always drawn.
  if (waiting_count_ >= kMaxWaiting) Flush();
}

void FrameReuse::NoteTarget(uint32_t texture, bool memory_current) {
  // The first note for a texture in a frame stands, so memory_current describes the frame's start
  // even if a later scene begins on the same texture.
  if (!Defers() || FindTarget(texture) != nullptr) return;
  Target target;
  target.texture = texture;
  target.memory_current = memory_current;
  targets_.push_back(std::move(target));
}

void FrameReuse::Issue(const DrawCall& call) {
  IssueDrawCall(context_, call);
  TextureRegistry::Get().NoteGlWrite(call.target.texture);
  if (call.writes_depth) {
    call.depth_buffer->content = NewContentId();
    // An empty written_by equals no frame's depth key, so the next frame that writes this buffer
    // is drawn.
    call.depth_buffer->written_by.clear();
  }
}

void FrameReuse::Flush() {
  if (waiting_count_ == 0 || !State().OnGlThread()) return;
  for (const DrawCall& call : Waiting()) Issue(call);
  waiting_count_ = 0;
  broken_ = true;
}

FrameReuse::Target* FrameReuse::FindTarget(uint32_t texture) {
  for (Target& target : targets_) {
    if (target.texture == texture) return &target;
  }
  return nullptr;
}

bool FrameReuse::Seen(const std::vector<uint8_t>& key) const {
  return std::find(unchanged_keys_.begin(), unchanged_keys_.end(), key) != unchanged_keys_.end();
}

void FrameReuse::EndFrame(const void* buffer, size_t bytes) {
  issued_ = false;
  if (waiting_count_ == 0) {
    EndFrameState();
    return;
  }
  TextureRegistry& registry = TextureRegistry::Get();
  key_.clear();
  depth_key_.clear();
  written_.clear();
  depth_uses_.clear();
  bool candidate = !broken_;
  target_offsets_.clear();
  for (const DrawCall& call : Waiting()) {
    size_t target_at = 0;
    AppendDrawKey(call, &key_, &target_at);
    // An offset into the whole key, not a pointer, since key_ may move as later calls are
    // appended.
    target_offsets_.push_back(target_at);
    if (call.reads_unbound_unit) candidate = false;
    if (std::find(written_.begin(), written_.end(), call.target.texture) == written_.end()) {
      written_.push_back(call.target.texture);
    }
    if (call.depth_buffer != nullptr && (call.reads_depth || call.writes_depth)) {
      auto use = std::find_if(depth_uses_.begin(), depth_uses_.end(),
                              [&](const DepthUse& u) { return u.buffer == call.depth_buffer; });
      if (use == depth_uses_.end()) {
        depth_uses_.push_back(DepthUse{call.depth_buffer, false, false});
        use = depth_uses_.end() - 1;
      }
      use->reads = use->reads || call.reads_depth;
      use->writes = use->writes || call.writes_depth;
    }
  }
  // The depth key: the same, the colour targets' contents left out.
  depth_key_ = key_;
  for (size_t at : target_offsets_) std::memset(depth_key_.data() + at, 0, 8);
  bool depth_settled = true;
  for (const DepthUse& use : depth_uses_) {
    if (use.reads && use.writes) candidate = false;
    if (use.writes && use.buffer->written_by != depth_key_) depth_settled = false;
  }
  // A target the CPU wrote since the frame began, or one whose scene began
  // before it, holds no texels known from the frame's start.
  for (uint32_t texture : written_) {
    const Target* target = FindTarget(texture);
    if (target == nullptr || registry.MemoryNewer(texture)) candidate = false;
  }
  if (candidate && depth_settled && Seen(key_)) {
    waiting_count_ = 0;
    for (uint32_t texture : written_) {
      registry.KeepGlNewer(texture, !FindTarget(texture)->memory_current);
    }
    reused_.fetch_add(1, std::memory_order_relaxed);
    EndFrameState();
    return;
  }
  for (uint32_t texture : written_) {
    Target* target = FindTarget(texture);
    target->compared = candidate && target->memory_current &&
                       registry.CopyForComparison(texture, buffer, bytes, &target->before);
  }
  may_be_unchanged_ = candidate;
  // These bypass Issue(), which would give the targets new identities at once. AfterReadBack does
  // that only for what really changed, so an unchanged target keeps its identity and the next
  // frame's key can match.
  for (const DrawCall& call : Waiting()) IssueDrawCall(context_, call);
  waiting_count_ = 0;
  issued_ = true;
}

// Suppose one buffer gets the same draws each frame. Frame 1 alters it, so its identity changes;
// frame 2 has a new key, is found unchanged and is remembered; frame 3 matches that key and is
// dropped.
void FrameReuse::AfterReadBack() {
  if (!issued_) {
    EndFrameState();
    return;
  }
  TextureRegistry& registry = TextureRegistry::Get();
  bool unchanged = may_be_unchanged_;
  for (uint32_t texture : written_) {
    const Target* target = FindTarget(texture);
    if (target == nullptr || !target->compared || !registry.SameAsCopy(texture, target->before)) {
      registry.NoteGlWrite(texture);
      unchanged = false;
    }
  }
  for (const DepthUse& use : depth_uses_) {
    if (!use.writes) continue;
    if (!use.reads && use.buffer->written_by == depth_key_) continue;  // wrote what it held
    use.buffer->content = NewContentId();
    if (use.reads) {
      // Depth that was compared as well as written depends on what the buffer held before, so the
      // draws alone cannot vouch for it.
      use.buffer->written_by.clear();
    } else {
      use.buffer->written_by = depth_key_;
    }
    unchanged = false;
  }
  if (unchanged && !Seen(key_)) {
    unchanged_keys_.push_back(key_);
    // With four keys held, a fifth pushes out the oldest. A match does not renew a key's place.
    if (unchanged_keys_.size() > kKeysKept) unchanged_keys_.pop_front();
  }
  EndFrameState();
}

// Leaves the waiting calls and the remembered keys alone, so callers must have dealt with the
// calls first.
void FrameReuse::EndFrameState() {
  issued_ = false;
  broken_ = false;
  targets_.clear();
  written_.clear();
  depth_uses_.clear();
}

void FrameReuse::Forget() {
  Flush();
  unchanged_keys_.clear();
  EndFrameState();
}

}  // namespace platform::gpu

uint64_t tovRvxHostFramesReused() { return platform::gpu::FrameReuse::Get().FramesReused(); }

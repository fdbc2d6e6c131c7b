/*
 * Keeps a fixed array of particles with a stack of free slots and moves them one step per Update.
 * Queued commands run first, so a particle born in this update is also moved in it; the
 * integration then packs the survivors into one of two vertex buffers and returns the other slots
 * to the stack. The frame counter's lowest bit picks the buffer, so the counter has to advance
 * between updates for the two to alternate.
 */
#include "framework/effects/particles/particle_system.h"

#include <algorithm>
#include <cstring>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/particles/particle_emit_math.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr size_t kStorageAlignment = 128;
constexpr uint32_t kVertexBytes = 16;

// Phrased as "inside" tests so that a NaN coordinate fails and the particle is retired; a negated
// "outside" test would keep it alive.
inline bool InBox(const Vector4& p, const Vector4& lo, const Vector4& hi) {
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace

ParticleSystem::ParticleSystem(const String& name, uint32_t count,
                               const SharedRef<ParticleResources>& resources,
                               const SharedRef<EffectCamera>& camera)
    : name_(name), camera_(camera), capacity_(count), resources_(resources) {
  particles_ = static_cast<ParticleRecord*>(
      GlobalMemalign(kStorageAlignment, size_t{count} * sizeof(ParticleRecord)));
  free_slots_ =
      static_cast<uint32_t*>(GlobalMemalign(kStorageAlignment, size_t{count} * sizeof(uint32_t)));
  commands_ = static_cast<ParticleCommand*>(GlobalAlloc(size_t{count} * sizeof(ParticleCommand)));
  // slots_ stays 0 unless both arrays were had, which turns Reset and Integrate into empty loops
  // and makes RunCommands skip every index.
  if (count > 0 && (particles_ == nullptr || free_slots_ == nullptr)) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "ParticleSystem: no memory for the particles", count);
  } else {
    slots_ = count;
  }
  if (commands_ != nullptr) command_capacity_ = count;

  streams_.capacity = count;
  if (resources_) {
    // Sized by the shared capacity, not by this system's count: with maxParticles 1024 each buffer
    // takes 16384 bytes, even for 256 slots.
    const uint32_t bytes = resources_->maxParticles * kVertexBytes;
    for (ParticleVertexStreams::Stream& stream : streams_.streams) {
      if (resources_->allocator) {
        MustTest<SharedRef<QglBufferHolder>> made_buffer =
            MakeShared<QglBufferHolder>(resources_->allocator, bytes);
        stream.buffer = made_buffer ? made_buffer.Take() : nullptr;
        if (stream.buffer && stream.buffer->Data() == nullptr) stream.buffer = nullptr;
      }
      stream.format = resources_->particleLayout;
      stream.count = 0;
    }
  }
  Reset();
}

// The stream buffers go while resources_ still holds the allocator they came from. Left to the
// members' own destruction, resources_ would be released first, since it is declared after
// streams_.
ParticleSystem::~ParticleSystem() {
  streams_.glare = FalloffTexture();
  for (int i = 1; i >= 0; --i) {
    streams_.streams[i].buffer = nullptr;
    streams_.streams[i].format = nullptr;
  }
  resources_ = nullptr;
  GlobalFree(free_slots_);
  GlobalFree(commands_);
  GlobalFree(particles_);
  camera_ = nullptr;
}

void ParticleSystem::Reset() {
  free_count_ = 0;
  for (uint32_t i = 0; i < slots_; ++i) {
    free_slots_[free_count_++] = i;
    particles_[i].position.w = kFreeLife;
  }
}

// Zeroing the record is what makes the slot live, with life 0. The age rate is 0 too, so without a
// set-age-rate command the particle does not age and can only be retired by the life box.
void ParticleSystem::SpawnOne() {
  last_spawned_ = -1;
  if (free_count_ == 0) return;
  const uint32_t slot = free_slots_[--free_count_];
  last_spawned_ = static_cast<int32_t>(slot);
  particles_[slot] = ParticleRecord{};
}

bool ParticleSystem::AppendCommand(const ParticleCommand& command) {
  if (command_count_ >= command_capacity_) return false;
  commands_[command_count_++] = command;
  return true;
}

void ParticleSystem::RunCommands() {
  for (uint32_t i = 0; i < command_count_; ++i) {
    ParticleCommand& command = commands_[i];
    if (command.op == kParticleSpawn) SpawnOne();
    // Resolved after the spawn above, so the commands that follow a spawn reach the new particle.
    // When no slot was free the index stays -1 and they are skipped instead of changing an older
    // particle.
    if (command.index < 0) command.index = last_spawned_;
    if (command.index < 0 || static_cast<uint32_t>(command.index) >= slots_) continue;
    ParticleRecord& p = particles_[command.index];
    switch (command.op) {
      case kParticleSetPosition:
        p.position = Vector4(command.a, command.b, command.c, p.position.w);
        break;
      case kParticleSetVelocity:
        p.velocity = Vector4(command.a, command.b, command.c, p.velocity.w);
        break;
      case kParticleAddVelocity:
        p.velocity += Vector4(command.a, command.b, command.c, 0.0f);
        break;
      case kParticleSetAgeRate: p.velocity.w = command.a; break;
      default: break;
    }
  }
  command_count_ = 0;
}

void ParticleSystem::Update(float) {
  const Vector4 half_size = params_.emit.lifebounds_size * 0.5f;
  box_min_ = params_.emit.lifebounds_center - half_size;
  box_max_ = params_.emit.lifebounds_center + half_size;
  last_update_frame_ = static_cast<int32_t>(FrameCounter::Get());
  RunCommands();

  ParticleVertexStreams::Stream& stream = streams_.streams[FrameCounter::Get() & 1];
  stream.count = 0;
  output_ = stream.buffer ? static_cast<float*>(stream.buffer->Data()) : nullptr;
  output_written_ = 0;
  // Bounded by both sizes: 256 slots with a 16384-byte buffer give min(256, 1024) = 256 vertices.
  output_room_ =
      output_ != nullptr ? std::min(streams_.capacity, stream.buffer->Size() / kVertexBytes) : 0;
  Integrate();
  stream.count += output_written_;
  if (output_written_ > 0) Gpu().NotifyCpuWrite(output_, output_written_ * kVertexBytes);
}

// The record must be live: pushing a free slot again would let two spawns share it and could run
// the stack past its end.
void ParticleSystem::Retire(uint32_t slot, ParticleRecord* record) {
  free_slots_[free_count_++] = slot;
  record->position.w = kFreeLife;
}

// Velocity is stepped first and position then uses the new velocity. Lane w of the acceleration is
// 0, so the age rate holds and life grows by rate x timeStep.w: with 0.25 and 1, a new particle is
// retired on its fourth step.
void ParticleSystem::Integrate() {
  uint32_t s1 = kSeed1;
  uint32_t s2 = kSeed2;
  uint32_t s3 = kSeed3;
  const Vector4 base = Vector4(motion_.gravity.x + motion_.wind.x, motion_.gravity.y + motion_.wind.y,
                               motion_.gravity.z + motion_.wind.z, 0.0f);
  const Vector4 friction(motion_.friction.x, motion_.friction.y, motion_.friction.z, 0.0f);
  const Vector4 step = motion_.timeStep;
  const float brownian = motion_.brownianScale;
  const Vector4 lo = box_min_;
  const Vector4 hi = box_max_;
  for (uint32_t i = 0; i < slots_; ++i) {
    ParticleRecord* p = &particles_[i];
    if (i + 1 < slots_) __builtin_prefetch(p + 1);
    // The random draws have to stay below this skip; above it, free slots would use up numbers and
    // shift the noise of the live particles.
    if (p->position.w == kFreeLife) continue;
    const float r1 = NextParticleRandom(&s1);
    const float r2 = NextParticleRandom(&s2);
    const float r3 = NextParticleRandom(&s3);
    const Vector4 a = base + Vector4(r1, r2, r3, 0.0f) * brownian - p->velocity * friction;
    p->velocity += a * step;
    p->position += p->velocity * step;
    if (p->position.w < kLifeEnd && InBox(p->position, lo, hi)) {
      // With the stream full, a particle still lives and moves but is left out of this frame's
      // vertices.
      if (output_written_ < output_room_) {
        std::memcpy(output_ + size_t{output_written_} * 4, &p->position, kVertexBytes);
        ++output_written_;
      }
    } else {
      Retire(i, p);
    }
  }
}

const float* ParticleSystem::StreamVertices(int index) const {
  const SharedRef<QglBufferHolder>& buffer = streams_.streams[index & 1].buffer;
  return buffer ? static_cast<const float*>(buffer->Data()) : nullptr;
}

// Opposite to the parity Update writes: at counter 7 the update fills stream 1 and the draw reads
// stream 0; at 8 the draw reads stream 1.
int ParticleSystem::DrawnStream() { return 1 - static_cast<int>(FrameCounter::Get() & 1); }

}  // namespace qel

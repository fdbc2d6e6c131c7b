// ParticleSystem: a fixed pool of particles simulated on the CPU once a
// frame and drawn as instanced camera-facing quads.
//
// How it works:
// - Every slot is free (life -666, its index on the free-slot stack) or
//   live. A spawn command pops the top of the stack (so the first spawn
//   after Reset takes slot capacity - 1); retirement in Integrate pushes the
//   slot back. Nothing else frees a slot.
// - The owner refreshes the parameter records and the motion vectors, then
//   appends commands (spawn, set position, set or add velocity, set age
//   rate); a negative command index means the particle spawned last.
// - Update runs the commands, empties the list, and integrates every live
//   particle: gravity + wind + brownian noise - velocity x friction, scaled
//   per lane by the time step. The noise comes from three generators that
//   restart from fixed seeds every step, so the k-th live particle gets the
//   same random vector every step. A particle whose life reaches 0.99999 or
//   that leaves the life box (faces included in the box, NaN outside) is
//   retired; every other one lands as (x, y, z, life) in the vertex stream
//   of the frame parity.
// - Drawing reads the other stream: the main loop renders before the
//   effects update and advances the frame counter after both, so the draw
//   shows what the latest update wrote and an update never overwrites what
//   the draw of the same frame uses.
//
// The per-particle loop works on four-lane vectors, allocates nothing and
// spawns and retires in constant time. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/effects/params/objects/effect_textures.h"
#include "framework/effects/params/objects/particle_resources.h"
#include "framework/effects/params/psets/groups/emit_group.h"
#include "framework/effects/params/psets/groups/focus_group.h"
#include "framework/effects/params/psets/groups/glare_group.h"
#include "framework/effects/params/psets/groups/lit_group.h"
#include "framework/effects/params/psets/groups/mov_group.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EffectCamera;
class FragmentProgramInstance;
class QglContext;
class ParticlesFragmentParams;
class ParticlesVertexParams;
class VertexProgramInstance;

// One particle: position with life in w, velocity with age rate in w.
struct alignas(16) ParticleRecord {
  Vector4 position;
  Vector4 velocity;
};
static_assert(sizeof(ParticleRecord) == 32);

enum ParticleOp : uint32_t {
  kParticleSpawn = 0,
  kParticleSetPosition = 1,
  kParticleSetVelocity = 2,
  kParticleAddVelocity = 3,
  kParticleSetAgeRate = 4,
};

struct ParticleCommand {
  uint32_t op = kParticleSpawn;
  int32_t index = -1;  // negative: the particle spawned last
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  uint32_t spare = 0;
};
static_assert(sizeof(ParticleCommand) == 24);

// The vectors the owner derives from its "Mov" values every frame.
struct ParticleMotion {
  Vector4 gravity{0.0f, -0.000005f, 0.0f, 0.0f};
  Vector4 friction{0.01f, 0.01f, 0.01f, 0.01f};
  Vector4 wind;
  float brownianScale = 0.0f;
  Vector4 timeStep{1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f};
};

// The parameter records, refreshed by the owner every frame. They start at
// the declared defaults ("far_focus" 10.35 unclamped).
struct ParticleParams {
  EmitParams emit;
  MovParams mov;
  LitParams lit;
  FocusParams focus;
  GlareParams glare;
};

// The two per-frame vertex streams and the glare falloff texture.
struct ParticleVertexStreams {
  struct Stream {
    SharedRef<QglVertexLayout> format;
    SharedRef<QglBufferHolder> buffer;
    uint32_t count = 0;
  };
  uint32_t capacity = 0;
  Stream streams[2];
  FalloffTexture glare;
};

// Every value a pass sends its vertex program, as DrawPass computes them.
struct ParticlePassValues {
  float worldScaleHack = 1.0f;
  Matrix4 modelviewProjection;
  Matrix4 modelview;
  Vector4 particleSize;
  Vector2 darkness;
  Matrix4 lightPack;
  Vector2 transparency;
  Vector4 focus;
  Vector2 focusRangesRcp;
  Vector4 frontFacingQuaternion;
  Matrix4 frontFacingMatrix;
  Vector4 nearControl;
  Vector4 lifeBoundsMin;
  Vector4 lifeBoundsMax;
  Vector4 focusCurves;
  Vector4 glare;
  float globalAlign = 0.0f;
};

class ParticleSystem : public GlobalHeapObject {
 public:
  static constexpr float kFreeLife = -666.0f;
  static constexpr float kLifeEnd = 0.99999f;
  static constexpr uint32_t kSeed1 = 0x98756161;
  static constexpr uint32_t kSeed2 = 0x21324889;
  static constexpr uint32_t kSeed3 = 0x82181158;

  // `count` slots; each stream buffer holds the resources' capacity of
  // particles. Storage that cannot be had stays empty: a system without
  // slots spawns nothing, one without resources writes and draws nothing.
  ParticleSystem(const String& name, uint32_t count, const SharedRef<ParticleResources>& resources,
                 const SharedRef<EffectCamera>& camera);
  ~ParticleSystem();
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Frees every slot: the stack holds 0 .. capacity - 1, top last.
  void Reset();
  // Takes the top free slot and zeroes it; last spawned -1 when none is free.
  void SpawnOne();
  // Appends a command; false (dropped) when the list is full.
  bool AppendCommand(const ParticleCommand& command);
  // The frame's step; the frame time is not used (the time step is).
  void Update(float dt);
  void Integrate();

  // Draws the stream the latest update filled, unless never updated.
  void Draw();
  // Both passes with their GPU state; nothing for an empty stream or a
  // black colour.
  void DrawPasses(float scale, const Vector4& colour);
  // One instanced draw of the drawn stream with the given program pair.
  void DrawPass(ParticlesVertexParams* vertex_params, VertexProgramInstance* vertex,
                ParticlesFragmentParams* fragment_params, FragmentProgramInstance* fragment,
                float scale, const Vector4& colour);

  // The pass values from the tops of the GPU context's matrix stacks (the
  // camera pushed), the camera and the records; `scale` is the camera's.
  ParticlePassValues PassValues(QglContext* context, float scale) const;

  const String& Name() const { return name_; }
  uint32_t Capacity() const { return capacity_; }
  ParticleMotion& Motion() { return motion_; }
  ParticleParams& Params() { return params_; }
  const Vector4& BoxMin() const { return box_min_; }
  const Vector4& BoxMax() const { return box_max_; }
  const ParticleRecord* Particles() const { return particles_; }
  uint32_t FreeCount() const { return free_count_; }
  uint32_t CommandCount() const { return command_count_; }
  const ParticleCommand* Commands() const { return commands_; }
  int32_t LastSpawned() const { return last_spawned_; }
  int32_t LastUpdateFrame() const { return last_update_frame_; }
  const ParticleVertexStreams& Streams() const { return streams_; }
  // The vertices of stream `index` (four floats each), null without memory.
  const float* StreamVertices(int index) const;
  // The stream the draw of this frame reads: 1 - (frame counter & 1).
  static int DrawnStream();
  const SharedRef<ParticleResources>& Resources() const { return resources_; }

 private:
  void RunCommands();
  void Retire(uint32_t slot, ParticleRecord* record);

  String name_;
  SharedRef<EffectCamera> camera_;
  uint32_t capacity_ = 0;
  uint32_t slots_ = 0;  // capacity_ when the storage was had, else 0
  ParticleRecord* particles_ = nullptr;
  ParticleMotion motion_;
  Vector4 box_min_{-10000.0f, -10000.0f, -10000.0f, -10000.0f};
  Vector4 box_max_{10000.0f, 10000.0f, 10000.0f, 10000.0f};
  ParticleCommand* commands_ = nullptr;
  uint32_t command_count_ = 0;
  uint32_t command_capacity_ = 0;
  uint32_t* free_slots_ = nullptr;
  uint32_t free_count_ = 0;
  int32_t last_spawned_ = -1;
  ParticleParams params_;
  float* output_ = nullptr;
  uint32_t output_written_ = 0;
  uint32_t output_room_ = 0;
  ParticleVertexStreams streams_;
  SharedRef<ParticleResources> resources_;
  int32_t last_update_frame_ = -1;
};

}  // namespace qel

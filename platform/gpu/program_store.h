// Registered programs, their parameters and the patched programs made from
// them. Internal to the stand-in.
//
// A registered program is one separable GL program (glCreateShaderProgramv)
// of one stage. Its uniforms get places in a flat array of floats: a
// uniform buffer of the program is such an array, and a draw hands the
// values that changed to GL (glProgramUniform*). Patched programs are
// counted, shared by equal inputs, and hold their registered program.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/tov_rvx.h"

namespace platform::gpu {

enum class Stage : uint8_t { kVertex, kFragment };
enum class ParameterKind : int32_t { kUniform = 0, kSampler = 1, kInput = 2 };

inline constexpr uint32_t kUnitsPerStage = 16;
inline constexpr uint32_t kVertexUnitBase = 16;  // GL unit of vertex-stage unit 0

}  // namespace platform::gpu

struct TovRvxParameter {
  const TovRvxProgram* program = nullptr;
  platform::gpu::ParameterKind kind = platform::gpu::ParameterKind::kUniform;
  std::string name;
  int32_t location = -1;    // GL uniform or input location
  uint32_t gl_type = 0;     // GLenum
  uint32_t array_size = 1;
  uint32_t floats = 0;      // of a uniform, all elements
  uint32_t offset = 0;      // of a uniform, in the program's float array
  int32_t resource_index = -1;
};

struct TovRvxProgram {
  uint32_t id = 0;
  uint32_t refs = 1;  // the registration and every patched program made from it
  bool registered = true;
  platform::gpu::Stage stage = platform::gpu::Stage::kVertex;
  uint32_t gl = 0;  // the separable GL program
  std::vector<std::unique_ptr<TovRvxParameter>> parameters;
  uint32_t uniform_floats = 0;
  int32_t lod_bias_location = -1;  // qel_lod_bias[16] of the prelude, -1 unused
  // The uniform values the draws asked for so far leave with GL, whether
  // or not they have been issued yet (a fresh uniform buffer starts from
  // them); empty before the first draw.
  std::vector<float> values;
  // What GL holds now (applied by issued draws); starts unknown.
  std::vector<float> applied;
  std::vector<uint8_t> applied_known;
  std::array<float, platform::gpu::kUnitsPerStage> applied_bias{};
  bool applied_bias_known = false;
};

struct TovRvxVertexProgram {
  uint32_t refs = 1;
  TovRvxProgram* program = nullptr;
  std::vector<TovRvxVertexAttribute> attributes;
  std::vector<TovRvxVertexStream> streams;
};

struct TovRvxFragmentProgram {
  uint32_t refs = 1;
  TovRvxProgram* program = nullptr;
  const TovRvxProgram* vertex_program = nullptr;
  uint32_t output = 0;
  uint32_t mode = 0;
  TovRvxBlendInfo blend{};
  uint32_t pipeline = 0;  // joins vertex_program and program
};

namespace platform::gpu {

class ProgramStore {
 public:
  static ProgramStore& Get();

  // GL thread. The blob's stage and text, compiled; 0 and a log line when
  // it cannot be.
  int32_t Register(const void* blob, uint32_t* id);
  int32_t Unregister(uint32_t id);
  TovRvxProgram* Find(uint32_t id);
  void Release(TovRvxProgram* program);

  TovRvxVertexProgram* PatchVertex(TovRvxProgram* program,
                                   const TovRvxVertexAttribute* attributes, uint32_t count,
                                   const TovRvxVertexStream* streams, uint32_t stream_count);
  TovRvxFragmentProgram* PatchFragment(TovRvxProgram* program, uint32_t output, uint32_t mode,
                                       const TovRvxBlendInfo& blend,
                                       const TovRvxProgram* vertex_program);
  void ReleaseVertex(TovRvxVertexProgram* program);
  void ReleaseFragment(TovRvxFragmentProgram* program);

  // The pipeline of a pair of GL programs, made at first use.
  uint32_t Pipeline(const TovRvxProgram* vertex, const TovRvxProgram* fragment);
  // Every pipeline made so far (tests validate them).
  std::vector<uint32_t> Pipelines() const;

  // The context goes: GL objects are gone with it; the records stay valid
  // but refuse to draw until registered again.
  void DropGl();

 private:
  uint32_t next_id_ = 1;
  std::map<uint32_t, TovRvxProgram*> programs_;
  std::vector<TovRvxVertexProgram*> vertex_programs_;
  std::vector<TovRvxFragmentProgram*> fragment_programs_;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> pipelines_;
};

// Parses a blob's header and stage line; false when it is not ours.
bool ParseProgramBlob(const void* blob, Stage* stage, std::string* text);
// The sampler units a text names with "#pragma qel_sampler_unit(name, unit)".
std::map<std::string, int32_t> SamplerUnitPragmas(const std::string& text);
// The GL source of a stage: version, prelude, text.
std::string ProgramSource(Stage stage, const std::string& text);

}  // namespace platform::gpu

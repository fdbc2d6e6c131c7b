/*
 * Turns program blobs into separable GL programs, describes their parameters, and shares the
 * patched programs and pipelines built on them. Register parses a blob, wraps its text in a
 * prelude, compiles it and then lists its parameters. The patch calls look for an equal record
 * before making one, and a new record takes one reference on its registered program. Releasing
 * runs the other way: the last user of a patched record gives that reference back, and the last
 * reference deletes the GL program together with its pipelines. Registering and making a pipeline
 * need the GL thread.
 */
#include "platform/gpu/program_store.h"

#include <GLES3/gl32.h>

#include <algorithm>
#include <cstring>

#include "platform/gpu/frame_reuse.h"
#include "platform/gpu/rvx_state.h"
#include "platform/kernel/tov_kernel.h"

namespace platform::gpu {
namespace {

constexpr uint8_t kMagic[8] = {'R', 'V', 'P', 0, 0x01, 0x04, 0x00, 0x00};
// The eight magic bytes and the four-byte size that follows them.
constexpr uint32_t kHeaderBytes = 12;
// Far above any program of ours; a size beyond it is a blob that is not ours.
constexpr uint32_t kMaxBlobBytes = 1u << 20;

constexpr const char* kVertexStage = "#pragma qel_stage(vertex)";
constexpr const char* kFragmentStage = "#pragma qel_stage(fragment)";

// Both stages declare the same default precisions, so that the interface
// variables of a pipeline match. GLES samplers have no bias of their own:
// qel_texture adds the unit's bias, which draws keep in qel_lod_bias.
constexpr const char* kCommonPrelude =
    "#version 310 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "uniform highp float qel_lod_bias[16];\n";
// A vertex stage has no derivatives to pick a level from, so the bias itself serves as the level.
// Renaming the text's main lets the epilogue supply the real one and run code after it.
constexpr const char* kVertexPrelude =
    "vec4 qel_texture(highp sampler2D s, int unit, vec2 uv) {\n"
    "  return textureLod(s, uv, qel_lod_bias[unit]);\n"
    "}\n"
    "#define main qel_main\n";
// Here GL picks the level from derivatives and adds the third argument to it.
constexpr const char* kFragmentPrelude =
    "vec4 qel_texture(highp sampler2D s, int unit, vec2 uv) {\n"
    "  return texture(s, uv, qel_lod_bias[unit]);\n"
    "}\n";
// GL window y runs with memory rows (row 0 at y 0); the platform's window y
// runs down from the top, so clip y is turned over once here and viewports
// and scissors keep the platform's numbers.
constexpr const char* kVertexEpilogue =
    "\n#undef main\n"
    "void main() {\n"
    "  qel_main();\n"
    "  gl_Position.y = -gl_Position.y;\n"
    "}\n";

// Counts are tightly packed, without the padding of a uniform block: a mat3 takes 9 floats, not
// 12. A type not listed counts as 0 and so takes no room in the program's float array.
uint32_t FloatsOf(GLenum type) {
  switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT2: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;
  }
}

bool IsSampler(GLenum type) {
  switch (type) {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY:
      return true;
    default:
      return false;
  }
}

std::string ResourceName(GLuint program, GLenum interface, GLuint index) {
  char name[256] = {};
  GLsizei length = 0;
  glGetProgramResourceName(program, interface, index, sizeof(name), &length, name);
  std::string text(name, static_cast<size_t>(std::max<GLsizei>(length, 0)));
  if (text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0) text.resize(text.size() - 3);
  return text;
}

// Finds and describes every uniform, sampler and vertex input.
void ReadParameters(TovRvxProgram* program, const std::map<std::string, int32_t>& units) {
  // Expects a freshly linked program whose uniform_floats is still 0. The order in which GL lists
  // the uniforms decides their offsets.
  const GLuint gl = program->gl;
  GLint count = 0;
  glGetProgramInterfaceiv(gl, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
  for (GLint i = 0; i < count; ++i) {
    const GLenum props[4] = {GL_TYPE, GL_LOCATION, GL_ARRAY_SIZE, GL_BLOCK_INDEX};
    GLint values[4] = {};
    glGetProgramResourceiv(gl, GL_UNIFORM, static_cast<GLuint>(i), 4, props, 4, nullptr, values);
    if (values[1] < 0 || values[3] != -1) continue;  // block members have no location
    std::string name = ResourceName(gl, GL_UNIFORM, static_cast<GLuint>(i));
    // The prelude's own uniform is remembered for the draws but not listed as a parameter of the
    // program.
    if (name == "qel_lod_bias") {
      program->lod_bias_location = values[1];
      continue;
    }
    auto parameter = std::make_unique<TovRvxParameter>();
    parameter->program = program;
    parameter->name = std::move(name);
    parameter->location = values[1];
    parameter->gl_type = static_cast<uint32_t>(values[0]);
    parameter->array_size = static_cast<uint32_t>(std::max(1, values[2]));
    if (IsSampler(parameter->gl_type)) {
      parameter->kind = ParameterKind::kSampler;
      GLint unit = 0;
      const auto pragma = units.find(parameter->name);
      if (pragma != units.end()) {
        unit = pragma->second;
      } else {
        glGetUniformiv(gl, values[1], &unit);
      }
      // Bad units fall back to 0, so resource_index stays within 0..15 for every sampler.
      if (unit < 0 || unit >= static_cast<GLint>(kUnitsPerStage)) {
        tovKernelPrintf("tovRvx: sampler %s of program %u: unit %d outside 0..15\n",
                        parameter->name.c_str(), program->id, unit);
        unit = 0;
      }
      parameter->resource_index = unit;
      // The stages use separate ranges of GL units: unit 3 becomes GL unit 19 in a vertex program
      // and stays 3 in a fragment program. resource_index keeps the number within the stage.
      const GLint gl_unit =
          unit + (program->stage == Stage::kVertex ? static_cast<GLint>(kVertexUnitBase) : 0);
      glProgramUniform1i(gl, values[1], gl_unit);
    } else {
      parameter->kind = ParameterKind::kUniform;
      // Uniforms are laid end to end: a mat4 followed by a vec3[2] gets offsets 0 and 16 with
      // sizes 16 and 6, and uniform_floats ends at 22.
      parameter->floats = FloatsOf(parameter->gl_type) * parameter->array_size;
      parameter->offset = program->uniform_floats;
      program->uniform_floats += parameter->floats;
    }
    program->parameters.push_back(std::move(parameter));
  }
  if (program->stage != Stage::kVertex) return;
  glGetProgramInterfaceiv(gl, GL_PROGRAM_INPUT, GL_ACTIVE_RESOURCES, &count);
  for (GLint i = 0; i < count; ++i) {
    const GLenum props[2] = {GL_TYPE, GL_LOCATION};
    GLint values[2] = {};
    glGetProgramResourceiv(gl, GL_PROGRAM_INPUT, static_cast<GLuint>(i), 2, props, 2, nullptr,
                           values);
    if (values[1] < 0) continue;  // built-ins
    auto parameter = std::make_unique<TovRvxParameter>();
    parameter->program = program;
    parameter->kind = ParameterKind::kInput;
    parameter->name = ResourceName(gl, GL_PROGRAM_INPUT, static_cast<GLuint>(i));
    parameter->location = values[1];
    parameter->gl_type = static_cast<uint32_t>(values[0]);
    // For an input, the resource index is its GL attribute location.
    parameter->resource_index = values[1];
    program->parameters.push_back(std::move(parameter));
  }
}

GLuint Compile(Stage stage, const std::string& text, uint32_t id) {
  const std::string source = ProgramSource(stage, text);
  const char* lines = source.c_str();
  // This compiles and links in one call. A compile error still yields a program name, with the
  // message in the program log, so the link status must be checked and the failed program deleted.
  const GLuint gl = glCreateShaderProgramv(
      stage == Stage::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &lines);
  GLint linked = 0;
  if (gl != 0) glGetProgramiv(gl, GL_LINK_STATUS, &linked);
  if (linked == 0) {
    char log[1024] = {};
    if (gl != 0) glGetProgramInfoLog(gl, sizeof(log), nullptr, log);
    tovKernelPrintf("tovRvx: program %u does not compile: %s\n", id, log);
    if (gl != 0) glDeleteProgram(gl);
    return 0;
  }
  return gl;
}

}  // namespace

// The blob comes without a length, so the caller must make sure that the header and the size it
// states can be read. stage and text are written only on success.
bool ParseProgramBlob(const void* blob, Stage* stage, std::string* text) {
  if (blob == nullptr) return false;
  const auto* bytes = static_cast<const uint8_t*>(blob);
  if (std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0) return false;
  // The size is little-endian and includes the header: bytes 44, 1, 0, 0 give 300, which leaves
  // 288 bytes of text.
  const uint32_t size = static_cast<uint32_t>(bytes[8]) | static_cast<uint32_t>(bytes[9]) << 8 |
                        static_cast<uint32_t>(bytes[10]) << 16 |
                        static_cast<uint32_t>(bytes[11]) << 24;
  // The lower bound also keeps the subtraction below from wrapping.
  if (size < kHeaderBytes || size > kMaxBlobBytes) return false;
  std::string body(reinterpret_cast<const char*>(bytes + kHeaderBytes), size - kHeaderBytes);
  // The stage line must match exactly, so even a trailing space is refused. It is cut from the
  // text; a blob with nothing after it gives an empty text.
  const size_t end = body.find('\n');
  const std::string first = body.substr(0, end);
  if (first == kVertexStage) {
    *stage = Stage::kVertex;
  } else if (first == kFragmentStage) {
    *stage = Stage::kFragment;
  } else {
    return false;
  }
  *text = end == std::string::npos ? std::string() : body.substr(end + 1);
  return true;
}

std::map<std::string, int32_t> SamplerUnitPragmas(const std::string& text) {
  std::map<std::string, int32_t> units;
  static constexpr char kPragma[] = "#pragma qel_sampler_unit(";
  size_t at = 0;
  while ((at = text.find(kPragma, at)) != std::string::npos) {
    at += sizeof(kPragma) - 1;
    const size_t comma = text.find(',', at);
    const size_t close = text.find(')', at);
    if (comma == std::string::npos || close == std::string::npos || comma > close) continue;
    auto trim = [](std::string s) {
      const size_t b = s.find_first_not_of(" \t");
      const size_t e = s.find_last_not_of(" \t");
      return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    const std::string name = trim(text.substr(at, comma - at));
    const std::string unit = trim(text.substr(comma + 1, close - comma - 1));
    // Digits only and at most three of them, so stoi can neither throw nor overflow. A unit such
    // as 999 passes here and is caught by the range check in ReadParameters.
    if (!name.empty() && !unit.empty() &&
        unit.find_first_not_of("0123456789") == std::string::npos && unit.size() < 4) {
      units[name] = std::stoi(unit);
    }
  }
  return units;
}

std::string ProgramSource(Stage stage, const std::string& text) {
  std::string source = kCommonPrelude;
  source += stage == Stage::kVertex ? kVertexPrelude : kFragmentPrelude;
  // Restarts the line count after the prelude, so that compile errors name lines of the program's
  // own text.
  source += "#line 1\n";
  source += text;
  if (stage == Stage::kVertex) source += kVertexEpilogue;
  return source;
}

ProgramStore& ProgramStore::Get() {
  static ProgramStore* const store = new ProgramStore();  // outlives static exit
  return *store;
}

int32_t ProgramStore::Register(const void* blob, uint32_t* id) {
  Stage stage = Stage::kVertex;
  std::string text;
  // The blob is checked before the thread, so a bad blob is reported as such from any thread.
  if (!ParseProgramBlob(blob, &stage, &text)) {
    tovKernelPrintf("tovRvx: a program blob that is not ours\n");
    return kTovRvxErrorBadProgram;
  }
  if (!State().OnGlThread()) return kTovRvxErrorUninitialized;
  auto* program = new TovRvxProgram();
  // An id is used up even when compiling fails: if program 5 fails, the next one is 6. The
  // caller's id is written only on success.
  program->id = next_id_++;
  program->stage = stage;
  program->gl = Compile(stage, text, program->id);
  if (program->gl == 0) {
    delete program;
    return kTovRvxErrorBadProgram;
  }
  ReadParameters(program, SamplerUnitPragmas(text));
  programs_[program->id] = program;
  *id = program->id;
  return 0;
}

TovRvxProgram* ProgramStore::Find(uint32_t id) {
  const auto it = programs_.find(id);
  // An unregistered program stays in the map while patched programs hold it, but can no longer be
  // found by id.
  return it != programs_.end() && it->second->registered ? it->second : nullptr;
}

int32_t ProgramStore::Unregister(uint32_t id) {
  TovRvxProgram* program = Find(id);
  if (program == nullptr) return kTovRvxErrorInvalidArgument;
  // Clearing the flag makes a second call fail in Find, so the registration's reference is dropped
  // only once. It comes first because Release may delete the program.
  program->registered = false;
  Release(program);
  return 0;
}

void ProgramStore::Release(TovRvxProgram* program) {
  // A registered program with two patched programs has 3 references. Unregistering leaves 2, and
  // the program goes with the second patched one.
  if (--program->refs != 0) return;
  const bool gl = State().OnGlThread();
  if (gl) FrameReuse::Get().Flush();  // draws that wait use the program
  // The program may be either half of a key, so the whole map is walked. Off the GL thread, only
  // the records are removed.
  for (auto it = pipelines_.begin(); it != pipelines_.end();) {
    if (it->first.first == program->id || it->first.second == program->id) {
      if (gl) glDeleteProgramPipelines(1, &it->second);
      it = pipelines_.erase(it);
    } else {
      ++it;
    }
  }
  if (gl && program->gl != 0) glDeleteProgram(program->gl);
  programs_.erase(program->id);
  delete program;
}

TovRvxVertexProgram* ProgramStore::PatchVertex(TovRvxProgram* program,
                                               const TovRvxVertexAttribute* attributes,
                                               uint32_t count, const TovRvxVertexStream* streams,
                                               uint32_t stream_count) {
  // Compares by value and in order, so the same attributes listed in another order make a separate
  // record.
  auto same_attributes = [&](const TovRvxVertexProgram* p) {
    if (p->attributes.size() != count || p->streams.size() != stream_count) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const TovRvxVertexAttribute& a = p->attributes[i];
      const TovRvxVertexAttribute& b = attributes[i];
      if (a.stream_index != b.stream_index || a.offset != b.offset || a.format != b.format ||
          a.component_count != b.component_count || a.resource_index != b.resource_index) {
        return false;
      }
    }
    for (uint32_t i = 0; i < stream_count; ++i) {
      if (p->streams[i].stride != streams[i].stride || p->streams[i].mode != streams[i].mode) {
        return false;
      }
    }
    return true;
  };
  for (TovRvxVertexProgram* existing : vertex_programs_) {
    if (existing->program == program && same_attributes(existing)) {
      // A shared record counts its own users; the registered program is counted once per record.
      // Two equal calls leave the record at 2 references and add one to the program. Each call
      // needs its own ReleaseVertex.
      ++existing->refs;
      return existing;
    }
  }
  auto* made = new TovRvxVertexProgram();
  made->program = program;
  ++program->refs;
  made->attributes.assign(attributes, attributes + count);
  made->streams.assign(streams, streams + stream_count);
  vertex_programs_.push_back(made);
  return made;
}

TovRvxFragmentProgram* ProgramStore::PatchFragment(TovRvxProgram* program, uint32_t output,
                                                   uint32_t mode, const TovRvxBlendInfo& blend,
                                                   const TovRvxProgram* vertex_program) {
  for (TovRvxFragmentProgram* existing : fragment_programs_) {
    // The vertex program is part of the match because the record carries the pipeline that joins
    // the two.
    if (existing->program == program && existing->output == output && existing->mode == mode &&
        existing->vertex_program == vertex_program &&
        std::memcmp(&existing->blend, &blend, sizeof(blend)) == 0) {
      ++existing->refs;
      return existing;
    }
  }
  auto* made = new TovRvxFragmentProgram();
  made->program = program;
  ++program->refs;
  made->output = output;
  made->mode = mode;
  made->blend = blend;
  made->vertex_program = vertex_program;
  // Without a vertex program there is no pair to join, and pipeline stays 0.
  if (vertex_program != nullptr) made->pipeline = Pipeline(vertex_program, program);
  fragment_programs_.push_back(made);
  return made;
}

void ProgramStore::ReleaseVertex(TovRvxVertexProgram* program) {
  if (--program->refs != 0) return;
  // Taken off the list before it is deleted, so that no later patch call can match a dead record.
  vertex_programs_.erase(std::find(vertex_programs_.begin(), vertex_programs_.end(), program));
  Release(program->program);
  delete program;
}

void ProgramStore::ReleaseFragment(TovRvxFragmentProgram* program) {
  if (--program->refs != 0) return;
  fragment_programs_.erase(
      std::find(fragment_programs_.begin(), fragment_programs_.end(), program));
  // This must come before the delete, since it reads the record. The pipeline is not deleted here:
  // it belongs to the store's map and goes when one of its two programs does.
  Release(program->program);
  delete program;
}

uint32_t ProgramStore::Pipeline(const TovRvxProgram* vertex, const TovRvxProgram* fragment) {
  // Keyed by the store's ids, which do not repeat as names reused by GL could.
  const auto key = std::make_pair(vertex->id, fragment->id);
  const auto it = pipelines_.find(key);
  if (it != pipelines_.end()) return it->second;
  // An existing pipeline is answered on any thread, but making one needs the GL thread and two
  // live programs. The 0 is not stored, so a later call tries again.
  if (!State().OnGlThread() || vertex->gl == 0 || fragment->gl == 0) return 0;
  GLuint pipeline = 0;
  glGenProgramPipelines(1, &pipeline);
  glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vertex->gl);
  glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fragment->gl);
  pipelines_[key] = pipeline;
  return pipeline;
}

std::vector<uint32_t> ProgramStore::Pipelines() const {
  std::vector<uint32_t> all;
  for (const auto& [key, pipeline] : pipelines_) all.push_back(pipeline);
  return all;
}

void ProgramStore::DropGl() {
  for (auto& [id, program] : programs_) {
    // Nothing is deleted through GL, as the names died with the context. A zero name makes
    // Pipeline refuse the program and Release skip its GL delete.
    program->gl = 0;
    program->values.clear();
    program->applied.clear();
    // What GL was known to hold no longer counts, so no old value can pass for one already
    // applied.
    program->applied_known.clear();
    program->applied_bias_known = false;
  }
  for (TovRvxFragmentProgram* program : fragment_programs_) program->pipeline = 0;
  // Old entries must go, or Pipeline would answer with names from the lost context.
  pipelines_.clear();
}

}  // namespace platform::gpu

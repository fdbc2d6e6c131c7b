#include "platform/gpu/gpu_testing.h"

#include <GLES3/gl32.h>

#include <cmath>

#include "platform/gpu/frame_reuse.h"
#include "platform/gpu/program_store.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texel_layout.h"
#include "platform/gpu/texture_record.h"
#include "platform/gpu/texture_registry.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

// One triangle covers the viewport without a vertex buffer: vertex ids 0, 1, 2 give p (0,0),
// (2,0), (0,2), hence clip corners (-1,-1), (3,-1), (-1,3).
constexpr const char* kVertexShader = R"(#version 300 es
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

// Pixel centres lie at x + 0.5, so the ivec2 cast gives the texel's own index. texelFetch bypasses
// filtering and wrapping but keeps the texture's swizzle.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform highp sampler2D texels;
uniform int level;
out vec4 colour;
void main() { colour = texelFetch(texels, ivec2(gl_FragCoord.xy), level); })";

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    tovKernelPrintf("tovRvx: read-back shader: %s\n", log);
  }
  return shader;
}

// Linked once per GL context.
GLuint ReadBackProgram() {
  // Program names mean something only in the context that made them, so a changed context forces a
  // new build.
  static void* built_for = nullptr;
  static GLuint program = 0;
  if (built_for == gpu::State().context && program != 0) return program;
  program = glCreateProgram();
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The shaders are only flagged here; GL keeps them while they are attached to the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  built_for = gpu::State().context;
  return program;
}

}  // namespace

void ForgetGlStateForTesting() {
  // What waits is drawn before the plain pass, and no frame seen before
  // counts after it.
  if (gpu::State().OnGlThread()) gpu::FrameReuse::Get().Forget();
  ++gpu::State().gl_epoch;
}

uint32_t UseTextureForTesting(const void* record) {
  const gpu::TextureRecord* typed = gpu::RecordOf(record);
  if (typed == nullptr || !gpu::State().OnGlThread()) return 0;
  return gpu::TextureRegistry::Get().Use(typed->description);
}

bool ReadTextureLevelForTesting(const void* record, uint32_t level, uint32_t* width,
                                uint32_t* height, std::vector<float>* rgba) {
  const gpu::TextureRecord* typed = gpu::RecordOf(record);
  // Waiting draws may still write to this texture, so they are issued before it is looked up.
  if (gpu::State().OnGlThread()) gpu::FrameReuse::Get().Flush();
  const GLuint texture = UseTextureForTesting(record);
  if (texture == 0) return false;
  // typed cannot be null from here on: a null record gave texture 0 above.
  const gpu::TexelFormat format = gpu::LookUpTexelFormat(typed->description.format);
  const gpu::LevelGeometry g = gpu::LevelOf(typed->description, format, level);
  const auto w = static_cast<GLsizei>(g.width);
  const auto h = static_cast<GLsizei>(g.height);

  GLuint target = 0;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  // A float target keeps values outside 0..1, which a normalized format would clamp.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, w, h);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);

  ++gpu::State().gl_epoch;  // bindings, viewport and blending change here
  const GLuint program = ReadBackProgram();
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(glGetUniformLocation(program, "texels"), 0);
  glUniform1i(glGetUniformLocation(program, "level"), static_cast<GLint>(level));
  glViewport(0, 0, w, h);
  // Left over from earlier draws, blending would mix in the target's undefined contents, and a
  // scissor box or colour mask would leave texels unwritten.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindProgramPipeline(0);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  // The cast comes first so that the product is computed in size_t; a 64 by 32 level takes 8192
  // floats.
  rgba->assign(static_cast<size_t>(w) * h * 4, 0.0f);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, rgba->data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &target);
  // GL ignores a bound program pipeline while glUseProgram has a program current, so this must be
  // cleared before pipelines can draw again.
  glUseProgram(0);
  *width = g.width;
  *height = g.height;
  return glGetError() == GL_NO_ERROR;
}

bool ReadTextureLevelBytesForTesting(const void* record, uint32_t level, uint32_t* width,
                                     uint32_t* height, std::vector<uint8_t>* rgba) {
  std::vector<float> values;
  if (!ReadTextureLevelForTesting(record, level, width, height, &values)) return false;
  rgba->resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // Clamping comes before the cast, which would otherwise wrap: 2.0 gives 510, stored as 254.
    // With it, 2.0 gives 255, 0.5 gives 128, and NaN gives 0.
    const float v = std::fmin(1.0f, std::fmax(0.0f, values[i]));
    (*rgba)[i] = static_cast<uint8_t>(std::lround(v * 255.0f));
  }
  return true;
}

void MarkTextureGpuWrittenForTesting(const void* record) {
  if (const gpu::TextureRecord* typed = gpu::RecordOf(record)) {
    gpu::TextureRegistry::Get().MarkGpuWritten(typed->description);
  }
}

bool ValidateProgramPipelinesForTesting(size_t* count, std::string* log) {
  // Pipelines come ordered by vertex id, then fragment id, which decides the failure that is
  // reported. An empty store validates with a count of 0, and log is written only on failure.
  const std::vector<uint32_t> pipelines = gpu::ProgramStore::Get().Pipelines();
  *count = pipelines.size();
  for (const uint32_t pipeline : pipelines) {
    glValidateProgramPipeline(pipeline);
    GLint ok = 0;
    glGetProgramPipelineiv(pipeline, GL_VALIDATE_STATUS, &ok);
    if (ok == 0) {
      char text[1024] = {};
      glGetProgramPipelineInfoLog(pipeline, sizeof(text), nullptr, text);
      *log = text;
      return false;
    }
  }
  return true;
}

void SetGpuCheckForTesting(bool on) { gpu::State().check = on; }
void SetFrameReuseForTesting(bool on) { gpu::FrameReuse::Get().SetEnabled(on); }
size_t GpuTextureEntriesForTesting() { return gpu::TextureRegistry::Get().EntryCount(); }
uint64_t GpuUploadsForTesting() { return gpu::TextureRegistry::Get().UploadCount(); }

}  // namespace platform

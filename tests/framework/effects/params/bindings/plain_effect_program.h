// An embedded effect program built as a plain GLES separable program, for
// the benchmarks that set a pass beside plain GLES: the program's GLSL
// with the same helpers the GPU stand-in puts before it (no level-of-detail
// bias here).
#pragma once

#include <GLES3/gl32.h>

#include <cstring>
#include <string>

#include "framework/effects/params/bindings/effect_programs.h"

namespace qel::bench {

// The linked program, or 0 when it is not embedded or does not link.
inline GLuint PlainProgram(GLenum stage, const char* path) {
  const EmbeddedProgram* program = FindEmbeddedProgram(kEffectPrograms, path);
  if (program == nullptr) return 0;
  const char* text = reinterpret_cast<const char*>(program->data) + 12;
  const std::string source =
      std::string("#version 310 es\nprecision highp float;\nprecision highp int;\n"
                  "precision highp sampler2D;\n") +
      (stage == GL_VERTEX_SHADER
           ? "vec4 qel_texture(highp sampler2D s, int u, vec2 uv) { return textureLod(s, uv, 0.0); }\n"
           : "vec4 qel_texture(highp sampler2D s, int u, vec2 uv) { return texture(s, uv); }\n") +
      std::string(text, strnlen(text, program->size - 12));
  const char* c = source.c_str();
  const GLuint made = glCreateShaderProgramv(stage, 1, &c);
  GLint linked = 0;
  glGetProgramiv(made, GL_LINK_STATUS, &linked);
  return linked != 0 ? made : 0;
}

}  // namespace qel::bench

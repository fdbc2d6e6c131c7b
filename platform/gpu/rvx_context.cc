// Library start, the GPU context and the shader patcher.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl32.h>

#include <cstdlib>
#include <cstring>

#include "platform/gpu/frame_reuse.h"
#include "platform/gpu/program_store.h"
#include "platform/gpu/rvx_context_state.h"
#include "platform/gpu/rvx_display.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/tov_kernel.h"

// Brings up EGL without a window surface, owns the single GLES context of the process and hands
// shader programs to the program store. Initialise comes first, then context creation, and the
// process-wide state returned by State() ties them together. Terminate and context destruction
// both tear the GL side down, so either may come first. The patcher functions check their
// arguments and forward to ProgramStore; the patcher object itself just holds a copy of its
// parameters. Parameter lookups walk the list of a registered program and return pointers that the
// program owns.
struct TovRvxShaderPatcher {
  TovRvxPatcherParams params;
};

namespace platform::gpu {

// Built on the first call; C++ makes that initialisation happen once even if several threads
// arrive together.
RvxState& State() {
  static RvxState* const state = new RvxState();  // outlives static exit
  return *state;
}

// EGL tracks the current context per thread, so this is true just on the thread where the context
// was made current. Callers use it to skip GL work elsewhere, and the null test keeps a thread
// with no context from matching a state that has none.
bool RvxState::OnGlThread() const {
  return context != nullptr && eglGetCurrentContext() == static_cast<EGLContext>(context);
}

}  // namespace platform::gpu

using platform::gpu::State;

// Null parameters are accepted by the full overload and mean that no display queue is started.
int32_t tovRvxInitialize() { return tovRvxInitialize(nullptr, 0, 0, 0); }

int32_t tovRvxInitialize(const TovRvxInitializeParams* params, uint32_t /*parameter_buffer_size*/,
                         uint32_t /*word2*/, uint32_t /*word3*/) {
  auto& state = State();
  if (state.initialized) return kTovRvxErrorAlreadyInitialized;
  // A record size matters only with a callback: 1 to 256 bytes pass, 0 and 257 are refused. The
  // test runs before EGL is touched, so a refusal leaves nothing to undo.
  if (params != nullptr && params->display_callback != nullptr &&
      (params->display_record_size == 0 ||
       params->display_record_size > platform::gpu::kMaxDisplayRecordSize)) {
    tovKernelPrintf("tovRvxInitialize: display record size %u\n", params->display_record_size);
    return kTovRvxErrorInvalidArgument;
  }
  const char* check = std::getenv("QRT_GPU_CHECK");
  state.check = check != nullptr && std::strcmp(check, "1") == 0;
  const char* redraw = std::getenv("QRT_GPU_REDRAW");
  state.redraw = redraw != nullptr && std::strcmp(redraw, "1") == 0;
  // The entry point belongs to an EGL extension, so it is looked up at run time and may be absent.
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_display == nullptr) {
    tovKernelPrintf("tovRvx: EGL has no platform displays\n");
    return kTovRvxErrorDriver;
  }
  EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0;
  EGLint minor = 0;
  if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
    tovKernelPrintf("tovRvx: the surfaceless EGL display does not open (0x%x)\n", eglGetError());
    return kTovRvxErrorDriver;
  }
  // State is marked initialised once EGL is open, so a failed attempt can be repeated. The display
  // thread starts after that and is never left running by an EGL failure.
  state.display = display;
  state.initialized = true;
  if (params != nullptr && params->display_callback != nullptr) {
    platform::gpu::DisplayQueue::Get().Start(params->display_callback, params->display_record_size);
  }
  return 0;
}

int32_t tovRvxTerminate() {
  auto& state = State();
  if (!state.initialized) return kTovRvxErrorUninitialized;
  if (state.OnGlThread()) platform::gpu::FrameReuse::Get().Forget();
  // Stopping the queue first lets its remaining entries reach the callback before the sync objects
  // made for shared numbers are deleted.
  platform::gpu::DisplayQueue::Get().Stop();
  platform::gpu::DropSharedBuffers();
  if (state.context != nullptr) {
    // Textures and programs are dropped while the context still exists, since GL names mean
    // nothing once it is destroyed. The TovRvxContext object is not freed here;
    // tovRvxDestroyContext can still delete it afterwards because it skips the GL part when
    // state.context is null.
    platform::gpu::TextureRegistry::Get().DropAll();
    platform::gpu::ProgramStore::Get().DropGl();
    eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(state.display, state.context);
    state.context = nullptr;
  }
  // The EGL display stays open for the process: eglTerminate unloads Mesa's
  // driver, whose libraries keep blocks they never free, and a later
  // tovRvxInitialize opens the same display again.
  eglReleaseThread();
  state.initialized = false;
  return 0;
}

int32_t tovRvxCreateContext(const TovRvxContextParams* params, TovRvxContext** context) {
  auto& state = State();
  if (params == nullptr || context == nullptr) return kTovRvxErrorInvalidArgument;
  if (!state.initialized) return kTovRvxErrorUninitialized;
  // The context is process-wide state, so a second one is refused until the first is destroyed or
  // the library is terminated.
  if (state.context != nullptr) {
    tovKernelPrintf("tovRvx: one GPU context at a time\n");
    return kTovRvxErrorInvalidArgument;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2,
                               EGL_NONE};
  // No config and no surface are given, so there is no default framebuffer to draw into and
  // rendering has to target framebuffer objects.
  EGLContext gl = eglCreateContext(state.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (gl == EGL_NO_CONTEXT ||
      eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl) != EGL_TRUE) {
    // The EGL error is read before eglDestroyContext, because each EGL call replaces the stored
    // error code.
    tovKernelPrintf("tovRvx: no GLES 3.2 context (0x%x)\n", eglGetError());
    if (gl != EGL_NO_CONTEXT) eglDestroyContext(state.display, gl);
    return kTovRvxErrorDriver;
  }
  auto* made = new TovRvxContext();
  made->params = *params;
  state.context = gl;
  // A new epoch tells users of the GL state that whatever was set on an earlier context no longer
  // holds. A fresh TovRvxContext starts with applied_epoch at all ones, so it does not match
  // either.
  ++state.gl_epoch;
  *context = made;
  return 0;
}

// Releases the GL side first and the caller's object last. After tovRvxTerminate the GL side is
// already gone and just the delete remains. The pointer must not be used again.
int32_t tovRvxDestroyContext(TovRvxContext* context) {
  auto& state = State();
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  if (state.OnGlThread()) platform::gpu::FrameReuse::Get().Forget();
  if (state.context != nullptr) {
    platform::gpu::TextureRegistry::Get().DropAll();
    platform::gpu::ProgramStore::Get().DropGl();
    eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(state.display, state.context);
    state.context = nullptr;
  }
  delete context;
  return 0;
}

// Counts the object itself, not the memory its vectors and maps allocate.
int32_t tovRvxGetContextSize() { return static_cast<int32_t>(sizeof(TovRvxContext)); }

int32_t tovRvxFinish(TovRvxContext* context) {
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  if (State().OnGlThread()) {
    // Draws may still be held back by frame reuse, so they are flushed to GL before glFinish
    // waits; the other order would leave them out of the wait. On another thread the call succeeds
    // without doing anything.
    platform::gpu::FrameReuse::Get().Flush();
    glFinish();
  }
  return 0;
}

// The patcher is checked for null and otherwise unused: the store receives just the blob and the
// place for the id, so ids are not tied to one patcher.
int32_t tovRvxPatcherRegisterProgram(TovRvxShaderPatcher* patcher, const void* blob,
                                     uint32_t* id) {
  if (patcher == nullptr || id == nullptr) return kTovRvxErrorInvalidArgument;
  return platform::gpu::ProgramStore::Get().Register(blob, id);
}

int32_t tovRvxPatcherUnregisterProgram(TovRvxShaderPatcher* patcher, uint32_t id) {
  if (patcher == nullptr) return kTovRvxErrorInvalidArgument;
  return platform::gpu::ProgramStore::Get().Unregister(id);
}

TovRvxProgram* tovRvxPatcherGetProgram(uint32_t id) {
  return platform::gpu::ProgramStore::Get().Find(id);
}

// Scans for the first parameter of that name and passes over vertex inputs, which are found by
// semantic in tovRvxProgramFindParameterB. The result lives as long as the program.
const TovRvxParameter* tovRvxProgramFindParameter(const TovRvxProgram* program,
                                                  const char* name) {
  if (program == nullptr || name == nullptr) return nullptr;
  for (const auto& parameter : program->parameters) {
    if (parameter->kind != platform::gpu::ParameterKind::kInput && parameter->name == name) {
      return parameter.get();
    }
  }
  return nullptr;
}

namespace {

// The location of the input of a (semantic, index); -1 for none.
int32_t InputLocation(uint32_t semantic, uint32_t index) {
  switch (semantic) {
    case 11: return index == 0 ? 0 : -1;   // POSITION
    case 9: return index == 0 ? 1 : -1;    // NORMAL
    case 6: return index == 0 ? 2 : -1;    // COLOR
    case 14:                               // TEXCOORD
      // Indices 0 to 6 take locations 3 to 9. Index 9 goes to 12 because 10 and 11 belong to
      // TANGENT and BINORMAL; 7, 8 and anything above 9 have no location.
      if (index <= 6) return static_cast<int32_t>(3 + index);
      return index == 9 ? 12 : -1;
    case 13: return index == 0 ? 10 : -1;  // TANGENT
    case 3: return index == 0 ? 11 : -1;   // BINORMAL
    default: return -1;
  }
}

}  // namespace

const TovRvxParameter* tovRvxProgramFindParameterB(const TovRvxProgram* program,
                                                   uint32_t semantic, uint32_t index) {
  const int32_t location = InputLocation(semantic, index);
  // Without the negative test, an unknown pair could match an input whose own location is -1.
  if (program == nullptr || location < 0) return nullptr;
  for (const auto& parameter : program->parameters) {
    if (parameter->kind == platform::gpu::ParameterKind::kInput &&
        parameter->location == location) {
      return parameter.get();
    }
  }
  return nullptr;
}

// Returns -1 for null, so the result of a failed lookup can be passed straight in.
int32_t tovRvxParameterGetResourceIndex(const TovRvxParameter* parameter) {
  return parameter != nullptr ? parameter->resource_index : -1;
}

// The numbers returned are those of the ParameterKind enum, so reordering that enum changes what
// callers see.
int32_t tovRvxParameterQueryA(const TovRvxParameter* parameter) {
  return parameter != nullptr ? static_cast<int32_t>(parameter->kind) : -1;
}

int32_t tovRvxPatcherCreateVertexProgram(TovRvxShaderPatcher* patcher, uint32_t id,
                                         const TovRvxVertexAttribute* attributes,
                                         uint32_t attribute_count,
                                         const TovRvxVertexStream* streams, uint32_t stream_count,
                                         TovRvxVertexProgram** program) {
  auto& store = platform::gpu::ProgramStore::Get();
  TovRvxProgram* registered = store.Find(id);
  // Refuses an id of the wrong stage, more than 16 attributes or more than 4 streams, the number a
  // context has room for. A null array is accepted when its count is zero.
  if (patcher == nullptr || program == nullptr || registered == nullptr ||
      registered->stage != platform::gpu::Stage::kVertex || attribute_count > 16 ||
      stream_count > 4 || (attribute_count != 0 && attributes == nullptr) ||
      (stream_count != 0 && streams == nullptr)) {
    return kTovRvxErrorInvalidArgument;
  }
  *program = store.PatchVertex(registered, attributes, attribute_count, streams, stream_count);
  return 0;
}

int32_t tovRvxPatcherCreateFragmentProgram(TovRvxShaderPatcher* patcher, uint32_t id,
                                           uint32_t output, uint32_t mode,
                                           const TovRvxBlendInfo* blend,
                                           const TovRvxProgram* vertex_program,
                                           TovRvxFragmentProgram** program) {
  auto& store = platform::gpu::ProgramStore::Get();
  TovRvxProgram* registered = store.Find(id);
  // The blend description is required because it is dereferenced below. The vertex program is
  // passed on unchecked, so PatchFragment has to cope with null.
  if (patcher == nullptr || program == nullptr || blend == nullptr || registered == nullptr ||
      registered->stage != platform::gpu::Stage::kFragment) {
    return kTovRvxErrorInvalidArgument;
  }
  *program = store.PatchFragment(registered, output, mode, *blend, vertex_program);
  return 0;
}

// Leads from a patched program back to the registered one, whose parameters the find functions
// search.
const TovRvxProgram* tovRvxPatcherGetVertexProgram(const TovRvxVertexProgram* program) {
  return program != nullptr ? program->program : nullptr;
}

int32_t tovRvxPatcherReleaseVertexProgram(TovRvxShaderPatcher* patcher,
                                          TovRvxVertexProgram* program) {
  if (patcher == nullptr || program == nullptr) return kTovRvxErrorInvalidArgument;
  // The store made the patched program, so it is handed back there instead of being deleted here.
  platform::gpu::ProgramStore::Get().ReleaseVertex(program);
  return 0;
}

int32_t tovRvxPatcherReleaseFragmentProgram(TovRvxShaderPatcher* patcher,
                                            TovRvxFragmentProgram* program) {
  if (patcher == nullptr || program == nullptr) return kTovRvxErrorInvalidArgument;
  platform::gpu::ProgramStore::Get().ReleaseFragment(program);
  return 0;
}

// Copies the parameters, so the caller's struct need not outlive the call.
int32_t tovRvxPatcherCreate(const TovRvxPatcherParams* params, TovRvxShaderPatcher** patcher) {
  if (params == nullptr || patcher == nullptr) return kTovRvxErrorInvalidArgument;
  *patcher = new TovRvxShaderPatcher{*params};
  return 0;
}

// Frees just the patcher object; programs registered or patched through it stay in the store.
int32_t tovRvxPatcherDestroy(TovRvxShaderPatcher* patcher) {
  if (patcher == nullptr) return kTovRvxErrorInvalidArgument;
  delete patcher;
  return 0;
}

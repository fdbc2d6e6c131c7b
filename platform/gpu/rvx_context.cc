// Library start, the GPU context and the shader patcher.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl32.h>

#include <cstdlib>
#include <cstring>

#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texture_registry.h"
#include "platform/gpu/tov_rvx.h"
#include "platform/kernel/tov_kernel.h"

struct TovRvxContext {
  TovRvxContextParams params;
};

struct TovRvxShaderPatcher {
  TovRvxPatcherParams params;
};

namespace platform::gpu {

RvxState& State() {
  static RvxState* const state = new RvxState();  // outlives static exit
  return *state;
}

bool RvxState::OnGlThread() const {
  return context != nullptr && eglGetCurrentContext() == static_cast<EGLContext>(context);
}

}  // namespace platform::gpu

using platform::gpu::State;

int32_t tovRvxInitialize() {
  auto& state = State();
  if (state.initialized) return kTovRvxErrorAlreadyInitialized;
  const char* check = std::getenv("QRT_GPU_CHECK");
  state.check = check != nullptr && std::strcmp(check, "1") == 0;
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
  state.display = display;
  state.initialized = true;
  return 0;
}

int32_t tovRvxTerminate() {
  auto& state = State();
  if (!state.initialized) return kTovRvxErrorUninitialized;
  if (state.context != nullptr) {
    platform::gpu::TextureRegistry::Get().DropAll();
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
  if (state.context != nullptr) {
    tovKernelPrintf("tovRvx: one GPU context at a time\n");
    return kTovRvxErrorInvalidArgument;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2,
                               EGL_NONE};
  EGLContext gl = eglCreateContext(state.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (gl == EGL_NO_CONTEXT ||
      eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl) != EGL_TRUE) {
    tovKernelPrintf("tovRvx: no GLES 3.2 context (0x%x)\n", eglGetError());
    if (gl != EGL_NO_CONTEXT) eglDestroyContext(state.display, gl);
    return kTovRvxErrorDriver;
  }
  auto* made = new TovRvxContext{*params};
  state.context = gl;
  *context = made;
  return 0;
}

int32_t tovRvxDestroyContext(TovRvxContext* context) {
  auto& state = State();
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  if (state.context != nullptr) {
    platform::gpu::TextureRegistry::Get().DropAll();
    eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(state.display, state.context);
    state.context = nullptr;
  }
  delete context;
  return 0;
}

int32_t tovRvxGetContextSize() { return static_cast<int32_t>(sizeof(TovRvxContext)); }

int32_t tovRvxFinish(TovRvxContext* context) {
  if (context == nullptr) return kTovRvxErrorInvalidArgument;
  if (State().OnGlThread()) glFinish();
  return 0;
}

int32_t tovRvxPatcherCreate(const TovRvxPatcherParams* params, TovRvxShaderPatcher** patcher) {
  if (params == nullptr || patcher == nullptr) return kTovRvxErrorInvalidArgument;
  *patcher = new TovRvxShaderPatcher{*params};
  return 0;
}

int32_t tovRvxPatcherDestroy(TovRvxShaderPatcher* patcher) {
  if (patcher == nullptr) return kTovRvxErrorInvalidArgument;
  delete patcher;
  return 0;
}

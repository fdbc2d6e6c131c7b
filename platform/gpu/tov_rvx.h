// The host's stand-in for the console's GPU library (TovRvx).
//
// How it works: the library runs OpenGL ES 3.2 through EGL on Mesa's
// surfaceless platform (no window; without a GPU Mesa renders with llvmpipe).
// tovRvxInitialize opens the EGL display, tovRvxCreateContext makes a context
// current on the calling thread, which must be the thread of every later
// call that reaches GL.
//
// GPU memory is host memory. The mapping calls record which ranges the GPU
// may see (and answer offsets for the USSE kinds); texture records only
// describe memory. A registry keeps one GL texture for each description
// (address, bytes, layout, format word, size, levels, row length, palette)
// and knows whether the memory or the GL copy is newer: memory that the CPU
// wrote is uploaded at the next use, GL-written memory is read back when the
// CPU needs it. The CPU tells the library where it wrote through
// tovRvxHostNotifyCpuWrite; with QRT_GPU_CHECK=1 every use also hashes the
// memory and logs a write that came without a notice.
//
// Results: 0 (or a non-negative value where said) on success, a negative
// kTovRvxError* code on failure. Records are the caller's memory; they may
// be freed at any time without a call.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kTovRvxErrorUninitialized = static_cast<int32_t>(0x805B0001);
inline constexpr int32_t kTovRvxErrorInvalidArgument = static_cast<int32_t>(0x805B0002);
// A mapping call for memory that overlaps a mapped range, or an unmapping of
// a base that no range of that kind starts at.
inline constexpr int32_t kTovRvxErrorMapping = static_cast<int32_t>(0x805B0003);
// EGL could not open the display or make a GLES 3.2 context.
inline constexpr int32_t kTovRvxErrorDriver = static_cast<int32_t>(0x805B0004);
inline constexpr int32_t kTovRvxErrorAlreadyInitialized = static_cast<int32_t>(0x805B0005);

// The size a caller reserves for one texture record. The library keeps the
// record's whole description inline (the memory it describes, its format,
// sizes and sampler settings), so that a record freed without notice leaves
// nothing behind that refers to it.
inline constexpr size_t kTovRvxTextureRecordSize = 80;

// The GPU context parameter record (eleven words on the console; addresses
// are pointer-sized here).
struct TovRvxContextParams {
  void* host_memory;
  uint32_t host_memory_size;
  void* ring0;
  uint32_t ring0_size;
  void* ring1;
  uint32_t ring1_size;
  void* ring2;
  uint32_t ring2_size;
  void* fragment_usse_ring;
  uint32_t fragment_usse_ring_size;
  uint32_t fragment_usse_offset;
};

using TovRvxHostAlloc = void* (*)(void* user_data, uint32_t size);
using TovRvxHostFree = void (*)(void* user_data, void* block);

// The shader-patcher parameter record (seventeen words on the console). The
// callback slots that the framework passes as 0 are kept as untyped words.
struct TovRvxPatcherParams {
  void* user_data;
  TovRvxHostAlloc host_alloc;
  TovRvxHostFree host_free;
  void* buffer_callbacks[2];
  void* buffer_memory;
  uint32_t buffer_memory_size;
  void* vertex_usse_callbacks[2];
  void* vertex_usse_memory;
  uint32_t vertex_usse_memory_size;
  uint32_t vertex_usse_offset;
  void* fragment_usse_callbacks[2];
  void* fragment_usse_memory;
  uint32_t fragment_usse_memory_size;
  uint32_t fragment_usse_offset;
};

struct TovRvxContext;
struct TovRvxShaderPatcher;

// ---- Library start and GPU context ------------------------------------------

// Opens EGL on the surfaceless platform. A second call without
// tovRvxTerminate answers kTovRvxErrorAlreadyInitialized.
int32_t tovRvxInitialize();
// Closes EGL; contexts still open are destroyed first.
int32_t tovRvxTerminate();
// Makes a GLES 3.2 context current on the calling thread and writes its
// handle. kTovRvxErrorUninitialized before tovRvxInitialize.
int32_t tovRvxCreateContext(const TovRvxContextParams* params, TovRvxContext** context);
int32_t tovRvxDestroyContext(TovRvxContext* context);
// The bytes of host memory a context keeps (non-negative).
int32_t tovRvxGetContextSize();
// Returns when the GPU has finished every queued command.
int32_t tovRvxFinish(TovRvxContext* context);

int32_t tovRvxPatcherCreate(const TovRvxPatcherParams* params, TovRvxShaderPatcher** patcher);
int32_t tovRvxPatcherDestroy(TovRvxShaderPatcher* patcher);

// ---- Memory mapping -----------------------------------------------------------

// Plain mapping with an access attribute.
int32_t tovRvxMapMemory(void* base, uint32_t size, uint32_t attribute);
// USSE mappings: the offset of the range in its USSE space goes to *offset.
int32_t tovRvxMapMemoryE(void* base, uint32_t size, uint32_t* offset);
int32_t tovRvxMapMemoryD(void* base, uint32_t size, uint32_t* offset);
// Unmapping drops the GL objects that stand for memory inside the range
// (read back first when GL was newer). tovRvxUnmapMemory takes a plain range;
// the two USSE calls take a USSE range of either kind, found by its base.
int32_t tovRvxUnmapMemory(void* base);
int32_t tovRvxUnmapMemoryD(void* base);
int32_t tovRvxUnmapMemoryE(void* base);

// ---- Texture records ------------------------------------------------------------

// Set up a record of kTovRvxTextureRecordSize bytes over texels at
// `address`. A: linear rows of `row_length` texels (a host argument: the
// console finds the stride by a rule of its GPU); B: swizzled (Morton order);
// D: tiled (32 x 32 texel tiles); G: linear with an explicit stride in bytes
// and one level. Levels follow each other, level k taking (pitch >> k, at
// least 1) x (height >> k, at least 1) bytes. The format word is checked at
// use, not here.
int32_t tovRvxTextureInitA(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels, uint32_t row_length);
int32_t tovRvxTextureInitB(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels);
int32_t tovRvxTextureInitD(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels);
int32_t tovRvxTextureInitG(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t stride);

// Sampler settings, kept in the record and applied when it is bound.
int32_t tovRvxTextureSetMipMode(void* record, uint32_t mode);
int32_t tovRvxTextureSetFilterA(void* record, uint32_t filter);  // minification
int32_t tovRvxTextureSetFilterB(void* record, uint32_t filter);  // magnification
int32_t tovRvxTextureSetAddrModeA(void* record, uint32_t mode);  // U
int32_t tovRvxTextureSetAddrModeB(void* record, uint32_t mode);  // V
int32_t tovRvxTextureSetLodBias(void* record, uint32_t code);
// The colour table of an index format: RGBA8 entries (16 for Index4, 256 for
// Index8). Writing the table is a CPU write like any other.
int32_t tovRvxTextureSetPalette(void* record, const void* palette);

// ---- Host calls of ours ---------------------------------------------------------

// The CPU wrote [address, address + size): every GL copy of memory there, or
// of a colour table there, is stale and is uploaded again at its next use.
// Callable from any thread.
void tovRvxHostNotifyCpuWrite(const void* address, size_t size);
// The CPU is about to read [address, address + size): GL copies that are
// newer than the memory there are read back into it first. Calling thread as
// for every GL call.
void tovRvxHostSyncForCpu(const void* address, size_t size);

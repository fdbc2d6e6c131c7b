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
// Programs are GLSL ES 3.10 text in our RVP wrapper (see "Programs" below);
// each stage compiles alone as a separable GL program, the patcher's vertex
// programs add a vertex format, its fragment programs a blend state, and a
// draw joins the two stages in a program pipeline. Colour-surface records
// over texel memory make that memory's GL texture (or one of its levels)
// the target of a scene; GL window y equals the platform's y-down window y
// (memory row 0 is the top row), which the programs' prelude arranges by
// negating clip y.
//
// While a display queue runs, a frame's draws go to GL when the frame is
// queued for the display (or sooner, before anything else uses GL), and a
// frame that would draw what its buffer shows already is not drawn at all
// (frame_reuse.h; QRT_GPU_REDRAW=1 draws every frame). What the calls answer
// and what GL holds when anyone looks are the same either way.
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
// A program blob that is not ours, or whose GLSL does not compile or link
// (the GL log goes to the debug print).
inline constexpr int32_t kTovRvxErrorBadProgram = static_cast<int32_t>(0x805B0006);
// A call out of order: a draw outside a scene or without both programs, a
// scene begun while one is open, a uniform write into a buffer reserved for
// another program.
inline constexpr int32_t kTovRvxErrorState = static_cast<int32_t>(0x805B0007);
// The framebuffer of a scene is not complete (a colour format GL cannot
// render into).
inline constexpr int32_t kTovRvxErrorTarget = static_cast<int32_t>(0x805B0008);

// The size a caller reserves for one texture record. The library keeps the
// record's whole description inline (the memory it describes, its format,
// sizes and sampler settings), so that a record freed without notice leaves
// nothing behind that refers to it.
inline constexpr size_t kTovRvxTextureRecordSize = 80;
// Colour-surface and depth-stencil records (48 and 20 bytes on the console;
// ours hold pointer-sized addresses).
inline constexpr size_t kTovRvxColorSurfaceRecordSize = 64;
inline constexpr size_t kTovRvxDepthStencilRecordSize = 32;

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
struct TovRvxProgram;          // a registered program (one stage)
struct TovRvxParameter;        // a uniform, sampler or vertex input of one
struct TovRvxVertexProgram;    // a patched vertex program
struct TovRvxFragmentProgram;  // a patched fragment program
struct TovRvxRenderTarget;

// One vertex attribute of a vertex program's format: the attribute's stream,
// its byte offset in a vertex, its format (9 32-bit floats, 8 16-bit half
// floats), its component count and the program input's resource index.
struct TovRvxVertexAttribute {
  uint16_t stream_index;
  uint16_t offset;
  uint8_t format;
  uint8_t component_count;
  uint16_t resource_index;
};
// A vertex stream: bytes of one element, and its mode (0 per vertex, any
// other value per instance).
struct TovRvxVertexStream {
  uint16_t stride;
  uint16_t mode;
};
// The blend state of a fragment program: colour mask (bit 0 alpha, bits 1
// to 3 red, green, blue); operations (colour in the low nibble, alpha in the
// high one; 0 = no blending); colour and alpha factors (source in the low
// nibble, destination in the high one).
struct TovRvxBlendInfo {
  uint8_t color_mask;
  uint8_t operations;
  uint8_t color_factors;
  uint8_t alpha_factors;
};
// The parameter record of a render target (20 bytes as on the console).
struct TovRvxRenderTargetParams {
  uint32_t flags;
  uint16_t width;
  uint16_t height;
  uint16_t scene_count;
  uint16_t key_flags;
  uint32_t reserved;
  int32_t memory_block;  // the block that holds the target's memory
};

struct TovRvxSyncObject;

// The function the library runs for each queued display entry, on the
// library's display thread, with its copy of the entry's record.
using TovRvxDisplayCallback = void (*)(const void* record);

// The library start record (20 bytes on the console; the callback is
// pointer-sized here).
struct TovRvxInitializeParams {
  uint32_t flags;  // the display's way of working: 2, 6 or 10
  uint32_t word1;
  TovRvxDisplayCallback display_callback;  // null: no display queue
  uint32_t display_record_size;            // bytes of each entry's record, at most 256
  uint32_t parameter_buffer_size;
};

// ---- Library start and GPU context ------------------------------------------

// Opens EGL on the surfaceless platform. With a display callback the
// display queue starts too (see the display section). A second call without
// tovRvxTerminate answers kTovRvxErrorAlreadyInitialized; a record whose
// display callback comes without a record size (or with one above 256)
// answers kTovRvxErrorInvalidArgument. The last three arguments are the
// console's memory words and are kept only.
int32_t tovRvxInitialize(const TovRvxInitializeParams* params, uint32_t parameter_buffer_size,
                         uint32_t word2, uint32_t word3);
// The same without a display queue.
int32_t tovRvxInitialize();
// Runs the display entries still queued, stops the display thread and
// closes EGL; contexts still open are destroyed first.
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
// The three set-ups that texture files name by their type word. The host's
// GL copy takes each as linear rows of `width` texels; a level count of 0
// counts as 1.
int32_t tovRvxTextureInitC(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels);
int32_t tovRvxTextureInitE(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels);
int32_t tovRvxTextureInitF(void* record, const void* address, uint32_t format, uint32_t width,
                           uint32_t height, uint32_t levels);

// The type word each set-up gives a record, as tovRvxTextureGetType answers it.
inline constexpr uint32_t kTovRvxTextureTypeLinear = 0x60000000;    // A
inline constexpr uint32_t kTovRvxTextureTypeSwizzled = 0x00000000;  // B
inline constexpr uint32_t kTovRvxTextureTypeTiled = 0x80000000;     // D
inline constexpr uint32_t kTovRvxTextureTypeStrided = 0xC0000000;   // G
inline constexpr uint32_t kTovRvxTextureTypeC = 0xE0000000;
inline constexpr uint32_t kTovRvxTextureTypeE = 0x40000000;
inline constexpr uint32_t kTovRvxTextureTypeF = 0xA0000000;

// What a record was set up with: the format word, the level-0 size, the
// level count (at least 1) and the type word. A record that was never set up
// answers 0 to each.
uint32_t tovRvxTextureGetFormat(const void* record);
uint32_t tovRvxTextureGetWidth(const void* record);
uint32_t tovRvxTextureGetHeight(const void* record);
uint32_t tovRvxTextureGetMipCount(const void* record);
uint32_t tovRvxTextureGetType(const void* record);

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

// ---- Programs ------------------------------------------------------------------
//
// A blob is "RVP\0", the bytes 01 04 00 00, the blob's total size as a
// little-endian 32-bit word, then GLSL ES 3.10 text whose first line is
// "#pragma qel_stage(vertex)" or "#pragma qel_stage(fragment)". The text
// carries no #version line: the library compiles "#version 310 es", its
// prelude (default precision highp for float and int, qel_texture(sampler,
// unit, uv) that adds the unit's level-of-detail bias, and in the vertex
// stage the negation of clip y after main) and then the text.
//
// Samplers report the unit of their layout(binding); a sampler that GLSL
// cannot bind (inside a struct) takes its unit from a line
// "#pragma qel_sampler_unit(name, unit)". Vertex-stage units live in GL
// units 16 and up. Vertex inputs carry layout(location) = the framework's
// attribute id, found by (semantic, index): POSITION 11 -> 0, NORMAL 9 ->
// 1, COLOR 6 -> 2, TEXCOORD 14 index i -> 3 + i (index 9 -> 12), TANGENT 13
// -> 10, BINORMAL 3 -> 11. Interface variables need explicit locations.

// Compiles the blob (GL thread) and writes a non-zero id, unique in the
// process. kTovRvxErrorBadProgram when the blob is not ours or GL refuses it.
int32_t tovRvxPatcherRegisterProgram(TovRvxShaderPatcher* patcher, const void* blob,
                                     uint32_t* id);
int32_t tovRvxPatcherUnregisterProgram(TovRvxShaderPatcher* patcher, uint32_t id);
// The registered program of an id; null for an id not registered.
TovRvxProgram* tovRvxPatcherGetProgram(uint32_t id);
// A uniform or sampler of the program by name (GLSL's own name: "colour",
// "light.colour"); null when the program has none.
const TovRvxParameter* tovRvxProgramFindParameter(const TovRvxProgram* program, const char* name);
// The vertex input of (semantic, index); null when the program reads none.
const TovRvxParameter* tovRvxProgramFindParameterB(const TovRvxProgram* program,
                                                   uint32_t semantic, uint32_t index);
// A sampler's unit, a vertex input's location; -1 for a uniform or null.
int32_t tovRvxParameterGetResourceIndex(const TovRvxParameter* parameter);
// The parameter's kind: 0 uniform, 1 sampler, 2 vertex input; -1 for null.
int32_t tovRvxParameterQueryA(const TovRvxParameter* parameter);

// Patched programs: the same inputs answer the same handle, with one more
// reference, which the release calls give back.
int32_t tovRvxPatcherCreateVertexProgram(TovRvxShaderPatcher* patcher, uint32_t id,
                                         const TovRvxVertexAttribute* attributes,
                                         uint32_t attribute_count,
                                         const TovRvxVertexStream* streams, uint32_t stream_count,
                                         TovRvxVertexProgram** program);
// `output` (the output register word; 1 unless set) and `mode` are recorded.
int32_t tovRvxPatcherCreateFragmentProgram(TovRvxShaderPatcher* patcher, uint32_t id,
                                           uint32_t output, uint32_t mode,
                                           const TovRvxBlendInfo* blend,
                                           const TovRvxProgram* vertex_program,
                                           TovRvxFragmentProgram** program);
// The registered vertex program a patched one was made from.
const TovRvxProgram* tovRvxPatcherGetVertexProgram(const TovRvxVertexProgram* program);
int32_t tovRvxPatcherReleaseVertexProgram(TovRvxShaderPatcher* patcher,
                                          TovRvxVertexProgram* program);
int32_t tovRvxPatcherReleaseFragmentProgram(TovRvxShaderPatcher* patcher,
                                            TovRvxFragmentProgram* program);

// ---- Drawing ------------------------------------------------------------------------

// The programs of the next draws (null clears). The fragment program's
// blend state and colour mask apply from here on.
int32_t tovRvxSetVertexProgram(TovRvxContext* context, const TovRvxVertexProgram* program);
int32_t tovRvxSetFragmentProgram(TovRvxContext* context, const TovRvxFragmentProgram* program);
// A fresh uniform buffer for the stage's current program: values written
// into it (tovRvxSetUniformDataF) are what the next draw uses; a buffer
// reserved earlier keeps the values an issued draw used.
int32_t tovRvxReserveVertexDefaultUniformBuffer(TovRvxContext* context, void** buffer);
int32_t tovRvxReserveFragmentDefaultUniformBuffer(TovRvxContext* context, void** buffer);
// `count` floats into the parameter's place, `offset` floats into it.
int32_t tovRvxSetUniformDataF(void* buffer, const TovRvxParameter* parameter, uint32_t offset,
                              uint32_t count, const float* data);
// Binds a texture record to a unit of the vertex (A) or fragment (B) stage,
// uploading its memory when the memory is newer; a null record unbinds.
int32_t tovRvxSetTextureA(TovRvxContext* context, uint32_t unit, const void* record);
int32_t tovRvxSetTextureB(TovRvxContext* context, uint32_t unit, const void* record);
// The memory of vertex stream `stream` (0 to 3), read at each draw.
int32_t tovRvxSetVertexStream(TovRvxContext* context, uint32_t stream, const void* address);
// Primitive 0 triangles, 0x04000000 lines, 0x0C000000 triangle strip; index
// format 0 16-bit indices, any other 32-bit.
int32_t tovRvxDraw(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                   const void* indices, uint32_t count);
int32_t tovRvxDrawInstanced(TovRvxContext* context, uint32_t primitive, uint32_t index_format,
                            const void* indices, uint32_t count, uint32_t instances);

// ---- Render state ---------------------------------------------------------------------

// Depth compare k x 0x400000: never, less, equal, lequal, greater,
// notequal, gequal, always. One function serves both faces: the last wins.
int32_t tovRvxSetStateD(TovRvxContext* context, uint32_t compare);
// Depth write of the front (G) and back (E) faces: 0 on, 0x100000 off. GL
// has one depth mask: the front face's value is used.
int32_t tovRvxSetStateG(TovRvxContext* context, uint32_t write);
int32_t tovRvxSetStateE(TovRvxContext* context, uint32_t write);
// Face mode: 0 none; 1 culls triangles that wind clockwise in clip space
// (x right, y up), 2 those that wind counter-clockwise.
int32_t tovRvxSetStateF(TovRvxContext* context, uint32_t mode);
// Switches and two-sided values without a GLES meaning: recorded only.
int32_t tovRvxSetStateA(TovRvxContext* context, uint32_t value);
int32_t tovRvxSetStateB(TovRvxContext* context, uint32_t value);
int32_t tovRvxSetStateC(TovRvxContext* context, uint32_t value);
int32_t tovRvxSetStateH(TovRvxContext* context, uint32_t value);
int32_t tovRvxQueryI(TovRvxContext* context, uint32_t value);
int32_t tovRvxSetTransformB(TovRvxContext* context, uint32_t value);
// Window x = x offset + x scale * clip x, window y (down) = y offset +
// y scale * clip y, depth = z offset + z scale * clip z.
int32_t tovRvxSetViewport(TovRvxContext* context, float x_offset, float x_scale, float y_offset,
                          float y_scale, float z_offset, float z_scale);
// The region clip narrows the scissor of the colour surface while `mode`
// has bit 31 set (inclusive pixels, y down); mode 0 lifts it.
int32_t tovRvxSetRegionClip(TovRvxContext* context, uint32_t mode, uint32_t x0, uint32_t y0,
                            uint32_t x1, uint32_t y1);

// ---- Surfaces, render targets and scenes -------------------------------------------------

// A colour surface of kTovRvxColorSurfaceRecordSize bytes over texels:
// format 0 RGBA8, 0x01200000 RGBA16F, 0x80900000 R8 (the A8 textures);
// type 0 linear, 0x04000000 tiled, 0x08000000 swizzled; `stride` in texels.
// Mode words are recorded.
int32_t tovRvxColorSurfaceInit(void* record, uint32_t format, uint32_t type, uint32_t mode_a,
                               uint32_t mode_b, uint32_t width, uint32_t height, uint32_t stride,
                               void* data);
// The scissor of scenes on the surface: inclusive pixels, y down. Without a
// call the whole surface.
int32_t tovRvxColorSurfaceSetClip(void* record, uint32_t x0, uint32_t y0, uint32_t x1,
                                  uint32_t y1);
// A depth-stencil surface of kTovRvxDepthStencilRecordSize bytes: format
// 0x02444000 16-bit, 0x00044000 32-bit float. Its depth lives in GL (sized
// to each scene's colour surface); the memory is not written.
int32_t tovRvxDepthStencilSurfaceInit(void* record, uint32_t format, uint32_t type,
                                      uint32_t stride, void* data, void* unused);
int32_t tovRvxTextureSetModeA(void* depth_stencil_record, uint32_t mode);
int32_t tovRvxTextureSetModeB(void* depth_stencil_record, uint32_t mode);

int32_t tovRvxGetRenderTargetMemSize(const TovRvxRenderTargetParams* params, uint32_t* size);
int32_t tovRvxCreateRenderTarget(const TovRvxRenderTargetParams* params,
                                 TovRvxRenderTarget** target);
// The memory block id given at creation.
int32_t tovRvxGetInfoA(const TovRvxRenderTarget* target, int32_t* memory_block);
// Destroys the render target.
int32_t tovRvxQueryC(TovRvxRenderTarget* target);

// Opens a scene: draws go into the colour surface's texture (the GL texture
// of the memory, or the level of a texture whose memory holds it) with the
// depth-stencil surface's depth, if any. A sync object given as `sync`
// learns the colour memory (see the display queue); the two words before it
// are recorded. kTovRvxErrorState while a scene is open, kTovRvxErrorInvalidArgument
// without a render target or colour surface, kTovRvxErrorTarget when GL
// cannot render into the format.
int32_t tovRvxBeginScene(TovRvxContext* context, uint32_t flags,
                         const TovRvxRenderTarget* target, const void* word_a,
                         const void* word_b, void* sync, const void* color_surface,
                         const void* depth_stencil_surface);
// Closes the scene: the colour memory is now older than GL's copy (read
// back when the CPU asks, tovRvxHostSyncForCpu). Notifications are recorded.
int32_t tovRvxEndScene(TovRvxContext* context, const void* notification_a,
                       const void* notification_b);

// ---- Sync objects and the display queue -----------------------------------------
//
// A sync object stands for one colour buffer: a scene begun with it renders
// into that buffer, and the sync object remembers the memory it rendered.
// tovRvxDisplayQueueAddEntry (GL thread) waits for the GPU, reads the memory
// that the new buffer's sync object last rendered back from GL, copies the
// record and queues the entry; the library's display thread then runs the
// display callback for each entry in queue order, without GL. Entries are
// never dropped: tovRvxQueryF and tovRvxTerminate wait for those queued.
// A client of a shared frame buffer takes the sync objects of the shared
// buffers by number instead of making its own; an owner registers its own
// under the buffer numbers it gives them.

int32_t tovRvxSyncObjectCreate(TovRvxSyncObject** sync);
int32_t tovRvxSyncObjectDestroy(TovRvxSyncObject* sync);
// Queues a frame that switches from the buffer of `old_sync` (may be null)
// to that of `new_sync`. kTovRvxErrorUninitialized without a display queue.
int32_t tovRvxDisplayQueueAddEntry(TovRvxSyncObject* old_sync, TovRvxSyncObject* new_sync,
                                   const void* record);
// Returns once every queued entry's callback has returned.
int32_t tovRvxQueryF(TovRvxContext* context);
// Owner: the sync object of shared buffer `number` (1-based) is `sync`.
int32_t tovRvxRegisterBufferA(uint32_t number, TovRvxSyncObject* sync);
// Owner: drops the registration of `sync`.
int32_t tovRvxQueryA(TovRvxSyncObject* sync);
// Client: the sync object of shared buffer `number`, made by the library
// when no owner registered one. The same number gives the same object.
int32_t tovRvxRegisterBufferB(uint32_t number, TovRvxSyncObject** sync);
// Client: lets go of the sync object of shared buffer `number`.
int32_t tovRvxQueryB(uint32_t number);

// Host call of ours: the sync object's buffer is [address, address + size).
// tovRvxBeginScene sets it from the colour surface of a scene begun with a
// sync object.
void tovRvxHostSyncObjectTarget(TovRvxSyncObject* sync, const void* address, size_t size);
// Host call of ours: how many frames the display queue took without drawing
// them, since the process started: frames whose draws would have drawn the
// picture their buffer held already (with QRT_GPU_REDRAW=1, none). Any thread.
uint64_t tovRvxHostFramesReused();

/*
 * Creates surfaces, computes their layout, attaches pixel memory and writes one GPU texture record
 * per buffer. Setup comes first, then the memory, then the records, because a record needs both
 * the padded size and the final address. Sampler settings are stored on the surface and reach the
 * current record in PrepareTexture. Surfaces that pass Setup join a process-wide list guarded by a
 * recursive lock, through which ForgetPool finds the surfaces of a pool. A separate lock guards
 * the bit that marks a surface as locked for the CPU.
 */
#include "framework/graphics/surface/surface.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_list.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/heap/heap_allocator_abort_hook.h"

namespace qel {
namespace {

struct SurfaceList {
  Surface* head = nullptr;
  Surface* tail = nullptr;
  size_t count = 0;
};

// Made on first use and never deleted, so a surface destroyed during static destruction can still
// unlist itself.
SurfaceList& List() {
  static SurfaceList* const list = new SurfaceList();
  return *list;
}

// Framework wrap value -> GPU value; -1 refused.
constexpr int32_t kWrapModes[10] = {2, 0, 2, -1, 1, 3, 4, 6, 5, 7};

constexpr float kThird = 0.33333334f;

float DivRatioOfKind(uint8_t kind) {
  switch (kind) {
    case 1: return kThird;
    case 2: return 0.49f;
    case 3: return 0.5f;
    default: return 0.0f;
  }
}

// Exact float comparison works because the named ratios are the same constants that DivRatioOfKind
// returns. A pair of 0.5 gives kind 3; a pair of 0.25, or 0.5 with 0.25, gives kind 4, whose
// values live in custom_div_.
uint8_t DivKindOf(float a, float b) {
  if (a != b) return 4;
  if (a == 0.0f) return 0;
  if (a == kThird) return 1;
  if (a == 0.49f) return 2;
  if (a == 0.5f) return 3;
  return 4;
}

// This set is narrower than the formats that have a GPU word: 0, 1, 2 and 5 have one, yet
// PrepareTexture refuses them.
bool CanPrepare(int32_t format) {
  switch (format) {
    case 4: case 6: case 14: case 15: case 16: case 18: case 20: case 21: case 22: case 27:
    case 28:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Recursive because Setup runs under this lock and may drop the last reference to a depth surface,
// whose destructor takes the lock again.
RecursiveMutex& SurfaceListLock() {
  static RecursiveMutex* const lock = new RecursiveMutex("TovQelSurfaceList");
  return *lock;
}
Mutex& SurfacePixelLock() {
  static Mutex* const lock = new Mutex("TovQelSurface");
  return *lock;
}
Mutex& SurfaceClutListLock() {
  static Mutex* const lock = new Mutex("TovQelSurfaceCLUT");
  return *lock;
}

Surface::Surface(int16_t width, int16_t height, int32_t format, int32_t layout, int32_t usage,
                 int32_t buffer_count, int32_t mip_count)
    : PixelFormatInfo(format),
      width_(width),
      height_(height),
      layout_(layout),
      usage_(usage),
      mip_count_(static_cast<int16_t>(mip_count)),
      buffer_count_(static_cast<int16_t>(buffer_count)) {}

// A constructor cannot report failure, so the state tells: a refused Setup leaves buffer_count_ at
// 0, and a failed pool allocation leaves pixels_ null. SurfaceForSubclass hands out the object in
// both cases.
Surface::Surface(SurfacePool* pool, int16_t width, int16_t height, int32_t format, int32_t layout,
                 int32_t buffer_count, int32_t mip_count)
    : Surface(width, height, format, layout, surface_usage::kTexture, buffer_count, mip_count) {
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  pool_ = pool;
  if (!Setup(0)) return;
  TakePoolMemory(0);
  SetUpTextureRecords();
}

Surface* Surface::SurfaceForSubclass(SurfacePool* pool, int16_t width, int16_t height,
                                     int32_t format, int32_t layout, int32_t buffer_count,
                                     int32_t mip_count) {
  GlobalPtr<Surface> made =
      MakeGlobal<Surface>(pool, width, height, format, layout, buffer_count, mip_count);
  return made ? made.Detach() : nullptr;
}

Surface* Surface::SurfaceOverMemory(int16_t width, int16_t height, int32_t format,
                                    int32_t layout, int32_t buffer_count, void* memory,
                                    int32_t pitch, int32_t mip_count) {
  return SurfaceOverMemoryWithUsage(width, height, format, layout, surface_usage::kTexture,
                                    buffer_count, memory, pitch, mip_count);
}

// The result of InitOverMemory is dropped, so a non-null return does not prove that set-up
// succeeded; a refused surface has no buffers and Lock gives null.
Surface* Surface::SurfaceOverMemoryWithUsage(int16_t width, int16_t height, int32_t format,
                                             int32_t layout, int32_t usage, int32_t buffer_count,
                                             void* memory, int32_t pitch, int32_t mip_count) {
  GlobalPtr<Surface> made = MakeGlobal<Surface>(width, height, format, layout, usage, buffer_count, mip_count);
  if (made == nullptr) return nullptr;
  Surface* surface = made.Detach();
  (void)surface->InitOverMemory(memory, pitch);
  return surface;
}

bool Surface::InitOverMemory(void* memory, int32_t pitch) {
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  if (!Setup(pitch)) return false;
  // The memory stays the caller's: no pool is set here, and the destructor frees pixels only
  // through a pool. With null memory the layout is still computed and the surface listed, but no
  // texture record is written.
  if (memory != nullptr) {
    pixels_ = static_cast<uint8_t*>(memory);
    memory_state_ = 2;
  }
  SetUpTextureRecords();
  return true;
}

void Surface::SetDepthSurface(Surface* depth) {
  // The new reference is taken before the old one is dropped, so passing the surface already held
  // cannot destroy it.
  if (depth != nullptr) depth->AddRef();
  if (depth_ != nullptr) depth_->Release();
  depth_ = depth;
}

Surface* Surface::InitForImage(SurfacePool* pool, int16_t width, int16_t height, int32_t format,
                               int32_t layout, int32_t usage, int32_t buffer_count,
                               uint32_t alignment, int32_t size_per_buffer, int32_t pitch,
                               int32_t mip_count) {
  GlobalPtr<Surface> made = MakeGlobal<Surface>(width, height, format, layout, usage, buffer_count, mip_count);
  if (made == nullptr) return nullptr;
  Surface* surface = made.Detach();
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  surface->pool_ = pool;
  // Must precede Setup, which hands the shift to the layout computation. An alignment of 4096
  // gives 12, and 0 gives 0.
  surface->alignment_shift_ = static_cast<int16_t>(HighestBitIndex(alignment));
  if (!surface->Setup(pitch)) return surface;
  // Zero or a negative size means that the computed buffer_size_ is used.
  surface->TakePoolMemory(size_per_buffer > 0 ? static_cast<size_t>(size_per_buffer) : 0);
  surface->SetUpTextureRecords();
  return surface;
}

// Validates, computes the layout, resets the sampler state, allocates records and lists the
// surface. The caller holds the list lock, and the surface must not be listed already. A refusal
// sets the buffer count to 0, which makes the index checks in Lock, GetTextureRecord and
// SetCurrentBuffer reject every index, and leaves the surface unlisted.
bool Surface::Setup(int32_t pitch) {
  if (width_ > kMaxSize || height_ > kMaxSize || mip_count_ < 1 || mip_count_ > kMaxMipCount) {
    (void)CallAbortHook();
    buffer_count_ = 0;
    return false;
  }
  // YUV surfaces are accepted only with one level, linear layout and no pitch from the caller.
  if (pixel_format::IsYuv(format_) &&
      (mip_count_ != 1 || layout_ != memory_layout::kLinear || pitch != 0)) {
    (void)CallAbortHook();
    buffer_count_ = 0;
    return false;
  }
  // A linear request for a block format is changed to swizzled, so layout_ can differ from what
  // the caller asked for.
  if (pixel_format::IsBlock(format_) && layout_ == memory_layout::kLinear) {
    layout_ = memory_layout::kSwizzled;
  }
  if (shift_ == 0) pitch = 0;
  ComputeLayout(pitch, width_, height_);
  current_buffer_ = 0;
  // Depth surface and colour table do not survive a new set-up; after a Resize they have to be
  // attached again. The exchange clears each member before Release runs.
  if (depth_ != nullptr) std::exchange(depth_, nullptr)->Release();
  if (clut_ != nullptr) std::exchange(clut_, nullptr)->Release();
  // Filter mode 3, filter 1, wrap mode 2 on both axes, level 0.
  filter_a_ = 1;
  mip_filter_ = 0;
  filter_b_ = 1;
  wrap_u_ = 2;
  wrap_v_ = 2;
  level_value_ = 0;
  // The records allocated below are blank, so the next PrepareTexture has to write the sampler
  // settings.
  sampler_changed_ = 1;
  if (buffer_count_ > 0) {
    records_ = static_cast<uint8_t*>(
        GlobalCalloc(static_cast<size_t>(buffer_count_), kTovRvxTextureRecordSize));
    // If the hook returns, set-up goes on without records: the surface is listed and can hold
    // pixels, SetUpTextureRecords does nothing and GetTextureRecord gives null.
    if (records_ == nullptr) (void)CallAbortHook();
  }
  SurfaceList& list = List();
  previous_ = list.tail;
  next_ = nullptr;
  (list.tail != nullptr ? list.tail->next_ : list.head) = this;
  list.tail = this;
  ++list.count;
  listed_ = true;
  return true;
}

void Surface::ComputeLayout(int32_t pitch, int16_t width, int16_t height) {
  SurfaceLayoutRequest request;
  request.width = width;
  request.height = height;
  request.format = format_;
  request.layout = layout_;
  request.shift = shift_;
  request.mip_count = mip_count_;
  request.pitch = pitch;
  request.usage = usage_;
  request.buffer_count = buffer_count_;
  SurfaceLayout out;
  // These three fields are seeded with the surface's current values, so the computation sees the
  // alignment chosen in InitForImage.
  out.alignment_shift = alignment_shift_;
  out.pitch = pitch_;
  out.buffer_size = buffer_size_;
  ComputeSurfaceLayout(request, &out);
  padded_width_ = out.padded_width;
  padded_height_ = out.padded_height;
  pitch_ = out.pitch;
  alignment_shift_ = out.alignment_shift;
  buffer_size_ = out.buffer_size;
  // The scale is the used part of the padded size: width 100 padded to 128 gives 0.78125. A padded
  // size of zero gives 0 instead of a division by zero.
  u_scale_ = padded_width_ != 0 ? static_cast<float>(width) / padded_width_ : 0.0f;
  v_scale_ = padded_height_ != 0 ? static_cast<float>(height) / padded_height_ : 0.0f;
}

// Takes one block for all buffers, laid end to end: 3 buffers of 65536 bytes need 196608, and
// buffer 2 starts at 131072. On failure pixels_ is null, and the abort hook is called only if the
// pool asks for it.
void Surface::TakePoolMemory(size_t size_per_buffer) {
  if (pool_ == nullptr || buffer_count_ <= 0) return;
  const size_t per_buffer = size_per_buffer != 0 ? size_per_buffer : static_cast<size_t>(buffer_size_);
  // The caller's size replaces the computed one because GetBufferPixels uses buffer_size_ as the
  // distance between buffers.
  if (size_per_buffer != 0) buffer_size_ = static_cast<int32_t>(size_per_buffer);
  pixels_ = static_cast<uint8_t*>(
      pool_->Alloc(size_t{1} << alignment_shift_, per_buffer * static_cast<size_t>(buffer_count_)));
  if (pixels_ == nullptr) {
    if (pool_->AbortsOnFailure()) (void)CallAbortHook();
    return;
  }
  memory_state_ = 2;
}

void Surface::SetUpTextureRecords() {
  if (records_ == nullptr || pixels_ == nullptr) return;
  for (int32_t i = 0; i < buffer_count_; ++i) {
    if (SetUpTextureRecord(i) == kSurfaceErrorBadState) return;  // no records in this layout
  }
}

int32_t Surface::SetUpTextureRecord(int32_t index) {
  if (pixels_ == nullptr) return kSurfaceErrorInvalidArgument;
  return SetUpTextureRecordAt(index, GetBufferPixels(index));
}

// Changes the size and the figures derived from it, nothing else. Unlike Resize, it keeps the
// pixel memory and the texture records as they are.
void Surface::TakeSize(int16_t width, int16_t height) {
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  width_ = width;
  height_ = height;
  ComputeLayout(0, width, height);
}

void Surface::SetClearedThisFrame(bool cleared) {
  if (cleared) {
    flags_ |= kFlagCleared;
  } else {
    flags_ &= static_cast<uint8_t>(~kFlagCleared);
  }
}

bool Surface::TryLockBit() {
  ScopedLock<Mutex> lock(SurfacePixelLock());
  // Test and set happen under one lock, so of two threads that try at once only one gets true.
  if ((flags_ & kFlagLocked) != 0) return false;
  flags_ |= kFlagLocked;
  return true;
}

void Surface::ClearLockBit() {
  ScopedLock<Mutex> lock(SurfacePixelLock());
  flags_ &= static_cast<uint8_t>(~kFlagLocked);
}

// The index picks only the record; the address is taken as given and need not be that buffer's own
// pixels.
int32_t Surface::SetUpTextureRecordAt(int32_t index, const void* address) {
  void* record = GetTextureRecord(index);
  if (record == nullptr || address == nullptr) return kSurfaceErrorInvalidArgument;
  GpuDevice& gpu = Gpu();
  const auto word = static_cast<uint32_t>(GetGpuTextureFormat());
  uint32_t levels = static_cast<uint32_t>(mip_count_);
  // Setup admits YUV only with one level, so such a record is always initialised with 0 levels.
  if (pixel_format::IsYuv(format_) && levels == 1) levels = 0;
  // A negative padded size would turn into a huge unsigned number, so it is raised to 0 first.
  const auto w = static_cast<uint32_t>(std::max<int16_t>(padded_width_, 0));
  const auto h = static_cast<uint32_t>(std::max<int16_t>(padded_height_, 0));
  // Converts the pitch from bytes to pixels: 512 bytes at shift 5 are 4096 >> 5 = 128 pixels.
  // Shift 0 carries no pixel size, so the padded width stands in.
  const uint32_t row_length =
      shift_ != 0 ? static_cast<uint32_t>((static_cast<int64_t>(pitch_) * 8) >> shift_) : w;
  switch (layout_) {
    case memory_layout::kLinear:
      return gpu.TextureInitA(record, address, word, w, h, levels, row_length);
    case memory_layout::kSwizzled:
      return gpu.TextureInitB(record, address, word, w, h, levels);
    case memory_layout::kTiled:
      return gpu.TextureInitD(record, address, word, w, h, levels);
    default:
      return kSurfaceErrorBadState;
  }
}

void Surface::FreeTextureRecords() {
  GlobalFree(records_);
  records_ = nullptr;
}

void Surface::Unlist() {
  // Makes a second call, or a call on a surface that Setup refused, harmless to the links and the
  // count. The list lock must be held.
  if (!listed_) return;
  SurfaceList& list = List();
  (previous_ != nullptr ? previous_->next_ : list.head) = next_;
  (next_ != nullptr ? next_->previous_ : list.tail) = previous_;
  next_ = previous_ = nullptr;
  --list.count;
  listed_ = false;
}

// The context forgets the surface before its pixels go back to the pool. The colour table and the
// depth surface are released last, after the list lock is dropped.
Surface::~Surface() {
  // Textures of the frame-buffer copy may alias this surface's buffers.
  if (QglContext* context = QglContext::Get()) context->ForgetSurface(this);
  {
    ScopedLock<RecursiveMutex> lock(SurfaceListLock());
    // ForgetPool clears both members, so a surface that outlives its pool does not call into it
    // here.
    if (pool_ != nullptr && pixels_ != nullptr) pool_->Free(pixels_);
    pixels_ = nullptr;
    Unlist();
    FreeTextureRecords();
    GlobalFree(custom_div_);
    custom_div_ = nullptr;
  }
  if (clut_ != nullptr) std::exchange(clut_, nullptr)->Release();
  if (depth_ != nullptr) std::exchange(depth_, nullptr)->Release();
}

int32_t Surface::AddRef() {
  // Relaxed order is enough, because the caller already holds a reference that keeps the object
  // alive.
  return static_cast<int32_t>(ref_count_.fetch_add(1, std::memory_order_relaxed) + 1);
}

int32_t Surface::Release() {
  // Acquire-release order makes the other owners' writes visible to the thread that drops the last
  // reference and deletes the object.
  const uint32_t before = ref_count_.fetch_sub(1, std::memory_order_acq_rel);
  if (before == 1) {
    delete this;
    return 0;
  }
  return static_cast<int32_t>(before - 1);
}

int32_t Surface::Clear(const float colour[4], uint32_t flags) {
  // Only the first clear after NextBuffer or SetClearedThisFrame(false) reaches the context; later
  // ones return success without doing anything.
  if ((flags_ & kFlagCleared) != 0) return kSurfaceOk;
  QglContext* context = QglContext::Get();
  if (context != nullptr) {
    // The colour mask and depth writes are switched on before the clear and are not restored
    // afterwards.
    if ((flags & 4) != 0) context->SetColorMask(1, 1, 1, 1);
    if ((flags & 1) != 0) context->SetDepthWrite(1, 3);
    context->SetClearColor(colour);
    context->Clear(flags);
  }
  flags_ |= kFlagCleared;
  return kSurfaceOk;
}

void Surface::NextBuffer() {
  // Wraps at the end: with 3 buffers the index runs 0, 1, 2, 0. The new buffer counts as not
  // cleared, so the next Clear takes effect.
  current_buffer_ = static_cast<int16_t>(current_buffer_ + 1 >= buffer_count_ ? 0 : current_buffer_ + 1);
  flags_ &= static_cast<uint8_t>(~kFlagCleared);
}

int32_t Surface::BeginDraw() {
  if (usage_ == surface_usage::kTexture) return kSurfaceErrorBadState;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return kSurfaceErrorNoContext;
  AddRef();  // held for the call
  const int32_t result = context->SetCurrentTarget(this);
  Release();
  return result;
}

int32_t Surface::EndDraw() {
  return usage_ == surface_usage::kTexture ? kSurfaceErrorBadState : kSurfaceOk;
}

void* Surface::Lock(int32_t buffer_index) {
  // An index outside the buffers would hand out memory past the surface.
  if (buffer_index < 0 || buffer_index >= buffer_count_) return nullptr;
  void* pixels = nullptr;
  {
    ScopedLock<Mutex> lock(SurfacePixelLock());
    if ((flags_ & kFlagLocked) != 0) return nullptr;
    flags_ |= kFlagLocked;
    // Remembered so that Unlock reports the same buffer even if the current buffer has changed in
    // between.
    locked_buffer_ = static_cast<int16_t>(buffer_index);
    pixels = GetBufferPixels(buffer_index);
  }
  // The pixel lock is shared by all surfaces and is already released here, so other surfaces can
  // be locked while this sync runs.
  if (pixels != nullptr) Gpu().SyncForCpu(pixels, static_cast<size_t>(buffer_size_));
  return pixels;
}

void Surface::Unlock() {
  bool was_locked = false;
  {
    ScopedLock<Mutex> lock(SurfacePixelLock());
    was_locked = (flags_ & kFlagLocked) != 0;
    flags_ &= static_cast<uint8_t>(~kFlagLocked);
  }
  // An Unlock without a matching Lock ends here and notifies nobody.
  if (was_locked) {
    if (void* pixels = GetBufferPixels(locked_buffer_)) {
      Gpu().NotifyCpuWrite(pixels, static_cast<size_t>(buffer_size_));
    }
  }
}

int32_t Surface::ResetTexture() { return kSurfaceErrorNotPossible; }

int32_t Surface::BeginFrame() { return kSurfaceErrorNotPossible; }
int32_t Surface::Flip() { return kSurfaceErrorNotPossible; }

int32_t Surface::BeginFrameLocked(Surface* surface) {
  // The list lock is held through the whole BeginFrame call, so no other thread can list or unlist
  // surfaces meanwhile. FlipLocked does the same.
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  if (surface == nullptr || surface->usage_ == surface_usage::kTexture) {
    return kSurfaceErrorBadState;
  }
  return surface->BeginFrame();
}

int32_t Surface::FlipLocked(Surface* surface) {
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  if (surface == nullptr || surface->usage_ == surface_usage::kTexture) {
    return kSurfaceErrorBadState;
  }
  return surface->Flip();
}

void* Surface::GetTextureRecord(int32_t buffer_index) const {
  // Null covers missing records as well as a bad index, and callers treat it as nothing to update.
  if (records_ == nullptr || buffer_index < 0 || buffer_index >= buffer_count_) return nullptr;
  return records_ + static_cast<size_t>(buffer_index) * kTovRvxTextureRecordSize;
}

void* Surface::GetCurrentTexture() const { return GetTextureRecord(current_buffer_); }

int32_t Surface::PrepareTexture(uint32_t /*word*/, float, float, float, float) {
  if (pixels_ == nullptr) return kSurfaceErrorInvalidArgument;
  if (!CanPrepare(format_)) return kSurfaceErrorBadState;
  void* record = GetCurrentTexture();
  // A surface with pixels but no record has nothing to prepare, which counts as success.
  if (record == nullptr) return kSurfaceOk;
  GpuDevice& gpu = Gpu();
  if (sampler_changed_ != 0) {
    (void)gpu.TextureSetFilterA(record, filter_a_);
    (void)gpu.TextureSetFilterB(record, filter_b_);
    (void)gpu.TextureSetMipMode(record, mip_filter_);
    (void)gpu.TextureSetAddrModeA(record, wrap_u_);
    (void)gpu.TextureSetAddrModeB(record, wrap_v_);
  }
  // The flag does not cover level_value_, so the LOD bias below is written on every call.
  sampler_changed_ = 0;
  (void)gpu.TextureSetLodBias(record, level_value_);
  return kSurfaceOk;
}

int32_t Surface::SetCurrentBuffer(int32_t index) {
  if (index < 0 || index >= buffer_count_) return kSurfaceErrorInvalidArgument;
  current_buffer_ = static_cast<int16_t>(index);
  return kSurfaceOk;
}

int32_t Surface::GetBufferIndex(int32_t which, int32_t* index) const {
  if (index == nullptr) return kSurfaceErrorBadPointer;
  // Zero asks for the buffer before the current one, wrapping round: with 3 buffers and current 0
  // the answer is 2. Every other value gives the current buffer.
  if (which == 0) {
    *index = current_buffer_ == 0 ? buffer_count_ - 1 : current_buffer_ - 1;
  } else {
    *index = current_buffer_;
  }
  return kSurfaceOk;
}

namespace {

int32_t StoreWrapMode(int32_t mode, uint32_t* slot, uint8_t* changed) {
  // The table lookup comes after the range checks; mode 3 is within range but has no GPU value and
  // is refused.
  if (mode < 0 || mode > 9 || kWrapModes[mode] < 0) return kSurfaceErrorInvalidArgument;
  const auto value = static_cast<uint32_t>(kWrapModes[mode]);
  // GPU values are compared, not modes: 0 and 2 both map to 2, so switching between them marks no
  // change.
  if (value != *slot) *changed = 1;
  *slot = value;
  return kSurfaceOk;
}

}  // namespace

int32_t Surface::SetWrapModeU(int32_t mode) {
  return StoreWrapMode(mode, &wrap_u_, &sampler_changed_);
}

int32_t Surface::SetWrapModeV(int32_t mode) {
  return StoreWrapMode(mode, &wrap_v_, &sampler_changed_);
}

int32_t Surface::SetFilterMode(int32_t mode) {
  // Modes 0 and 2 give equal settings, as do 1 and 3; modes 4 and 5 repeat the same filters with a
  // mip value of 512.
  static constexpr uint32_t kFilter[6] = {0, 1, 0, 1, 0, 1};
  static constexpr uint32_t kMip[6] = {0, 0, 0, 0, 512, 512};
  if (mode < 0 || mode > 5) return kSurfaceErrorInvalidArgument;
  if (filter_a_ != kFilter[mode] || mip_filter_ != kMip[mode]) sampler_changed_ = 1;
  filter_a_ = kFilter[mode];
  mip_filter_ = kMip[mode];
  return kSurfaceOk;
}

int32_t Surface::SetFilter(int32_t filter) {
  if (filter != 0 && filter != 1) return kSurfaceErrorInvalidArgument;
  if (filter_b_ != static_cast<uint32_t>(filter)) sampler_changed_ = 1;
  filter_b_ = static_cast<uint32_t>(filter);
  return kSurfaceOk;
}

int32_t Surface::SetClut(SurfaceClut* table) {
  if (table == nullptr) return kSurfaceErrorInvalidArgument;
  // Setting the table already held skips the record updates as well as the reference counting.
  if (table == clut_) return kSurfaceOk;
  table->AddRef();
  if (clut_ != nullptr) clut_->Release();
  clut_ = table;
  GpuDevice& gpu = Gpu();
  // Each buffer has its own record, so the palette address goes into all of them and stays right
  // after a buffer switch.
  for (int32_t i = 0; i < buffer_count_; ++i) {
    if (void* record = GetTextureRecord(i)) (void)gpu.TextureSetPalette(record, table->GetMemory());
  }
  return kSurfaceOk;
}

// Gives up the old pixels and records, then sets the surface up afresh; the old contents are not
// copied. Locked surfaces and those not used as textures are refused. If the pool has no room, the
// old memory is already gone and the surface is left listed without pixels.
int32_t Surface::Resize(int16_t width, int16_t height) {
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  if (width == width_ && height == height_) return kSurfaceOk;
  if ((flags_ & kFlagLocked) != 0 || usage_ != surface_usage::kTexture) {
    return kSurfaceErrorNotPossible;
  }
  // A size no surface can have is refused before anything is given up.
  if (width < 0 || height < 0 || width > kMaxSize || height > kMaxSize) {
    return kSurfaceErrorInvalidArgument;
  }
  if (pool_ != nullptr && pixels_ != nullptr) pool_->Free(pixels_);
  // A surface over caller memory has no pool to refill it, so it has no pixels after a resize.
  pixels_ = nullptr;
  memory_state_ = 0;
  // Setup appends to the list and allocates new records, so the old links and records must go
  // first.
  Unlist();
  FreeTextureRecords();
  width_ = width;
  height_ = height;
  // A refused set-up leaves the surface without buffers: not a success.
  if (!Setup(0)) return kSurfaceErrorBadState;
  // An empty surface has no pixels to hold.
  if (width == 0 || height == 0) return kSurfaceOk;
  if (pool_ != nullptr && buffer_count_ > 0) {
    TakePoolMemory(0);
    if (pixels_ == nullptr) return kSurfaceErrorNoMemory;
  }
  SetUpTextureRecords();
  return kSurfaceOk;
}

void* Surface::GetBufferPixels(int32_t index) const {
  if (pixels_ == nullptr) return nullptr;
  // The index is not checked here; Lock and GetTextureRecord do that for their callers.
  return pixels_ + static_cast<size_t>(index) * static_cast<size_t>(buffer_size_);
}

// Halves the pitch per level but never below 1: 256 at level 3 gives 32, at level 9 it gives 1.
int32_t Surface::GetLevelPitch(int32_t level) const { return std::max(1, pitch_ >> level); }

int32_t Surface::GetLevelHeight(int32_t level) const {
  return std::max(1, static_cast<int32_t>(padded_height_) >> level);
}

size_t Surface::GetLevelBytes(int32_t level) const {
  if (pixel_format::IsBlock(format_)) {
    // Whole blocks: a level below 4 x 4 pixels still takes one block.
    const size_t block_bytes = format_ == pixel_format::kDxt1 ? 8 : 16;
    // Rounds up to blocks before halving. With 8-byte blocks, 64 x 64 is 16 x 16 blocks or 2048
    // bytes; at level 5 both counts stop at 1, giving 8 bytes.
    const auto across = static_cast<size_t>(std::max(1, ((padded_width_ + 3) / 4) >> level));
    const auto down = static_cast<size_t>(std::max(1, ((padded_height_ + 3) / 4) >> level));
    return across * down * block_bytes;
  }
  return static_cast<size_t>(GetLevelPitch(level)) * static_cast<size_t>(GetLevelHeight(level));
}

void* Surface::GetLevelPixels(int32_t index, int32_t level) const {
  auto* pixels = static_cast<uint8_t*>(GetBufferPixels(index));
  if (pixels == nullptr) return nullptr;
  // Levels follow each other without gaps. With pitch 256 and height 64, level 2 starts at 16384 +
  // 4096 = 20480 bytes.
  for (int32_t k = 0; k < level; ++k) pixels += GetLevelBytes(k);
  return pixels;
}

void Surface::SetDivMode(uint16_t mode) {
  static constexpr uint8_t kKinds[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 1}, {1, 1}};
  div_mode_ = mode;
  // Modes 3 to 5 set the same kinds and differ only in div_mode_. A mode above 5 is stored but
  // leaves the kinds unchanged.
  if (mode <= 5) {
    div_kind_h_ = kKinds[mode][0];
    div_kind_v_ = kKinds[mode][1];
  }
}

void Surface::SetDivRatio(const float horizontal[2], const float vertical[2]) {
  float h[2] = {std::clamp(horizontal[0], 0.0f, 1.0f), std::clamp(horizontal[1], 0.0f, 1.0f)};
  float v[2] = {std::clamp(vertical[0], 0.0f, 1.0f), std::clamp(vertical[1], 0.0f, 1.0f)};
  div_kind_h_ = DivKindOf(h[0], h[1]);
  div_kind_v_ = DivKindOf(v[0], v[1]);
  // The array is allocated only when a ratio has no named kind. Its six slots hold two horizontal
  // ratios, two vertical ratios and two stretch values; once made, it is kept until the
  // destructor.
  if (custom_div_ == nullptr && (div_kind_h_ == 4 || div_kind_v_ == 4)) {
    custom_div_ = static_cast<float*>(GlobalCalloc(6, sizeof(float)));
  }
  if (custom_div_ != nullptr) {
    custom_div_[0] = h[0];
    custom_div_[1] = h[1];
    custom_div_[2] = v[0];
    custom_div_[3] = v[1];
  }
}

void Surface::GetDivRatio(float horizontal[2], float vertical[2]) const {
  // If the array could not be allocated, kind 4 falls through to DivRatioOfKind, which returns 0
  // for it.
  if (div_kind_h_ == 4 && custom_div_ != nullptr) {
    horizontal[0] = custom_div_[0];
    horizontal[1] = custom_div_[1];
  } else {
    horizontal[0] = horizontal[1] = DivRatioOfKind(div_kind_h_);
  }
  if (div_kind_v_ == 4 && custom_div_ != nullptr) {
    vertical[0] = custom_div_[2];
    vertical[1] = custom_div_[3];
  } else {
    vertical[0] = vertical[1] = DivRatioOfKind(div_kind_v_);
  }
}

void Surface::SetDivStretch(const float stretch[2]) {
  if (custom_div_ == nullptr) {
    // Zero stretch is what GetDivStretch reports without an array, so nothing needs to be stored.
    if (stretch[0] == 0.0f && stretch[1] == 0.0f) return;
    custom_div_ = static_cast<float*>(GlobalCalloc(6, sizeof(float)));
    if (custom_div_ == nullptr) return;
    // Fills the ratio slots with a third; GetDivRatio reads them only for kind 4, so named kinds
    // keep their own ratios.
    for (int i = 0; i < 4; ++i) custom_div_[i] = kThird;
  }
  custom_div_[4] = stretch[0];
  custom_div_[5] = stretch[1];
}

void Surface::GetDivStretch(float stretch[2]) const {
  stretch[0] = custom_div_ != nullptr ? custom_div_[4] : 0.0f;
  stretch[1] = custom_div_ != nullptr ? custom_div_[5] : 0.0f;
}

// Must run before a pool goes away, since Resize and the destructor would otherwise call Free on
// it. The pixels are dropped, not freed, and the surfaces stay listed.
void Surface::ForgetPool(SurfacePool* pool) {
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  for (Surface* s = List().head; s != nullptr; s = s->next_) {
    if (s->pool_ == pool) {
      s->pixels_ = nullptr;
      s->pool_ = nullptr;
    }
  }
}

size_t Surface::ListedCountForTesting() {
  ScopedLock<RecursiveMutex> lock(SurfaceListLock());
  return List().count;
}

}  // namespace qel

// Surface: the framework's reference-counted pixel buffer.
//
// An image of up to 4096 x 4096 pixels in one format and memory layout, held
// in one or more equal buffers (double or triple buffering), each with its
// own GPU texture record so that the current buffer can be bound as a
// texture. Pixel memory comes from a surface pool or is handed in by the
// creator. A surface starts with reference count 0: the creator's counted
// pointer (RefPtr) takes the first reference, and the last Release destroys
// it.
//
// Every surface is listed under the recursive lock "TovQelSurfaceList",
// which also guards creation, resizing and destruction; the locked bit of
// Lock and Unlock is guarded by "TovQelSurface". Writes the CPU makes
// through Lock and Unlock are told to the GPU at Unlock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/graphics/surface/pixel_format.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class Image;
class SurfaceClut;
class SurfacePool;
class SurfaceRenderTarget;
struct SurfaceImageOptions;
struct SurfaceLevel;

class Surface : public PixelFormatInfo, public GlobalHeapObject {
 public:
  static constexpr int32_t kMaxSize = 4096;
  static constexpr int32_t kMaxMipCount = 13;

  // Flag bits.
  static constexpr uint8_t kFlagLocked = 0x01;
  static constexpr uint8_t kFlagCleared = 0x10;

  // Pixels from the pool (buffer count x buffer size bytes, aligned to the
  // alignment that the sizing rules give).
  Surface(SurfacePool* pool, int16_t width, int16_t height, int32_t format, int32_t layout,
          int32_t buffer_count, int32_t mip_count);
  // The entry the text surfaces of the draw objects use.
  static Surface* SurfaceForSubclass(SurfacePool* pool, int16_t width, int16_t height,
                                     int32_t format, int32_t layout, int32_t buffer_count,
                                     int32_t mip_count);
  // No pool: over memory the caller owns (or none). Usage 0.
  static Surface* SurfaceOverMemory(int16_t width, int16_t height, int32_t format, int32_t layout,
                                    int32_t buffer_count, void* memory, int32_t pitch,
                                    int32_t mip_count);
  static Surface* SurfaceOverMemoryWithUsage(int16_t width, int16_t height, int32_t format,
                                             int32_t layout, int32_t usage, int32_t buffer_count,
                                             void* memory, int32_t pitch, int32_t mip_count);
  // Image surfaces: the alignment shift is HighestBitIndex(alignment); the
  // pool gives buffer count x (size per buffer, or the computed buffer size
  // when it is 0) bytes.
  static Surface* InitForImage(SurfacePool* pool, int16_t width, int16_t height, int32_t format,
                               int32_t layout, int32_t usage, int32_t buffer_count,
                               uint32_t alignment, int32_t size_per_buffer, int32_t pitch,
                               int32_t mip_count);

  // ---- Surfaces from images (surface_image.cc) ------------------------------------
  // Each makes a surface of the (clipped, scaled, turned, converted, bordered)
  // image's size, format and level count in `pool`, writes every level of its
  // first page into buffer 0, repeats the edges into the padding and gives a
  // palette image its colour table. Options may be null (all defaults); when
  // given, their result code receives the answer. On failure nothing is left
  // behind and `out` is empty. Codes: 0x80AF2200 no surface, table or pixel
  // memory; 0x80AF2201 a format or layout that cannot be written; 0x80AF2202
  // an empty clip rectangle; 0x80AF2206 a null out pointer or file; 0x80AF2208
  // encoded data over the size limit; the image core's 0x80AF55xx codes for
  // data that does not decode.
  [[nodiscard]] static int32_t CreateFromImage(RefPtr<Surface>* out, SurfacePool* pool,
                                               const void* data, uint32_t size,
                                               SurfaceImageOptions* options);
  // Reads the file (or, with the stream flag, decodes from it) and makes the
  // surface as above; the options receive the size of the data read.
  [[nodiscard]] static int32_t CreateFromFile(RefPtr<Surface>* out, SurfacePool* pool,
                                              const SharedRef<File>& file,
                                              SurfaceImageOptions* options);
  [[nodiscard]] static int32_t CreateFromImageObject(SurfacePool* pool,
                                                     SurfaceImageOptions* options,
                                                     RefPtr<Surface>* out,
                                                     const SharedRef<Image>& image);

  // ---- Pixel transfer (surface_pixels.cc) ----------------------------------------
  // Writes one level of one buffer from `data`: rows of the level's picture
  // (the surface's width and height halved per level, rounding up) at
  // `source_pitch` bytes (0: rows without padding), in `source_layout`. A
  // negative level writes level 0 and then builds the further levels from it.
  // Linear sources go into linear, swizzled or tiled surfaces; a swizzled
  // source only into a swizzled surface, where the level is copied as it
  // stands. The padding is left as it was (PadLevelEdges fills it). The GPU
  // is told of the write. Codes: 0x80AF2202 a bad buffer, level or null
  // data; 0x80AF2200 no pixel memory; 0x80AF2201 a layout pairing that cannot
  // be written; 0x80AF2203 a format the swizzled layout cannot take;
  // 0x80AF2206 a YUV write with a pitch other than the surface's or a level.
  [[nodiscard]] int32_t WritePixels(int32_t buffer_index, const void* data, int32_t source_pitch,
                                    int32_t source_layout, int32_t level);
  // Fills the padding of a level (columns right of the picture, rows below
  // it): by repeating the picture's last column and last row, or with `fill`
  // (formats 4 and 6: the 32-bit value; 14, 15 and 22: its low byte; 21: its
  // low nibble), in the surface's own layout. 0x80AF2201 for a fill the
  // format cannot take, 0x80AF2202 for a bad buffer or level, 0x80AF2200
  // without pixel memory.
  [[nodiscard]] int32_t PadLevelEdges(int32_t buffer_index, const uint32_t* fill, int32_t level);
  // Levels 1 .. mip count - 1 of the current buffer, each the previous one
  // halved (2 x 2 averages); 32-bit formats only (else 0x80AF2201). 0x80AF2200
  // without pixel memory (0 when the buffers have no size).
  [[nodiscard]] int32_t BuildMipLevels();

  // ---- Reference counting -------------------------------------------------------
  int32_t AddRef();
  // At 0 the surface is destroyed through its deleting destructor.
  int32_t Release();
  uint32_t RefCount() const { return ref_count_.load(std::memory_order_acquire); }

  // ---- Virtual operations ---------------------------------------------------------
  virtual ~Surface();
  virtual void MarkDrawn() {}
  // Clears once per frame (until NextBuffer).
  [[nodiscard]] virtual int32_t Clear(const float colour[4], uint32_t flags);
  virtual void NextBuffer();
  [[nodiscard]] virtual int32_t BeginDraw();
  [[nodiscard]] virtual int32_t EndDraw();
  // The buffer's pixel address and the locked bit set; 0 when already locked,
  // without pixel memory, or for an index outside the buffers.
  virtual void* Lock(int32_t buffer_index);
  // Clears the locked bit; the locked buffer counts as written by the CPU.
  virtual void Unlock();
  [[nodiscard]] virtual int32_t ResetTexture();
  // The render target this surface is, or null for a plain surface.
  virtual SurfaceRenderTarget* AsRenderTarget() { return nullptr; }
  // A display surface's frame: its start and its flip (display_surface.h);
  // other surfaces answer kSurfaceErrorNotPossible.
  [[nodiscard]] virtual int32_t BeginFrame();
  [[nodiscard]] virtual int32_t Flip();

  // The environment's per-frame entries: BeginFrame and Flip of `surface`
  // under "TovQelSurfaceList"; kSurfaceErrorBadState for a surface of usage
  // 0 (or none).
  [[nodiscard]] static int32_t BeginFrameLocked(Surface* surface);
  [[nodiscard]] static int32_t FlipLocked(Surface* surface);

  // ---- Use as a texture -------------------------------------------------------------
  [[nodiscard]] int32_t PrepareTexture(uint32_t word, float u0, float v0, float u1, float v1);
  void* GetCurrentTexture() const;
  void* GetTextureRecord(int32_t buffer_index) const;
  [[nodiscard]] int32_t SetCurrentBuffer(int32_t index);
  // which 0: the previous buffer; 1: the current one.
  [[nodiscard]] int32_t GetBufferIndex(int32_t which, int32_t* index) const;
  [[nodiscard]] int32_t SetWrapModeU(int32_t mode);
  [[nodiscard]] int32_t SetWrapModeV(int32_t mode);
  [[nodiscard]] int32_t SetFilterMode(int32_t mode);
  [[nodiscard]] int32_t SetFilter(int32_t filter);
  [[nodiscard]] int32_t SetClut(SurfaceClut* table);
  SurfaceClut* GetClut() const { return clut_; }

  // ---- Size and memory ---------------------------------------------------------------
  // 0 for the current size at once; 0x80AF2203 while locked or for a
  // surface that is not a texture; 0x80AF2202 for a size outside 0..4096
  // (the surface unchanged). Otherwise the buffers are made again, their
  // content lost: 0x80AF2200 when the pool has no room, 0x80AF2201 when the
  // set-up is refused (both leave the surface without pixel memory). A
  // width or height of 0 gives a surface without pixel memory, and 0.
  [[nodiscard]] int32_t Resize(int16_t width, int16_t height);
  void* GetBufferPixels(int32_t index) const;
  // Levels are packed one after the other: level k takes GetLevelPitch(k) x
  // GetLevelHeight(k) bytes, except that a level of the block formats is
  // counted in whole blocks (never less than one block across and down), so
  // the smallest levels of a chain do not overlap.
  void* GetLevelPixels(int32_t index, int32_t level) const;
  int32_t GetLevelPitch(int32_t level) const;
  int32_t GetLevelHeight(int32_t level) const;
  size_t GetLevelBytes(int32_t level) const;

  // ---- Nine-slice division ------------------------------------------------------------
  void SetDivMode(uint16_t mode);
  void SetDivRatio(const float horizontal[2], const float vertical[2]);
  void GetDivRatio(float horizontal[2], float vertical[2]) const;
  void SetDivStretch(const float stretch[2]);
  void GetDivStretch(float stretch[2]) const;
  uint16_t GetDivMode() const { return div_mode_; }
  uint8_t GetDivKindH() const { return div_kind_h_; }
  uint8_t GetDivKindV() const { return div_kind_v_; }
  bool HasCustomDivision() const { return custom_div_ != nullptr; }
  // The four 16-bit margins that texture items set.
  int16_t margins[4] = {};

  // ---- Fields -------------------------------------------------------------------------
  int16_t GetWidth() const { return width_; }
  int16_t GetHeight() const { return height_; }
  int32_t GetLayout() const { return layout_; }
  int32_t GetUsage() const { return usage_; }
  int32_t GetMemoryState() const { return memory_state_; }
  int16_t GetPaddedWidth() const { return padded_width_; }
  int16_t GetPaddedHeight() const { return padded_height_; }
  float GetUScale() const { return u_scale_; }
  float GetVScale() const { return v_scale_; }
  int32_t GetBufferSize() const { return buffer_size_; }
  int32_t GetPitch() const { return pitch_; }
  uint8_t GetFlags() const { return flags_; }
  // Makes the next Clear of this buffer do nothing (it counts as cleared).
  void MarkCleared() { flags_ |= kFlagCleared; }
  int16_t GetMipCount() const { return mip_count_; }
  int16_t GetBufferCount() const { return buffer_count_; }
  int16_t GetCurrentBuffer() const { return current_buffer_; }
  int16_t GetAlignmentShift() const { return alignment_shift_; }
  void* GetPixelMemory() const { return pixels_; }
  SurfacePool* GetPool() const { return pool_; }
  bool IsListed() const { return listed_; }
  // Sampler values as handed to the GPU library.
  uint32_t GetFilterA() const { return filter_a_; }
  uint32_t GetFilterB() const { return filter_b_; }
  uint32_t GetMipFilter() const { return mip_filter_; }
  uint32_t GetWrapU() const { return wrap_u_; }
  uint32_t GetWrapV() const { return wrap_v_; }

  // Runs the sizing rules on the surface's own format, layout and usage.
  void ComputeLayout(int32_t pitch, int16_t width, int16_t height);

  // A pool that goes: every surface that took memory from it forgets the
  // memory and the pool.
  static void ForgetPool(SurfacePool* pool);
  // Listed surfaces (tests).
  static size_t ListedCountForTesting();

 protected:
  friend class GlobalHeapAccess;
  Surface(int16_t width, int16_t height, int32_t format, int32_t layout, int32_t usage,
          int32_t buffer_count, int32_t mip_count);
  // Sizing, listing and texture records over memory the creator owns (or
  // none), under the list lock; false after a size or level violation.
  bool InitOverMemory(void* memory, int32_t pitch);
  // Sets up buffer `index`'s texture record over its pixels again; the GPU
  // library's result (0x80AF2201 for a layout without records).
  [[nodiscard]] int32_t SetUpTextureRecord(int32_t index);
  // The same over another address (a frame the display hands the surface).
  [[nodiscard]] int32_t SetUpTextureRecordAt(int32_t index, const void* address);
  // The surface takes a new size: the sizing rules run again over its
  // format, layout and usage (its memory, if any, is the caller's concern).
  void TakeSize(int16_t width, int16_t height);
  // The cleared-in-this-frame bit (see Clear and NextBuffer).
  void SetClearedThisFrame(bool cleared);
  // The locked bit alone, under "TovQelSurface": TryLockBit sets it and
  // answers true, or answers false when it is set already.
  bool TryLockBit();
  void ClearLockBit();
  // Takes a reference on `depth` and releases the previous depth surface.
  void SetDepthSurface(Surface* depth);
  Surface* GetDepthSurface() const { return depth_; }

 private:
  // Sizing, sampler defaults, texture record array, listing; false after a
  // size, level or YUV violation (no buffers, no memory, not listed).
  bool Setup(int32_t pitch);
  void TakePoolMemory(size_t alignment_size_override);
  void SetUpTextureRecords();
  void FreeTextureRecords();
  void Unlist();

  // Where level `level` (negative: 0) of buffer `index` lies and what of it
  // the picture covers.
  SurfaceLevel DescribeLevel(int32_t index, int32_t level) const;
  [[nodiscard]] int32_t WriteLevel(int32_t buffer_index, const void* data, size_t data_bytes,
                                   int32_t source_pitch, int32_t source_layout, int32_t level);
  [[nodiscard]] int32_t WriteYuv(int32_t buffer_index, const void* data, size_t data_bytes,
                                 int32_t source_pitch, int32_t source_layout, int32_t level);
  [[nodiscard]] int32_t BuildMipLevelsOf(int32_t buffer_index);
  // Decode options, clip rectangle and output size.
  [[nodiscard]] static int32_t ApplyImageOptions(Image* image, const SurfaceImageOptions& options);
  // Every level of the image's first page into buffer 0, padded.
  [[nodiscard]] int32_t WriteImage(Image* image, uint32_t mip_count);
  // The colour table of a palette format (or, for 8-bit indices without a
  // palette, the alpha format).
  [[nodiscard]] int32_t AttachPalette(SurfacePool* clut_pool, bool replay, Image* image);

  Surface* next_ = nullptr;
  Surface* previous_ = nullptr;
  std::atomic<uint32_t> ref_count_{0};
  int16_t width_;
  int16_t height_;
  int32_t layout_;
  int32_t usage_;
  int32_t memory_state_ = 0;
  int16_t padded_width_ = 0;
  int16_t padded_height_ = 0;
  float u_scale_ = 0.0f;
  float v_scale_ = 0.0f;
  int32_t buffer_size_ = 0;
  int32_t pitch_ = 0;
  uint8_t flags_ = 0;
  uint8_t* records_ = nullptr;  // buffer count records of kTovRvxTextureRecordSize bytes
  uint32_t filter_a_ = 1;
  uint32_t filter_b_ = 1;
  uint32_t mip_filter_ = 0;
  uint32_t wrap_u_ = 2;
  uint32_t wrap_v_ = 2;
  uint32_t level_value_ = 0;
  uint8_t sampler_changed_ = 1;
  int16_t mip_count_;
  int16_t buffer_count_;
  int16_t current_buffer_ = 0;
  int16_t locked_buffer_ = 0;
  uint8_t* pixels_ = nullptr;
  int16_t alignment_shift_ = 0;
  Surface* depth_ = nullptr;
  SurfaceClut* clut_ = nullptr;
  SurfacePool* pool_ = nullptr;
  uint16_t div_mode_ = 0;
  uint8_t div_kind_h_ = 0;
  uint8_t div_kind_v_ = 0;
  float* custom_div_ = nullptr;  // six floats: horizontal pair, vertical pair, stretch pair
  bool listed_ = false;
};

}  // namespace qel

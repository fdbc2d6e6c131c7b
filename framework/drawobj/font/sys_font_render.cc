// Per-handle size and effects, glyph metrics and bitmaps through the glyph
// cache, and drawing into a caller's buffer.
#include <cstring>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_bitmap.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_math.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "framework/drawobj/font/sys_glyph_key.h"

namespace qel {
namespace {

// Percent of the character width. SysFontSetEmbolden accepts both limits and refuses anything
// beyond them.
constexpr float kEmboldenMin = -20.0f;
constexpr float kEmboldenMax = 40.0f;
constexpr float kSkewLimit = 30.0f;

// A NaN fails both comparisons, so it counts as out of range.
bool InRange(float value, float low, float high) { return value >= low && value <= high; }

// Public functions test for a null handle first and answer with the invalid-argument code; a false
// result here is then reported as a corrupt handle.
bool Usable(const SysFontHandle* handle) {
  return handle != nullptr && handle->in_use != 0 && handle->face != nullptr;
}

// The code to render: a code the face lacks (or 0xFFFF) becomes the default
// character; 0 when there is none.
uint16_t ResolveCode(SysFontHandle* handle, uint16_t code) {
  const SysFontEngine* engine = handle->library->engine;
  // The default character is returned without a look-up of its own, so if the face lacks that too,
  // it is the engine call that has to deal with it.
  if (code != 0xFFFF && SysFontEngineGlyphIndex(engine, handle->face->engine_face, code) != 0) {
    return code;
  }
  return handle->library->default_char;
}

// The engine settings of one glyph request, from the handle.
void ApplySettings(SysFontHandle* handle) {
  // The engine belongs to the library, not to the handle, so it still holds the settings of the
  // last request, perhaps from another handle. They must all be written again before a load.
  SysFontEngine* engine = handle->library->engine;
  engine->resolution_h = SysFontTruncate(handle->resolution_h);
  engine->resolution_v = SysFontTruncate(handle->resolution_v);
  // Sizes reach the engine in 64ths: a char_width of 12.5 becomes 800.
  engine->char_width = SysFontTruncate(handle->char_width * 64.0f);
  engine->char_height = SysFontTruncate(handle->char_height * 64.0f);
  const SysFontTransform transform = SysFontSkewTransform(handle->skew_h, handle->skew_v);
  engine->transform_xx = transform.xx;
  engine->transform_xy = transform.xy;
  engine->transform_yx = transform.yx;
  engine->transform_yy = transform.yy;
  // The percentage is taken of the character width, then scaled to 64ths: 5 percent of a width of
  // 20 is 1, stored as 64.
  engine->embolden_strength =
      SysFontTruncate(handle->embolden * handle->char_width * 64.0f / 100.0f);
  // A non-zero absolute strength replaces the percentage instead of adding to it; 1.5 becomes 96,
  // whatever the character width.
  if (handle->embolden_absolute != 0.0f) {
    engine->embolden_strength = SysFontTruncate(handle->embolden_absolute * 64.0f);
  }
  // The shear is 16.16 fixed point, so 0.25 becomes 16384.
  engine->shear =
      handle->shear_absolute != 0.0f ? SysFontTruncate(handle->shear_absolute * 65536.0f) : 0;
}

// BeginRequest must have copied the library's resolution into the handle before this runs, because
// both sizes are built from it.
SysGlyphKey KeyOf(const SysFontHandle* handle, uint16_t code, uint32_t pixel_format) {
  SysGlyphKey key{};
  key.face_number = handle->face->number;
  key.code = code;
  // Only the product counts: resolution 72 with size 20 and resolution 144 with size 10 both give
  // 1440 and share one cache entry.
  key.size_h = handle->resolution_h * handle->char_width;
  key.size_v = handle->resolution_v * handle->char_height;
  key.pixel_format = static_cast<float>(pixel_format);
  key.zero = 0.0f;
  key.skew_h = handle->skew_h;
  key.skew_v = handle->skew_v;
  key.embolden = handle->embolden;
  return key;
}

void FillMetrics(const SysFontGlyphMetrics& m, SysCharInfo* glyph) {
  glyph->width = m.width;
  glyph->height = m.height;
  glyph->top = m.hori_bearing_y;
  // The bottom lies height below the top: a bearing of 14 and a height of 18 give -4. Subtracting
  // as unsigned makes extreme font values wrap instead of overflowing a signed integer, which is
  // undefined.
  glyph->bottom = static_cast<int32_t>(static_cast<uint32_t>(m.hori_bearing_y) -
                                       static_cast<uint32_t>(m.height));
  glyph->hori_bearing_x = m.hori_bearing_x;
  glyph->hori_bearing_y = m.hori_bearing_y;
  glyph->vert_bearing_x = m.vert_bearing_x;
  glyph->vert_bearing_y = m.vert_bearing_y;
  glyph->hori_advance = m.hori_advance;
  glyph->vert_advance = m.vert_advance;
}

size_t BitmapBytes(const SysCharInfo& glyph) {
  // Negative values must stop here, since the cast to size_t would turn them into huge sizes. A
  // pitch of 16 with 20 rows gives 320 bytes.
  if (glyph.bitmap_pitch <= 0 || glyph.bitmap_rows <= 0) return 0;
  return static_cast<size_t>(glyph.bitmap_pitch) * static_cast<size_t>(glyph.bitmap_rows);
}

// The key's hash, taken again only when the key is not the one hashed last.
uint32_t HashOf(SysFontLibrary* library, const SysGlyphKey& key) {
  // The comparison is by bytes, as the hash is. The flag keeps the very first request from
  // matching a stored key that was never hashed.
  if (!library->has_hashed_key || std::memcmp(&library->hashed_key, &key, sizeof key) != 0) {
    library->hashed_key = key;
    library->hashed_key_hash = SysGlyphKeyHash(key);
    library->has_hashed_key = true;
  }
  return library->hashed_key_hash;
}

// The glyph cache of one request: locked for its whole length.
class CacheRequest {
 public:
  // Without `enabled` (or a cache) the request runs uncached.
  CacheRequest(SysFontHandle* handle, uint16_t code, uint32_t pixel_format, bool enabled) {
    const SysGlyphCacheOps* ops = handle->library->glyph_cache;
    // Returning here leaves ops_ and slot_ null, so found() and has_slot() are false and the
    // destructor does not unlock.
    if (!enabled || ops == nullptr || handle->face->glyph_cache_enabled == 0) return;
    ops_ = ops;
    (void)ops_->lock(ops_->handle);
    const SysGlyphKey key = KeyOf(handle, code, pixel_format);
    int32_t found = 0;
    // A slot comes back for a miss as well as for a hit; only the found flag tells them apart.
    slot_ = ops_->find(ops_->handle, HashOf(handle->library, key), &key, &found);
    found_ = slot_ != nullptr && found != 0;
    // A miss is claimed at once, because VyrGlyphCache refuses to store into an entry whose key
    // has not been written.
    if (slot_ != nullptr && !found_ && ops_->claim(ops_->handle, slot_, &key) < 0) {
      slot_ = nullptr;  // no caching for this request
    }
  }
  ~CacheRequest() {
    // Unlocking here covers every way out of a request, including the early returns on engine
    // errors.
    if (ops_ != nullptr) (void)ops_->unlock(ops_->handle);
  }
  CacheRequest(const CacheRequest&) = delete;
  CacheRequest& operator=(const CacheRequest&) = delete;

  bool found() const { return found_; }
  bool has_slot() const { return slot_ != nullptr; }

  // Call this only after found() is true, since it uses ops_ and slot_ without checking them.
  bool LoadRecord(SysCharInfo* glyph) const {
    return ops_->load_record(ops_->handle, slot_, glyph) >= 0;
  }
  // A record whose bitmap is empty still needs its (empty) bitmap block, so
  // that a record stored alone by a metrics request never stands for a
  // rendering.
  bool LoadBitmap(uint8_t* bitmap) const {
    // VyrGlyphCache refuses a null destination, so an empty bitmap is read into this byte instead.
    // Its stored size is 0, so nothing is written.
    uint8_t empty = 0;
    return ops_->load_bitmap(ops_->handle, slot_, bitmap != nullptr ? bitmap : &empty) >= 0;
  }
  // False when the record found no room: the cache has then emptied the
  // slot, and no bitmap may go in without its record.
  bool StoreRecord(const SysCharInfo& glyph) const {
    return ops_->store_record(ops_->handle, slot_, &glyph, sizeof glyph) >= 0;
  }
  void StoreBitmap(const uint8_t* bitmap, size_t bytes) const {
    // A null source would be refused as well; with this byte and a size of 0 the cache still marks
    // the bitmap as present.
    uint8_t empty = 0;
    (void)ops_->store_bitmap(ops_->handle, slot_, bitmap != nullptr ? bitmap : &empty,
                             static_cast<uint32_t>(bytes));
  }

 private:
  // Non-null exactly when this request has to unlock the cache again.
  const SysGlyphCacheOps* ops_ = nullptr;
  // Points into the cache's own table, so it is never freed here. Null means that nothing is
  // loaded or stored.
  void* slot_ = nullptr;
  bool found_ = false;
};

// Clears the glyph record for a new request. The last bitmap's block (or
// the one kept before, whichever is larger) is kept aside for the next
// cached rendering, so that a glyph drawn again from the cache costs no
// allocation; the handle shows no bitmap until one is made or loaded.
void RetireGlyphRecord(SysFontHandle* handle) {
  if (handle->bitmap != nullptr) {
    // Only one spare is kept. With a spare of 320 bytes, a bitmap of 512 replaces it and the 320
    // are freed; a bitmap of 200 is itself freed and the spare stays.
    if (handle->spare_bitmap == nullptr || handle->bitmap_capacity > handle->spare_bytes) {
      SysFontFree(handle->library, handle->spare_bitmap);
      handle->spare_bitmap = handle->bitmap;
      handle->spare_bytes = handle->bitmap_capacity;
    } else {
      SysFontFree(handle->library, handle->bitmap);
    }
  }
  // Either branch has given the block away, so the handle must forget it or it would be freed
  // twice.
  handle->bitmap = nullptr;
  handle->bitmap_capacity = 0;
  handle->glyph = SysCharInfo{};
}

// Takes the cached rendering into the handle; false when it cannot be used.
// The bitmap goes into the block kept aside when that is large enough.
bool TakeCached(SysFontHandle* handle, const CacheRequest& cache) {
  if (!cache.LoadRecord(&handle->glyph)) return false;
  const size_t bytes = BitmapBytes(handle->glyph);
  if (bytes > 0 && handle->spare_bitmap != nullptr && handle->spare_bytes >= bytes) {
    handle->bitmap = handle->spare_bitmap;
    // The block's full size is recorded, not the bytes in use: a 512-byte block holding 320 bytes
    // must still count as 512 when it is next retired.
    handle->bitmap_capacity = handle->spare_bytes;
    // The block now belongs to the bitmap field; left in both fields it would be freed twice.
    handle->spare_bitmap = nullptr;
    handle->spare_bytes = 0;
  } else if (bytes > 0) {
    handle->bitmap = static_cast<uint8_t*>(SysFontAlloc(handle->library, bytes));
    // The loaded record stays in the handle here; SysFontRenderGlyph clears it before it renders.
    if (handle->bitmap == nullptr) return false;
    handle->bitmap_capacity = bytes;
  }
  // This fails when a metrics request stored the record alone. It also fails when the allocation
  // above went through VyrHeapAlloc and flushed the cache. The glyph is then rendered afresh.
  if (!cache.LoadBitmap(handle->bitmap)) {
    RetireGlyphRecord(handle);
    return false;
  }
  return true;
}

// Resolves the code and starts a request: glyph record cleared, resolution
// copied. 0 or the error.
[[nodiscard]] int32_t BeginRequest(SysFontHandle* handle, uint16_t* code) {
  *code = ResolveCode(handle, *code);
  // Nothing in the handle has changed yet, so the previous glyph and its bitmap survive this
  // error.
  if (*code == 0) return kSysFontErrorNoChar;
  // This is the resolved code, which is the default character when the requested one is not in the
  // face.
  handle->current_char = *code;
  RetireGlyphRecord(handle);
  // Copying on each request lets a change of the library's resolution take effect with the next
  // glyph, for both the cache key and the engine settings.
  handle->resolution_h = handle->library->resolution_h;
  handle->resolution_v = handle->library->resolution_v;
  return kSysFontOk;
}

// Renders a character into the handle's glyph record and bitmap.
[[nodiscard]] int32_t SysFontRenderGlyph(SysFontHandle* handle, uint16_t code,
                                         uint32_t pixel_format) {
  const int32_t begun = BeginRequest(handle, &code);
  if (begun < 0) return begun;
  // The object lives to the end of the function, so the lock covers the engine's work and the
  // stores below, not just the look-up.
  const CacheRequest cache(handle, code, pixel_format, true);
  if (cache.found()) {
    if (TakeCached(handle, cache)) return kSysFontOk;
    // A failed load may have left the record partly filled, so it is cleared again before the
    // engine's results go in.
    RetireGlyphRecord(handle);
  }

  SysFontEngine* engine = handle->library->engine;
  const int32_t slot = handle->face->engine_face;
  ApplySettings(handle);
  // One load serves the metrics and the rendering.
  SysFontGlyphMetrics metrics{};
  SysFontEngineBitmap bitmap{};
  const int32_t result = SysFontEngineRender(engine, slot, code, pixel_format, &bitmap, &metrics);
  // A slot claimed above keeps its key but has no blocks. The next request for that key finds it,
  // fails to load a record and tries the engine again.
  if (result < 0) return result;
  FillMetrics(metrics, &handle->glyph);
  handle->glyph.bitmap_width = bitmap.width;
  handle->glyph.bitmap_rows = bitmap.rows;
  handle->glyph.bitmap_pitch = bitmap.pitch;
  handle->glyph.bitmap_left = bitmap.left;
  handle->glyph.bitmap_top = bitmap.top;
  // The engine's bitmap is already library memory in the library's layout.
  handle->bitmap = bitmap.pixels;
  // The handle now owns the pixels, and this size decides later whether the block is worth keeping
  // as the spare.
  handle->bitmap_capacity = BitmapBytes(handle->glyph);

  // A record that promises bytes while the pixels are missing must not be cached. An empty glyph,
  // such as a space, may be, since it has no pixels to miss.
  if (cache.has_slot() && (bitmap.pixels != nullptr || BitmapBytes(handle->glyph) == 0)) {
    // Metrics requests build their key with this format, so they can find the entry stored here.
    handle->render_mode = pixel_format;
    if (cache.StoreRecord(handle->glyph)) {
      cache.StoreBitmap(handle->bitmap, BitmapBytes(handle->glyph));
    }
  }
  return kSysFontOk;
}

// Gives the metrics without rendering. A hit on a rendered entry also brings its bitmap fields;
// after a miss those stay as SysCharInfo{} leaves them, so callers cannot count on them.
[[nodiscard]] int32_t CharInfo(SysFontHandle* handle, uint16_t code, SysCharInfo* info,
                               bool use_cache) {
  if (handle == nullptr || info == nullptr) return kSysFontErrorInvalidArgument;
  if (!Usable(handle)) return kSysFontErrorCorrupt;
  int32_t result = BeginRequest(handle, &code);
  if (result < 0) return result;
  {
    const CacheRequest cache(handle, code, handle->render_mode, use_cache);
    if (!(cache.found() && cache.LoadRecord(&handle->glyph))) {
      // LoadRecord may have failed after a hit, so the record starts from a cleared state in
      // either case.
      handle->glyph = SysCharInfo{};
      ApplySettings(handle);
      SysFontGlyphMetrics metrics{};
      result = SysFontEngineGetMetrics(handle->library->engine, handle->face->engine_face, code,
                                       &metrics);
      if (result < 0) return result;
      FillMetrics(metrics, &handle->glyph);
      // The record goes in without a bitmap. A later rendering of the same key finds it, fails to
      // load the bitmap, and then stores both.
      if (cache.has_slot()) (void)cache.StoreRecord(handle->glyph);
    }
  }
  *info = handle->glyph;
  return kSysFontOk;
}

// Checks a target buffer: a known format, pixels, and rows long enough for
// the width (a short stride would make every row overrun the next).
[[nodiscard]] int32_t CheckBuffer(const SysGlyphBuffer* buffer) {
  if (buffer == nullptr || buffer->pixels == nullptr) return kSysFontErrorInvalidArgument;
  if (buffer->pixel_format != kSysFontPixel4 && buffer->pixel_format != kSysFontPixel8) {
    return kSysFontErrorInvalidArgument;
  }
  // The stride needed depends on the format as well as the width, so the format has to be checked
  // first.
  if (buffer->stride < SysFontBitmapPitch(buffer->pixel_format, buffer->width)) {
    return kSysFontErrorInvalidArgument;
  }
  return kSysFontOk;
}

[[nodiscard]] int32_t Draw(SysFontHandle* handle, uint16_t code, const SysGlyphBuffer* buffer,
                           const SysFontClip& clip) {
  if (handle == nullptr) return kSysFontErrorInvalidArgument;
  const int32_t checked = CheckBuffer(buffer);
  if (checked < 0) return checked;
  if (!Usable(handle)) return kSysFontErrorCorrupt;
  // The glyph is rendered in the buffer's own format, so no conversion is needed when it is
  // composited.
  const int32_t rendered = SysFontRenderGlyph(handle, code, buffer->pixel_format);
  if (rendered < 0) return rendered;
  const SysCharInfo& glyph = handle->glyph;
  // A glyph without visible pixels is a success with nothing to draw, and must be sorted out
  // before the null check below.
  if (glyph.bitmap_width <= 0 || glyph.bitmap_rows <= 0) return kSysFontOk;
  // The glyph has a size but no pixels, which is reported as a lack of memory.
  if (handle->bitmap == nullptr) return kSysFontErrorNoMemory;
  const SysFontGlyphImage image{handle->bitmap,     glyph.bitmap_width, glyph.bitmap_rows,
                                glyph.bitmap_pitch, glyph.bitmap_left,  glyph.bitmap_top};
  SysFontComposite(image, *buffer, clip);
  return kSysFontOk;
}

}  // namespace

int32_t SysFontSetCharSize(float horizontal, float vertical, SysFontHandle* handle) {
  // Written as a negated test so that a NaN, which compares false with everything, is refused too.
  if (handle == nullptr || !(horizontal > 0.0f && vertical > 0.0f)) {
    return kSysFontErrorInvalidArgument;
  }
  handle->char_width = horizontal;
  handle->char_height = vertical;
  return kSysFontOk;
}

int32_t SysFontSetEmbolden(float percent, SysFontHandle* handle) {
  if (handle == nullptr || !InRange(percent, kEmboldenMin, kEmboldenMax)) {
    return kSysFontErrorInvalidArgument;
  }
  // Only stored here; the next request passes it to the engine. It is part of the cache key, so
  // renderings of different strengths stay apart.
  handle->embolden = percent;
  return kSysFontOk;
}

int32_t SysFontSetSkew(float horizontal, float vertical, SysFontHandle* handle) {
  // Both angles are checked before either is stored, so a refused call leaves the old pair intact.
  if (handle == nullptr || !InRange(horizontal, -kSkewLimit, kSkewLimit) ||
      !InRange(vertical, -kSkewLimit, kSkewLimit)) {
    return kSysFontErrorInvalidArgument;
  }
  handle->skew_h = horizontal;
  handle->skew_v = vertical;
  return kSysFontOk;
}

int32_t SysFontGetCharInfo(SysFontHandle* handle, uint16_t code, SysCharInfo* info) {
  return CharInfo(handle, code, info, true);
}

// Neither reads nor fills the glyph cache: the metrics come from the engine each time.
int32_t SysFontGetCharInfoDirect(SysFontHandle* handle, uint16_t code, SysCharInfo* info) {
  return CharInfo(handle, code, info, false);
}

int32_t SysFontGetCharImageSize(SysFontHandle* handle, uint16_t code, uint16_t* width,
                                uint16_t* rows) {
  if (handle == nullptr || width == nullptr || rows == nullptr) {
    return kSysFontErrorInvalidArgument;
  }
  if (!Usable(handle)) return kSysFontErrorCorrupt;
  // This is a full rendering, so it replaces the handle's current glyph and bitmap. The format is
  // the one last stored by a cached rendering.
  const int32_t rendered = SysFontRenderGlyph(handle, code, handle->render_mode);
  if (rendered < 0) return rendered;
  *width = static_cast<uint16_t>(handle->glyph.bitmap_width);
  *rows = static_cast<uint16_t>(handle->glyph.bitmap_rows);
  return kSysFontOk;
}

int32_t SysFontDrawChar(SysFontHandle* handle, uint16_t code, const SysGlyphBuffer* buffer) {
  // The buffer's width and height are read on the next line, before Draw makes its own check.
  if (buffer == nullptr) return kSysFontErrorInvalidArgument;
  return Draw(handle, code, buffer, SysFontClip{0, 0, buffer->width, buffer->height});
}

int32_t SysFontDrawCharClipped(SysFontHandle* handle, uint16_t code, const SysGlyphBuffer* buffer,
                               int32_t clip_x, int32_t clip_y, int32_t clip_width,
                               int32_t clip_height) {
  if (handle == nullptr || buffer == nullptr) return kSysFontErrorInvalidArgument;
  // Summed in 64 bits, since a clip_x of 2147483647 with a width of 10 would overflow 32.
  const int64_t right = int64_t{clip_x} + clip_width;
  const int64_t bottom = int64_t{clip_y} + clip_height;
  // An empty clip, or one wholly outside the buffer, succeeds without rendering, so the handle
  // keeps its previous glyph. A clip_x of -20 with a width of 15 ends at -5 and stops here.
  if (clip_width <= 0 || clip_height <= 0 || right <= 0 || bottom <= 0 || clip_x >= buffer->width ||
      clip_y >= buffer->height) {
    return kSysFontOk;
  }
  return Draw(handle, code, buffer, SysFontClip{clip_x, clip_y, clip_width, clip_height});
}

// Unlike RetireGlyphRecord this frees the spare block too. The handle must not be null and its
// library must still be open. The cleared pointers make a second call harmless.
void SysFontClearGlyphRecord(SysFontHandle* handle) {
  SysFontFree(handle->library, handle->bitmap);
  handle->bitmap = nullptr;
  handle->bitmap_capacity = 0;
  SysFontFree(handle->library, handle->spare_bitmap);
  handle->spare_bitmap = nullptr;
  handle->spare_bytes = 0;
  handle->glyph = SysCharInfo{};
}

int32_t SysFontClearGlyph(SysFontHandle* handle) {
  if (handle == nullptr) return kSysFontErrorInvalidArgument;
  SysFontClearGlyphRecord(handle);
  return kSysFontOk;
}

// Points into the handle itself, so its contents change with the next request.
const SysCharInfo* SysFontGetGlyphRecord(const SysFontHandle* handle) {
  return handle != nullptr ? &handle->glyph : nullptr;
}

// The handle keeps ownership. The next request retires or frees the block, so the pointer must not
// be held across it. Null also stands for an empty glyph.
const uint8_t* SysFontGetGlyphBitmap(const SysFontHandle* handle) {
  return handle != nullptr ? handle->bitmap : nullptr;
}

// The code goes to the engine as given, without the default character that other requests fall
// back on. The outline is cleared before the handle is checked, so it holds no stale pointers
// after an error.
int32_t SysFontEngineGetOutline(SysFontHandle* handle, uint16_t code, SysFontOutline* outline) {
  if (handle == nullptr || outline == nullptr) return kSysFontErrorInvalidArgument;
  *outline = SysFontOutline{};
  if (!Usable(handle)) return kSysFontErrorCorrupt;
  return SysFontEngineOutline(handle->library->engine, handle->face->engine_face, code,
                              &outline->contour_count, &outline->contour_ends,
                              &outline->point_count, &outline->points);
}

// Releases the two arrays to the library's memory, so it must run before the library is closed.
// Clearing the outline keeps a second call from freeing them again.
void SysFontEngineFreeOutline(SysFontHandle* handle, SysFontOutline* outline) {
  if (handle == nullptr || outline == nullptr) return;
  SysFontFree(handle->library, outline->contour_ends);
  SysFontFree(handle->library, outline->points);
  *outline = SysFontOutline{};
}

}  // namespace qel

// Handles and faces: opening, sharing and closing them, the default fonts in
// named memory blocks, and face metrics.
#include <cstring>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/sysmem/tov_sysmem.h"

namespace qel {
namespace {

constexpr uint32_t kBlockType = 0x0C20D060;
constexpr uint32_t kBlockRounding = 4096;
// Attach the system's block of that name (the share-by-name bit), or make one
// of the process's own.
constexpr uint32_t kAttachAttr = 0x1000200;
constexpr uint32_t kOwnAttr = 0x4000;
constexpr uint32_t kOptionRecordSize = 20;

// Faces of these kinds are recognised by their path, those of the builtin kinds by their font
// index.
bool IsPathKind(SysFontKind kind) {
  return kind == SysFontKind::kFileStream || kind == SysFontKind::kFileWhole;
}

bool IsBuiltinKind(SysFontKind kind) {
  return kind == SysFontKind::kBuiltinStream || kind == SysFontKind::kBuiltinWhole;
}

// Reduces a kind to how its bytes are read; where the file name comes from is settled separately
// in FindOrOpenFace.
SysFontSource SourceOf(SysFontKind kind) {
  switch (kind) {
    case SysFontKind::kBuiltinStream:
    case SysFontKind::kFileStream:
      return SysFontSource::kStream;
    case SysFontKind::kBuiltinWhole:
    case SysFontKind::kFileWhole:
      return SysFontSource::kReadWhole;
    case SysFontKind::kMemory:
      break;
  }
  return SysFontSource::kMemory;
}

// A face in use that this open may share, or null.
SysFontFace* ShareableFace(SysFontLibrary* library, SysFontKind kind, int32_t index,
                           const char* path) {
  // Memory opens are not shared: two opens of the same address get a face each.
  if (kind == SysFontKind::kMemory) return nullptr;
  for (int32_t i = 0; i < library->handle_count; ++i) {
    SysFontFace& face = library->faces[i];
    // The kind must match too, so a streamed and a read-whole open of one file use separate faces.
    if (face.in_use == 0 || face.kind != kind) continue;
    // A face at its reference limit is passed over, and the open then makes another face of the
    // same font if no other matches.
    if (face.references >= kSysFontMaxFaceReferences) continue;
    // Paths are compared byte for byte, so two spellings of one file count as different. The
    // comparison uses the full copy because the path field has a fixed size and may be cut short.
    const bool same = IsBuiltinKind(kind)
                          ? face.number == index
                          : face.full_path != nullptr && std::strcmp(face.full_path, path) == 0;
    if (same) return &face;
  }
  return nullptr;
}

// The copy includes the terminator and is owned by the face record once the open succeeds.
char* CopyPath(SysFontLibrary* library, const char* path) {
  const size_t length = std::strlen(path);
  auto* copy = static_cast<char*>(SysFontAlloc(library, length + 1));
  if (copy != nullptr) std::memcpy(copy, path, length + 1);
  return copy;
}

// Finds or opens the face of an open; *face is set on success.
[[nodiscard]] int32_t FindOrOpenFace(SysFontLibrary* library, SysFontKind kind, int32_t index,
                                     const char* path, const void* data, uint32_t size,
                                     SysFontFace** out_face) {
  *out_face = nullptr;
  if (IsBuiltinKind(kind)) {
    if (library == nullptr) return kSysFontErrorNoLibrary;
    if (index < 0 || index >= library->font_count) return kSysFontErrorInvalidArgument;
  } else if (IsPathKind(kind)) {
    if (path == nullptr) return kSysFontErrorInvalidArgument;
  } else if (data == nullptr || size == 0) {
    return kSysFontErrorInvalidArgument;
  }

  // Sharing uses no new face record or engine slot and leaves open_faces unchanged; the added
  // reference is dropped by ReleaseFace.
  if (SysFontFace* shared = ShareableFace(library, kind, index, path)) {
    ++shared->references;
    *out_face = shared;
    return kSysFontOk;
  }
  SysFontFace* face = nullptr;
  for (int32_t i = 0; i < library->handle_count && face == nullptr; ++i) {
    if (library->faces[i].in_use == 0) face = &library->faces[i];
  }
  if (face == nullptr) return kSysFontErrorNoRecord;

  char built[kSysFontNameSize];
  const char* file_path = path;
  if (IsBuiltinKind(kind)) {
    // The returned length is that of the whole string, so a value equal to the buffer size already
    // means it was cut: the terminator needs the last byte.
    const size_t length = tovKernelStrlcpy(built, library->font_folder, sizeof built);
    if (length >= sizeof built ||
        tovKernelStrlcat(built, SysFontBuiltinRow(index).file_name, sizeof built) >= sizeof built) {
      return kSysFontErrorPathTooLong;
    }
    file_path = built;
  }

  // Whatever is taken below is given back on every failure, so that failing
  // opens never use up engine slots or face records.
  char* full_path = nullptr;
  if (IsPathKind(kind)) {
    // Copied before the engine opens anything, so running out of memory here leaves no slot to
    // give back.
    full_path = CopyPath(library, path);
    if (full_path == nullptr) return kSysFontErrorNoMemory;
  }
  int32_t code = 0;
  const int32_t slot =
      SysFontEngineOpenFace(library->engine, SourceOf(kind), file_path, data, size, &code);
  if (slot < 0) {
    SysFontFree(library, full_path);
    // A code of 0 means the engine had no free slot to try, which is reported as a failed open.
    return code < 0 ? code : kSysFontErrorOpen;
  }
  // Faces that are not builtin need a number of their own, and -1 means the numbers are used up.
  if (!IsBuiltinKind(kind) && library->next_id == -1) {
    (void)SysFontEngineCloseFace(library->engine, slot);
    SysFontFree(library, full_path);
    return kSysFontErrorOpen;
  }

  SysFontFaceFigures figures{};
  (void)SysFontEngineFaceFigures(library->engine, slot, &figures);
  // A released record keeps its old path until it is reused, so the string is freed here before
  // the record is cleared.
  SysFontFree(library, face->full_path);
  *face = SysFontFace{};
  face->library = library;
  face->kind = kind;
  face->engine_face = slot;
  if (IsBuiltinKind(kind)) {
    face->number = index;
  } else {
    face->number = library->next_id;
    // Adding as unsigned avoids signed overflow: 2147483647 is followed by -2147483648, and
    // counting goes on up to -1, where the check above stops it.
    library->next_id = static_cast<int32_t>(static_cast<uint32_t>(library->next_id) + 1);
  }
  if (IsPathKind(kind)) {
    tovKernelStrlcpy(face->path, path, sizeof face->path);
    face->full_path = full_path;
  }
  face->units_per_em = figures.units_per_em;
  face->glyph_count = figures.glyph_count;
  tovKernelStrlcpy(face->family_name, figures.family_name, sizeof face->family_name);
  tovKernelStrlcpy(face->style_name, figures.style_name, sizeof face->style_name);
  // Font units are kept times 64, so that SysFontGetFontInfo can scale them straight to 26.6: 768
  // units are stored as 49152.
  face->ascender = figures.ascender * 64;
  face->descender = figures.descender * 64;
  face->max_advance_width = figures.max_advance_width * 64;
  face->max_advance_height = figures.max_advance_height * 64;
  face->line_height = figures.line_height * 64;
  face->glyph_cache_enabled = 1;
  face->in_use = 1;
  // This first reference belongs to the handle being opened.
  face->references = 1;
  ++library->open_faces;
  *out_face = face;
  return kSysFontOk;
}

// Drops one reference; the last closes the engine face.
void ReleaseFace(SysFontFace* face) {
  // A count already at 0 must not be lowered again, as it would no longer reach 0 at the right
  // time.
  if (face == nullptr || face->references == 0) return;
  if (--face->references != 0) return;
  SysFontLibrary* library = face->library;
  if (SysFontEngineCloseFace(library->engine, face->engine_face) >= 0) {
    face->in_use = 0;
    face->engine_face = -1;
    --library->open_faces;
  }
}

// Rounds up to whole 4096-byte steps: 1 gives 4096, 4096 stays, 4097 gives 8192. The sum is made
// in 64 bits, and the caller's limit of 0xFFFFF000 keeps the result within 32.
uint32_t RoundUp(uint64_t size) {
  return static_cast<uint32_t>((size + kBlockRounding - 1) / kBlockRounding * kBlockRounding);
}

// A named block for a default font of `size` bytes; its id, or a negative
// code, with its base.
[[nodiscard]] int32_t AllocBlock(const char* name, uint64_t size, uint32_t attr, void** base) {
  TovSysmemOptions options{};
  options.size = kOptionRecordSize;
  options.attr = attr;
  const int32_t id = tovSysmemAllocBlock(name, kBlockType, RoundUp(size), &options);
  if (id < 0) return kSysFontErrorOpen;
  // From here on the block exists, so each failure frees it; the caller gets either a usable id
  // and base or nothing to clean up.
  if (tovSysmemGetBlockBase(id, base) < 0) {
    (void)tovSysmemFreeBlock(id);
    return kSysFontErrorNoMemory;
  }
  if (*base == nullptr) {
    (void)tovSysmemFreeBlock(id);
    return kSysFontErrorInvalidArgument;
  }
  return id;
}

// True only if all the bytes arrived and the close succeeded. Short reads are continued from where
// they stopped, and the file is closed before the result is judged.
bool ReadWholeFile(const char* path, void* destination, uint64_t size) {
  const int32_t fd = tovIoOpen(path, kTovIoRdOnly, 0);
  if (fd < 0) return false;
  auto* out = static_cast<uint8_t*>(destination);
  uint64_t done = 0;
  while (done < size) {
    const int32_t got = tovIoRead(fd, out + done, static_cast<uint32_t>(size - done));
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  const bool closed = tovIoClose(fd) >= 0;
  return done == size && closed;
}

// Looks up the builtin font for the language, places it in a named block and opens it as a memory
// font. The resulting handle takes over the block, which SysFontClose frees.
SysFontHandle* OpenDefault(SysFontLibrary* library, uint16_t language, const char* block_name,
                           int32_t* out_code) {
  if (library == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorNoLibrary);
    return nullptr;
  }
  SysFontStyle query{};
  query.family = 1;
  query.style = 1;
  query.language = language;
  const int32_t index = SysFontFindFontIndex(library, &query, nullptr);
  char path[kSysFontNameSize];
  // The order matters: a negative index must not reach SysFontBuiltinRow, and the folder must be
  // in place before the file name is appended.
  if (index < 0 || tovKernelStrlcpy(path, library->font_folder, sizeof path) >= sizeof path ||
      tovKernelStrlcat(path, SysFontBuiltinRow(index).file_name, sizeof path) >= sizeof path) {
    SysFontSetCode(out_code, kSysFontErrorOpen);
    return nullptr;
  }
  TovIoStat stat{};
  // The upper limit is the largest size that still fits 32 bits after rounding up to 4096.
  if (tovIoGetstatByPath(path, &stat) < 0 || stat.size == 0 || stat.size > 0xFFFFF000u) {
    SysFontSetCode(out_code, kSysFontErrorOpen);
    return nullptr;
  }
  const uint32_t size = static_cast<uint32_t>(stat.size);

  // The system's shared copy first; then a copy of the process's own.
  void* base = nullptr;
  bool attached = true;
  int32_t block = AllocBlock(block_name, size, kAttachAttr, &base);
  // Any failure to attach, not just a missing block, leads to a block of the process's own. An
  // attached block is used as it stands, and the file is read only into an own block.
  if (block < 0) {
    attached = false;
    block = AllocBlock(block_name, size, kOwnAttr, &base);
    if (block < 0) {
      SysFontSetCode(out_code, block == kSysFontErrorOpen ? kSysFontErrorOpen : block);
      return nullptr;
    }
    if (!ReadWholeFile(path, base, size)) {
      (void)tovSysmemFreeBlock(block);
      SysFontSetCode(out_code, kSysFontErrorNoMemory);
      return nullptr;
    }
  }
  int32_t code = kSysFontOk;
  // The face reads the block in place, so the block must stay until that face is closed.
  SysFontHandle* handle = SysFontOpenFromMemory(library, base, size, &code);
  // Without a handle nothing else would free the block.
  if (handle == nullptr) {
    (void)tovSysmemFreeBlock(block);
    SysFontSetCode(out_code, code);
    return nullptr;
  }
  // Set after the open, because SysFontOpenHandle resets these fields to no block.
  handle->block_id = block;
  handle->block_base = base;
  // Exactly one of the two flags is set, and either makes SysFontClose free the block.
  handle->attached_block = attached ? 1 : 0;
  handle->owns_block = attached ? 0 : 1;
  SysFontSetCode(out_code, kSysFontOk);
  return handle;
}

}  // namespace

// The common path of the public opens: it takes a free handle record, finds or opens a face for it
// and fills in the defaults. Several handles can share one face while each keeps its own size and
// effects.
SysFontHandle* SysFontOpenHandle(SysFontLibrary* library, SysFontKind kind, int32_t index,
                                 const char* path, const void* data, uint32_t size,
                                 int32_t* out_code) {
  if (library == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorNoLibrary);
    return nullptr;
  }
  if (library->open_handles >= library->handle_count) {
    SysFontSetCode(out_code, kSysFontErrorNoRecord);
    return nullptr;
  }
  SysFontHandle* handle = nullptr;
  for (int32_t i = 0; i < library->handle_count && handle == nullptr; ++i) {
    if (library->handles[i].in_use == 0) handle = &library->handles[i];
  }
  if (handle == nullptr) {
    SysFontSetCode(out_code, kSysFontErrorNoRecord);
    return nullptr;
  }
  // Counted before the face is looked for, so the failure path below has to take it back.
  ++library->open_handles;
  // The record may have served an earlier handle, whose glyph must not show up in this one.
  SysFontClearGlyphRecord(handle);
  // No block until OpenDefault sets one, so closing an ordinary handle frees none.
  handle->block_id = -1;
  handle->owns_block = 0;
  handle->attached_block = 0;
  handle->block_base = nullptr;
  handle->render_mode = kSysFontPixel8;

  SysFontFace* face = nullptr;
  const int32_t code = FindOrOpenFace(library, kind, index, path, data, size, &face);
  if (code < 0) {
    // The face search gives back what it took; the record goes back too.
    handle->in_use = 0;
    handle->face = nullptr;
    --library->open_handles;
    SysFontSetCode(out_code, code);
    return nullptr;
  }
  handle->in_use = 1;
  handle->face = face;
  handle->current_char = 0;
  handle->embolden = 0.0f;
  handle->skew_h = handle->skew_v = 0.0f;
  // Taken from the library at this moment; later changes to its defaults do not reach a handle
  // already open.
  handle->char_width = library->default_char_width;
  handle->char_height = library->default_char_height;
  handle->embolden_absolute = library->embolden_absolute;
  handle->shear_absolute = library->shear_absolute;
  SysFontSetCode(out_code, kSysFontOk);
  return handle;
}

SysFontHandle* SysFontOpenByIndex(SysFontLibrary* library, int32_t index, SysFontReadMode mode,
                                  int32_t* out_code) {
  // Any mode other than kReadWhole streams the file.
  const SysFontKind kind = mode == SysFontReadMode::kReadWhole ? SysFontKind::kBuiltinWhole
                                                               : SysFontKind::kBuiltinStream;
  return SysFontOpenHandle(library, kind, index, nullptr, nullptr, 0, out_code);
}

SysFontHandle* SysFontOpenByPath(SysFontLibrary* library, const char* path, SysFontReadMode mode,
                                 int32_t* out_code) {
  const SysFontKind kind =
      mode == SysFontReadMode::kReadWhole ? SysFontKind::kFileWhole : SysFontKind::kFileStream;
  // The index is not used for path kinds, so 0 is a mere filler.
  return SysFontOpenHandle(library, kind, 0, path, nullptr, 0, out_code);
}

// The bytes are not copied and must stay unchanged until the handle is closed.
SysFontHandle* SysFontOpenFromMemory(SysFontLibrary* library, const void* data, uint32_t size,
                                     int32_t* out_code) {
  return SysFontOpenHandle(library, SysFontKind::kMemory, 0, nullptr, data, size, out_code);
}

// The language number chooses the font, and the block name is the one under which a shared copy is
// looked for.
SysFontHandle* SysFontOpenDefaultJapanese(SysFontLibrary* library, int32_t* out_code) {
  return OpenDefault(library, 1, "TovSysDefaultJpnFont", out_code);
}

SysFontHandle* SysFontOpenDefaultLatin(SysFontLibrary* library, int32_t* out_code) {
  return OpenDefault(library, 2, "TovSysDefaultLtnFont", out_code);
}

// Gives back the glyph record, the face reference and any block, in that order. Closing a handle
// that is not in use is refused, so a repeated close does not lower the counts twice.
int32_t SysFontClose(SysFontHandle* handle) {
  if (handle == nullptr || handle->in_use == 0) return kSysFontErrorInvalidArgument;
  SysFontLibrary* library = handle->library;
  handle->in_use = 0;
  --library->open_handles;
  SysFontClearGlyphRecord(handle);
  // The face goes first: a default font's face reads the block until it is
  // closed.
  ReleaseFace(handle->face);
  handle->face = nullptr;
  // Blocks of both sorts came with an id from AllocBlock, so both are freed by it.
  if (handle->owns_block != 0 || handle->attached_block != 0) {
    (void)tovSysmemFreeBlock(handle->block_id);
  }
  // Reset so that the record holds no trace of a block that is gone.
  handle->block_id = -1;
  handle->owns_block = 0;
  handle->attached_block = 0;
  handle->block_base = nullptr;
  return kSysFontOk;
}

bool SysFontHasChar(SysFontHandle* handle, uint16_t code) {
  // 0xFFFF is refused before the handle is changed, so current_char keeps its earlier value.
  if (handle == nullptr || code == 0xFFFF) return false;
  // Remembered even when the answer turns out to be false.
  handle->current_char = code;
  if (handle->in_use == 0 || handle->face == nullptr) return false;
  return SysFontEngineGlyphIndex(handle->library->engine, handle->face->engine_face, code) != 0;
}

// Scales the face's stored figures to the em and adds names and style data. The result does not
// depend on the handle's character size.
int32_t SysFontGetFontInfo(SysFontHandle* handle, SysFontInfo* info) {
  if (handle == nullptr || info == nullptr) return kSysFontErrorInvalidArgument;
  const SysFontFace* face = handle->face;
  if (handle->in_use == 0 || face == nullptr) return kSysFontErrorCorrupt;
  // The stored figures are font units times 64, so this factor leaves 26.6 values. With 1024 units
  // per em and an em_scale of 1, an ascender of 768 units is stored as 49152 and becomes 48, or
  // 0.75 as a float.
  const float factor = 1.0f / (static_cast<float>(face->units_per_em) * handle->library->em_scale);
  const auto scaled = [factor](int32_t value) {
    return SysFontRoundAway(static_cast<float>(value) * factor);
  };
  *info = SysFontInfo{};
  info->line_height = scaled(face->line_height);
  info->ascender = scaled(face->ascender);
  info->descender = scaled(face->descender);
  info->max_advance_width = scaled(face->max_advance_width);
  info->max_advance_height = scaled(face->max_advance_height);
  // The floats are made from the rounded integers, so both forms agree and move in steps of 1/64.
  info->line_height_f = static_cast<float>(info->line_height) / 64.0f;
  info->ascender_f = static_cast<float>(info->ascender) / 64.0f;
  info->descender_f = static_cast<float>(info->descender) / 64.0f;
  info->max_advance_width_f = static_cast<float>(info->max_advance_width) / 64.0f;
  info->max_advance_height_f = static_cast<float>(info->max_advance_height) / 64.0f;
  info->glyph_count = face->glyph_count;
  // For builtin kinds the number is a row index; for the others it is a running id and must not be
  // used to look up a row. Their style fields keep the cleared values.
  if (IsBuiltinKind(face->kind)) {
    const SysFontStyle& row = SysFontBuiltinRow(face->number);
    info->size = row.size;
    info->family = row.family;
    info->style = row.style;
    info->sub_style = row.sub_style;
    info->language = row.language;
    info->region = row.region;
    info->country = row.country;
    // Copies the whole fixed-size array, terminator included, so the row's field must be at least
    // as large as the one in info.
    std::memcpy(info->file_name, row.file_name, sizeof info->file_name);
    std::memcpy(info->trailing, row.trailing, sizeof info->trailing);
  }
  // The names were cut to fit when the face was opened, and these copies likewise need matching
  // array sizes.
  std::memcpy(info->family_name, face->family_name, sizeof info->family_name);
  std::memcpy(info->style_name, face->style_name, sizeof info->style_name);
  return kSysFontOk;
}

}  // namespace qel

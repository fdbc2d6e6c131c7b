/*
 * Opens fonts as FreeType faces in a fixed table of slots and answers metrics, rendered bitmaps
 * and unscaled outlines for a slot and a character code. FreeType's memory requests come back
 * through the callbacks here, which find the library by way of the engine stored in the memory
 * record. Metrics, rendering and outlines share one loading step, which takes size and resolution
 * from the engine and remembers per slot what is already set and loaded. An open stores the face
 * together with the stream or buffer it reads from, and a close releases the face before that
 * backing. Failures are negative library codes, and FreeType's own errors are mostly mapped to
 * them by their low byte.
 */
#include "framework/drawobj/font/sys_font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_SYSTEM_H

#include <cstring>
#include <limits>
#include <new>

#include "framework/drawobj/font/font_port_file.h"
#include "framework/drawobj/font/sys_font_bitmap.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "platform/iofile/tov_iofile.h"

namespace qel {

// What a face's size and glyph slot hold since the engine last set or
// loaded them, so that a request for the glyph the slot already holds at the
// size the face already has (a character's metrics, then its bitmap) costs
// no second load. The loaded glyph is forgotten whenever its outline is
// changed or rendered in the slot, and with the size it was loaded at.
struct SysFontLoadMemo {
  // Set once FT_Set_Char_Size has succeeded; the four figures below mean nothing while it is
  // false.
  bool sized;
  FT_F26Dot6 width;
  FT_F26Dot6 height;
  // Both resolutions are kept as passed to FreeType, with negative settings already turned into 0.
  FT_UInt resolution_h;
  FT_UInt resolution_v;
  bool loaded;
  FT_UInt index;
  // Part of the match because the same glyph loaded with other hinting, or unscaled, leaves
  // different contents in the slot.
  FT_Int32 flags;
  bool scaled;
};

// The four arrays run in parallel and are indexed by slot. A null entry in faces marks the slot
// free. An open slot has a stream, a buffer, or neither when it reads caller memory.
struct SysFontEngineFaces {
  FT_Library freetype;
  // FreeType keeps a pointer to this record, so it lives here rather than on the stack and must
  // outlast the FT_Library.
  FT_MemoryRec_ memory;
  FT_Face* faces;
  SysFontLoadMemo* memos;
  uint8_t** buffers;       // a read-whole face's file
  FT_StreamRec** streams;  // a streamed face's stream
  int32_t face_count;
  int32_t open_faces;
};

namespace {

constexpr uint32_t kFontFileRequest = 0x1001;
constexpr uint32_t kReadWholeBufferSize = 0x4000;

// The user pointer is the engine, whose library must be set before FreeType makes its first
// allocation.
SysFontLibrary* LibraryOf(FT_Memory memory) {
  return static_cast<SysFontEngine*>(memory->user)->library;
}

// A null result goes back to FreeType, which reports it as out of memory; SysFontMapEngineError
// turns that into kSysFontErrorNoMemory.
void* FreeTypeAlloc(FT_Memory memory, long size) {
  return SysFontAlloc(LibraryOf(memory), static_cast<size_t>(size));
}

void FreeTypeFree(FT_Memory memory, void* block) { SysFontFree(LibraryOf(memory), block); }

// FreeType also passes the old size, which the library's reallocation does not take.
void* FreeTypeRealloc(FT_Memory memory, long, long new_size, void* block) {
  return SysFontRealloc(LibraryOf(memory), block, static_cast<size_t>(new_size));
}

// FreeType reads a streamed face through these: a read of count 0 is a seek
// that answers 0 on success.
unsigned long StreamRead(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                         unsigned long count) {
  auto* file = static_cast<FontPortFile*>(stream->descriptor.pointer);
  // FreeType passes an absolute offset with each request, so the port is positioned anew each
  // time. Seek takes a signed 32-bit offset: anything above 2147483647 counts as a failed seek
  // instead of turning negative.
  const bool seeked = offset <= static_cast<unsigned long>(std::numeric_limits<int32_t>::max()) &&
                      FontPortFile::Seek(file, static_cast<int32_t>(offset), kTovIoSeekSet) == 0;
  if (count == 0) return seeked ? 0 : 1;
  // For a real read the answer is a byte count, so 0 reports failure here, the reverse of its
  // meaning for a seek.
  if (!seeked) return 0;
  return FontPortFile::Read(buffer, 1, count, file);
}

// Clearing the pointer makes a second call harmless, as both FreeType and the engine's own cleanup
// can get here. The stream record itself is left for the engine to free.
void StreamClose(FT_Stream stream) {
  auto* file = static_cast<FontPortFile*>(stream->descriptor.pointer);
  if (file != nullptr) (void)FontPortFile::Close(file);
  stream->descriptor.pointer = nullptr;
}

// Answers zeroed memory, or null when the allocation fails. The zeros matter: they are the free
// slots, empty memos and absent streams that the rest of the code tests for. The count must not be
// negative, since it is converted to size_t.
template <typename T>
T* AllocArray(SysFontLibrary* library, int32_t count) {
  const size_t bytes = sizeof(T) * static_cast<size_t>(count);
  void* memory = SysFontAlloc(library, bytes);
  if (memory != nullptr) std::memset(memory, 0, bytes);
  return static_cast<T*>(memory);
}

// The lowest free slot, or -1 when the table is full. The slot is not reserved; it becomes taken
// when an opener stores its face there.
int32_t FirstFreeSlot(const SysFontEngineFaces& faces) {
  for (int32_t i = 0; i < faces.face_count; ++i) {
    if (faces.faces[i] == nullptr) return i;
  }
  return -1;
}

// The check the slot functions make before touching a face: it rejects a null engine, a number
// outside the table and a slot already closed.
bool ValidSlot(const SysFontEngine* engine, int32_t slot) {
  return engine != nullptr && slot >= 0 && slot < engine->faces->face_count &&
         engine->faces->faces[slot] != nullptr;
}

// Streams the file through the port: its size by seek-to-end and tell.
[[nodiscard]] int32_t OpenStreamed(SysFontEngine* engine, int32_t slot, const char* path) {
  SysFontLibrary* library = engine->library;
  SysFontEngineFaces& faces = *engine->faces;
  FontPortFile* file = FontPortFile::Open(path, "rb");
  // Stays -1 when the file does not open or the seek to the end fails, so the single test below
  // covers these cases together.
  int32_t size = -1;
  if (file != nullptr && FontPortFile::Seek(file, 0, kTovIoSeekEnd) == 0) {
    size = FontPortFile::Tell(file);
    // Without the rewind succeeding the port is unusable as a stream, so the size already found is
    // discarded.
    if (FontPortFile::Seek(file, 0, kTovIoSeekSet) != 0) size = -1;
  }
  auto* stream = size >= 0 ? AllocArray<FT_StreamRec>(library, 1) : nullptr;
  // The file may be open here, with only the size or the stream record missing, and is then closed
  // before giving up.
  if (stream == nullptr) {
    if (file != nullptr) (void)FontPortFile::Close(file);
    SysFontTrace("Can not open font file (%s).\n", path);
    return kSysFontErrorOpen;
  }
  stream->size = static_cast<unsigned long>(size);
  stream->descriptor.pointer = file;
  // Borrowed for the length of the FT_Open_Face call.
  stream->pathname.pointer = const_cast<char*>(path);
  stream->read = StreamRead;
  stream->close = StreamClose;

  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  FT_Face face = nullptr;
  const FT_Error error = FT_Open_Face(faces.freetype, &args, 0, &face);
  if (error != 0) {
    // FreeType closes an outside stream when it gives up; make sure.
    if (stream->descriptor.pointer != nullptr) StreamClose(stream);
    // FreeType does not free a stream record supplied from outside, so it is returned to the
    // library here.
    SysFontFree(library, stream);
    SysFontTrace("Can not open font file (%s).\n", path);
    return kSysFontErrorOpen;
  }
  stream->pathname.pointer = nullptr;  // the caller's path is not kept
  // Storing the face is what marks the slot as taken, so it waits until nothing can fail any more.
  faces.faces[slot] = face;
  faces.streams[slot] = stream;
  return kSysFontOk;
}

// Reads the file into one library buffer and opens the face over it. FreeType does not copy that
// buffer, so on success it stays with the slot until the face is closed; the file descriptor is
// closed before the face is made.
[[nodiscard]] int32_t OpenReadWhole(SysFontEngine* engine, int32_t slot, const char* path) {
  SysFontLibrary* library = engine->library;
  SysFontEngineFaces& faces = *engine->faces;
  TovIoStat stat{};
  if (tovIoGetstatByPath(path, &stat) < 0) return kSysFontErrorOpen;
  // Each read below takes a 32-bit count, so a larger file is refused before anything is opened or
  // allocated.
  if (stat.size > std::numeric_limits<uint32_t>::max()) return kSysFontErrorUnreadable;
  const int32_t fd = tovIoOpen(path, kTovIoRdOnly, 0);
  if (fd < 0) {
    SysFontTrace("Can not open font file.\n");
    return kSysFontErrorOpen;
  }
  // The answer to this request is dropped, so the read goes on whether or not it was accepted.
  uint32_t record[8] = {0, 0, 0, kReadWholeBufferSize, 0, 8, 0, 0};
  (void)tovIoQueryFontFile(fd, kFontFileRequest, record, sizeof record);
  const size_t size = static_cast<size_t>(stat.size);
  // An empty file still asks for one byte, so that a null result can be taken as out of memory.
  auto* buffer = static_cast<uint8_t*>(SysFontAlloc(library, size > 0 ? size : 1));
  if (buffer == nullptr) {
    SysFontTrace("Can not alloc memory.\n");
    (void)tovIoClose(fd);
    return kSysFontErrorNoMemory;
  }
  size_t done = 0;
  // A read may return less than asked. For 10000 bytes, reads giving 4096, 4096 and 1808 move done
  // to 4096, 8192 and 10000. A result of 0 or below ends the loop early.
  while (done < size) {
    const int32_t got = tovIoRead(fd, buffer + done, static_cast<uint32_t>(size - done));
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  // A file that ended early or failed midway is given up rather than passed on with an unfilled
  // tail.
  if (done != size) {
    SysFontFree(library, buffer);
    (void)tovIoClose(fd);
    return kSysFontErrorUnreadable;
  }
  // A failed close fails the open, even though the whole file has been read.
  if (tovIoClose(fd) < 0) {
    SysFontTrace("Can not close font file.\n");
    SysFontFree(library, buffer);
    return kSysFontErrorClose;
  }
  FT_Face face = nullptr;
  const FT_Error error =
      FT_New_Memory_Face(faces.freetype, buffer, static_cast<FT_Long>(size), 0, &face);
  if (error != 0) {
    SysFontFree(library, buffer);
    SysFontTrace("Can not open font file (%s).\n", path);
    // The FreeType error is mapped here, whereas a streamed open answers kSysFontErrorOpen for
    // whatever FreeType reports.
    return SysFontMapEngineError(error);
  }
  faces.faces[slot] = face;
  faces.buffers[slot] = buffer;
  return kSysFontOk;
}

// Opens a face directly over the caller's bytes. Nothing is copied, so they must stay in place
// until the slot is closed; the slot's buffer and stream stay null, and closing therefore leaves
// the bytes alone.
[[nodiscard]] int32_t OpenMemory(SysFontEngine* engine, int32_t slot, const void* data,
                                 size_t size) {
  FT_Face face = nullptr;
  // FT_Long can be 32 bits wide, where a larger size would turn negative. Such a size is answered
  // as an invalid argument without calling FreeType.
  const FT_Error error =
      size > static_cast<size_t>(std::numeric_limits<FT_Long>::max())
          ? FT_Err_Invalid_Argument
          : FT_New_Memory_Face(engine->faces->freetype, static_cast<const FT_Byte*>(data),
                               static_cast<FT_Long>(size), 0, &face);
  if (error != 0) {
    SysFontTrace("Can not open font file (%8.8x/%dbyte(s)).\n",
                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)),
                 static_cast<int32_t>(size));
    return SysFontMapEngineError(error);
  }
  engine->faces->faces[slot] = face;
  return kSysFontOk;
}

// Index, size and load of one glyph, as every glyph request starts. What
// the face already has is not set or loaded again (SysFontLoadMemo).
[[nodiscard]] int32_t LoadGlyph(SysFontEngine* engine, int32_t slot, uint32_t code,
                                FT_Int32 load_flags, bool scaled) {
  FT_Face face = engine->faces->faces[slot];
  SysFontLoadMemo& memo = engine->faces->memos[slot];
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is the font's missing-glyph entry. It is refused before the size or the memo is
  // touched, so the glyph loaded earlier stays usable.
  if (index == 0) return kSysFontErrorNoChar;
  // Unscaled loads answer in font units, so they leave the face's size and its memo as they are.
  if (scaled) {
    // A resolution of 0 lets FreeType use the other one, or 72 dpi when both are 0. At 144 dpi a
    // char_width of 640, which is 10 points, comes to 20 pixels.
    const auto resolution_h =
        static_cast<FT_UInt>(engine->resolution_h > 0 ? engine->resolution_h : 0);
    const auto resolution_v =
        static_cast<FT_UInt>(engine->resolution_v > 0 ? engine->resolution_v : 0);
    if (!memo.sized || memo.width != engine->char_width || memo.height != engine->char_height ||
        memo.resolution_h != resolution_h || memo.resolution_v != resolution_v) {
      // Cleared before the call, so that a failed resize is tried again by the next request and a
      // glyph loaded at the old size is no longer matched.
      memo = SysFontLoadMemo{};
      const FT_Error error = FT_Set_Char_Size(face, engine->char_width, engine->char_height,
                                              resolution_h, resolution_v);
      if (error != 0) return SysFontMapEngineError(error);
      memo.sized = true;
      memo.width = engine->char_width;
      memo.height = engine->char_height;
      memo.resolution_h = resolution_h;
      memo.resolution_v = resolution_v;
    }
  }
  // Embolden, transform and shear are not compared, because they are applied after the load and
  // rendering drops the memo.
  if (memo.loaded && memo.index == index && memo.flags == load_flags && memo.scaled == scaled) {
    return kSysFontOk;
  }
  // The load overwrites the glyph slot even if it fails partway, so the old glyph must be
  // forgotten first.
  memo.loaded = false;
  const FT_Error error = FT_Load_Glyph(face, index, load_flags);
  if (error != 0) return SysFontMapEngineError(error);
  memo.loaded = true;
  memo.index = index;
  memo.flags = load_flags;
  memo.scaled = scaled;
  return kSysFontOk;
}

// Narrows FreeType's long values to 32 bits and keeps their unit; an advance of 832 is 13 pixels.
void ReadMetrics(const FT_Glyph_Metrics& m, SysFontGlyphMetrics* metrics) {
  metrics->width = static_cast<int32_t>(m.width);
  metrics->height = static_cast<int32_t>(m.height);
  metrics->hori_bearing_x = static_cast<int32_t>(m.horiBearingX);
  metrics->hori_bearing_y = static_cast<int32_t>(m.horiBearingY);
  metrics->hori_advance = static_cast<int32_t>(m.horiAdvance);
  metrics->vert_bearing_x = static_cast<int32_t>(m.vertBearingX);
  metrics->vert_bearing_y = static_cast<int32_t>(m.vertBearingY);
  metrics->vert_advance = static_cast<int32_t>(m.vertAdvance);
}

// Non-zero hinting uses the auto-hinter in place of the font's own instructions; zero leaves
// outlines unhinted. The result is compared by LoadGlyph, so a changed setting causes a reload.
FT_Int32 LoadFlags(const SysFontEngine* engine) {
  return engine->hinting != 0 ? FT_LOAD_FORCE_AUTOHINT : FT_LOAD_NO_HINTING;
}

}  // namespace

// Groups FreeType's errors into the library's codes by their low byte, as the higher bits may
// carry a module number: 0x0106 and 0x06 both give kSysFontErrorInvalidArgument.
int32_t SysFontMapEngineError(int32_t freetype_error) {
  const int32_t e = freetype_error & 0xFF;
  // Tests the whole number, not the low byte: 0x0100 is not success and falls through to
  // kSysFontErrorEngine.
  if (freetype_error == 0) return kSysFontOk;
  // Both ends are included.
  const auto in = [e](int32_t low, int32_t high) { return e >= low && e <= high; };
  if (e == 0x01 || e == 0x51) return kSysFontErrorOpen;
  if (e == 0x02 || e == 0x03 || in(0x54, 0x58)) return kSysFontErrorUnreadable;
  if (e == 0x04 || e == 0x05) return kSysFontErrorVersion;
  if (e == 0x06) return kSysFontErrorInvalidArgument;
  if (e == 0x07 || e == 0x0A || in(0x10, 0x17) || in(0x61, 0x63) || e == 0x70) {
    return kSysFontErrorUnsupported;
  }
  if (e == 0x08 || e == 0x09 || in(0x20, 0x28) || e == 0x30 || e == 0x31 || in(0x80, 0x9B) ||
      in(0xA0, 0xA3) || in(0xB0, 0xBA)) {
    return kSysFontErrorCorrupt;
  }
  if (e == 0x40 || e == 0x41) return kSysFontErrorNoMemory;
  if (e == 0x52 || e == 0x53) return kSysFontErrorSeek;
  // Takes the values between the groups, such as 0x29 or 0x60.
  return kSysFontErrorEngine;
}

// Allocates the engine and its slot tables, then starts FreeType on top of them. Once both records
// exist, a failure is undone by SysFontEngineDestroy, which copes with a partly built engine.
SysFontEngine* SysFontEngineCreate(SysFontLibrary* library, int32_t face_count) {
  FontPortIoLockInit();
  if (library == nullptr || face_count < 1 || library->allocate == nullptr ||
      library->reallocate == nullptr || library->free == nullptr) {
    return nullptr;
  }
  auto* engine = AllocArray<SysFontEngine>(library, 1);
  auto* faces = AllocArray<SysFontEngineFaces>(library, 1);
  if (engine == nullptr || faces == nullptr) {
    SysFontFree(library, engine);
    SysFontFree(library, faces);
    return nullptr;
  }
  engine->library = library;
  engine->faces = faces;
  engine->smooth = 1;
  // 0x10000 is 1.0 in 16.16. With the zeroed off-diagonal terms this is the identity, which
  // rendering skips.
  engine->transform_xx = engine->transform_yy = 0x10000;
  faces->face_count = face_count;
  faces->faces = AllocArray<FT_Face>(library, face_count);
  faces->memos = AllocArray<SysFontLoadMemo>(library, face_count);
  faces->buffers = AllocArray<uint8_t*>(library, face_count);
  faces->streams = AllocArray<FT_StreamRec*>(library, face_count);
  // The record must be complete before FT_New_Library, which allocates through it.
  faces->memory.user = engine;
  faces->memory.alloc = FreeTypeAlloc;
  faces->memory.free = FreeTypeFree;
  faces->memory.realloc = FreeTypeRealloc;
  // Evaluation stops at the first missing table, so FreeType is not started unless all four exist.
  bool ok = faces->faces != nullptr && faces->memos != nullptr && faces->buffers != nullptr &&
            faces->streams != nullptr &&
            FT_New_Library(&faces->memory, &faces->freetype) == 0;
  if (ok) {
    // FT_New_Library starts without modules; the font drivers and renderers come from this call.
    FT_Add_Default_Modules(faces->freetype);
  } else {
    // Keeps SysFontEngineDestroy from shutting down a FreeType library that was not created.
    faces->freetype = nullptr;
    SysFontEngineDestroy(engine);
    return nullptr;
  }
  return engine;
}

void SysFontEngineDestroy(SysFontEngine* engine) {
  if (engine == nullptr) return;
  SysFontLibrary* library = engine->library;
  SysFontEngineFaces* faces = engine->faces;
  // The table is null when creation failed on its allocation.
  if (faces->faces != nullptr) {
    for (int32_t slot = 0; slot < faces->face_count; ++slot) {
      if (faces->faces[slot] != nullptr) (void)SysFontEngineCloseFace(engine, slot);
    }
  }
  // Must come before the frees below, since FreeType returns its memory through the record in
  // faces and the engine it points to.
  if (faces->freetype != nullptr) FT_Done_Library(faces->freetype);
  SysFontFree(library, faces->faces);
  SysFontFree(library, faces->memos);
  SysFontFree(library, faces->buffers);
  SysFontFree(library, faces->streams);
  SysFontFree(library, faces);
  SysFontFree(library, engine);
}

// Picks the slot and hands over to the opener for the source. A null engine or a full table
// answers -1 with *code left at 0, which tells the caller that no opener was tried.
int32_t SysFontEngineOpenFace(SysFontEngine* engine, SysFontSource source, const char* path,
                              const void* data, size_t size, int32_t* code) {
  *code = 0;
  if (engine == nullptr) return -1;
  const int32_t slot = FirstFreeSlot(*engine->faces);
  if (slot < 0) return -1;
  int32_t result = kSysFontOk;
  switch (source) {
    case SysFontSource::kStream:
      result = OpenStreamed(engine, slot, path);
      break;
    case SysFontSource::kReadWhole:
      result = OpenReadWhole(engine, slot, path);
      break;
    case SysFontSource::kMemory:
      result = OpenMemory(engine, slot, data, size);
      break;
  }
  if (result < 0) {
    *code = result;
    return -1;
  }
  ++engine->faces->open_faces;
  return slot;
}

int32_t SysFontEngineCloseFace(SysFontEngine* engine, int32_t slot) {
  if (!ValidSlot(engine, slot)) return kSysFontErrorClose;
  SysFontEngineFaces& faces = *engine->faces;
  // The face goes before its buffer or stream, because FreeType may still use them until this
  // returns.
  const FT_Error error = FT_Done_Face(faces.faces[slot]);
  // The slot is released even when FreeType reports an error, so a negative result does not mean
  // the face is still open.
  faces.faces[slot] = nullptr;
  // A later face in this slot would otherwise appear to have the old size and glyph.
  faces.memos[slot] = SysFontLoadMemo{};
  SysFontFree(engine->library, faces.buffers[slot]);
  faces.buffers[slot] = nullptr;
  if (faces.streams[slot] != nullptr) {
    // FreeType normally closes the stream along with the face, which leaves this pointer null; a
    // file still attached is closed here.
    if (faces.streams[slot]->descriptor.pointer != nullptr) StreamClose(faces.streams[slot]);
    SysFontFree(engine->library, faces.streams[slot]);
    faces.streams[slot] = nullptr;
  }
  --faces.open_faces;
  return SysFontMapEngineError(error);
}

bool SysFontEngineFaceFigures(const SysFontEngine* engine, int32_t slot,
                              SysFontFaceFigures* figures) {
  if (!ValidSlot(engine, slot)) return false;
  const FT_Face face = engine->faces->faces[slot];
  figures->units_per_em = face->units_per_EM;
  figures->glyph_count = static_cast<int32_t>(face->num_glyphs);
  figures->ascender = face->ascender;
  figures->descender = face->descender;
  figures->max_advance_width = face->max_advance_width;
  figures->max_advance_height = face->max_advance_height;
  figures->line_height = face->height;
  // A font may carry no names; callers then get a string they can copy rather than null.
  figures->family_name = face->family_name != nullptr ? face->family_name : "";
  figures->style_name = face->style_name != nullptr ? face->style_name : "";
  return true;
}

// An invalid slot and a character without a glyph both answer 0. Nothing is loaded, so the memo is
// unaffected.
uint32_t SysFontEngineGlyphIndex(const SysFontEngine* engine, int32_t slot, uint32_t code) {
  if (!ValidSlot(engine, slot)) return 0;
  return FT_Get_Char_Index(engine->faces->faces[slot], code);
}

// On failure *metrics is left as it was. The loaded glyph stays in the slot for a following
// render.
int32_t SysFontEngineGetMetrics(SysFontEngine* engine, int32_t slot, uint32_t code,
                                SysFontGlyphMetrics* metrics) {
  if (!ValidSlot(engine, slot)) return kSysFontErrorClose;
  const int32_t loaded = LoadGlyph(engine, slot, code, LoadFlags(engine), true);
  if (loaded < 0) return loaded;
  ReadMetrics(engine->faces->faces[slot]->glyph->metrics, metrics);
  return kSysFontOk;
}

// Loads the glyph, reads its metrics, applies embolden and then the transform to the outline,
// renders it, and converts the result into new library memory. The copy is needed because the next
// load reuses FreeType's bitmap.
int32_t SysFontEngineRender(SysFontEngine* engine, int32_t slot, uint32_t code,
                            uint32_t pixel_format, SysFontEngineBitmap* bitmap,
                            SysFontGlyphMetrics* metrics) {
  *bitmap = SysFontEngineBitmap{};
  if (!ValidSlot(engine, slot)) return kSysFontErrorClose;
  const int32_t loaded = LoadGlyph(engine, slot, code, LoadFlags(engine), true);
  if (loaded < 0) return loaded;
  FT_GlyphSlot glyph_slot = engine->faces->faces[slot]->glyph;
  // The metrics are the loaded glyph's, before any effect.
  if (metrics != nullptr) ReadMetrics(glyph_slot->metrics, metrics);
  // The effects and the rendering change what the slot holds: the next
  // request loads again.
  engine->faces->memos[slot].loaded = false;
  // Glyphs stored as bitmaps have no outline to change and go through without effects.
  if (glyph_slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (engine->embolden_strength != 0) {
      (void)FT_Outline_Embolden(&glyph_slot->outline, engine->embolden_strength);
    }
    FT_Matrix matrix{engine->transform_xx, engine->transform_xy, engine->transform_yx,
                     engine->transform_yy};
    // A shear moves x by shear times y: with 0x4000, which is 0.25, a point at y 640 (10 pixels)
    // moves right by 160 (2.5 pixels).
    if (engine->shear != 0) matrix = FT_Matrix{0x10000, engine->shear, 0, 0x10000};
    if (matrix.xx != 0x10000 || matrix.xy != 0 || matrix.yx != 0 || matrix.yy != 0x10000) {
      FT_Outline_Transform(&glyph_slot->outline, &matrix);
    }
  }
  // Rendered in the slot itself: the same rendering as of a copy of the
  // outline (FT_Glyph_To_Bitmap), without the copy.
  const FT_Error error = FT_Render_Glyph(
      glyph_slot, engine->smooth != 0 ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
  // On this path *bitmap is still all zero, though *metrics may have been filled.
  if (error != 0 || glyph_slot->format != FT_GLYPH_FORMAT_BITMAP) {
    return error != 0 ? SysFontMapEngineError(error) : kSysFontErrorUnsupported;
  }
  const FT_Bitmap& source = glyph_slot->bitmap;
  bitmap->width = static_cast<int32_t>(source.width);
  bitmap->rows = static_cast<int32_t>(source.rows);
  bitmap->left = glyph_slot->bitmap_left;
  bitmap->top = glyph_slot->bitmap_top;

  SysFontSourceBitmap view{};
  view.width = bitmap->width;
  view.rows = bitmap->rows;
  // FreeType's pitch is signed, the sign giving the row order, so it is passed on unchanged.
  view.pitch = source.pitch;
  view.buffer = source.buffer;
  view.mono = source.pixel_mode == FT_PIXEL_MODE_MONO;
  const bool known = view.mono || source.pixel_mode == FT_PIXEL_MODE_GRAY;
  bitmap->pitch = SysFontBitmapPitch(pixel_format, bitmap->width);
  int32_t result = kSysFontOk;
  // A blank glyph such as a space has no rows or width, giving 0 bytes: nothing is allocated,
  // pixels stays null and the result is still kSysFontOk.
  const size_t bytes = static_cast<size_t>(bitmap->pitch) * static_cast<size_t>(bitmap->rows);
  if (known && bytes > 0 && source.buffer != nullptr) {
    bitmap->pixels = static_cast<uint8_t*>(SysFontAlloc(engine->library, bytes));
    if (bitmap->pixels == nullptr) {
      // The dimensions stay filled in this case, so the caller must go by the result or by pixels.
      result = kSysFontErrorNoMemory;
    } else {
      SysFontConvertBitmap(view, pixel_format, bitmap->pixels);
    }
  }
  return result;
}

// Copies the glyph's contours and points into two library arrays that the caller takes over. The
// outputs are written at the end, so a failure leaves zero counts and null pointers.
int32_t SysFontEngineOutline(SysFontEngine* engine, int32_t slot, uint32_t code,
                             int32_t* contour_count, int32_t** contour_ends, int32_t* point_count,
                             SysFontOutlinePoint** points) {
  *contour_count = *point_count = 0;
  *contour_ends = nullptr;
  *points = nullptr;
  if (!ValidSlot(engine, slot)) return kSysFontErrorClose;
  const int32_t loaded = LoadGlyph(engine, slot, code, FT_LOAD_NO_SCALE, false);
  if (loaded < 0) return loaded;
  FT_GlyphSlot glyph_slot = engine->faces->faces[slot]->glyph;
  // A glyph without an outline counts as success with no points, so callers must look at the
  // counts.
  if (glyph_slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    SysFontTrace("NOT OUTLINE\n");
    return kSysFontOk;
  }
  const FT_Outline& outline = glyph_slot->outline;
  const int32_t contours = outline.n_contours > 0 ? outline.n_contours : 0;
  const int32_t count = outline.n_points > 0 ? outline.n_points : 0;
  auto* ends = contours > 0 ? AllocArray<int32_t>(engine->library, contours) : nullptr;
  auto* triples = count > 0 ? AllocArray<SysFontOutlinePoint>(engine->library, count) : nullptr;
  // A null array is an error only if its count is above 0; an empty outline passes with both null.
  if ((contours > 0 && ends == nullptr) || (count > 0 && triples == nullptr)) {
    SysFontFree(engine->library, ends);
    SysFontFree(engine->library, triples);
    return kSysFontErrorNoMemory;
  }
  // Each entry is the index of a contour's last point: ends of 3 and 7 mean points 0 to 3 and 4 to
  // 7.
  for (int32_t i = 0; i < contours; ++i) ends[i] = outline.contours[i];
  for (int32_t i = 0; i < count; ++i) {
    // Coordinates are in font units, and the tag is FreeType's own byte, whose lowest bit marks a
    // point on the curve.
    triples[i] = SysFontOutlinePoint{static_cast<int32_t>(outline.points[i].x),
                                     static_cast<int32_t>(outline.points[i].y), outline.tags[i]};
  }
  *contour_count = contours;
  *contour_ends = ends;
  *point_count = count;
  *points = triples;
  return kSysFontOk;
}

}  // namespace qel

/*
 * Carries out decodes that may crop or scale, in three ways: streaming rows through a two-pass
 * resample, decoding the whole picture and then cropping and resizing it, or decoding at a size
 * the decoder offers and resizing the rest. Each way falls back to one plain decode when nothing
 * is left to fit. DecodeByRows writes into a pixel buffer the caller has already allocated, while
 * the other two size and fill it themselves and also handle the palette. Working memory is
 * requested through the heap of the caller's pixel buffer.
 */
#include "framework/resource/image/decode_strategies.h"

#include <algorithm>

#include "framework/resource/image/convert/copy_converter.h"
#include "framework/resource/image/convert/resize_converter.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_decoder.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/resample/image_resample.h"
#include "framework/resource/image/resample/resample_lines.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Records the code both globally and in the decoder, and returns false so that a caller can return
// the call itself.
bool NoMemory(ImageDecoder* decoder, const char* where) {
  tovKernelPrintf("[ERROR]%s: no memory: %08x\n", where, kImageErrorNoMemory);
  SetImageError(kImageErrorNoMemory);
  decoder->SetError(kImageErrorNoMemory);
  return false;
}

// A converter or a size choice that refused the picture without a reason of
// its own (a format or scale mode it does not resize) leaves "unsupported":
// every failed decode leaves its code.
bool Refused(const DecodeRequest& request, const char* where) {
  // A code that is already set is kept as the more exact reason and only copied to the decoder.
  if (GetImageError() == 0) {
    tovKernelPrintf("[ERROR]%s: not supported: %08x\n", where, kImageErrorUnsupported);
    SetImageError(kImageErrorUnsupported);
  }
  request.decoder->SetError(GetImageError());
  return false;
}

// Without a callback the decode cannot be cancelled; otherwise any nonzero answer stops it. The
// row loops ask before each row.
bool Cancelled(const DecodeRequest& request) {
  if (request.cancel == nullptr || request.cancel(request.cancel_argument) == 0) return false;
  SetImageError(kImageErrorCancelled);
  request.decoder->SetError(kImageErrorCancelled);
  return true;
}

void* Alloc(HeapAllocator* heap, uint64_t size) {
  // Too large a size takes the same path as failed memory: 4 * 40000 rows * 30000 pixels is 4.8
  // billion bytes, above UINT32_MAX, and gives null.
  if (size > UINT32_MAX) return nullptr;
  return heap != nullptr ? heap->Alloc(size) : GlobalAlloc(size);
}

// Frees the row loop's temporaries on every path.
struct RowLoopScratch {
  HeapAllocator* heap = nullptr;
  ResampleWeight* horizontal = nullptr;
  int32_t horizontal_count = 0;
  ResampleWeight* vertical = nullptr;
  int32_t vertical_count = 0;
  uint8_t* row = nullptr;
  uint8_t* intermediate = nullptr;

  // Called once the last source row is scaled, before the vertical table is built, so the two sets
  // need not exist together. The pointers are nulled because the destructor calls this again.
  void FreeRowSide() {
    FreeResampleWeights(horizontal, horizontal_count, heap);
    horizontal = nullptr;
    GlobalFree(row);
    row = nullptr;
  }
  ~RowLoopScratch() {
    FreeRowSide();
    FreeResampleWeights(vertical, vertical_count, heap);
    GlobalFree(intermediate);
  }
};

bool DecodeDirect(const DecodeRequest& request) {
  // A memory buffer takes precedence; the file, offset and length are used only without one.
  if (request.memory) {
    return request.decoder->DecodeFromMemory(request.memory, request.info, request.pixels,
                                             request.palette, request.cancel,
                                             request.cancel_argument);
  }
  return request.decoder->Decode(request.file, request.offset, request.length, request.info,
                                 request.pixels, request.palette, request.cancel,
                                 request.cancel_argument);
}

// The separable two-pass resample of the clip's rows to the output size.
bool DecodeRowsScaled(const DecodeRequest& request) {
  ImageDecoder* decoder = request.decoder;
  ImageInfo* info = request.info;
  uint32_t row_bytes = 0;
  uint8_t top_down = 1;
  if (!decoder->PrepareRows(info, request.pixels, &row_bytes, &top_down)) return false;
  const ImageRect clip = info->clip_rect;
  const int32_t out_width = info->output_width;
  const int32_t out_height = info->output_height;
  // Once PrepareRows has succeeded, each exit has to call FinishRows once. Failures inside the row
  // phase go through here, and the normal path calls it after the loop.
  const auto finish_failed = [&]() {
    static_cast<void>(decoder->FinishRows());
    return false;
  };
  if (clip.width < 1 || clip.height < 1 || out_width < 1 || out_height < 1) {
    return finish_failed();
  }
  // The clip was intersected with the source when it was set; a clip that
  // still reaches outside (the info changed behind the image's back) would
  // make the skip counts negative.
  if (clip.x < 0 || clip.y < 0 || clip.y > info->source_height - clip.height) {
    return finish_failed();
  }
  RowLoopScratch scratch;
  scratch.heap = request.pixels->GetHeap();
  scratch.horizontal = BuildResampleWeights(clip.width, out_width, info->scale_mode, scratch.heap);
  scratch.horizontal_count = out_width;
  // ReadRow writes the clip's pixels, which may be more than the output's.
  const uint64_t row_size =
      std::max<uint64_t>(row_bytes, uint64_t{4} * static_cast<uint64_t>(clip.width));
  // One 4-byte pixel for each clip row and output column: a clip of 300 rows scaled to 200 wide
  // needs 240000 bytes.
  const uint64_t intermediate_size = uint64_t{4} * static_cast<uint64_t>(clip.height) *
                                     static_cast<uint64_t>(out_width);
  // A weight table that could not be built left its code: no memory, or a
  // scale mode without a filter (unsupported).
  if (scratch.horizontal == nullptr) {
    decoder->SetError(GetImageError());
    return finish_failed();
  }
  if ((scratch.row = static_cast<uint8_t*>(Alloc(scratch.heap, row_size))) == nullptr ||
      (scratch.intermediate = static_cast<uint8_t*>(Alloc(scratch.heap, intermediate_size))) ==
          nullptr) {
    NoMemory(decoder, "DecodeRowsScaled");
    return finish_failed();
  }
  // Rows arrive in the decoder's order, so a bottom-up one first delivers those below the clip.
  // With 100 source rows and a clip at y 10 of height 30, top-down skips 10 rows and bottom-up
  // skips 60.
  const int32_t skip = top_down != 0 ? clip.y : info->source_height - (clip.y + clip.height);
  for (int32_t i = 0; i < skip; ++i) {
    if (Cancelled(request) || !decoder->SkipRow()) return finish_failed();
  }
  // The intermediate holds the scaled rows transposed, one column per source
  // row, its columns in reverse order; it is top-down whatever the delivery.
  const int64_t line = int64_t{4} * clip.height;
  for (int32_t i = 0; i < clip.height; ++i) {
    if (Cancelled(request) ||
        !decoder->ReadRow(scratch.row, static_cast<uint32_t>(row_size), clip)) {
      return finish_failed();
    }
    // Turns the delivery order into a top-down row within the clip: with 30 rows delivered
    // bottom-up, the first one read is row 29.
    const int32_t r = top_down != 0 ? i : clip.height - 1 - i;
    // One source line in, one column out. With out_width 200 and clip.height 300, line is 1200:
    // output pixel 0 lands at 199 * 1200 + 4 * r, pixel 1 one line earlier, and pixel 199 at 4 *
    // r. The start must be the last line because the step is negative.
    internal::ResampleLinesFast({scratch.row, 0, 1, scratch.horizontal, out_width,
                                 scratch.intermediate + (out_width - 1) * line + 4 * r, -line,
                                 4});
  }
  scratch.FreeRowSide();
  if (!decoder->FinishRows()) return false;
  ImageEntry* entry = request.pixels->GetEntryAt(0, 0);
  if (entry == nullptr || entry->data == nullptr) return false;
  // The second pass maps the clip's rows to the output's, so it can start only when the
  // intermediate holds each row of the clip.
  scratch.vertical = BuildResampleWeights(clip.height, out_height, info->scale_mode, scratch.heap);
  scratch.vertical_count = out_height;
  if (scratch.vertical == nullptr) {
    decoder->SetError(GetImageError());
    return false;
  }
  const uint64_t pitch = info->GetRowPitch(0);
  internal::ResampleLinesFast({scratch.intermediate, line, out_width, scratch.vertical,
                               out_height, entry->data + int64_t{4} * (out_width - 1),
                               static_cast<int64_t>(pitch), -4});
  return true;
}

// Both buffers allocated, then the decoder's whole decode into them.
bool DecodeWholeToBuffers(const DecodeRequest& request, ImageBuffer* pixels) {
  // Both buffers must have been given their sizes before this call.
  if (!pixels->Allocate() || !request.palette->Allocate()) {
    // The pixels may already be allocated when it is the palette that fails.
    pixels->Release();
    return NoMemory(request.decoder, "DecodeWholeToBuffers");
  }
  // Filled by position, so the order here has to follow the members of DecodeRequest. Only the
  // pixel buffer differs from the incoming request.
  const DecodeRequest into{request.decoder, request.file,    request.offset,
                           request.length,  request.memory,  request.info,
                           pixels,          request.palette, request.cancel,
                           request.cancel_argument};
  // Both buffers are released on failure, the caller's palette included, so callers have no
  // cleanup of these two left to do.
  if (!DecodeDirect(into)) {
    pixels->Release();
    request.palette->Release();
    return false;
  }
  return true;
}

// A working pixel buffer of the caller's shape and heap, sized from `info`.
bool MakeWorkingBuffer(const ImageBuffer& like, const ImageInfo& info, ImageBuffer* working) {
  return working->Init(like.GetLevelCount(), like.GetPageCount()) && working->SizeFromInfo(info);
}

}  // namespace

bool DecodeByRows(const DecodeRequest& request) {
  SetImageError(0);
  request.decoder->SetError(0);
  ImageInfo* info = request.info;
  const ImageEntry* entry = request.pixels->GetEntryAt(0, 0);
  if (entry == nullptr || entry->data == nullptr || !request.pixels->IsAllocated()) return false;
  const int32_t width = info->output_width;
  const int32_t height = info->output_height;
  if (width < 1 || height < 1) return false;
  // Rows of 4-byte pixels at the level's pitch must fit the entry.
  const uint64_t pitch = info->GetRowPitch(0);
  const uint64_t row = uint64_t{4} * static_cast<uint64_t>(width);
  // The last row needs only its pixels, not a full pitch: 100 x 50 at a pitch of 512 needs 49 *
  // 512 + 400 = 25488 bytes. This check is what lets the second resample pass write without
  // testing bounds.
  if (pitch < row || uint64_t{entry->size} < pitch * static_cast<uint64_t>(height - 1) + row) {
    return false;
  }
  // With output, source and clip all of one size there is nothing to crop or scale, and the
  // decoder writes straight into the caller's entry.
  if (width == info->source_width && height == info->source_height &&
      info->clip_rect.width == width && info->clip_rect.height == height) {
    return DecodeDirect(request);
  }
  const bool begun =
      request.memory ? request.decoder->BeginRowsFromMemory(request.memory, info)
                     : request.decoder->BeginRows(request.file, request.offset, request.length,
                                                  info);
  const bool decoded = begun && DecodeRowsScaled(request);
  // Runs after a failed begin or row loop as well, so the decoder's row state is closed on each
  // path that tried to open it.
  static_cast<void>(request.decoder->EndRows());
  return decoded;
}

bool DecodeWholeThenFit(const DecodeRequest& request) {
  ImageInfo* info = request.info;
  if (!request.palette->SizeForPalette(*info)) return false;
  const ImageRect clip = info->clip_rect;
  const bool crop = clip.x != 0 || clip.y != 0 || clip.width != info->source_width ||
                    clip.height != info->source_height;
  // Measured against the clip, not the source: an 800 x 600 source with a 400 x 300 clip and a 400
  // x 300 output is cropped but not resized.
  const bool resize =
      info->output_width != clip.width || info->output_height != clip.height;
  if (!crop && !resize) {
    if (!request.pixels->SizeFromInfo(*info)) return false;
    return DecodeWholeToBuffers(request, request.pixels);
  }
  // The whole source is decoded into a working buffer first.
  ImageInfo work = *info;
  // The copy describes the uncropped source at full size, so the decoder sees neither the clip nor
  // the wanted size, and the caller's info stays as it was.
  work.output_width = info->source_width;
  work.output_height = info->source_height;
  work.valid_rect = {0, 0, info->source_width, info->source_height};
  work.clip_rect = work.valid_rect;
  HeapAllocator* heap = request.pixels->GetHeap();
  ImageBuffer decoded(heap);
  ImageBuffer cropped(heap);
  ImageBuffer scratch_palette(heap);
  // For failures that leave the palette sized or filled; the caller gets it back released.
  const auto failed = [&]() {
    request.palette->Release();
    return false;
  };
  if (!MakeWorkingBuffer(*request.pixels, work, &decoded)) return failed();
  const DecodeRequest whole{request.decoder, request.file,    request.offset,
                            request.length,  request.memory,  &work,
                            &decoded,        request.palette, request.cancel,
                            request.cancel_argument};
  // A plain return is enough, since DecodeWholeToBuffers has released the palette.
  if (!DecodeWholeToBuffers(whole, &decoded)) return false;
  const ImageBuffer* current = &decoded;
  ImageInfo current_info = work;
  if (crop) {
    // The clip reaches the copy converter as the valid rectangle. It may be set only now, because
    // the decode above used the same info and needed the full picture.
    work.valid_rect = clip;
    request.pixels->Release();
    // Without a resize to follow, the crop goes directly into the caller's buffer and saves a
    // working copy.
    ImageBuffer* target = resize ? &cropped : request.pixels;
    ImageInfo cropped_info;
    CopyConverter copy(heap);
    SetImageError(0);
    // The converter's palette output goes to a scratch buffer, so the caller keeps the palette the
    // decoder wrote.
    if (!copy.Convert(work, decoded, *request.palette, &cropped_info, target, &scratch_palette)) {
      Refused(request, "DecodeWholeThenFit");
      return failed();
    }
    current = target;
    // Buffer and info move together; the resize below reads the one by the description in the
    // other.
    current_info = cropped_info;
  }
  if (resize) {
    // The source of the resize is not lost here: when resizing, current is either decoded or
    // cropped, never the caller's buffer.
    request.pixels->Release();
    ImageInfo resized_info;
    ResizeConverter resizer(heap, info->output_width, info->output_height, info->scale_mode);
    SetImageError(0);
    if (!resizer.Convert(current_info, *current, *request.palette, &resized_info, request.pixels,
                         &scratch_palette)) {
      Refused(request, "DecodeWholeThenFit");
      return failed();
    }
  }
  return true;
}

bool DecodeReducedThenFit(const DecodeRequest& request) {
  ImageInfo* info = request.info;
  if (!request.palette->SizeForPalette(*info)) return false;
  int32_t width = 0;
  int32_t height = 0;
  // The decoder picks the size it will decode at. If 300 x 200 is wanted and it answers 400 x 300,
  // the picture is decoded at 400 x 300 and resized; an exact answer needs no resize.
  if (!request.decoder->CalcOutputSize(info->source_width, info->source_height, info->clip_rect,
                                       info->output_width, info->output_height, &width,
                                       &height)) {
    return Refused(request, "DecodeReducedThenFit");
  }
  if (width == info->output_width && height == info->output_height) {
    if (!request.pixels->SizeFromInfo(*info)) return false;
    return DecodeWholeToBuffers(request, request.pixels);
  }
  // Decoded at the reduced size into a working buffer, then resized to what
  // the caller asked; the caller's size and valid rectangle come back on every
  // path.
  const int32_t saved_width = info->output_width;
  const int32_t saved_height = info->output_height;
  const ImageRect saved_valid = info->valid_rect;
  const auto restore = [&]() {
    info->output_width = saved_width;
    info->output_height = saved_height;
    info->valid_rect = saved_valid;
  };
  // Both the working buffer's size and the decode take their dimensions from info, so the reduced
  // size has to be in place before either.
  info->output_width = width;
  info->output_height = height;
  info->valid_rect = {0, 0, width, height};
  HeapAllocator* heap = request.pixels->GetHeap();
  ImageBuffer reduced(heap);
  ImageBuffer scratch_palette(heap);
  if (!MakeWorkingBuffer(*request.pixels, *info, &reduced)) {
    restore();
    request.palette->Release();
    return false;
  }
  const DecodeRequest into{request.decoder, request.file,    request.offset,
                           request.length,  request.memory,  info,
                           &reduced,        request.palette, request.cancel,
                           request.cancel_argument};
  // The palette is already released on this path, so only the caller's sizes have to be put back.
  if (!DecodeWholeToBuffers(into, &reduced)) {
    restore();
    return false;
  }
  request.pixels->Release();
  ImageInfo resized_info;
  // Takes the saved size, since info still holds the reduced one.
  ResizeConverter resizer(heap, saved_width, saved_height, info->scale_mode);
  SetImageError(0);
  // info serves as the description of the reduced source here, which is why restore has to wait
  // until the conversion is done.
  const bool resized = resizer.Convert(*info, reduced, *request.palette, &resized_info,
                                       request.pixels, &scratch_palette);
  restore();
  if (!resized) {
    Refused(request, "DecodeReducedThenFit");
    request.palette->Release();
    return false;
  }
  return true;
}

}  // namespace qel

/*
 * Supplies the defaults for decoders that neither scale, clip nor deliver rows: the size query
 * accepts just the whole source, and the row operations refuse without setting an error code.
 */
#include "framework/resource/image/image_decoder.h"

namespace qel {

bool ImageDecoder::CalcOutputSize(int32_t source_width, int32_t source_height,
                                  const ImageRect& clip, int32_t, int32_t, int32_t* out_width,
                                  int32_t* out_height) {
  // The requested size is ignored: a 640 x 480 source with a full clip reports 640 x 480 even when
  // 320 x 240 is asked for. On refusal the outputs stay untouched.
  if (clip.x != 0 || clip.y != 0 || clip.width != source_width ||
      clip.height != source_height) {
    return false;
  }
  if (out_width != nullptr) *out_width = source_width;
  if (out_height != nullptr) *out_height = source_height;
  return true;
}

bool ImageDecoder::BeginRows(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo*) {
  return false;
}
bool ImageDecoder::BeginRowsFromMemory(const SharedRef<MemBuffer>&, ImageInfo*) { return false; }
bool ImageDecoder::EndRows() { return false; }
bool ImageDecoder::PrepareRows(ImageInfo*, ImageBuffer*, uint32_t*, uint8_t*) { return false; }
bool ImageDecoder::FinishRows() { return false; }
bool ImageDecoder::SupportsRows() { return false; }
bool ImageDecoder::ReadRow(uint8_t*, uint32_t, const ImageRect&) { return false; }
bool ImageDecoder::SkipRow() { return false; }

}  // namespace qel

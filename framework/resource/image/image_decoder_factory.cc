/*
 * Pairs a decoder with the info object of its format and opens images from a file or from memory.
 * CreateImageDecoder checks the format code and the signature before it allocates the pair. Both
 * opening routines clear the thread's last image error, call it, then pass the info and the
 * buffers to the decoder's header read. The error word links these steps: a code recorded on the
 * way is kept, and Failed fills in a general one only when the word is still 0.
 */
#include "framework/resource/image/image_decoder_factory.h"

#include "framework/resource/file/file.h"
#include "framework/resource/image/bmp/bmp_decoder.h"
#include "framework/resource/image/bmp/bmp_image_info.h"
#include "framework/resource/image/dds/dds_decoder.h"
#include "framework/resource/image/gif/gif_decoder.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/jpeg/jpeg_decoder.h"
#include "framework/resource/image/jpeg/jpeg_image_info.h"
#include "framework/resource/image/pik/pik_decoder.h"
#include "framework/resource/image/png/png_decoder.h"
#include "framework/resource/image/rvt/rvt_decoder.h"
#include "framework/resource/image/tiff/tiff_decoder.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// The PIK check demands 16 bytes, the largest minimum of the signature checks, so a smaller head
// would turn PIK files away.
constexpr uint32_t kHeadBytes = 16;

// Step 5 of both openings: nothing survives a failure, and a failure that
// recorded no reason of its own reads as broken data.
std::unique_ptr<ImageDecoder> Failed(std::unique_ptr<ImageDecoder> decoder, ImageInfo** info) {
  // The decoder goes before the info because the JPEG decoder was handed a raw pointer to it.
  decoder.reset();
  delete *info;
  *info = nullptr;
  // This relies on both openings setting the error to 0 first; an older code would otherwise pass
  // for this failure's reason.
  if (GetImageError() == 0) SetImageError(kImageErrorBrokenData);
  return nullptr;
}

// The decoder, or nothing when the heap had no room for it or for its own
// parts (it is deleted again).
template <typename Decoder>
std::unique_ptr<ImageDecoder> Whole(GlobalPtr<Decoder> decoder) {
  if (decoder == nullptr) return nullptr;
  // Decoders without an IsWhole method skip the check at compile time; a plain if would not
  // compile for them.
  if constexpr (requires { decoder->IsWhole(); }) {
    if (!decoder->IsWhole()) return nullptr;
  }
  return decoder.Take();
}

}  // namespace

std::unique_ptr<ImageDecoder> CreateImageDecoder(const SharedRef<MemBuffer>& head,
                                                 int32_t format, ImageInfo** info) {
  *info = nullptr;
  // The codes run without gaps from Png (1) to Rvt (8), so 0 and 9 stop here as unsupported
  // instead of failing below as a mismatch.
  if (format < ImageFileFormat::Png || format > ImageFileFormat::Rvt) {
    SetImageError(kImageErrorUnsupported);
    return nullptr;
  }
  if (!CheckImageSignature(format, head)) {
    SetImageError(kImageErrorNotThisFormat);
    return nullptr;
  }
  std::unique_ptr<ImageDecoder> decoder;
  GlobalPtr<ImageInfo> made;
  switch (format) {
    case ImageFileFormat::Bmp:
      decoder = Whole(MakeGlobal<BmpDecoder>());
      made = MakeGlobal<BmpImageInfo>();
      break;
    case ImageFileFormat::Pik:
      decoder = Whole(MakeGlobal<PikDecoder>());
      made = MakeGlobal<ImageInfo>();
      break;
    case ImageFileFormat::Png:
      decoder = Whole(MakeGlobal<PngDecoder>());
      made = MakeGlobal<ImageInfo>();
      break;
    case ImageFileFormat::Jpeg: {
      GlobalPtr<JpegDecoder> jpeg = MakeGlobal<JpegDecoder>();
      GlobalPtr<JpegImageInfo> jpeg_info = MakeGlobal<JpegImageInfo>();
      // The two are linked while their concrete types are still known. Moving the owning pointers
      // leaves the info object in place, so the raw pointer stays good until the info is deleted.
      // If any part is missing, both results stay null and the shared test below reports no
      // memory.
      if (jpeg != nullptr && jpeg->IsWhole() && jpeg_info != nullptr) {
        jpeg->SetOwnInfo(jpeg_info.Get());
        decoder = jpeg.Take();
        made = std::move(jpeg_info);
      }
      break;
    }
    case ImageFileFormat::Tiff:
      decoder = Whole(MakeGlobal<TiffDecoder>());
      made = MakeGlobal<ImageInfo>();
      break;
    case ImageFileFormat::Gif:
      decoder = Whole(MakeGlobal<GifDecoder>());
      made = MakeGlobal<ImageInfo>();
      break;
    case ImageFileFormat::Dds:
      decoder = Whole(MakeGlobal<DdsDecoder>());
      made = MakeGlobal<ImageInfo>();
      break;
    case ImageFileFormat::Rvt:
      decoder = Whole(MakeGlobal<RvtDecoder>());
      made = MakeGlobal<ImageInfo>();
      break;
    default:
      break;
  }
  if (decoder == nullptr || made == nullptr) {
    // The signature matched: what is missing is room for the decoder, its
    // parts or its info, not the format.
    tovKernelPrintf("[ERROR]CreateImageDecoder: no memory for format %d: %08x\n", format,
                    kImageErrorNoMemory);
    SetImageError(kImageErrorNoMemory);
    return nullptr;
  }
  *info = made.Detach();
  return decoder;
}

std::unique_ptr<ImageDecoder> OpenDecoderFromFile(const SharedRef<File>& file, uint64_t offset,
                                                  uint32_t length, int32_t format,
                                                  ImageInfo** info, ImageBuffer* pixels,
                                                  ImageBuffer* palette) {
  *info = nullptr;
  SetImageError(0);
  if (!file) return Failed(nullptr, info);
  // Offset 0 makes no seek, so the file must already stand at its start.
  if (offset != 0 && file->Seek(static_cast<int64_t>(offset), kFileSeekSet) < 0) {
    tovKernelPrintf("[ERROR]OpenDecoderFromFile: seek to %llu: %08x\n",
                    static_cast<unsigned long long>(offset), kImageErrorFileSeek);
    SetImageError(kImageErrorFileSeek);
    return nullptr;
  }
  uint8_t head_bytes[kHeadBytes] = {};
  // A file with fewer than 16 bytes left is broken data here, even for a format whose signature
  // needs only 2.
  if (file->Read(head_bytes, kHeadBytes) != static_cast<int32_t>(kHeadBytes)) {
    return Failed(nullptr, info);
  }
  std::unique_ptr<ImageDecoder> decoder;
  {
    // The view covers the stack array and serves the signature check alone; the header read below
    // takes the file itself.
    const SharedRef<MemBuffer> head = MakeSharedMemBufferView(head_bytes, kHeadBytes);
    if (!head) {
      tovKernelPrintf("[ERROR]OpenDecoderFromFile: no memory: %08x\n", kImageErrorNoMemory);
      SetImageError(kImageErrorNoMemory);
      return nullptr;
    }
    decoder = CreateImageDecoder(head, format, info);
  }
  if (decoder == nullptr || *info == nullptr) return Failed(std::move(decoder), info);
  if (!decoder->ReadHeader(file, offset, length, *info, pixels, palette)) {
    return Failed(std::move(decoder), info);
  }
  return decoder;
}

std::unique_ptr<ImageDecoder> OpenDecoderFromMemory(const SharedRef<MemBuffer>& memory,
                                                    int32_t format, ImageInfo** info,
                                                    ImageBuffer* pixels, ImageBuffer* palette) {
  *info = nullptr;
  SetImageError(0);
  // The whole buffer serves as the head, so each format's own minimum applies instead of 16 bytes.
  // With a valid format code, a null buffer fails the signature check and reads as not of this
  // format.
  std::unique_ptr<ImageDecoder> decoder = CreateImageDecoder(memory, format, info);
  if (decoder == nullptr || *info == nullptr) return Failed(std::move(decoder), info);
  if (!decoder->ReadHeaderFromMemory(memory, *info, pixels, palette)) {
    return Failed(std::move(decoder), info);
  }
  return decoder;
}

}  // namespace qel

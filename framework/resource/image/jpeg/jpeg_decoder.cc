/*
 * Reads JPEG headers and decodes JPEG pictures into linear RGBA rows through libjpeg, taking its
 * input from a file range or a memory block. A header or decode call takes the lock, clears the
 * image error and positions the session's stream; it then opens a decompressor, does its work and
 * closes it again, so nothing parsed is carried into the next call. What does carry over is the
 * scale: CalcOutputSize stores it and later decodes use it, so it has to run before a reduced
 * decode. libjpeg pulls its bytes through the source callbacks here and leaves on a fatal error by
 * a long jump to the latest setjmp, which is why each function that drives the decompressor sets
 * its own.
 */
#include "framework/resource/image/jpeg/jpeg_decoder.h"

// libjpeg's header needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "framework/resource/file/file.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/jpeg/jpeg_image_info.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/source/image_stream.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

// What one interface call works with: the decompressor, its error manager
// and jump target, and the stream it reads.
struct JpegSession : GlobalHeapObject {
  // Its client_data points back at this session, which is how the error callback finds the jump
  // target.
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  // Valid only while the function that last called setjmp on it is still running, so it is armed
  // again before each group of libjpeg calls.
  jmp_buf jump;
  ImageStream stream;
  // Set once creation has returned; CloseDecompressor destroys nothing without it.
  bool created = false;
};

namespace {

constexpr size_t kFileChunk = 8192;
// The 63 spare bytes let the window start move up to a 64-byte boundary and still have a whole
// chunk behind it. A block starting 16 bytes past a boundary loses 48 bytes, and 48 + 8192 is
// within the 8255 taken.
constexpr size_t kFileBufferBytes = kFileChunk + 63;
constexpr size_t kEndMarkerBytes = 2;
// What libjpeg may take for one picture beyond our own buffers: enough for the
// coefficients a progressive picture of some 40 megapixels keeps whole. A
// damaged header can claim a picture of a gigapixel; its decode then fails
// for want of memory instead of taking gigabytes.
constexpr long kWorkingMemoryBytes = 128L * 1024 * 1024;

// The source manager: libjpeg's record, then ours.
struct JpegSource {
  // Must stay the first member: the callbacks get a jpeg_source_mgr pointer and cast it back to
  // JpegSource.
  jpeg_source_mgr pub;
  // Borrowed from the session, which outlives the decompressor whose pool holds this record.
  ImageStream* stream;
  JOCTET* buffer;  // the window file refills land in
  size_t chunk;
  bool file;
  // True until the first bytes arrive. It separates an empty source, which is fatal, from one that
  // ends early, which is padded.
  bool start_of_file;
};

JpegSession* SessionOf(j_common_ptr cinfo) { return static_cast<JpegSession*>(cinfo->client_data); }

// libjpeg requires that this never returns, since its state after a fatal error cannot be
// continued. The long jump runs no destructors, so functions between the setjmp and a libjpeg call
// must not hold objects that need one.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, message);
  const int32_t code = JpegDecoder::MapJpegError(cinfo->err->msg_code);
  tovKernelPrintf("[ERROR]JpegDecoder: %s: %08x\n", message, code);
  // Stored before the jump, because the callers learn the reason for the failure only from
  // GetImageError.
  SetImageError(code);
  longjmp(SessionOf(cinfo)->jump, 1);
}

// Replaces libjpeg's own output to stderr. A warning sets no error code, and the decode goes on.
void JpegOutputMessage(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, message);
  tovKernelPrintf("[WARNING]JpegDecoder: %s: %x\n", message,
                  static_cast<uint32_t>(cinfo->err->msg_code));
}

void SourceInit(j_decompress_ptr cinfo) {
  reinterpret_cast<JpegSource*>(cinfo->src)->start_of_file = true;
}

// Gives libjpeg its next run of input. It always answers TRUE, or leaves through the error exit,
// so libjpeg never suspends for want of data.
boolean SourceFill(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
  if (!src->file) {
    // A memory block is handed over whole, where it lies: libjpeg's fast
    // Huffman path needs a long run of input, and a copy would only cost.
    ImageStream* stream = src->stream;
    const uint64_t at = stream->Position();
    // The min keeps the unsigned subtraction from wrapping: at position 120 of a 100-byte block it
    // gives 100 - 100 = 0 bytes left.
    const uint64_t left = stream->MemorySize() - std::min(at, stream->MemorySize());
    // Moving the stream to its end marks the block as handed over. The next call then finds
    // nothing left and falls through to the end marker, instead of giving out the same bytes
    // again.
    if (left != 0 && stream->Seek(0, kFileSeekEnd) >= 0) {
      src->pub.next_input_byte = stream->MemoryData() + at;
      src->pub.bytes_in_buffer = static_cast<size_t>(left);
      src->start_of_file = false;
      return TRUE;
    }
  }
  const int64_t n = src->file ? src->stream->Read(src->buffer, src->chunk) : 0;
  // A failed read, which is negative, is treated like the end of the data. A truncated picture
  // therefore still decodes, with libjpeg filling in what is missing.
  if (n <= 0) {
    // ERREXIT ends in JpegErrorExit and does not come back, so no marker is made up for a source
    // without a single byte.
    if (src->start_of_file) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    if (src->file) WARNMS(cinfo, JWRN_JPEG_EOF);
    // An end-of-image marker where the data stops.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = static_cast<size_t>(n);
  src->start_of_file = false;
  return TRUE;
}

// Skips by using up whole windows and refilling. With a full 8192-byte window, skipping 10000 uses
// it up, refills and then moves 1808 bytes into the new one. Past the end of the data each refill
// brings the two marker bytes, so the loop still finishes.
void SourceSkip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  auto n = static_cast<size_t>(count);
  while (n > src->bytes_in_buffer) {
    n -= src->bytes_in_buffer;
    static_cast<void>(SourceFill(cinfo));
  }
  src->next_input_byte += n;
  src->bytes_in_buffer -= n;
}

void SourceTerm(j_decompress_ptr) {}

// Takes the source record and its buffer from libjpeg's permanent pool. They live until
// jpeg_destroy_decompress and are not freed by hand.
void InstallSource(JpegSession* s) {
  j_common_ptr common = reinterpret_cast<j_common_ptr>(&s->cinfo);
  if (s->cinfo.src == nullptr) {
    s->cinfo.src = static_cast<jpeg_source_mgr*>(
        (*s->cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(JpegSource)));
  }
  auto* src = reinterpret_cast<JpegSource*>(s->cinfo.src);
  src->stream = &s->stream;
  src->file = !s->stream.IsMemory();
  if (src->file) {
    auto* raw = static_cast<JOCTET*>(
        (*s->cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, kFileBufferBytes));
    // File blocks land at the buffer's first 64-byte boundary.
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + 63) & ~uintptr_t{63};
    // Adding 63 and clearing the low six bits rounds up: 0x1010 becomes 0x104F, then 0x1040. An
    // address already on a boundary stays where it is.
    src->buffer = reinterpret_cast<JOCTET*>(aligned);
    src->chunk = kFileChunk;
  } else {
    // Only for the end-of-image marker that stands in for missing data.
    src->buffer = static_cast<JOCTET*>(
        (*s->cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, kEndMarkerBytes));
    src->chunk = kEndMarkerBytes;
  }
  src->pub.init_source = SourceInit;
  src->pub.fill_input_buffer = SourceFill;
  src->pub.skip_input_data = SourceSkip;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = SourceTerm;
  // An empty window makes libjpeg call SourceFill before it reads its first byte.
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
}

// Looks only at the sampling factors. Factors of 2 x 2, 1 x 1, 1 x 1 give kChroma420, while a
// first component of 1 x 2 matches none of the cases and gives kChromaOther.
int32_t ChromaKind(const jpeg_decompress_struct& c) {
  if (c.num_components != 3) return JpegImageInfo::kChromaOther;
  const jpeg_component_info* ci = c.comp_info;
  for (int i = 1; i < 3; ++i) {
    if (ci[i].h_samp_factor != 1 || ci[i].v_samp_factor != 1) return JpegImageInfo::kChromaOther;
  }
  if (ci[0].h_samp_factor == 2 && ci[0].v_samp_factor == 2) return JpegImageInfo::kChroma420;
  if (ci[0].h_samp_factor == 2 && ci[0].v_samp_factor == 1) return JpegImageInfo::kChroma422;
  if (ci[0].h_samp_factor == 1 && ci[0].v_samp_factor == 1) return JpegImageInfo::kChroma444;
  return JpegImageInfo::kChromaOther;
}

// Creates the decompressor, installs the source and reads the header. The
// caller destroys the decompressor whatever this answers.
bool OpenDecompressor(JpegSession* s) {
  // Armed before creation, since jpeg_CreateDecompress can itself end in the error exit. After a
  // jump the function returns at once and reads none of its locals.
  if (setjmp(s->jump) != 0) return false;
  // The error manager and client data must be in place before creation, because a failure there
  // already goes through JpegErrorExit and SessionOf.
  s->cinfo.err = jpeg_std_error(&s->error);
  s->error.error_exit = JpegErrorExit;
  s->error.output_message = JpegOutputMessage;
  s->cinfo.client_data = s;
  jpeg_CreateDecompress(&s->cinfo, JPEG_LIB_VERSION, sizeof(s->cinfo));
  // The client data survives creation, which clears the rest of the record.
  s->cinfo.client_data = s;
  // Can only be set after creation, which is what makes the memory manager.
  s->cinfo.mem->max_memory_to_use = kWorkingMemoryBytes;
  s->created = true;
  InstallSource(s);
  // TRUE asks for a picture: a stream that holds only tables ends in the error exit rather than in
  // a second kind of answer.
  return jpeg_read_header(&s->cinfo, TRUE) == JPEG_HEADER_OK;
}

// Also works after a failed open, where it may only have the stream to clear. Destroying the
// decompressor frees both pools, and with them the source record that points at the stream, before
// that stream is cleared.
void CloseDecompressor(JpegSession* s) {
  if (s->created) jpeg_destroy_decompress(&s->cinfo);
  s->created = false;
  s->stream.Clear();
}

// The ceiling of a / s, in the single precision the sizes were always
// figured in.
int32_t CeilDiv(int32_t a, int32_t s) {
  // Exact multiples have to leave here, as the line below would add one to them. 1000 / 8 gives
  // 125, while 1001 / 8 is 125.125, plus 1 is 126.125, cut to 126.
  if (a % s == 0) return a / s;
  return static_cast<int32_t>(static_cast<float>(a) / static_cast<float>(s) + 1.0f);
}

// The largest of 1, 2, 4 and 8 that keeps the source side at or above the target. For 1000 and a
// target of 250, halves (500) and quarters (250) pass but eighths (125) do not, so the answer is
// 4. It is 1 when even half is too small.
int32_t LargestScale(int32_t source, float target) {
  int32_t best = 1;
  for (const int32_t s : {2, 4, 8}) {
    if (static_cast<float>(source / s) >= target) best = s;
  }
  return best;
}

// `count` pixels of a sample row with `components` samples each as RGBA.
bool ConvertSamples(const JSAMPLE* in, int components, uint32_t count, uint8_t* out) {
  switch (components) {
    case 3:
      for (uint32_t i = 0; i < count; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
      }
      return true;
    case 1:
      for (uint32_t i = 0; i < count; ++i, ++in, out += 4) {
        out[0] = out[1] = out[2] = in[0];
        out[3] = 255;
      }
      return true;
    case 4:
      for (uint32_t i = 0; i < count; ++i, in += 4, out += 4) {
        // The fourth sample scales the other three: 255 leaves them as they are and 0 gives black.
        // With k = 128, a sample of 200 becomes 25600 / 255 = 100, rounded down.
        const uint32_t k = in[3];
        out[0] = static_cast<uint8_t>(in[0] * k / 255);
        out[1] = static_cast<uint8_t>(in[1] * k / 255);
        out[2] = static_cast<uint8_t>(in[2] * k / 255);
        out[3] = 255;
      }
      return true;
    // Nothing is written for other counts. Both decode functions refuse those before the first
    // row, which is why they can drop this answer.
    default:
      return false;
  }
}

struct Destination {
  uint8_t* data;
  uint64_t size;
  // Bytes from one row start to the next; it may be more than the row's pixels take.
  uint64_t pitch;
};

// One pixel entry of at least output width x height x 4 bytes.
bool BufferFits(const ImageInfo* info, const ImageBuffer* pixels) {
  // Negative sizes count as 0, as they would turn into huge numbers in the unsigned product. 1920
  // x 1080 asks for 8294400 bytes.
  const uint64_t w = static_cast<uint64_t>(std::max(info->output_width, 0));
  const uint64_t h = static_cast<uint64_t>(std::max(info->output_height, 0));
  return SingleEntry(pixels, w * h * 4) != nullptr;
}

// A null callback means the decode cannot be cancelled; a nonzero answer from it stops the work.
bool Cancelled(ImageCancelFunction cancel, void* argument) {
  if (cancel == nullptr || cancel(argument) == 0) return false;
  SetImageError(kImageErrorCancelled);
  return true;
}

// Always answers false, so that a caller can return its result directly.
bool Unsupported(int components) {
  tovKernelPrintf("[ERROR]JpegDecoder: %d output components: %08x\n", components,
                  kImageErrorUnsupported);
  SetImageError(kImageErrorUnsupported);
  return false;
}

// Whether `rows` rows of `width` pixels fit the destination.
bool Fits(const Destination& d, uint64_t width, uint64_t rows) {
  // The last row needs only its pixels, not a full pitch. Three rows of 100 pixels at a pitch of
  // 512 need 2 x 512 + 400 = 1424 bytes.
  return width * 4 <= d.pitch && (rows == 0 || (rows - 1) * d.pitch + width * 4 <= d.size);
}

// Colour images come out of libjpeg as RGBA straight away; the others are
// converted from a sample row.
void ChooseColourSpace(jpeg_decompress_struct* c) {
  // Has to run before jpeg_calc_output_dimensions, which derives output_components from the colour
  // space: 4 for JCS_EXT_RGBA.
  if (c->out_color_space == JCS_RGB) c->out_color_space = JCS_EXT_RGBA;
}

bool DecodeWhole(JpegSession* s, int32_t scale, const Destination& d, ImageCancelFunction cancel,
                 void* cancel_argument) {
  // Takes over from the setjmp in OpenDecompressor, whose frame is gone by now.
  if (setjmp(s->jump) != 0) return false;
  jpeg_decompress_struct* c = &s->cinfo;
  c->scale_num = 1;
  c->scale_denom = static_cast<unsigned int>(scale);
  ChooseColourSpace(c);
  // Gives the scaled size ahead of jpeg_start_decompress, so a picture that does not fit is
  // refused before the working memory is taken and before a row is written.
  jpeg_calc_output_dimensions(c);
  if (!Fits(d, c->output_width, c->output_height)) {
    tovKernelPrintf("[ERROR]JpegDecoder: %u x %u does not fit the output: %08x\n",
                    c->output_width, c->output_height, kImageErrorBrokenData);
    SetImageError(kImageErrorBrokenData);
    return false;
  }
  const bool direct = c->out_color_space == JCS_EXT_RGBA;
  if (!direct && c->output_components != 1 && c->output_components != 4) {
    return Unsupported(c->output_components);
  }
  jpeg_start_decompress(c);
  JSAMPARRAY sample = nullptr;
  if (!direct) {
    // One row from the image pool, which libjpeg frees together with the picture.
    sample = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                     c->output_width * c->output_components, 1);
  }
  uint8_t* out = d.data;
  while (c->output_scanline < c->output_height) {
    // Asked once per row. Leaving in mid-picture is fine, since DecodeFrom destroys the
    // decompressor on every path.
    if (Cancelled(cancel, cancel_argument)) return false;
    if (direct) {
      JSAMPROW row = out;
      // Without a row, output_scanline has not moved, so the same row is tried again and `out`
      // stays in place.
      if (jpeg_read_scanlines(c, &row, 1) != 1) continue;
    } else {
      if (jpeg_read_scanlines(c, sample, 1) != 1) continue;
      static_cast<void>(ConvertSamples(sample[0], c->output_components, c->output_width, out));
    }
    out += d.pitch;
  }
  // Allowed only after the last row has been read; libjpeg raises an error when rows are still
  // outstanding.
  jpeg_finish_decompress(c);
  return true;
}

bool DecodeClipped(JpegSession* s, int32_t scale, const ImageRect& clip, const Destination& d,
                   ImageCancelFunction cancel, void* cancel_argument) {
  if (setjmp(s->jump) != 0) return false;
  // The shifts below handle only windows that reach past the right or bottom edge, so an empty
  // window or one with a negative origin is refused first.
  if (clip.width < 1 || clip.height < 1 || clip.x < 0 || clip.y < 0) return false;
  jpeg_decompress_struct* c = &s->cinfo;
  // The clip is in source pixels and the rows come out scaled, so all four values are divided,
  // rounding up as CalcOutputSize does. At scale 4, x 100 and width 50 become 25 and 13.
  int32_t x = CeilDiv(clip.x, scale);
  int32_t y = CeilDiv(clip.y, scale);
  int32_t w = CeilDiv(clip.width, scale);
  int32_t h = CeilDiv(clip.height, scale);
  c->scale_num = 1;
  c->scale_denom = static_cast<unsigned int>(scale);
  ChooseColourSpace(c);
  jpeg_calc_output_dimensions(c);
  const auto out_width = static_cast<int32_t>(c->output_width);
  const auto out_height = static_cast<int32_t>(c->output_height);
  // A window reaching past the scaled picture moves back inside it, and is
  // never wider or taller than the picture.
  w = std::min(w, out_width);
  h = std::min(h, out_height);
  // In a picture 250 wide, a window of 20 at x 240 moves to 230 and keeps its width.
  if (x + w > out_width) x = out_width - w;
  int32_t bottom = y + h;
  if (bottom > out_height) {
    // The same shift downwards: with a height of 200, y 190 and h 20 end at 210, so y becomes 180
    // and the bottom 200.
    y -= bottom - out_height;
    bottom = out_height;
  }
  x = std::max(x, 0);
  y = std::max(y, 0);
  if (!Fits(d, static_cast<uint64_t>(w), static_cast<uint64_t>(bottom - y))) {
    tovKernelPrintf("[ERROR]JpegDecoder: a %d x %d window does not fit the output: %08x\n", w,
                    bottom - y, kImageErrorBrokenData);
    SetImageError(kImageErrorBrokenData);
    return false;
  }
  const bool direct = c->out_color_space == JCS_EXT_RGBA;
  const int components = c->output_components;
  if (!direct && components != 1 && components != 4) return Unsupported(components);
  jpeg_start_decompress(c);
  // Needed for direct RGBA as well: libjpeg writes whole picture rows, which can be wider than the
  // window and would overrun a destination sized for it.
  JSAMPARRAY sample = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                              c->output_width * c->output_components, 1);
  // Rows above the window are decoded and dropped, because the entropy-coded data has to be read
  // in order.
  while (c->output_scanline < static_cast<JDIMENSION>(y)) {
    if (Cancelled(cancel, cancel_argument)) return false;
    static_cast<void>(jpeg_read_scanlines(c, sample, 1));
  }
  uint8_t* out = d.data;
  while (c->output_scanline < static_cast<JDIMENSION>(bottom)) {
    if (Cancelled(cancel, cancel_argument)) return false;
    if (jpeg_read_scanlines(c, sample, 1) != 1) continue;
    // Steps over the pixels left of the window. At x 25 with four samples per pixel that is 100
    // bytes.
    const JSAMPLE* from = sample[0] + static_cast<size_t>(x) * components;
    if (direct) {
      std::memcpy(out, from, static_cast<size_t>(w) * 4);
    } else {
      static_cast<void>(ConvertSamples(from, components, static_cast<uint32_t>(w), out));
    }
    out += d.pitch;
  }
  // Stops the picture without decoding the rows below the window. jpeg_finish_decompress could not
  // be used here, as it fails while rows are unread.
  if (direct) {
    jpeg_abort(reinterpret_cast<j_common_ptr>(c));
    return true;
  }
  // This path ends through jpeg_finish_decompress, so the rows below the window have to be read
  // first.
  while (c->output_scanline < c->output_height) {
    if (Cancelled(cancel, cancel_argument)) return false;
    static_cast<void>(jpeg_read_scanlines(c, sample, 1));
  }
  jpeg_finish_decompress(c);
  return true;
}

}  // namespace

bool JpegImageInfo::GetBoolProperty(uint32_t id, bool* value) const {
  // An unknown key or a null pointer answers false and leaves `*value` untouched.
  if (id != kProgressive || value == nullptr) return false;
  *value = progressive;
  return true;
}

bool JpegImageInfo::GetIntProperty(uint32_t id, int32_t* value) const {
  if (id != kChromaSubsampling || value == nullptr) return false;
  *value = chroma_subsampling;
  return true;
}

int32_t JpegDecoder::MapJpegError(int32_t message_code) {
  switch (message_code) {
    case JERR_EMPTY_IMAGE:
    case JERR_SOF_UNSUPPORTED:
    case JERR_UNKNOWN_MARKER:
      return kImageErrorUnsupported;
    case JERR_OUT_OF_MEMORY:
    // Raised when libjpeg would have to spill to a backing store it does not have, so it counts as
    // a shortage of memory, like a failed allocation.
    case JERR_NO_BACKING_STORE:
      return kImageErrorNoMemory;
    default:
      return kImageErrorBrokenData;
  }
}

JpegDecoder::JpegDecoder() : mutex_(std::make_unique<Mutex>("TovQelImageJpgMutex")) {
  // When the allocation fails, session_ stays null; Position then refuses each header read or
  // decode with kImageErrorNoMemory.
  if (GlobalPtr<JpegSession> made = MakeGlobal<JpegSession>()) session_ = made.Take();
  SetMode(DecodeMode::Whole);
}

JpegDecoder::~JpegDecoder() {
  if (session_ != nullptr) CloseDecompressor(session_.get());
  session_.reset();
  mutex_.reset();
}

// Records the code both as the image error and as the decoder's own, and answers false for the
// caller to return.
bool JpegDecoder::Failed(int32_t code) {
  SetImageError(code);
  SetError(code);
  return false;
}

bool JpegDecoder::Position(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                           const SharedRef<MemBuffer>& memory) {
  if (session_ == nullptr) return Failed(kImageErrorNoMemory);
  // Memory wins over the file, and offset and length are not used with it. The stream gets a bare
  // pointer, so the caller's reference has to hold the block until CloseDecompressor clears the
  // stream.
  if (memory) {
    session_->stream.SetMemory(memory->ConstData(), memory->Size());
    return true;
  }
  session_->stream.SetFile(file, offset, length);
  if (!session_->stream.Rewind()) {
    tovKernelPrintf("[ERROR]JpegDecoder: seek to %llu: %08x\n",
                    static_cast<unsigned long long>(offset), kImageErrorSourceSeek);
    return Failed(kImageErrorSourceSeek);
  }
  return true;
}

bool JpegDecoder::ReadHeaderFrom(ImageInfo* info, ImageBuffer* pixels) {
  JpegSession* s = session_.get();
  const bool opened = OpenDecompressor(s);
  if (opened) {
    SetMode(DecodeMode::Reduced);
    // Refers into the session, so everything wanted from it has to be copied before
    // CloseDecompressor.
    const jpeg_decompress_struct& c = s->cinfo;
    const auto width = static_cast<int32_t>(c.image_width);
    const auto height = static_cast<int32_t>(c.image_height);
    info->output_width = width;
    info->output_height = height;
    info->valid_rect = {0, 0, width, height};
    info->file_format = ImageFileFormat::Jpeg;
    info->pixel_format = PixelFormat::Rgba8888;
    info->pixel_order = MemoryLayout::Linear;
    info->level_layout = 2;
    info->frame_type = 1;
    info->row_alignment = 1;
    info->row_count_alignment = 1;
    // The frame properties exist only in JpegImageInfo. Matching the pointer shows that `info` is
    // such an object without a cast; another info gets the base fields alone.
    if (own_info_ != nullptr && info == own_info_) {
      own_info_->progressive = c.progressive_mode != 0;
      own_info_->chroma_subsampling = ChromaKind(c);
    }
  } else if (GetImageError() != 0) {
    // JpegErrorExit could only set the image error; this copies the code to the decoder.
    SetError(GetImageError());
  }
  CloseDecompressor(s);
  if (!opened) return false;
  // Sizes past what 32-bit buffers hold are refused here, not at allocation.
  if (uint64_t{4} * static_cast<uint64_t>(info->output_width) *
          static_cast<uint64_t>(info->output_height) > UINT32_MAX) {
    // 40000 x 30000 would take 4800000000 bytes, more than the 4294967295 allowed. `info` is
    // already filled by then, so its contents mean nothing unless the call answers true.
    tovKernelPrintf("[ERROR]JpegDecoder: %d x %d is too large: %08x\n", info->output_width,
                    info->output_height, kImageErrorUnsupported);
    return Failed(kImageErrorUnsupported);
  }
  // A JPEG has one level and one page. Without a pixel buffer the call answers false even though
  // the header was read.
  return pixels != nullptr && pixels->Init(1, 1);
}

bool JpegDecoder::ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                             ImageInfo* info, ImageBuffer* pixels, ImageBuffer*) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || !file) return false;
  // Clears an earlier call's code, which ReadHeaderFrom would otherwise take for the reason of a
  // new failure.
  SetImageError(0);
  if (!Position(file, offset, length, {})) return false;
  return ReadHeaderFrom(info, pixels);
}

bool JpegDecoder::ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                       ImageBuffer* pixels, ImageBuffer*) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || !HasBytes(memory)) {
    return false;
  }
  SetImageError(0);
  if (!Position({}, 0, 0, memory)) return false;
  return ReadHeaderFrom(info, pixels);
}

bool JpegDecoder::DecodeFrom(ImageInfo* info, ImageBuffer* pixels, ImageCancelFunction cancel,
                             void* cancel_argument) {
  JpegSession* s = session_.get();
  // Relies on BufferFits, which both callers run first.
  const ImageEntry* entry = pixels->GetEntry(0);
  const Destination d{entry->data, entry->size, info->GetRowPitch(0)};
  // The header is parsed again here, as a previous header read has closed its decompressor.
  bool ok = OpenDecompressor(s);
  if (ok) {
    const ImageRect clip = info->clip_rect;
    // The clip is compared with the source size, not the output size, so a reduced decode of the
    // full picture still takes the whole path.
    const bool whole = clip.x == 0 && clip.y == 0 && clip.width == info->source_width &&
                       clip.height == info->source_height;
    ok = whole ? DecodeWhole(s, scale_, d, cancel, cancel_argument)
               : DecodeClipped(s, scale_, clip, d, cancel, cancel_argument);
  }
  if (!ok && GetImageError() != 0) SetError(GetImageError());
  CloseDecompressor(s);
  return ok;
}

bool JpegDecoder::Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                         ImageInfo* info, ImageBuffer* pixels, ImageBuffer*,
                         ImageCancelFunction cancel, void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || pixels == nullptr || !file) return false;
  SetImageError(0);
  // Checked before the stream is touched, so a buffer that is too small costs no file access.
  if (!BufferFits(info, pixels)) return false;
  if (!Position(file, offset, length, {})) return false;
  return DecodeFrom(info, pixels, cancel, cancel_argument);
}

bool JpegDecoder::DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                   ImageBuffer* pixels, ImageBuffer*, ImageCancelFunction cancel,
                                   void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || pixels == nullptr || !HasBytes(memory)) {
    return false;
  }
  SetImageError(0);
  if (!BufferFits(info, pixels)) return false;
  if (!Position({}, 0, 0, memory)) return false;
  return DecodeFrom(info, pixels, cancel, cancel_argument);
}

bool JpegDecoder::DecodeInPlace(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                                ImageBuffer*) {
  return false;
}

bool JpegDecoder::CalcOutputSize(int32_t sw, int32_t sh, const ImageRect& clip, int32_t rw,
                                 int32_t rh, int32_t* out_width, int32_t* out_height) {
  if (sw <= 0 || sh <= 0 || rw <= 0 || rh <= 0 || clip.width <= 0 || clip.height <= 0 ||
      out_width == nullptr || out_height == nullptr) {
    return false;
  }
  const bool whole = clip.x == 0 && clip.y == 0 && clip.width == sw && clip.height == sh;
  if (whole) {
    if (rw == sw && rh == sh) {
      scale_ = 1;
      *out_width = sw;
      *out_height = sh;
      return true;
    }
    if (sw < rw || sh < rh) {
      *out_width = sw;
      *out_height = sh;
      return true;
    }
    // The smaller scale of the two sides keeps both at or above the request. For 1000 x 800 asked
    // at 300 x 100 the sides allow 2 and 8; 2 is taken and the output is 500 x 400.
    scale_ = std::min(LargestScale(sw, static_cast<float>(rw)),
                      LargestScale(sh, static_cast<float>(rh)));
    *out_width = CeilDiv(sw, scale_);
    *out_height = CeilDiv(sh, scale_);
    return true;
  }
  // A window smaller than the request on either side is decoded unscaled at its own size; nothing
  // is enlarged here.
  if (clip.width < rw || clip.height < rh) {
    scale_ = 1;
    *out_width = clip.width;
    *out_height = clip.height;
    return true;
  }
  // How large the whole source side would have to be for the clipped part to reach the request,
  // rounded up. Source 1000, request 100 and clip 300 give 333.3, so 334; LargestScale then picks
  // 2 and the clip comes out 150 wide.
  const auto target = [](int32_t source, int32_t requested, int32_t clipped) {
    const float t = static_cast<float>(source) *
                    (static_cast<float>(requested) / static_cast<float>(clipped));
    const float truncated = static_cast<float>(static_cast<int64_t>(t));
    return truncated != t ? static_cast<float>(static_cast<int64_t>(t + 1.0f)) : t;
  };
  // The scale is judged on the whole source, but the size reported is that of the clip.
  scale_ = std::min(LargestScale(sw, target(sw, rw, clip.width)),
                    LargestScale(sh, target(sh, rh, clip.height)));
  *out_width = CeilDiv(clip.width, scale_);
  *out_height = CeilDiv(clip.height, scale_);
  return true;
}

}  // namespace qel

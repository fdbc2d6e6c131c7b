#include "framework/runtime/compress/decompress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/compress/inflate.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"
#include "platform/kernel/debug_capture.h"

namespace qel {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Compress(const std::string& text) {
  uLongf size = compressBound(text.size());
  Bytes out(size);
  EXPECT_EQ(Z_OK, compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                           text.size()));
  out.resize(size);
  return out;
}

// The source in a block of exactly its size, so that a read past it is caught.
std::unique_ptr<uint8_t[]> Exact(const Bytes& bytes, size_t size) {
  auto block = std::make_unique<uint8_t[]>(size);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size), block.get());
  return block;
}

const std::string kText = "The quick brown fox jumps over the lazy dog, again and again and again.";

TEST(DecompressTest, ExpandsAZlibStream) {
  const Bytes packed = Compress(kText);
  auto source = Exact(packed, packed.size());
  std::string out(kText.size(), '\0');
  EXPECT_EQ(static_cast<int32_t>(kText.size()),
            Decompress(out.data(), out.size(), source.get(), packed.size(), kDecompressZlib));
  EXPECT_EQ(kText, out);
}

TEST(DecompressTest, CodesAreMappedOntoTheFrameworks) {
  const Bytes packed = Compress(kText);
  Bytes damaged = packed;
  damaged[2] ^= 0xFF;
  Bytes other_method = packed;
  other_method[0] = 0x7F;  // method 15, window 7
  other_method[1] = static_cast<uint8_t>(31 - (0x7F * 256) % 31);
  struct Case {
    const char* name;
    Bytes source;
    size_t source_size;
    size_t capacity;
    int32_t expected;
  };
  const Case cases[] = {
      {"the destination is too small", packed, packed.size(), kText.size() - 1,
       kDecompressErrorOutputFull},
      {"damaged data", damaged, damaged.size(), kText.size(), kDecompressErrorData},
      {"a source cut short is never read past", packed, packed.size() / 2, kText.size(),
       kDecompressErrorData},
      {"a bad header", Bytes{0x78, 0x00, 0x00}, 3, kText.size(), kDecompressErrorData},
      {"another method passes as the inflater says", other_method, other_method.size(),
       kText.size(), kInflateErrorUnsupported},
  };
  platform::DebugCapture capture;  // the inflater logs its failures
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = Exact(c.source, c.source_size);
    std::string out(kText.size(), '\0');
    EXPECT_EQ(c.expected,
              Decompress(out.data(), c.capacity, source.get(), c.source_size, kDecompressZlib));
  }
}

TEST(DecompressTest, AnUnknownTypeIsRefusedThroughTheAbortHook) {
  const Bytes packed = Compress(kText);
  std::string out(kText.size(), '\0');
  platform::DebugCapture capture;
  ScopedAbortRecorder aborts;
  for (uint32_t type : {0u, 2u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(kDecompressErrorData,
              Decompress(out.data(), out.size(), packed.data(), packed.size(), type));
  }
  EXPECT_EQ(3, aborts.calls());
  EXPECT_NE(std::string::npos, capture.Text().find("Decompress: unknown type 0"));
  EXPECT_STREQ("kDecompressErrorOutputFull", DecompressResultName(kDecompressErrorOutputFull));
}

}  // namespace
}  // namespace qel

#include "framework/runtime/compress/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/debug_capture.h"

namespace qel {
namespace {

using Bytes = std::vector<uint8_t>;

// Deflate streams written bit by bit, to make the malformed ones zlib's
// encoder never produces. Fields go least significant bit first, Huffman
// codes most significant bit first, as deflate sends them.
class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      if (used_ == 0) bytes_.push_back(0);
      bytes_.back() |= static_cast<uint8_t>(((value >> i) & 1) << used_);
      used_ = (used_ + 1) % 8;
    }
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1, 1);
  }
  void AlignToByte() { used_ = 0; }
  void Byte(uint8_t b) {
    AlignToByte();
    bytes_.push_back(b);
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  int used_ = 0;
};

// The canonical codes of a list of code lengths.
std::vector<uint32_t> CanonicalCodes(const Bytes& lengths) {
  uint32_t count[16] = {};
  for (uint8_t l : lengths) ++count[l];
  count[0] = 0;
  uint32_t next[16] = {};
  uint32_t code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<uint32_t> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s] != 0) codes[s] = next[lengths[s]]++;
  }
  return codes;
}

struct Code {
  Bytes lengths;
  std::vector<uint32_t> codes;
  explicit Code(Bytes l) : lengths(std::move(l)), codes(CanonicalCodes(lengths)) {}
  // A symbol without a code sends nothing (the decoder must refuse it anyway).
  void Put(BitWriter& w, int symbol) const {
    if (symbol < static_cast<int>(lengths.size())) w.Code(codes[symbol], lengths[symbol]);
  }
};

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Sends a length/distance pair through the given codes.
void PutMatch(BitWriter& w, const Code& litlen, const Code& distance, int length, int dist) {
  int ls = 28;
  while (kLengthBase[ls] > length) --ls;
  litlen.Put(w, 257 + ls);
  w.Bits(length - kLengthBase[ls], kLengthExtra[ls]);
  int ds = 29;
  while (kDistanceBase[ds] > dist) --ds;
  distance.Put(w, ds);
  w.Bits(dist - kDistanceBase[ds], kDistanceExtra[ds]);
}

Code FixedLitlen() {
  Bytes lengths(288);
  for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  return Code(lengths);
}

Code FixedDistance() { return Code(Bytes(32, 5)); }

// The code-length code used by the hand-made dynamic blocks: complete, with a
// code for every symbol 0 to 18.
Bytes DefaultPrecodeLengths() {
  Bytes lengths(19, 4);
  for (int s = 13; s < 19; ++s) lengths[s] = 5;
  return lengths;
}

constexpr int kPrecodeOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// One code-length symbol with its extra bits.
struct LengthSymbol {
  int symbol;
  uint32_t extra = 0;
};

// A dynamic block's header. The code-length sequence defaults to the plain
// lengths, one symbol each; the counts default to the list sizes.
struct DynamicHeader {
  Bytes litlen_lengths;
  Bytes distance_lengths;
  Bytes precode_lengths = DefaultPrecodeLengths();
  std::vector<LengthSymbol> sequence;
  int hlit = -1;
  int hdist = -1;

  void Write(BitWriter& w, bool final_block) const {
    w.Bits(final_block ? 1 : 0, 1);
    w.Bits(2, 2);
    w.Bits(hlit >= 0 ? hlit : static_cast<int>(litlen_lengths.size()) - 257, 5);
    w.Bits(hdist >= 0 ? hdist : static_cast<int>(distance_lengths.size()) - 1, 5);
    w.Bits(19 - 4, 4);
    for (int i = 0; i < 19; ++i) w.Bits(precode_lengths[kPrecodeOrder[i]], 3);
    const Code precode(precode_lengths);
    std::vector<LengthSymbol> symbols = sequence;
    if (symbols.empty()) {
      for (uint8_t l : litlen_lengths) symbols.push_back({l});
      for (uint8_t l : distance_lengths) symbols.push_back({l});
    }
    for (const LengthSymbol& s : symbols) {
      precode.Put(w, s.symbol);
      if (s.symbol == 16) w.Bits(s.extra, 2);
      if (s.symbol == 17) w.Bits(s.extra, 3);
      if (s.symbol == 18) w.Bits(s.extra, 7);
    }
  }
};

// A literal/length code over 'a', 'b', 'c', end of block and the length
// symbols 257 (3) and 258 (4): six codes of lengths 2, 2, 3, 3, 3, 3.
Bytes SmallLitlenLengths() {
  Bytes lengths(259, 0);
  lengths['a'] = 2;
  lengths['b'] = 2;
  lengths['c'] = 3;
  lengths[256] = 3;
  lengths[257] = 3;
  lengths[258] = 3;
  return lengths;
}

// A zlib stream around deflate data (header 0x78 0x01), no trailer.
Bytes ZlibStream(const BitWriter& deflate) {
  Bytes stream = {0x78, 0x01};
  stream.insert(stream.end(), deflate.bytes().begin(), deflate.bytes().end());
  return stream;
}

// Runs Inflate on an exact-size heap copy of the input, so that a read past
// its end is caught by the address sanitizer.
int32_t InflateExact(const Bytes& input, Bytes* output, size_t capacity,
                     uint32_t* adler = nullptr) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[input.size()]);
  std::copy(input.begin(), input.end(), copy.get());
  output->assign(capacity, 0);
  const int32_t rc = Inflate(output->data(), capacity, copy.get(), input.size(), adler);
  if (rc >= 0) output->resize(rc);
  return rc;
}

Bytes Text(size_t size) {
  static const char* const kWords[] = {"the ",     "update ",  "package ", "segment ", "writes ",
                                       "verify ",  "phase ",   "console ", "firmware ", "of ",
                                       "and ",     "system ",  "a ",       "index ",   "\n"};
  std::mt19937 random(42);
  Bytes text;
  while (text.size() < size) {
    const char* word = kWords[random() % 15];
    text.insert(text.end(), word, word + std::strlen(word));
  }
  text.resize(size);
  return text;
}

Bytes RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

Bytes Compress(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  EXPECT_EQ(Z_OK, deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy));
  Bytes out(deflateBound(&z, data.size()));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The type of the first deflate block: the bits 1-2 of the first data byte.
int FirstBlockType(const Bytes& stream) { return (stream[2] >> 1) & 3; }

struct Fixture {
  const char* name;
  Bytes data;
  Bytes stream;
  int block_type;
};

std::vector<Fixture> BlockFixtures() {
  const Bytes text = Text(5000);
  return {
      {"stored", text, Compress(text, 0), 0},
      {"fixed", text, Compress(text, 6, Z_FIXED), 1},
      {"dynamic", text, Compress(text, 9), 2},
  };
}

TEST(InflateTest, EachBlockKindDecodes) {
  for (const Fixture& f : BlockFixtures()) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(f.block_type, FirstBlockType(f.stream));
    Bytes out;
    uint32_t adler = 0;
    ASSERT_EQ(static_cast<int32_t>(f.data.size()),
              InflateExact(f.stream, &out, f.data.size() + 100, &adler));
    EXPECT_EQ(f.data, out);
    EXPECT_EQ(adler32(1, f.data.data(), static_cast<uInt>(f.data.size())), adler);
  }
}

TEST(InflateTest, CapacityExactlyEnoughAndOneByteShort) {
  for (const Fixture& f : BlockFixtures()) {
    SCOPED_TRACE(f.name);
    Bytes out;
    EXPECT_EQ(static_cast<int32_t>(f.data.size()), InflateExact(f.stream, &out, f.data.size()));
    EXPECT_EQ(f.data, out);
    EXPECT_EQ(kInflateErrorOutputFull, InflateExact(f.stream, &out, f.data.size() - 1));
    EXPECT_EQ(kInflateErrorOutputFull, InflateExact(f.stream, &out, 0));
  }
}

TEST(InflateTest, TruncatedStreamsAreDataErrors) {
  for (const Fixture& f : BlockFixtures()) {
    SCOPED_TRACE(f.name);
    const size_t deflate_end = f.stream.size() - 4;
    Bytes out;
    for (size_t size = 0; size < deflate_end; ++size) {
      SCOPED_TRACE(size);
      const Bytes cut(f.stream.begin(), f.stream.begin() + size);
      ASSERT_EQ(kInflateErrorData, InflateExact(cut, &out, f.data.size()));
    }
    // Cut inside the checksum: the data is whole, the checksum is missing.
    for (size_t size = deflate_end; size < f.stream.size(); ++size) {
      SCOPED_TRACE(size);
      const Bytes cut(f.stream.begin(), f.stream.begin() + size);
      uint32_t adler = 0;
      EXPECT_EQ(kInflateErrorData, InflateExact(cut, &out, f.data.size(), &adler));
      EXPECT_EQ(static_cast<int32_t>(f.data.size()), InflateExact(cut, &out, f.data.size()));
    }
  }
}

TEST(InflateTest, HeaderChecks) {
  const Bytes body = Compress(Text(100), 6);
  auto with_header = [&](Bytes header) {
    header.insert(header.end(), body.begin() + 2, body.end());
    return header;
  };
  struct Case {
    const char* name;
    Bytes stream;
    int32_t expected;
  };
  const Case cases[] = {
      {"0x78 0x9C passes (30876 = 31 x 996)", with_header({0x78, 0x9C}), 100},
      {"0x78 0x9D fails the check", with_header({0x78, 0x9D}), kInflateErrorData},
      {"method 9", with_header({0x79, 0x18}), kInflateErrorUnsupported},
      {"method 8 with a preset dictionary", with_header({0x78, 0x20, 0x12, 0x34, 0x56, 0x78}),
       kInflateErrorUnsupported},
      {"dictionary id cut short", {0x78, 0x20, 0x12, 0x34}, kInflateErrorData},
      {"one byte", {0x78}, kInflateErrorData},
      {"no bytes", {}, kInflateErrorData},
      {"header only", {0x78, 0x9C}, kInflateErrorData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_EQ(c.expected, InflateExact(c.stream, &out, 1000));
  }
  Bytes out(10);
  EXPECT_EQ(kInflateErrorData, Inflate(out.data(), out.size(), nullptr, 10));
}

TEST(InflateTest, HeaderHelpers) {
  const uint8_t plain[] = {0x78, 0x9C, 0xAA};
  const uint8_t with_dictionary[] = {0x78, 0x20, 0x01, 0x02, 0x03, 0x04, 0xAA};
  uint8_t cmf = 0;
  uint8_t flg = 0;
  uint32_t dictionary = 0xFFFFFFFF;
  const uint8_t* start = nullptr;
  ASSERT_EQ(0, ParseZlibHeader(plain, sizeof(plain), &cmf, &flg, &dictionary, &start));
  EXPECT_EQ(0x78, cmf);
  EXPECT_EQ(0x9C, flg);
  EXPECT_EQ(0u, dictionary);
  EXPECT_EQ(plain + 2, start);
  ASSERT_EQ(0, ParseZlibHeader(with_dictionary, sizeof(with_dictionary), nullptr, nullptr,
                               &dictionary, &start));
  EXPECT_EQ(0x01020304u, dictionary);
  EXPECT_EQ(with_dictionary + 6, start);
  EXPECT_EQ(kInflateErrorData, ParseZlibHeader(with_dictionary, 5, nullptr, nullptr, nullptr,
                                               nullptr));

  const uint8_t bad[] = {0x78, 0x9D};
  EXPECT_TRUE(IsZlibHeader(plain, sizeof(plain)));
  EXPECT_FALSE(IsZlibHeader(bad, sizeof(bad)));
  EXPECT_FALSE(IsZlibHeader(plain, 1));
  EXPECT_EQ(plain + 2, ZlibDataStart(plain, sizeof(plain)));
  EXPECT_EQ(with_dictionary + 6, ZlibDataStart(with_dictionary, sizeof(with_dictionary)));
  EXPECT_EQ(nullptr, ZlibDataStart(bad, sizeof(bad)));
  const uint8_t word[] = {0x78, 0x9C, 0xAA, 0x00};
  EXPECT_EQ(0x789CAA00u, ReadBE32(word));
}

TEST(InflateTest, HandMadeBlocks) {
  const Code litlen = FixedLitlen();
  const Code distance = FixedDistance();
  auto fixed = [&](const std::function<void(BitWriter&)>& body) {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    body(w);
    litlen.Put(w, 256);
    return ZlibStream(w);
  };
  auto stored = [](const std::vector<std::pair<bool, std::string>>& blocks, uint16_t xor_nlen) {
    BitWriter w;
    for (const auto& [final_block, text] : blocks) {
      w.Bits(final_block ? 1 : 0, 1);
      w.Bits(0, 2);
      const uint16_t len = static_cast<uint16_t>(text.size());
      const uint16_t nlen = static_cast<uint16_t>(~len ^ xor_nlen);
      w.Byte(len & 0xFF);
      w.Byte(len >> 8);
      w.Byte(nlen & 0xFF);
      w.Byte(nlen >> 8);
      for (char c : text) w.Byte(static_cast<uint8_t>(c));
    }
    return ZlibStream(w);
  };
  auto type3 = [] {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(3, 2);
    w.Bits(0, 13);
    return ZlibStream(w);
  };
  struct Case {
    const char* name;
    Bytes stream;
    int32_t expected;
    std::string output;
  };
  const Case cases[] = {
      {"empty final stored block", stored({{true, ""}}, 0), 0, ""},
      {"stored blocks, the last one final", stored({{false, "hello "}, {false, ""}, {true, "you"}}, 0),
       9, "hello you"},
      {"stored NLEN not the complement", stored({{true, "hello"}}, 1), kInflateErrorData, ""},
      {"block type 3", type3(), kInflateErrorData, ""},
      {"fixed literals and an overlapping match",
       fixed([&](BitWriter& w) {
         litlen.Put(w, 'a');
         litlen.Put(w, 'b');
         PutMatch(w, litlen, distance, 7, 2);
       }),
       9, "ababababa"},
      {"match of distance 1 repeats one byte",
       fixed([&](BitWriter& w) {
         litlen.Put(w, 'z');
         PutMatch(w, litlen, distance, 258, 1);
       }),
       259, std::string(259, 'z')},
      {"distance before the first byte",
       fixed([&](BitWriter& w) { PutMatch(w, litlen, distance, 3, 1); }), kInflateErrorData, ""},
      {"distance one past the output",
       fixed([&](BitWriter& w) {
         for (char c : std::string("abcd")) litlen.Put(w, c);
         PutMatch(w, litlen, distance, 3, 5);
       }),
       kInflateErrorData, ""},
      {"distance exactly to the first byte",
       fixed([&](BitWriter& w) {
         for (char c : std::string("abcd")) litlen.Put(w, c);
         PutMatch(w, litlen, distance, 4, 4);
       }),
       8, "abcdabcd"},
      {"fixed literal/length symbol 286",
       fixed([&](BitWriter& w) { litlen.Put(w, 286); }), kInflateErrorData, ""},
      {"fixed distance symbol 30",
       fixed([&](BitWriter& w) {
         litlen.Put(w, 'a');
         litlen.Put(w, 257);
         distance.Put(w, 30);
       }),
       kInflateErrorData, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    ASSERT_EQ(c.expected, InflateExact(c.stream, &out, 1000));
    if (c.expected >= 0) {
      EXPECT_EQ(c.output, std::string(out.begin(), out.end()));
    }
  }
}

TEST(InflateTest, DynamicCodeDescriptions) {
  const Bytes small = SmallLitlenLengths();
  // Sends "abc", then a match of 3 at distance 3, through the described codes.
  auto block = [](const DynamicHeader& header, bool with_match) {
    BitWriter w;
    header.Write(w, true);
    const Code litlen(header.litlen_lengths);
    const Code distance(header.distance_lengths);
    litlen.Put(w, 'a');
    litlen.Put(w, 'b');
    litlen.Put(w, 'c');
    if (with_match) PutMatch(w, litlen, distance, 3, 3);
    litlen.Put(w, 256);
    return ZlibStream(w);
  };
  auto with = [&](const std::function<void(DynamicHeader&)>& change) {
    DynamicHeader h;
    h.litlen_lengths = small;
    h.distance_lengths = {2, 2, 2, 2};  // distances 1 to 4
    change(h);
    return h;
  };
  Bytes over_subscribed_precode = DefaultPrecodeLengths();
  over_subscribed_precode[0] = 3;
  Bytes incomplete_precode = DefaultPrecodeLengths();
  incomplete_precode[18] = 0;

  struct Case {
    const char* name;
    Bytes stream;
    int32_t expected;
  };
  const Case cases[] = {
      {"complete codes", block(with([](DynamicHeader&) {}), true), 6},
      {"empty distance code, literals only",
       block(with([](DynamicHeader& h) { h.distance_lengths = {0}; }), false), 3},
      {"empty distance code used by a match",
       block(with([](DynamicHeader& h) { h.distance_lengths = {0}; }), true), kInflateErrorData},
      {"single distance code of length 1",
       block(with([](DynamicHeader& h) { h.distance_lengths = {0, 0, 1}; }), true), 6},
      {"single distance code of length 2",
       block(with([](DynamicHeader& h) { h.distance_lengths = {0, 0, 2}; }), true), kInflateErrorData},
      {"incomplete distance code of two codes",
       block(with([](DynamicHeader& h) { h.distance_lengths = {0, 0, 1, 2}; }), true),
       kInflateErrorData},
      {"incomplete literal/length code",
       block(with([](DynamicHeader& h) { h.litlen_lengths['c'] = 4; }), false), kInflateErrorData},
      {"over-subscribed literal/length code",
       block(with([](DynamicHeader& h) { h.litlen_lengths['d'] = 3; }), false), kInflateErrorData},
      {"no end-of-block code",
       block(with([](DynamicHeader& h) {
               h.litlen_lengths[256] = 0;
               h.litlen_lengths['d'] = 3;
             }),
             false),
       kInflateErrorData},
      {"over-subscribed code-length code",
       block(with([&](DynamicHeader& h) { h.precode_lengths = over_subscribed_precode; }), false),
       kInflateErrorData},
      {"incomplete code-length code",
       block(with([&](DynamicHeader& h) { h.precode_lengths = incomplete_precode; }), false),
       kInflateErrorData},
      {"repeat of the previous length with none before",
       block(with([](DynamicHeader& h) { h.sequence = {{16, 0}}; }), false), kInflateErrorData},
      {"zero run past the last length",
       block(with([](DynamicHeader& h) {
               // 97 zeros, 0, 2, then zero runs that overshoot the 263 lengths.
               h.sequence = {{18, 86}, {0}, {2}, {18, 127}, {18, 127}};
             }),
             false),
       kInflateErrorData},
      {"30 literal/length counts (287 codes)",
       block(with([](DynamicHeader& h) { h.hlit = 30; }), false), kInflateErrorData},
      {"31 distance counts",
       block(with([](DynamicHeader& h) { h.hdist = 30; }), false), kInflateErrorData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    ASSERT_EQ(c.expected, InflateExact(c.stream, &out, 100));
    if (c.expected == 6) {
      EXPECT_EQ("abcabc", std::string(out.begin(), out.end()));
    }
  }
}

TEST(InflateTest, RepeatCodesInTheLengthSequence) {
  // Lengths sent with the repeat codes 16, 17 and 18; the last zero run
  // crosses from the literal/length lengths into the distance lengths.
  DynamicHeader runs;
  runs.litlen_lengths = Bytes(258, 0);
  runs.litlen_lengths['a'] = 1;
  runs.litlen_lengths[256] = 1;
  runs.distance_lengths = {0, 0};
  runs.sequence = {{18, 97 - 11}, {1}, {18, 138 - 11}, {18, 20 - 11}, {1}, {17, 3 - 3}};

  DynamicHeader previous;  // 'a' to 'd' of length 3 through one 16
  previous.litlen_lengths = Bytes(259, 0);
  for (int s = 'a'; s <= 'd'; ++s) previous.litlen_lengths[s] = 3;
  previous.litlen_lengths[256] = 2;
  previous.litlen_lengths[257] = 3;
  previous.litlen_lengths[258] = 3;
  previous.distance_lengths = {1};
  previous.sequence = {{18, 97 - 11}, {3}, {16, 3 - 3}, {18, 138 - 11}, {17, 10 - 3}, {17, 7 - 3},
                       {2}, {3}, {3}, {1}};

  struct Case {
    const char* name;
    const DynamicHeader& header;
    std::string text;
    int match_length;
    std::string expected;
  };
  const Case cases[] = {
      {"zero runs", runs, "aa", 0, "aa"},
      {"repeat of the previous length", previous, "abcd", 3, "abcdddd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w;
    c.header.Write(w, true);
    const Code litlen(c.header.litlen_lengths);
    const Code distance(c.header.distance_lengths);
    for (char ch : c.text) litlen.Put(w, ch);
    if (c.match_length > 0) PutMatch(w, litlen, distance, c.match_length, 1);
    litlen.Put(w, 256);
    Bytes out;
    ASSERT_EQ(static_cast<int32_t>(c.expected.size()), InflateExact(ZlibStream(w), &out, 100));
    EXPECT_EQ(c.expected, std::string(out.begin(), out.end()));
  }
}

TEST(InflateTest, MatchesZlibAtEveryLevel) {
  Bytes data = Text(100000);
  const Bytes noise = RandomBytes(20000, 3);
  data.insert(data.begin() + 50000, noise.begin(), noise.end());
  for (int level = 0; level <= 9; ++level) {
    SCOPED_TRACE(level);
    Bytes stream(compressBound(data.size()));
    uLongf size = stream.size();
    ASSERT_EQ(Z_OK, compress2(stream.data(), &size, data.data(), data.size(), level));
    stream.resize(size);
    Bytes out;
    uint32_t adler = 0;
    ASSERT_EQ(static_cast<int32_t>(data.size()), InflateExact(stream, &out, data.size(), &adler));
    EXPECT_EQ(data, out);
    EXPECT_EQ(adler32(1, data.data(), static_cast<uInt>(data.size())), adler);
  }
}

TEST(InflateTest, LongDistancesAndShortPatterns) {
  // Repeats at every distance up to the full window, and runs with short
  // periods that make overlapping copies.
  Bytes data = RandomBytes(32768, 8);
  const Bytes again(data.begin(), data.begin() + 32768);
  data.insert(data.end(), again.begin(), again.end());
  for (int period = 1; period <= 9; ++period) {
    for (int i = 0; i < 1000; ++i) data.push_back(static_cast<uint8_t>('a' + i % period));
  }
  for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_RLE}) {
    SCOPED_TRACE(strategy);
    const Bytes stream = Compress(data, 9, strategy);
    Bytes out;
    ASSERT_EQ(static_cast<int32_t>(data.size()), InflateExact(stream, &out, data.size()));
    EXPECT_EQ(data, out);
  }
}

TEST(InflateTest, ChecksumIsHandedBackNotChecked) {
  const Bytes data = Text(300);
  Bytes stream = Compress(data, 6);
  stream.back() ^= 0xFF;
  Bytes out;
  uint32_t adler = 0;
  ASSERT_EQ(300, InflateExact(stream, &out, 300, &adler));
  EXPECT_EQ(adler32(1, data.data(), 300) ^ 0xFF, adler);
  // Bytes after the stream are not read.
  stream.insert(stream.end(), {1, 2, 3});
  EXPECT_EQ(300, InflateExact(stream, &out, 300));
}

TEST(InflateTest, NullOutputHasNoCapacity) {
  const Bytes empty = Compress({}, 6);
  const Bytes some = Compress(Text(10), 6);
  EXPECT_EQ(0, Inflate(nullptr, 100, empty.data(), empty.size()));
  EXPECT_EQ(kInflateErrorOutputFull, Inflate(nullptr, 100, some.data(), some.size()));
}

TEST(InflateTest, FailuresAreLogged) {
  platform::DebugCapture capture;
  Bytes out;
  const Bytes bad = {0x78, 0x9D};
  EXPECT_EQ(kInflateErrorData, InflateExact(bad, &out, 10));
  EXPECT_NE(std::string::npos, capture.Text().find("[ERROR]Inflate: 80560100\n"));
  EXPECT_STREQ("kInflateErrorOutputFull", InflateResultName(kInflateErrorOutputFull));
}

}  // namespace
}  // namespace qel

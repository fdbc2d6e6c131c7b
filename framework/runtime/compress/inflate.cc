#include "framework/runtime/compress/inflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

// How it works. Huffman codes are decoded through tables indexed directly by
// the next input bits (deflate sends codes first bit first, so each code is
// entered at its bit-reversed positions). A root table covers the short
// codes; a longer code's root entry links to a subtable indexed by the bits
// that follow. Each entry carries what one step needs:
//   bits 0-7    bits to consume: the code's length at this level plus the
//               extra bits of a length or distance
//   bits 8-11   the code's length at this level (where extra bits begin);
//               for a link, the subtable's index width
//   bits 12-15  the kind (below; 0 is a length or distance base)
//   bits 16-31  the value: a literal byte, a base, or a subtable's start
constexpr uint32_t kKindLiteral = 0x1000;  // also a code-length code's symbol
constexpr uint32_t kKindEnd = 0x2000;      // end of block
constexpr uint32_t kKindLink = 0x4000;     // into a subtable
constexpr uint32_t kKindInvalid = 0x8000;  // a symbol no valid stream sends

constexpr int kMaxCodeLength = 15;
constexpr int kLitlenRootBits = 10;
constexpr int kDistanceRootBits = 8;
constexpr int kPrecodeBits = 7;  // code-length codes are at most 7 bits long
constexpr int kLitlenSymbols = 288;    // the fixed code also assigns 286 and 287
constexpr int kMaxLitlenCodes = 286;
constexpr int kDistanceSymbols = 32;   // the fixed code also assigns 30 and 31
constexpr int kMaxDistanceCodes = 30;
constexpr int kPrecodeSymbols = 19;

// An upper bound on a table's size for any usable code: the root, plus for
// each root prefix that holds longer codes a subtable of 2^d entries, where d
// is the depth of its longest code below the root. Such a subtable needs at
// least d + 1 symbols, and 2^d / (d + 1) grows with d, so the worst case
// spends the symbols on the deepest subtables possible.
constexpr size_t TableBound(int root_bits, int symbols) {
  const int deepest = kMaxCodeLength - root_bits;
  const int full = symbols / (deepest + 1);
  const int rest = symbols % (deepest + 1);
  return (size_t{1} << root_bits) + size_t(full) * (size_t{1} << deepest) +
         (rest >= 2 ? size_t{1} << (rest - 1) : 0);
}

constexpr size_t kLitlenTableSize = TableBound(kLitlenRootBits, kLitlenSymbols);
constexpr size_t kDistanceTableSize = TableBound(kDistanceRootBits, kDistanceSymbols);
constexpr size_t kPrecodeTableSize = size_t{1} << kPrecodeBits;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                        33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                        1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385,
                                        24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the code-length code's lengths.
constexpr uint8_t kPrecodeOrder[kPrecodeSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};

// Per symbol, its entry without the code length: kind, value and extra bits.
struct EntryTemplates {
  uint32_t litlen[kLitlenSymbols];
  uint32_t distance[kDistanceSymbols];
  uint32_t precode[kPrecodeSymbols];
};

constexpr EntryTemplates MakeTemplates() {
  EntryTemplates t{};
  for (int s = 0; s < 256; ++s) t.litlen[s] = kKindLiteral | uint32_t(s) << 16;
  t.litlen[256] = kKindEnd;
  for (int s = 257; s < kMaxLitlenCodes; ++s) {
    t.litlen[s] = uint32_t{kLengthBase[s - 257]} << 16 | kLengthExtra[s - 257];
  }
  for (int s = kMaxLitlenCodes; s < kLitlenSymbols; ++s) t.litlen[s] = kKindInvalid;
  for (int s = 0; s < kMaxDistanceCodes; ++s) {
    t.distance[s] = uint32_t{kDistanceBase[s]} << 16 | kDistanceExtra[s];
  }
  for (int s = kMaxDistanceCodes; s < kDistanceSymbols; ++s) t.distance[s] = kKindInvalid;
  for (int s = 0; s < kPrecodeSymbols; ++s) t.precode[s] = kKindLiteral | uint32_t(s) << 16;
  return t;
}

constexpr EntryTemplates kTemplates = MakeTemplates();

enum class CodeRule {
  kComplete,  // the lengths must fill the code space exactly
  // Complete, or a single code of length 1, or no code at all: a distance
  // code may be so when the block needs one distance or none.
  kDistance,
};

constexpr auto kReversedBytes = [] {
  std::array<uint8_t, 256> reversed{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1) << (7 - i);
    reversed[b] = static_cast<uint8_t>(r);
  }
  return reversed;
}();

// The low `length` bits of a code in reverse order: the table position of a
// code that the stream sends first bit first.
constexpr uint32_t Reverse(uint32_t code, int length) {
  const uint32_t r = uint32_t{kReversedBytes[code & 0xFF]} << 8 | kReversedBytes[(code >> 8) & 0xFF];
  return r >> (16 - length);
}

// Builds the decode table of a code from its lengths[0, count) into
// table[0, capacity). False when the lengths do not make a usable code.
constexpr bool BuildTable(uint32_t* table, size_t capacity, int root_bits, const uint8_t* lengths,
                          int count, const uint32_t* templates, CodeRule rule) {
  // The symbols are taken as four contiguous quarters, each with histograms
  // and sort positions of its own, so that runs of equal lengths do not wait
  // on each other's increments.
  const int quarter = (count + 3) / 4;
  uint16_t partial[4][kMaxCodeLength + 1] = {};
  for (int i = 0; i < quarter; ++i) {
    for (int q = 0; q < 4; ++q) {
      const int symbol = q * quarter + i;
      if (symbol < count) ++partial[q][lengths[symbol]];
    }
  }
  uint16_t counts[kMaxCodeLength + 1] = {};
  for (int length = 0; length <= kMaxCodeLength; ++length) {
    counts[length] = static_cast<uint16_t>(partial[0][length] + partial[1][length] +
                                           partial[2][length] + partial[3][length]);
  }
  // Kraft's sum, in units of the longest code: over-subscribed goes negative.
  int32_t left = 1;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    left = (left << 1) - counts[length];
    if (left < 0) return false;
  }
  const int codes = count - counts[0];
  const uint32_t root_size = uint32_t{1} << root_bits;
  if (left > 0) {
    if (rule != CodeRule::kDistance) return false;
    if (codes > 1 || (codes == 1 && counts[1] != 1)) return false;
    // No code, or one code of length 1 that leaves the other half unused.
    table[0] = kKindInvalid;
    table[1] = kKindInvalid;
    for (int symbol = 0; symbol < count; ++symbol) {
      if (lengths[symbol] != 0) table[0] = templates[symbol] + 1 + (1 << 8);
    }
    for (uint32_t filled = 2; filled < root_size; filled *= 2) {
      std::copy_n(table, filled, table + filled);
    }
    return true;
  }

  // The symbols in canonical order: by code length, then by symbol. Unused
  // symbols (length 0) are sorted behind all codes, out of the way.
  uint16_t next[4][kMaxCodeLength + 1] = {};
  uint16_t position = 0;
  for (int length = 1; length <= kMaxCodeLength + 1; ++length) {
    const int bucket = length & kMaxCodeLength;  // 16 stands for 0
    for (int q = 0; q < 4; ++q) {
      next[q][bucket] = position;
      position = static_cast<uint16_t>(position + partial[q][bucket]);
    }
  }
  uint16_t sorted[kLitlenSymbols] = {};
  for (int i = 0; i < quarter; ++i) {
    for (int q = 0; q < 4; ++q) {
      const int symbol = q * quarter + i;
      if (symbol < count) sorted[next[q][lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }
  }

  // Codes up to the root width: the table holds the first 2^length entries
  // and is doubled by copying each time the length grows, which repeats
  // every shorter code at all of its positions. `code` is the canonical code
  // (most significant bit first) of the next symbol.
  int k = 0;
  uint32_t code = 0;
  uint32_t filled = 1;
  table[0] = kKindInvalid;  // every entry is overwritten; this one is copied first
  for (int length = 1; length <= root_bits; ++length) {
    if (counts[length] == 0 && k == codes) break;
    std::copy_n(table, filled, table + filled);
    filled *= 2;
    const uint32_t entry_length = uint32_t(length) + (uint32_t(length) << 8);
    for (int n = counts[length]; n > 0; --n, ++k, ++code) {
      table[Reverse(code, length)] = templates[sorted[k]] + entry_length;
    }
    code <<= 1;
  }
  for (; filled < root_size; filled *= 2) std::copy_n(table, filled, table + filled);

  // Longer codes go into subtables behind links at their root prefixes.
  uint16_t remaining[kMaxCodeLength + 1] = {};
  for (int length = root_bits + 1; length <= kMaxCodeLength; ++length) {
    remaining[length] = counts[length];
  }
  int code_length = root_bits + 1;
  size_t next_free = root_size;
  uint32_t link_prefix = UINT32_MAX;
  uint32_t link_start = 0;
  int link_bits = 0;
  for (; k < codes; ++k, ++code) {
    const int symbol = sorted[k];
    const int length = lengths[symbol];
    for (; code_length < length; ++code_length) code <<= 1;
    const uint32_t reversed = Reverse(code, length);
    const uint32_t prefix = reversed & (root_size - 1);
    if (prefix != link_prefix) {
      // A new subtable, as wide as the deepest code under this prefix: the
      // codes that follow in canonical order fill the prefix's space first,
      // so grow the width until they would fill it.
      int bits = length - root_bits;
      int32_t room = int32_t{1} << bits;
      for (int l = length;; ++l) {
        room -= remaining[l];
        if (room <= 0 || l == kMaxCodeLength) break;
        ++bits;
        room <<= 1;
      }
      if (next_free + (size_t{1} << bits) > capacity) return false;
      link_prefix = prefix;
      link_start = static_cast<uint32_t>(next_free);
      link_bits = bits;
      next_free += size_t{1} << bits;
      table[prefix] = kKindLink | link_start << 16 | uint32_t(bits) << 8 | uint32_t(root_bits);
    }
    const int below = length - root_bits;
    const uint32_t entry = templates[symbol] + uint32_t(below) + (uint32_t(below) << 8);
    const uint32_t size = uint32_t{1} << link_bits;
    for (uint32_t i = reversed >> root_bits; i < size; i += uint32_t{1} << below) {
      table[link_start + i] = entry;
    }
    --remaining[length];
  }
  return true;
}

// The fixed codes of block type 1, built once at compile time.
struct FixedTables {
  uint32_t litlen[size_t{1} << kLitlenRootBits];
  uint32_t distance[size_t{1} << kDistanceRootBits];
};

constexpr FixedTables MakeFixedTables() {
  FixedTables t{};
  uint8_t lengths[kLitlenSymbols] = {};
  for (int s = 0; s < kLitlenSymbols; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  BuildTable(t.litlen, sizeof(t.litlen) / sizeof(t.litlen[0]), kLitlenRootBits, lengths,
             kLitlenSymbols, kTemplates.litlen, CodeRule::kComplete);
  uint8_t distance_lengths[kDistanceSymbols] = {};
  for (int s = 0; s < kDistanceSymbols; ++s) distance_lengths[s] = 5;
  BuildTable(t.distance, sizeof(t.distance) / sizeof(t.distance[0]), kDistanceRootBits,
             distance_lengths, kDistanceSymbols, kTemplates.distance, CodeRule::kComplete);
  return t;
}

constexpr FixedTables kFixed = MakeFixedTables();

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof(v));
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline uint64_t LowBits(uint64_t v, uint32_t n) { return v & ((uint64_t{1} << n) - 1); }

// The input bit stream. Bits are taken from the low end of `buffer`; the
// bits above `count` are zero or already the next input bits, so a refill may
// OR in bytes it has seen before.
struct BitReader {
  const uint8_t* next;
  const uint8_t* end;
  uint64_t buffer;
  uint32_t count;
  // Zero bytes fed past the end of the input. They may sit unread in the
  // buffer; once one of them is consumed, the stream has been cut short.
  uint32_t overread;

  // At least 8 input bytes must remain. Leaves 56 to 63 bits.
  void RefillFast() {
    buffer |= Load64(next) << count;
    next += (63 - count) >> 3;
    count |= 56;
  }

  // Leaves at least 56 bits, feeding zero bytes past the end. False once
  // more zero bytes were fed than the buffer can hold: one was consumed.
  bool Refill() {
    if (end - next >= 8) {
      RefillFast();
      return true;
    }
    while (count < 56) {
      if (next < end) {
        buffer |= uint64_t{*next++} << count;
      } else if (++overread > 8) {
        return false;
      }
      count += 8;
    }
    return true;
  }

  // True once a zero byte fed past the end has been (partly) consumed.
  bool ReadPastEnd() const { return overread * 8 > count; }

  void Consume(uint32_t n) {
    buffer >>= n;
    count -= n;
  }

  uint32_t Take(uint32_t n) {
    const uint32_t v = static_cast<uint32_t>(LowBits(buffer, n));
    Consume(n);
    return v;
  }

  // Drops the bits up to the next byte boundary and hands the whole bytes
  // still buffered back to the input. False when a zero byte fed past the
  // end was already consumed.
  bool AlignToByte() {
    Consume(count & 7);
    const uint32_t bytes = count / 8;
    if (overread > bytes) return false;
    next -= bytes - overread;
    buffer = 0;
    count = 0;
    overread = 0;
    return true;
  }
};

// Looks a code up, following a link into its subtable.
inline uint32_t Lookup(BitReader& in, const uint32_t* table, uint32_t root_mask) {
  uint32_t entry = table[in.buffer & root_mask];
  if (entry & kKindLink) {
    in.Consume(entry & 0xFF);
    entry = table[(entry >> 16) + LowBits(in.buffer, (entry >> 8) & 0xF)];
  }
  return entry;
}

// The base of a length or distance entry plus its extra bits; consumes both.
inline uint32_t TakeValue(BitReader& in, uint32_t entry) {
  const uint32_t value =
      (entry >> 16) + static_cast<uint32_t>(LowBits(in.buffer, entry & 0xFF) >> ((entry >> 8) & 0xF));
  in.Consume(entry & 0xFF);
  return value;
}

inline void Copy8(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, 8); }

// Copies a match whose every byte lies inside the buffer, with room for up to
// 7 bytes written past its end. Overlap repeats the pattern, as deflate
// requires; a distance of 8 or more never reads bytes this copy writes.
inline void CopyMatchFast(uint8_t* out, uint32_t distance, uint32_t length) {
  const uint8_t* src = out - distance;
  uint8_t* dst = out;
  uint8_t* const stop = out + length;
  if (distance >= 8) {
    do {
      Copy8(dst, src);
      dst += 8;
      src += 8;
    } while (dst < stop);
  } else if (distance == 1) {
    const uint64_t pattern = uint64_t{*src} * 0x0101010101010101ull;
    do {
      std::memcpy(dst, &pattern, 8);
      dst += 8;
    } while (dst < stop);
  } else if (distance >= 4) {
    do {
      std::memcpy(dst, src, 4);
      dst += 4;
      src += 4;
    } while (dst < stop);
  } else {
    do {
      *dst++ = *src++;
    } while (dst < stop);
  }
}

// The fast loop runs while every step can skip the bounds checks: two input
// refills, and two literals plus a match with its copy's overrun.
constexpr ptrdiff_t kFastInputRoom = 16;
constexpr ptrdiff_t kFastOutputRoom = 2 + 258 + 8;

constexpr uint32_t kLitlenMask = (uint32_t{1} << kLitlenRootBits) - 1;
constexpr uint32_t kDistanceMask = (uint32_t{1} << kDistanceRootBits) - 1;

// A code that overflows the output but was read from past the end of the
// input is no code of the stream: the stream was cut short.
[[nodiscard]] int32_t OutputFull(const BitReader& in) {
  return in.ReadPastEnd() ? kInflateErrorData : kInflateErrorOutputFull;
}

// Decodes one Huffman-coded block up to its end-of-block code. Works on a
// local copy of the reader: the output bytes it stores could otherwise alias
// the reader's fields and keep them out of registers.
[[gnu::always_inline]] inline int32_t DecodeBlockWith(BitReader& in, const uint32_t* litlen,
                                                      const uint32_t* distance_table,
                                                      uint8_t* begin, uint8_t*& out_ref,
                                                      uint8_t* end) {
  uint8_t* out = out_ref;
  // Fast path: far from both ends, one refill gives the 56 bits that a
  // literal/length code (15) with extra bits (5) and a distance code (15)
  // with extra bits (13) need at most.
  while (in.end - in.next >= kFastInputRoom && end - out >= kFastOutputRoom) {
    in.RefillFast();
    uint32_t entry = Lookup(in, litlen, kLitlenMask);
    if (entry & kKindLiteral) {
      in.Consume(entry & 0xFF);
      *out++ = static_cast<uint8_t>(entry >> 16);
      entry = Lookup(in, litlen, kLitlenMask);
      if (entry & kKindLiteral) {
        in.Consume(entry & 0xFF);
        *out++ = static_cast<uint8_t>(entry >> 16);
        continue;
      }
    }
    if (entry & (kKindEnd | kKindInvalid)) {
      if (entry & kKindInvalid) return kInflateErrorData;
      in.Consume(entry & 0xFF);
      out_ref = out;
      return 0;
    }
    const uint32_t length = TakeValue(in, entry);
    in.RefillFast();
    entry = Lookup(in, distance_table, kDistanceMask);
    if (entry & kKindInvalid) return kInflateErrorData;
    const uint32_t distance = TakeValue(in, entry);
    if (distance > static_cast<size_t>(out - begin)) return kInflateErrorData;
    CopyMatchFast(out, distance, length);
    out += length;
  }

  // Careful path near either end: every step checks its bounds.
  for (;;) {
    if (!in.Refill()) {
      out_ref = out;
      return kInflateErrorData;
    }
    uint32_t entry = Lookup(in, litlen, kLitlenMask);
    if (entry & kKindLiteral) {
      in.Consume(entry & 0xFF);
      if (out == end) {
        out_ref = out;
        return OutputFull(in);
      }
      *out++ = static_cast<uint8_t>(entry >> 16);
      continue;
    }
    out_ref = out;
    if (entry & kKindInvalid) return kInflateErrorData;
    if (entry & kKindEnd) {
      in.Consume(entry & 0xFF);
      return 0;
    }
    const uint32_t length = TakeValue(in, entry);
    entry = Lookup(in, distance_table, kDistanceMask);
    if (entry & kKindInvalid) return kInflateErrorData;
    const uint32_t distance = TakeValue(in, entry);
    if (distance > static_cast<size_t>(out - begin)) return kInflateErrorData;
    if (length > static_cast<size_t>(end - out)) return OutputFull(in);
    const uint8_t* src = out - distance;
    for (uint32_t i = 0; i < length; ++i) out[i] = src[i];
    out += length;
  }
}

[[nodiscard]] int32_t DecodeBlock(BitReader& reader, const uint32_t* litlen,
                                  const uint32_t* distance_table, uint8_t* begin, uint8_t*& out,
                                  uint8_t* end) {
  BitReader in = reader;
  uint8_t* local_out = out;
  const int32_t rc = DecodeBlockWith(in, litlen, distance_table, begin, local_out, end);
  reader = in;
  out = local_out;
  return rc;
}

// Reads a dynamic block's code descriptions and builds its two tables.
[[nodiscard]] int32_t ReadDynamicTables(BitReader& in, uint32_t* litlen, uint32_t* distance) {
  if (!in.Refill()) return kInflateErrorData;
  const uint32_t litlen_count = in.Take(5) + 257;
  const uint32_t distance_count = in.Take(5) + 1;
  const uint32_t precode_count = in.Take(4) + 4;
  if (litlen_count > kMaxLitlenCodes || distance_count > kMaxDistanceCodes) {
    return kInflateErrorData;
  }

  uint8_t precode_lengths[kPrecodeSymbols] = {};
  for (uint32_t i = 0; i < precode_count; ++i) {
    if (in.count < 3 && !in.Refill()) return kInflateErrorData;
    precode_lengths[kPrecodeOrder[i]] = static_cast<uint8_t>(in.Take(3));
  }
  uint32_t precode[kPrecodeTableSize];
  if (!BuildTable(precode, kPrecodeTableSize, kPrecodeBits, precode_lengths, kPrecodeSymbols,
                  kTemplates.precode, CodeRule::kComplete)) {
    return kInflateErrorData;
  }

  // Both codes' lengths form one sequence; a repeat may run from one into
  // the other, but not past the end.
  uint8_t lengths[kMaxLitlenCodes + kMaxDistanceCodes];
  const uint32_t total = litlen_count + distance_count;
  uint32_t i = 0;
  while (i < total) {
    // A code-length code and its extra bits take at most 14 bits.
    if (in.count < 14 && !in.Refill()) return kInflateErrorData;
    const uint32_t entry = precode[in.buffer & (kPrecodeTableSize - 1)];
    in.Consume(entry & 0xFF);
    const uint32_t symbol = entry >> 16;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t value = 0;
    uint32_t repeat;
    if (symbol == 16) {
      if (i == 0) return kInflateErrorData;  // nothing to repeat
      value = lengths[i - 1];
      repeat = 3 + in.Take(2);
    } else if (symbol == 17) {
      repeat = 3 + in.Take(3);
    } else {
      repeat = 11 + in.Take(7);
    }
    if (repeat > total - i) return kInflateErrorData;
    std::memset(lengths + i, value, repeat);
    i += repeat;
  }
  // Without an end-of-block code the block could never end.
  if (lengths[256] == 0) return kInflateErrorData;
  if (!BuildTable(litlen, kLitlenTableSize, kLitlenRootBits, lengths, int(litlen_count),
                  kTemplates.litlen, CodeRule::kComplete) ||
      !BuildTable(distance, kDistanceTableSize, kDistanceRootBits, lengths + litlen_count,
                  int(distance_count), kTemplates.distance, CodeRule::kDistance)) {
    return kInflateErrorData;
  }
  return 0;
}

// A stored block: LEN, its complement NLEN, then LEN bytes as they are.
[[nodiscard]] int32_t CopyStoredBlock(BitReader& in, uint8_t*& out, uint8_t* end) {
  if (!in.AlignToByte() || in.end - in.next < 4) return kInflateErrorData;
  const uint32_t length = uint32_t{in.next[0]} | uint32_t{in.next[1]} << 8;
  const uint32_t complement = uint32_t{in.next[2]} | uint32_t{in.next[3]} << 8;
  in.next += 4;
  if ((length ^ complement) != 0xFFFF) return kInflateErrorData;
  // A block cut short is a data error even when it would not fit either.
  if (length > static_cast<size_t>(in.end - in.next)) return kInflateErrorData;
  if (length > static_cast<size_t>(end - out)) return kInflateErrorOutputFull;
  if (length != 0) std::memcpy(out, in.next, length);
  out += length;
  in.next += length;
  return 0;
}

// Decodes the deflate blocks up to and including the final one. On success
// the reader stands on the first whole byte after the last block.
[[nodiscard]] int32_t InflateBlocks(BitReader& in, uint8_t* begin, uint8_t*& out, uint8_t* end) {
  uint32_t litlen[kLitlenTableSize];
  uint32_t distance[kDistanceTableSize];
  for (;;) {
    if (!in.Refill()) return kInflateErrorData;
    const uint32_t final_block = in.Take(1);
    const uint32_t type = in.Take(2);
    int32_t rc;
    if (type == 0) {
      rc = CopyStoredBlock(in, out, end);
    } else if (type == 1) {
      rc = DecodeBlock(in, kFixed.litlen, kFixed.distance, begin, out, end);
    } else if (type == 2) {
      rc = ReadDynamicTables(in, litlen, distance);
      if (rc == 0) rc = DecodeBlock(in, litlen, distance, begin, out, end);
    } else {
      rc = kInflateErrorData;
    }
    if (rc != 0) return rc;
    if (final_block) break;
  }
  // The last code may not have reached into the zero bytes fed past the end.
  return in.AlignToByte() ? 0 : kInflateErrorData;
}

[[nodiscard]] int32_t Fail(int32_t code) {
  tovKernelPrintf("[ERROR]%s: %08x\n", "Inflate", static_cast<uint32_t>(code));
  return code;
}

}  // namespace

const char* InflateResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_INFLATE_RESULTS(X)
#undef X
  }
  return "unknown";
}

uint32_t ReadBE32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
         uint32_t{bytes[3]};
}

int32_t ParseZlibHeader(const uint8_t* input, size_t input_size, uint8_t* cmf, uint8_t* flg,
                        uint32_t* dictionary_id, const uint8_t** data_start) {
  if (input == nullptr || input_size < 2) return kInflateErrorData;
  if ((uint32_t{input[0]} << 8 | input[1]) % 31 != 0) return kInflateErrorData;
  const bool has_dictionary = (input[1] & 0x20) != 0;
  if (has_dictionary && input_size < 6) return kInflateErrorData;
  if (cmf != nullptr) *cmf = input[0];
  if (flg != nullptr) *flg = input[1];
  if (dictionary_id != nullptr) *dictionary_id = has_dictionary ? ReadBE32(input + 2) : 0;
  if (data_start != nullptr) *data_start = input + (has_dictionary ? 6 : 2);
  return 0;
}

bool IsZlibHeader(const uint8_t* input, size_t input_size) {
  return input != nullptr && input_size >= 2 && (uint32_t{input[0]} << 8 | input[1]) % 31 == 0;
}

const uint8_t* ZlibDataStart(const uint8_t* input, size_t input_size) {
  const uint8_t* start = nullptr;
  if (ParseZlibHeader(input, input_size, nullptr, nullptr, nullptr, &start) != 0) return nullptr;
  return start;
}

int32_t Inflate(void* output, size_t capacity, const void* input, size_t input_size,
                uint32_t* adler32) {
  const auto* source = static_cast<const uint8_t*>(input);
  if (source == nullptr) input_size = 0;
  uint8_t cmf = 0;
  uint8_t flg = 0;
  const uint8_t* data = nullptr;
  int32_t rc = ParseZlibHeader(source, input_size, &cmf, &flg, nullptr, &data);
  if (rc != 0) return Fail(rc);
  if ((cmf & 0x0F) != 8 || (flg & 0x20) != 0) return Fail(kInflateErrorUnsupported);

  // The count of bytes written is the result, so at most INT32_MAX fit.
  if (output == nullptr) capacity = 0;
  if (capacity > size_t{INT32_MAX}) capacity = INT32_MAX;
  auto* const begin = static_cast<uint8_t*>(output);
  uint8_t* const end = begin + capacity;
  uint8_t* out = begin;

  BitReader in{data, source + input_size, 0, 0, 0};
  rc = InflateBlocks(in, begin, out, end);
  if (rc != 0) return Fail(rc);
  if (adler32 != nullptr) {
    if (in.end - in.next < 4) return Fail(kInflateErrorData);
    *adler32 = ReadBE32(in.next);
  }
  return static_cast<int32_t>(out - begin);
}

}  // namespace qel

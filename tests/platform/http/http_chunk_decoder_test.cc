/*
 * Runs HTTP chunked bodies through HttpChunkDecoder and checks the status and the decoded bytes. A
 * table pairs each encoded input with its expected result, and Decode feeds that input to a new
 * decoder, whole or in pieces. The table test first compares the whole input with the table, then
 * compares cut inputs with the whole one, so a wrong answer and a dependence on the cuts show up
 * as separate failures. A second test keeps one decoder across calls to check that its final
 * states hold.
 */
#include "platform/http/http_chunk_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

using Status = HttpChunkDecoder::Status;

struct Decoded {
  Status status;
  std::string body;
};

// Feeds `input` in pieces that end at each of `cuts`, then the rest.
Decoded Decode(const std::string& input, const std::vector<size_t>& cuts = {}) {
  HttpChunkDecoder decoder;
  std::vector<uint8_t> out;
  size_t at = 0;
  Status status = Status::kMore;
  std::vector<size_t> ends = cuts;
  ends.push_back(input.size());
  // The cuts must ascend and stay within the input, because end - at is unsigned and would wrap.
  // Output gathers in out over all pieces, while only the status of the last Feed is kept.
  for (size_t end : ends) {
    status = decoder.Feed(reinterpret_cast<const uint8_t*>(input.data()) + at, end - at, &out);
    at = end;
  }
  return {status, std::string(out.begin(), out.end())};
}

// The body is what has been put out when the input ends, so kMore and kBroken rows can expect data
// too.
struct Case {
  const char* name;
  std::string input;
  Status status;
  std::string body;
};

// Sizes are hexadecimal: in the second row 0000A announces ten bytes and b eleven, which gives a
// body of 21 characters.
const Case kCases[] = {
    {"two chunks and the last", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", Status::kDone,
     "hello world"},
    {"upper and lower hex, leading zeros", "0000A\r\n0123456789\r\nb\r\nabcdefghijk\r\n0\r\n\r\n",
     Status::kDone, "0123456789abcdefghijk"},
    {"sixteen digits", "0000000000000003\r\nabc\r\n0\r\n\r\n", Status::kDone, "abc"},
    // Libcurl takes no more than sixteen, leading zeros too.
    {"eighteen digits of a small size", "000000000000000003\r\nabc\r\n0\r\n\r\n",
     Status::kBroken, ""},
    {"extensions and blanks are skipped", "3;name=value \r\nabc\r\n0;last\r\n\r\n", Status::kDone,
     "abc"},
    {"bare line ends", "3\nabc\n0\n\n", Status::kDone, "abc"},
    {"trailers", "3\r\nabc\r\n0\r\nX-One: 1\r\nX-Two: 2\r\n\r\n", Status::kDone, "abc"},
    {"bytes after the end are dropped", "1\r\na\r\n0\r\n\r\nHTTP/1.1 200 OK\r\n", Status::kDone,
     "a"},
    {"a body not yet ended", "3\r\nabc\r\n4\r\nde", Status::kMore, "abcde"},
    {"the data is part of no size", "3\r\nabc\r\n", Status::kMore, "abc"},
    {"a size line that starts with no digit", " 3\r\nabc\r\n0\r\n\r\n", Status::kBroken, ""},
    {"an empty size line", "\r\n", Status::kBroken, ""},
    // The data goes out as it arrives: the break is seen after it.
    {"data longer than its size", "3\r\nabcd\r\n0\r\n\r\n", Status::kBroken, "abc"},
    {"a trailer line ended by CR alone", "0\r\nX: 1\rY", Status::kBroken, ""},
    {"an empty line ended by CR alone", "0\r\n\r\r", Status::kBroken, ""},
    // The sizes that no transfer can count: none of their bytes is data.
    {"the largest signed size", "7FFFFFFFFFFFFFFF\r\nabc\r\n0\r\n\r\n", Status::kBroken, ""},
    {"the largest unsigned size", "FFFFFFFFFFFFFFFF\r\nabc\r\n0\r\n\r\n", Status::kBroken, ""},
    {"seventeen digits", "10000000000000000\r\nabc\r\n0\r\n\r\n", Status::kBroken, ""},
    {"a size that overflows what came before", "3\r\nabc\r\n7FFFFFFFFFFFFFF0\r\nxyz\r\n",
     Status::kBroken, "abc"},
};

TEST(HttpChunkDecoderTest, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Decoded whole = Decode(c.input);
    EXPECT_EQ(c.status, whole.status);
    EXPECT_EQ(c.body, whole.body);
    // However the bytes are cut, the answer is the same.
    for (size_t cut = 0; cut <= c.input.size(); ++cut) {
      // A cut at 0 makes the first piece empty and a cut at the full size makes the last one
      // empty, so a Feed of no bytes must leave the result unchanged.
      const Decoded pieces = Decode(c.input, {cut});
      EXPECT_EQ(whole.status, pieces.status) << "cut at " << cut;
      EXPECT_EQ(whole.body, pieces.body) << "cut at " << cut;
    }
    std::vector<size_t> every;
    // Cutting after each byte splits every size, CR LF pair and trailer, which a single cut cannot
    // do at once.
    for (size_t cut = 1; cut < c.input.size(); ++cut) every.push_back(cut);
    const Decoded bytes = Decode(c.input, every);
    EXPECT_EQ(whole.status, bytes.status);
    EXPECT_EQ(whole.body, bytes.body);
  }
}

TEST(HttpChunkDecoderTest, NothingIsDecodedOnceBrokenOrDone) {
  HttpChunkDecoder decoder;
  std::vector<uint8_t> out;
  const std::string broken = "x\r\n";
  const std::string more = "3\r\nabc\r\n0\r\n\r\n";
  EXPECT_EQ(Status::kBroken,
            decoder.Feed(reinterpret_cast<const uint8_t*>(broken.data()), broken.size(), &out));
  // These bytes are a complete, valid body, so kBroken here can come only from the state left by
  // the first call.
  EXPECT_EQ(Status::kBroken,
            decoder.Feed(reinterpret_cast<const uint8_t*>(more.data()), more.size(), &out));
  EXPECT_TRUE(out.empty());

  HttpChunkDecoder done;
  EXPECT_EQ(Status::kDone,
            done.Feed(reinterpret_cast<const uint8_t*>(more.data()), more.size(), &out));
  // The same body again: a decoder that started over would append to out and leave "abcabc".
  EXPECT_EQ(Status::kDone,
            done.Feed(reinterpret_cast<const uint8_t*>(more.data()), more.size(), &out));
  EXPECT_EQ("abc", std::string(out.begin(), out.end()));
}

}  // namespace
}  // namespace platform

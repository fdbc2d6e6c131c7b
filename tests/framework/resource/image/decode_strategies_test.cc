/*
 * Runs the three decode strategies, by rows, whole and reduced, over a fake decoder that records
 * the calls made to it and can be told to fail. StrategyRun reads the header, takes an optional
 * request for clip, size and scale mode, and hands everything to the strategy of the chosen mode.
 * The tests then compare output bytes, the recorded calls and the error codes. A decoder whose
 * rows were begun must be closed with EndRows on success, failure and cancellation alike.
 */
#include "framework/resource/image/decode_strategies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "tests/framework/resource/image/fake_image_decoder.h"

namespace qel {
namespace {

using testing::FakeImageDecoder;

// One decode run over the fake decoder: the header read, then the caller's
// requests, then the strategy of the chosen mode.
class StrategyRun {
 public:
  // Reading the header fills info with the picture's own size, which stands as the request until
  // Request changes it. The recorded calls are cleared last, so the tests see only those the
  // strategy makes.
  StrategyRun(int32_t width, int32_t height, bool top_down, int32_t mode)
      : decoder(width, height, top_down) {
    memory = MakeSharedMemBufferView(bytes, sizeof(bytes));
    EXPECT_TRUE(decoder.ReadHeaderFromMemory(memory, &info, &pixels, &palette));
    decoder.SetMode(mode);
    decoder.calls.clear();
  }

  // Writes straight into info without any checks, which lets tests pass an empty clip or a scale
  // mode that names no filter.
  void Request(ImageRect clip, int32_t out_width, int32_t out_height, int32_t scale_mode) {
    info.clip_rect = clip;
    info.output_width = out_width;
    info.output_height = out_height;
    info.valid_rect = {0, 0, out_width, out_height};
    info.scale_mode = scale_mode;
  }

  // Only the row strategy needs its output buffer sized and allocated beforehand, so that is done
  // here for it alone. A false result can therefore also mean a failed allocation.
  bool Run() {
    // A null file, so the strategies read through memory, as the recorded calls show.
    const SharedRef<File> no_file;
    const DecodeRequest request{&decoder, no_file, 0,        0,      memory, &info,
                                &pixels,  &palette, cancel, nullptr};
    switch (decoder.GetMode()) {
      case DecodeMode::Rows:
        if (!pixels.SizeFromInfo(info) || !pixels.Allocate()) return false;
        return DecodeByRows(request);
      case DecodeMode::Whole:
        return DecodeWholeThenFit(request);
      default:
        return DecodeReducedThenFit(request);
    }
  }

  // Empty when no pixels are there, so size checks fail cleanly instead of reading a null pointer.
  std::vector<uint8_t> Bytes() const {
    const ImageEntry* entry = pixels.GetEntryAt(0, 0);
    if (entry == nullptr || entry->data == nullptr) return {};
    return std::vector<uint8_t>(entry->data, entry->data + entry->size);
  }

  // Declared before memory, which is made from it, and so destroyed after it.
  uint8_t bytes[16] = {};
  SharedRef<MemBuffer> memory;
  FakeImageDecoder decoder;
  ImageInfo info;
  ImageBuffer pixels;
  ImageBuffer palette;
  ImageCancelFunction cancel = nullptr;
};

// A nonzero answer asks the decode to stop.
int32_t CancelAtOnce(void*) { return 1; }

TEST(DecodeStrategiesTest, BothRowOrdersGiveTheSameBytes) {
  struct Case {
    const char* name;
    ImageRect clip;
    int32_t width, height, mode;
  };
  const Case cases[] = {{"shrink, triangle", {1, 2, 6, 5}, 3, 2, 2},
                        {"enlarge, Lanczos", {0, 1, 3, 4}, 7, 9, 8},
                        {"box of mode 1", {2, 0, 5, 8}, 4, 3, 1},
                        {"same size, clipped", {1, 1, 4, 4}, 4, 4, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRun down(8, 8, true, DecodeMode::Rows);
    StrategyRun up(8, 8, false, DecodeMode::Rows);
    down.Request(c.clip, c.width, c.height, c.mode);
    up.Request(c.clip, c.width, c.height, c.mode);
    ASSERT_TRUE(down.Run());
    ASSERT_TRUE(up.Run());
    EXPECT_EQ(down.Bytes(), up.Bytes());
    // Rows can only be passed over in file order. Top-down, those above the clip are skipped;
    // bottom-up, those below it. For the first case, y 2 and height 5 of 8 rows, that is 2 and 1.
    EXPECT_EQ(down.decoder.rows_skipped, c.clip.y);
    EXPECT_EQ(up.decoder.rows_skipped, 8 - (c.clip.y + c.clip.height));
    EXPECT_EQ(down.decoder.rows_read, c.clip.height);
  }
}

TEST(DecodeStrategiesTest, RowsMatchTheWholeDecodeResizedWithTheSameFilter) {
  // Both paths resample with the same weights and byte arithmetic.
  for (const int32_t mode : {2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(mode);
    StrategyRun rows(9, 7, false, DecodeMode::Rows);
    StrategyRun whole(9, 7, true, DecodeMode::Whole);
    // Narrower but taller than the clip, 7 x 5 to 5 x 11, so each mode both shrinks and enlarges.
    // The two runs also use opposite row orders.
    rows.Request({1, 1, 7, 5}, 5, 11, mode);
    whole.Request({1, 1, 7, 5}, 5, 11, mode);
    ASSERT_TRUE(rows.Run());
    ASSERT_TRUE(whole.Run());
    EXPECT_EQ(rows.Bytes(), whole.Bytes());
  }
}

// No request is made, so the picture is wanted unclipped at its own size. Even the row mode then
// makes one whole decode and no row calls; the reduced mode first asks for a size.
TEST(DecodeStrategiesTest, AWholeRequestAtItsOwnSizeDecodesStraightIntoTheCallersBuffer) {
  struct Case {
    const char* name;
    int32_t mode;
    std::vector<std::string> calls;
  };
  const Case cases[] = {{"rows", DecodeMode::Rows, {"DecodeFromMemory"}},
                        {"whole", DecodeMode::Whole, {"DecodeFromMemory"}},
                        {"reduced", DecodeMode::Reduced, {"CalcOutputSize", "DecodeFromMemory"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRun run(6, 4, true, c.mode);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(c.calls, run.decoder.calls);
    const std::vector<uint8_t> bytes = run.Bytes();
    ASSERT_EQ(6u * 4 * 4, bytes.size());
    uint32_t last = 0;
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(testing::PicturePixel(5, 3), last);
  }
}

TEST(DecodeStrategiesTest, ACancelOnTheFirstCallStopsBeforeAnyRow) {
  StrategyRun run(8, 8, true, DecodeMode::Rows);
  // The clip starts at row 3, so rows would have to be skipped first. The zero skip count shows
  // that the cancel function is asked before that.
  run.Request({0, 3, 8, 4}, 4, 4, 2);
  run.cancel = &CancelAtOnce;
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(kImageErrorCancelled, GetImageError());
  EXPECT_EQ(kImageErrorCancelled, run.decoder.GetError());
  EXPECT_EQ(0, run.decoder.rows_read);
  EXPECT_EQ(0, run.decoder.rows_skipped);
  const std::vector<std::string> calls = run.decoder.calls;
  // A cancelled decode still finishes and ends the rows it began.
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "FinishRows"));
  EXPECT_EQ("EndRows", calls.back());
}

// The clip has no width. The failure comes after PrepareRows and before any row is read, and the
// closing calls still run.
TEST(DecodeStrategiesTest, AnEmptyClipFailsTheRowStrategyAfterFinishRows) {
  StrategyRun run(8, 8, true, DecodeMode::Rows);
  run.Request({0, 0, 0, 8}, 4, 4, 2);
  EXPECT_FALSE(run.Run());
  const std::vector<std::string> expected = {"BeginRowsFromMemory", "PrepareRows", "FinishRows",
                                             "EndRows"};
  EXPECT_EQ(expected, run.decoder.calls);
}

TEST(DecodeStrategiesTest, FailingRowOperationsFailTheDecode) {
  for (const char* failing : {"BeginRowsFromMemory", "PrepareRows", "ReadRow", "SkipRow",
                              "FinishRows"}) {
    SCOPED_TRACE(failing);
    StrategyRun run(8, 8, true, DecodeMode::Rows);
    // Starts at row 2 so that SkipRow is called at all; with a clip at the top its failure would
    // never be met.
    run.Request({0, 2, 8, 4}, 4, 4, 2);
    run.decoder.fail = failing;
    EXPECT_FALSE(run.Run());
    // Holds even when BeginRowsFromMemory itself is the call that failed.
    EXPECT_EQ("EndRows", run.decoder.calls.back());
  }
}

TEST(DecodeStrategiesTest, WholeCropsAndResizes) {
  StrategyRun run(8, 6, true, DecodeMode::Whole);
  // The output is as large as the clip, so the result is a plain crop and must match pixel for
  // pixel.
  run.Request({2, 1, 4, 3}, 4, 3, 1);
  ASSERT_TRUE(run.Run());
  const std::vector<uint8_t> bytes = run.Bytes();
  ASSERT_EQ(4u * 3 * 4, bytes.size());
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, bytes.data() + 4 * (y * 4 + x), 4);
      EXPECT_EQ(testing::PicturePixel(2 + x, 1 + y), v) << x << "," << y;
    }
  }
  StrategyRun doubled(8, 6, true, DecodeMode::Whole);
  doubled.Request({2, 1, 4, 3}, 8, 6, 1);
  ASSERT_TRUE(doubled.Run());
  const std::vector<uint8_t> big = doubled.Bytes();
  ASSERT_EQ(8u * 6 * 4, big.size());
  uint32_t v = 0;
  // At twice the size each source pixel covers 2 x 2 output pixels: the last one, (7, 5), comes
  // from (3, 2) within the clip, which is (5, 3) in the picture.
  std::memcpy(&v, big.data() + 4 * (5 * 8 + 7), 4);
  EXPECT_EQ(testing::PicturePixel(2 + 3, 1 + 2), v);
}

TEST(DecodeStrategiesTest, ReducedPutsTheCallersSizeBackOnEveryPath) {
  struct Case {
    const char* name;
    int32_t scale_mode;
    bool decoded;
  };
  // Scale mode 9 names no filter: the resize after the reduced decode fails.
  const Case cases[] = {{"resized", 2, true}, {"resize fails", 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRun run(16, 16, true, DecodeMode::Reduced);
    // The decoder offers 8 x 8, between the picture's 16 x 16 and the 5 x 6 asked for, so a resize
    // must follow the decode.
    run.decoder.reduced_width = 8;
    run.decoder.reduced_height = 8;
    run.Request({0, 0, 16, 16}, 5, 6, c.scale_mode);
    // Clears what earlier tests left, since the successful case expects 0.
    SetImageError(0);
    EXPECT_EQ(c.decoded, run.Run());
    EXPECT_EQ(c.decoded ? 0 : kImageErrorUnsupported, GetImageError());
    // Info must hold the caller's size again, not the reduced 8 x 8, whether or not the resize
    // worked.
    EXPECT_EQ(5, run.info.output_width);
    EXPECT_EQ(6, run.info.output_height);
    EXPECT_EQ((ImageRect{0, 0, 5, 6}), run.info.valid_rect);
    if (c.decoded) {
      EXPECT_EQ(5u * 6 * 4, run.Bytes().size());
    }
  }
}

TEST(DecodeStrategiesTest, ReducedFailsWhenTheDecoderCannotSize) {
  StrategyRun run(16, 16, true, DecodeMode::Reduced);
  run.Request({1, 0, 15, 16}, 5, 6, 2);
  SetImageError(0);
  EXPECT_FALSE(run.Run());
  // Once no size can be given, no decode is tried.
  EXPECT_EQ(std::vector<std::string>{"CalcOutputSize"}, run.decoder.calls);
  EXPECT_EQ(kImageErrorUnsupported, GetImageError());
}

TEST(DecodeStrategiesTest, AResizeTheConvertersCannotDoAnswersUnsupported) {
  // Scale mode 9 names no filter; crop alone, then crop and resize.
  for (const int32_t width : {4, 5}) {
    SCOPED_TRACE(width);
    StrategyRun run(8, 6, true, DecodeMode::Whole);
    run.Request({2, 1, 4, 3}, width, 3, 9);
    SetImageError(0);
    // At width 4 the output equals the 4 x 3 clip, so no filter is needed and the bad mode does
    // not matter; width 5 needs one.
    EXPECT_EQ(width == 4, run.Run());
    EXPECT_EQ(width == 4 ? 0 : kImageErrorUnsupported, GetImageError());
  }
}

TEST(DecodeStrategiesTest, ARowScaleModeWithoutAFilterAnswersUnsupportedNotOutOfMemory) {
  // Scale mode 0 or 9 names no filter: the row scaler cannot be made.
  for (const int32_t mode : {0, 9}) {
    SCOPED_TRACE(mode);
    StrategyRun run(8, 8, true, DecodeMode::Rows);
    run.Request({0, 0, 8, 8}, 4, 4, mode);
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(kImageErrorUnsupported, GetImageError());
    EXPECT_EQ(kImageErrorUnsupported, run.decoder.GetError());
    EXPECT_EQ("EndRows", run.decoder.calls.back());
  }
}

TEST(DecodeStrategiesTest, RowsRefuseABufferThatIsNotAllocatedOrTooSmall) {
  StrategyRun run(8, 8, true, DecodeMode::Rows);
  run.Request({0, 0, 8, 8}, 4, 4, 2);
  const SharedRef<File> no_file;
  // Built by hand because Run would allocate the buffer first.
  const DecodeRequest request{&run.decoder, no_file,       0,       0,       run.memory,
                              &run.info,    &run.pixels,   &run.palette, nullptr, nullptr};
  EXPECT_FALSE(DecodeByRows(request));  // nothing allocated
  // One byte less than the 64 that 4 x 4 pixels need.
  ASSERT_TRUE(run.pixels.SetEntrySize(0, 0, 4 * 4 * 4 - 1));
  ASSERT_TRUE(run.pixels.Allocate());
  EXPECT_FALSE(DecodeByRows(request));
  // Both refusals come before the decoder is touched, so there are no rows to end.
  EXPECT_TRUE(run.decoder.calls.empty());
}

}  // namespace
}  // namespace qel

/*
 * Exercises a small stdio-like file layer against real files in a temporary unit: opening by mode
 * string, reading whole items, seeking, telling and closing. Open hands out one of twenty records
 * and Close gives it back for reuse, so a pointer stands for an open file only between the two
 * calls. Failures come back as a null record, a count of 0 or -1, with state bits for end of file
 * and error. Tear-down expects no record in use, so a test has to close whatever it opens.
 */
#include "framework/drawobj/font/font_port_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_unit.h"

namespace {

using qel::FontPortFile;

class FontPortFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The digits equal their own offsets, so the bytes a read returns show where the position
    // stood.
    unit_.WriteFile("sa0/f.bin", "0123456789");
    // Kept apart from f.bin because the mode test opens it with "w" as well.
    unit_.WriteFile("sa0/scratch.bin", "x");
  }
  void TearDown() override { EXPECT_EQ(0, FontPortFile::RecordsInUseForTesting()); }

  qrt_test::TempUnit unit_;
};

TEST_F(FontPortFileTest, ModesChooseTheAccess) {
  struct Case {
    const char* mode;
    bool opens;
    uint32_t flags;
  };
  // Letter order and case do not matter, and b adds no flag. The mode needs an r, w or a: "b"
  // alone and the empty string are refused like the unknown "x". A plus adds writing to r.
  const Case cases[] = {
      {"rb", true, FontPortFile::kFlagReadable},
      {"RB", true, FontPortFile::kFlagReadable},
      {"br", true, FontPortFile::kFlagReadable},
      {"r", true, FontPortFile::kFlagReadable},
      {"rb+", true, FontPortFile::kFlagReadable | FontPortFile::kFlagWritable},
      {"r+b", true, FontPortFile::kFlagReadable | FontPortFile::kFlagWritable},
      {"w", true, FontPortFile::kFlagWritable},
      {"a", true, FontPortFile::kFlagWritable | FontPortFile::kFlagAppend},
      {"x", false, 0},
      {"b", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    FontPortFile* file = FontPortFile::Open("sa0:scratch.bin", c.mode);
    EXPECT_EQ(c.opens, file != nullptr);
    if (file == nullptr) continue;
    // An open record also carries the in-use flag, which the table leaves out.
    EXPECT_EQ(c.flags | FontPortFile::kFlagInUse, file->flags());
    EXPECT_EQ(FontPortFile::kBufferSize, file->buffer_size());
    EXPECT_EQ(0, FontPortFile::Close(file));
  }
  EXPECT_EQ(nullptr, FontPortFile::Open("sa0:missing/none.bin", "rb"));
  EXPECT_EQ(nullptr, FontPortFile::Open(nullptr, "rb"));
  EXPECT_EQ(nullptr, FontPortFile::Open("sa0:f.bin", nullptr));
}

TEST_F(FontPortFileTest, AppendStartsAtTheEnd) {
  FontPortFile* file = FontPortFile::Open("sa0:f.bin", "a");
  ASSERT_NE(nullptr, file);
  // The position is at the end, 10, straight after the open and before anything is written.
  EXPECT_EQ(10, FontPortFile::Tell(file));
  EXPECT_EQ(0, FontPortFile::Close(file));
}

TEST_F(FontPortFileTest, TheTwentyFirstOpenFindsNoRecord) {
  std::vector<FontPortFile*> files;
  for (int i = 0; i < 20; ++i) {
    FontPortFile* file = FontPortFile::Open("sa0:f.bin", "rb");
    ASSERT_NE(nullptr, file);
    files.push_back(file);
  }
  EXPECT_EQ(nullptr, FontPortFile::Open("sa0:f.bin", "rb"));
  // Closing a single record is enough for the next open to succeed.
  EXPECT_EQ(0, FontPortFile::Close(files.back()));
  files.pop_back();
  FontPortFile* again = FontPortFile::Open("sa0:f.bin", "rb");
  EXPECT_NE(nullptr, again);
  files.push_back(again);
  for (FontPortFile* file : files) EXPECT_EQ(0, FontPortFile::Close(file));
}

TEST_F(FontPortFileTest, AShortReadGivesTheWholeItemsAndSetsEndOfFile) {
  FontPortFile* file = FontPortFile::Open("sa0:f.bin", "rb");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(0, FontPortFile::Seek(file, 4, 0));
  char items[40] = {};
  // Six bytes are left after offset 4, which is one whole item of 4, so the count is 6 / 4 = 1.
  // The two bytes of the broken item are still copied, as the comparison of all six shows.
  EXPECT_EQ(1u, FontPortFile::Read(items, 4, 10, file));
  EXPECT_EQ(0, std::memcmp("456789", items, 6));
  EXPECT_EQ(FontPortFile::kStateEof, file->state() & FontPortFile::kStateEof);
  EXPECT_EQ(0u, FontPortFile::Read(items, 1, 1, file));
  // A seek clears end of file.
  ASSERT_EQ(0, FontPortFile::Seek(file, -3, 2));
  EXPECT_EQ(0u, file->state() & FontPortFile::kStateEof);
  EXPECT_EQ(3u, FontPortFile::Read(items, 1, 3, file));
  EXPECT_EQ(0, std::memcmp("789", items, 3));
  EXPECT_EQ(10, FontPortFile::Tell(file));
  // An item size or an item count of zero reads nothing and returns 0.
  EXPECT_EQ(0u, FontPortFile::Read(items, 0, 3, file));
  EXPECT_EQ(0u, FontPortFile::Read(items, 3, 0, file));
  EXPECT_EQ(0, FontPortFile::Close(file));
}

TEST_F(FontPortFileTest, SeekAndTell) {
  FontPortFile* file = FontPortFile::Open("sa0:f.bin", "rb");
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(0, FontPortFile::Tell(file));
  ASSERT_EQ(0, FontPortFile::Seek(file, 0, 2));
  EXPECT_EQ(10, FontPortFile::Tell(file));
  // The last argument picks the base: 0 the start, 1 the current position, 2 the end. Here 10 - 4
  // = 6.
  ASSERT_EQ(0, FontPortFile::Seek(file, -4, 1));
  EXPECT_EQ(6, FontPortFile::Tell(file));
  // A target before the start is refused and leaves the position where it was, at 6.
  EXPECT_EQ(-1, FontPortFile::Seek(file, -20, 0));
  EXPECT_EQ(6, FontPortFile::Tell(file));
  EXPECT_EQ(0, FontPortFile::Close(file));
}

TEST_F(FontPortFileTest, AFileOpenedForWritingCannotBeRead) {
  FontPortFile* file = FontPortFile::Open("sa0:w.bin", "w");
  ASSERT_NE(nullptr, file);
  char byte = 0;
  EXPECT_EQ(0u, FontPortFile::Read(&byte, 1, 1, file));
  // Reading without read access sets the error bit, which tells this 0 apart from an end of file.
  EXPECT_EQ(FontPortFile::kStateError, file->state() & FontPortFile::kStateError);
  EXPECT_EQ(0, FontPortFile::Close(file));
}

TEST_F(FontPortFileTest, ClosedOrMissingRecordsAreRefused) {
  FontPortFile* file = FontPortFile::Open("sa0:f.bin", "rb");
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(0, FontPortFile::Close(file));
  // The stale pointer is used on purpose: a closed record must be recognised as closed by every
  // call. This holds only until another open hands the same record out again.
  EXPECT_EQ(-1, FontPortFile::Close(file));
  char byte = 0;
  EXPECT_EQ(0u, FontPortFile::Read(&byte, 1, 1, file));
  EXPECT_EQ(-1, FontPortFile::Seek(file, 0, 0));
  EXPECT_EQ(-1, FontPortFile::Tell(file));
  EXPECT_EQ(-1, FontPortFile::Close(nullptr));
  EXPECT_EQ(0u, FontPortFile::Read(&byte, 1, 1, nullptr));
  EXPECT_EQ(-1, FontPortFile::Seek(nullptr, 0, 0));
  EXPECT_EQ(-1, FontPortFile::Tell(nullptr));
}

TEST_F(FontPortFileTest, ThreadsOpeningAtOnceNeverShareARecord) {
  std::mutex guard;
  std::set<FontPortFile*> held;
  std::atomic<bool> shared{false};
  std::atomic<int> opened{0};
  const auto work = [&] {
    for (int i = 0; i < 200; ++i) {
      FontPortFile* file = FontPortFile::Open("sa0:f.bin", "rb");
      if (file == nullptr) continue;  // all twenty busy for a moment
      ++opened;
      {
        std::lock_guard<std::mutex> lock(guard);
        // The insert fails when another thread still holds the same record, which is the sharing
        // this test looks for.
        if (!held.insert(file).second) shared = true;
      }
      {
        std::lock_guard<std::mutex> lock(guard);
        // Must come before Close. Once closed, the record may go to another thread at once, and
        // its insert would then find the old entry and report sharing that never happened.
        held.erase(file);
      }
      EXPECT_EQ(0, FontPortFile::Close(file));
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(shared);
  // Without this the test would also pass if no open had ever succeeded.
  EXPECT_GT(opened.load(), 0);
}

}  // namespace

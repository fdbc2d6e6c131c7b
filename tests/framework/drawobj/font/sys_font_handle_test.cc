/*
 * Opens small box fonts from memory, by path, by built-in index and as default fonts, and checks
 * the handles, faces, result codes and trace lines that come out. Several handles may refer to one
 * face, so the tests follow the library's counters of open handles and open faces along with the
 * reference count in the face. Failure tests take a baseline of live blocks after the library is
 * open and compare it again after the failed opens. The fixture closes the library in TearDown,
 * which lets a test leave handles open on purpose.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/drawobj/font/font_port_file.h"
#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "platform/sysmem/sysmem_testing.h"
#include "platform/sysmem/tov_sysmem.h"
#include "tests/framework/drawobj/font/font_test_support.h"
#include "tests/support/temp_unit.h"

namespace {

using namespace qel;
using qel_test::BoxOtf;
using qel_test::BoxTtf;
using qel_test::FontTest;
using qel_test::PutSystemFont;

// The hook is a plain function pointer with no context argument, so the collected lines have to
// live in a global. It is emptied in SetUp because it outlives each test.
std::vector<std::string> g_trace;
void CollectTrace(const char* text) { g_trace.emplace_back(text); }

class SysFontHandleTest : public FontTest {
 protected:
  void SetUp() override {
    g_trace.clear();
    SysFontSetTraceHook(CollectTrace);
  }
  // The order matters: the hook comes off first, so closing the library adds nothing to g_trace,
  // and the file records are counted last, because handles a test left open are closed only by the
  // base TearDown.
  void TearDown() override {
    SysFontSetTraceHook(nullptr);
    FontTest::TearDown();
    EXPECT_EQ(0, FontPortFile::RecordsInUseForTesting());
  }

  qrt_test::TempUnit unit_;
  // Kept as members because opens from memory are given a pointer into these bytes. They are
  // destroyed after TearDown, so a memory font that is still open when the library closes has its
  // bytes until then.
  const std::string otf_ = BoxOtf();
  const std::string ttf_ = BoxTtf();
};

// How the font under test is reached.
enum class Way { kMemory, kPathStream, kPathWhole, kIndexStream, kIndexWhole };

struct WayCase {
  const char* name;
  Way way;
  bool truetype;
};

constexpr WayCase kWays[] = {
    {"CFF from memory", Way::kMemory, false},
    {"CFF streamed by path", Way::kPathStream, false},
    {"CFF read whole by path", Way::kPathWhole, false},
    {"CFF built-in streamed", Way::kIndexStream, false},
    {"CFF built-in read whole", Way::kIndexWhole, false},
    {"TrueType from memory", Way::kMemory, true},
    {"TrueType streamed by path", Way::kPathStream, true},
    {"TrueType read whole by path", Way::kPathWhole, true},
    {"TrueType built-in streamed", Way::kIndexStream, true},
    {"TrueType built-in read whole", Way::kIndexWhole, true},
};

// Only kMemory uses the bytes argument. The other ways read what the caller has already written to
// the unit: the path is the file sa0/fonts/box.font, and index 5 is the built-in font whose file
// is ltn1.vyr.
SysFontHandle* Open(SysFontLibrary* library, Way way, const std::string& bytes, int32_t* code) {
  switch (way) {
    case Way::kMemory:
      return SysFontOpenFromMemory(library, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                   code);
    case Way::kPathStream:
      return SysFontOpenByPath(library, "sa0:fonts/box.font", SysFontReadMode::kStream, code);
    case Way::kPathWhole:
      return SysFontOpenByPath(library, "sa0:fonts/box.font", SysFontReadMode::kReadWhole, code);
    case Way::kIndexStream:
      return SysFontOpenByIndex(library, 5, SysFontReadMode::kStream, code);
    case Way::kIndexWhole:
      return SysFontOpenByIndex(library, 5, SysFontReadMode::kReadWhole, code);
  }
  // Reached only by a value outside the enum, since all five enumerators return above.
  return nullptr;
}

TEST_F(SysFontHandleTest, AFontOpensEveryWayAndReportsItsMetricsScaledByTheEmScale) {
  OpenLibrary(4);
  // 1 / 20 pixels: the metrics come back as 26.6 pixels at 20 pixels per em.
  ASSERT_EQ(kSysFontOk, SysFontSetEmScale(library_, 1.0f / 20.0f));
  for (const WayCase& c : kWays) {
    SCOPED_TRACE(c.name);
    const std::string& bytes = c.truetype ? ttf_ : otf_;
    // Both files are rewritten on each turn, so the path and index ways find the current flavour,
    // CFF or TrueType, whichever way is being tried.
    unit_.WriteFile("sa0/fonts/box.font", bytes);
    PutSystemFont(unit_, "ltn1.vyr", bytes);
    int32_t code = -1;
    SysFontHandle* handle = Open(library_, c.way, bytes, &code);
    ASSERT_EQ(kSysFontOk, code);
    ASSERT_NE(nullptr, handle);
    SysFontInfo info{};
    ASSERT_EQ(kSysFontOk, SysFontGetFontInfo(handle, &info));
    // 880 x 64 x 20 / 1000 = 1126.4, rounded up; -153.6 rounded down.
    EXPECT_EQ(1127, info.ascender);
    EXPECT_EQ(-154, info.descender);
    EXPECT_EQ(1280, info.line_height);
    EXPECT_EQ(1280, info.max_advance_width);
    // The float comes from the rounded 26.6 value, not from the exact metric: 1127 / 64 is
    // 17.609375, where 880 units at 20 pixels per em would give 17.6.
    EXPECT_FLOAT_EQ(1127.0f / 64.0f, info.ascender_f);
    EXPECT_FLOAT_EQ(20.0f, info.line_height_f);
    EXPECT_EQ(0, info.zero0);
    EXPECT_EQ(7, info.glyph_count);
    EXPECT_STREQ("Qrt Test", info.family_name);
    EXPECT_STREQ("Regular", info.style_name);
    const bool builtin = c.way == Way::kIndexStream || c.way == Way::kIndexWhole;
    // Only a font opened by index has a row in the built-in table to take a file name, family and
    // language from; the others report an empty name and zeros.
    EXPECT_STREQ(builtin ? "ltn1.vyr" : "", info.file_name);
    EXPECT_EQ(builtin ? 2 : 0, info.family);
    EXPECT_EQ(builtin ? 2 : 0, info.language);
    EXPECT_TRUE(SysFontHasChar(handle, 'A'));
    // A successful look-up leaves its character in the handle. This is read before the look-ups
    // that fail, whose effect on the field is not tested.
    EXPECT_EQ('A', handle->current_char);
    EXPECT_FALSE(SysFontHasChar(handle, 'B'));
    EXPECT_FALSE(SysFontHasChar(handle, 0xFFFF));
    EXPECT_EQ(kSysFontOk, SysFontClose(handle));
    // The next turns depend on this: a face left open under the same path or index and read mode
    // could be shared by the TrueType turn, which would then see the CFF font.
    EXPECT_EQ(0, library_->open_faces);
    EXPECT_EQ(0, library_->open_handles);
  }
}

TEST_F(SysFontHandleTest, ANewHandleTakesTheLibrarysDefaults) {
  OpenLibrary(2);
  ASSERT_EQ(kSysFontOk, SysFontSetDefaultCharSize(library_, 11.0f, 13.0f));
  ASSERT_EQ(kSysFontOk, SysFontSetEmboldenAbsolute(library_, 2.0f));
  int32_t code = -1;
  SysFontHandle* handle = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(11.0f, handle->char_width);
  EXPECT_EQ(13.0f, handle->char_height);
  EXPECT_EQ(2.0f, handle->embolden_absolute);
  EXPECT_EQ(0.0f, handle->embolden);
  // No memory block belongs to a handle opened from the caller's bytes; the default fonts further
  // down get an id above 0 here.
  EXPECT_EQ(-1, handle->block_id);
  EXPECT_EQ(kSysFontPixel8, handle->render_mode);
  // Built-in fonts use their index, 0 to 17, as the face number, so the first other font gets 18
  // and the counter moves on to 19.
  EXPECT_EQ(18, handle->face->number);
  EXPECT_EQ(19, library_->next_id);
  EXPECT_EQ(kSysFontOk, SysFontClose(handle));
}

TEST_F(SysFontHandleTest, BuiltInFontsShareAFaceUpTo255Handles) {
  OpenLibrary(4);
  PutSystemFont(unit_, "jpn0.vyr", otf_);
  int32_t code = -1;
  SysFontHandle* a = SysFontOpenByIndex(library_, 0, SysFontReadMode::kStream, &code);
  SysFontHandle* b = SysFontOpenByIndex(library_, 0, SysFontReadMode::kStream, &code);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(a->face, b->face);
  // Two handles hold one face: the reference count rises to 2 while the library counts a single
  // open face.
  EXPECT_EQ(2, a->face->references);
  EXPECT_EQ(1, library_->open_faces);
  EXPECT_EQ(0, a->face->number);
  // The other read mode is another kind, and another face.
  SysFontHandle* whole = SysFontOpenByIndex(library_, 0, SysFontReadMode::kReadWhole, &code);
  ASSERT_NE(nullptr, whole);
  EXPECT_NE(a->face, whole->face);
  EXPECT_EQ(kSysFontOk, SysFontClose(whole));

  // A face at 255 references is full: the next open takes a second record.
  a->face->references = 255;
  SysFontHandle* c = SysFontOpenByIndex(library_, 0, SysFontReadMode::kStream, &code);
  ASSERT_NE(nullptr, c);
  EXPECT_NE(a->face, c->face);
  EXPECT_EQ(2, library_->open_faces);
  // The true count must be back before the closes. From 255, closing a and b would only bring it
  // down to 253, and the face would stay open.
  a->face->references = 2;

  EXPECT_EQ(kSysFontOk, SysFontClose(a));
  // Closing a only lowers the count, because b still uses the face. The second open face is the
  // one c had to take.
  EXPECT_EQ(1, b->face->references);
  EXPECT_EQ(2, library_->open_faces);
  EXPECT_EQ(kSysFontOk, SysFontClose(b));
  EXPECT_EQ(kSysFontOk, SysFontClose(c));
  EXPECT_EQ(0, library_->open_faces);
}

TEST_F(SysFontHandleTest, MemoryFontsAreNeverShared) {
  OpenLibrary(2);
  int32_t code = -1;
  SysFontHandle* a = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  SysFontHandle* b = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  // The same pointer and length are passed twice and still give two faces, each with a number of
  // its own.
  EXPECT_NE(a->face, b->face);
  EXPECT_EQ(18, a->face->number);
  EXPECT_EQ(19, b->face->number);
  EXPECT_EQ(2, library_->open_faces);
  EXPECT_EQ(kSysFontOk, SysFontClose(a));
  EXPECT_EQ(kSysFontOk, SysFontClose(b));
}

TEST_F(SysFontHandleTest, PathFacesAreSharedOnlyForTheWholeSamePath) {
  OpenLibrary(4);
  // Two paths whose first 64 characters are the same.
  const std::string folder = "fonts/" + std::string(70, 'f');
  unit_.WriteFile("sa0/" + folder + "/one.otf", otf_);
  unit_.WriteFile("sa0/" + folder + "/two.otf", ttf_);
  // The common part is 80 characters long: 4 for the device, 6 for "fonts/" and 70 times 'f'. The
  // paths therefore differ only beyond what a face keeps of its path.
  const std::string one = "sa0:" + folder + "/one.otf";
  const std::string two = "sa0:" + folder + "/two.otf";
  int32_t code = -1;
  SysFontHandle* a = SysFontOpenByPath(library_, one.c_str(), SysFontReadMode::kStream, &code);
  SysFontHandle* b = SysFontOpenByPath(library_, two.c_str(), SysFontReadMode::kStream, &code);
  SysFontHandle* c = SysFontOpenByPath(library_, one.c_str(), SysFontReadMode::kStream, &code);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  ASSERT_NE(nullptr, c);
  EXPECT_NE(a->face, b->face);
  EXPECT_EQ(a->face, c->face);
  // The face keeps just the first 63 characters, which are equal for both files. The stored path
  // alone thus cannot decide whether a face may be shared; a and b must still be told apart.
  EXPECT_EQ(63u, std::strlen(a->face->path));
  EXPECT_EQ(0, std::strncmp(one.c_str(), a->face->path, 63));
  EXPECT_EQ(18, a->face->number);
  EXPECT_EQ(19, b->face->number);
  SysFontInfo info{};
  ASSERT_EQ(kSysFontOk, SysFontGetFontInfo(b, &info));
  EXPECT_EQ(7, info.glyph_count);
  for (SysFontHandle* h : {a, b, c}) EXPECT_EQ(kSysFontOk, SysFontClose(h));
}

TEST_F(SysFontHandleTest, HandlesRunOutAtTheHandleCount) {
  OpenLibrary(2);
  int32_t code = -1;
  SysFontHandle* a = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  SysFontHandle* b = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(nullptr, SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code));
  EXPECT_EQ(kSysFontErrorNoRecord, code);
  EXPECT_EQ(kSysFontOk, SysFontClose(a));
  SysFontHandle* again = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  // The record freed by closing a is handed out again, at the same address, so a full library
  // recovers as soon as one handle is closed.
  EXPECT_EQ(a, again);
  EXPECT_EQ(kSysFontOk, SysFontClose(again));
  EXPECT_EQ(kSysFontOk, SysFontClose(b));
}

TEST_F(SysFontHandleTest, ArgumentsAreCheckedByKind) {
  OpenLibrary(1);
  int32_t code = 0;
  // -1 and 18 are the nearest values on either side of the valid indices 0 to 17.
  EXPECT_EQ(nullptr, SysFontOpenByIndex(library_, -1, SysFontReadMode::kStream, &code));
  EXPECT_EQ(kSysFontErrorInvalidArgument, code);
  EXPECT_EQ(nullptr, SysFontOpenByIndex(library_, 18, SysFontReadMode::kReadWhole, &code));
  EXPECT_EQ(kSysFontErrorInvalidArgument, code);
  EXPECT_EQ(nullptr, SysFontOpenByPath(library_, nullptr, SysFontReadMode::kStream, &code));
  EXPECT_EQ(kSysFontErrorInvalidArgument, code);
  EXPECT_EQ(nullptr, SysFontOpenFromMemory(library_, nullptr, 10, &code));
  EXPECT_EQ(kSysFontErrorInvalidArgument, code);
  EXPECT_EQ(nullptr, SysFontOpenFromMemory(library_, otf_.data(), 0, &code));
  EXPECT_EQ(kSysFontErrorInvalidArgument, code);
  // A refused argument must not keep a handle record. This library has only one, so a leak would
  // block every later open.
  EXPECT_EQ(0, library_->open_handles);
}

TEST_F(SysFontHandleTest, FailingOpensGiveBackEverythingTheyTook) {
  OpenLibrary(1);
  const std::string garbage(600, 'x');
  struct Case {
    const char* name;
    int32_t expected;
    // The lambdas capture nothing, so they convert to this plain function pointer; whatever a case
    // needs besides its arguments is written into its body.
    SysFontHandle* (*open)(SysFontLibrary*, const std::string&, int32_t*);
  };
  const Case cases[] = {
      {"missing file streamed", kSysFontErrorOpen,
       [](SysFontLibrary* l, const std::string&, int32_t* c) {
         return SysFontOpenByPath(l, "sa0:missing.otf", SysFontReadMode::kStream, c);
       }},
      {"missing file read whole", kSysFontErrorOpen,
       [](SysFontLibrary* l, const std::string&, int32_t* c) {
         return SysFontOpenByPath(l, "sa0:missing.otf", SysFontReadMode::kReadWhole, c);
       }},
      {"missing built-in", kSysFontErrorOpen,
       [](SysFontLibrary* l, const std::string&, int32_t* c) {
         // No test file is put in place for index 3, so the index is valid but its font is
         // missing.
         return SysFontOpenByIndex(l, 3, SysFontReadMode::kStream, c);
       }},
      {"garbage streamed", kSysFontErrorOpen,
       [](SysFontLibrary* l, const std::string&, int32_t* c) {
         // The same 600 bytes give different codes by read mode: streamed they end as
         // kSysFontErrorOpen, but read whole or passed from memory as kSysFontErrorUnreadable.
         return SysFontOpenByPath(l, "sa0:garbage.otf", SysFontReadMode::kStream, c);
       }},
      {"garbage read whole", kSysFontErrorUnreadable,
       [](SysFontLibrary* l, const std::string&, int32_t* c) {
         return SysFontOpenByPath(l, "sa0:garbage.otf", SysFontReadMode::kReadWhole, c);
       }},
      {"garbage in memory", kSysFontErrorUnreadable,
       [](SysFontLibrary* l, const std::string& g, int32_t* c) {
         return SysFontOpenFromMemory(l, g.data(), static_cast<uint32_t>(g.size()), c);
       }},
  };
  unit_.WriteFile("sa0/garbage.otf", garbage);
  // Taken after OpenLibrary, so the blocks the library itself holds are part of the baseline.
  const int live_before = memory_.live();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Far more attempts than records: none may stay taken.
    for (int attempt = 0; attempt < 25; ++attempt) {
      // Reset for each attempt, so that a code left over from the one before cannot satisfy the
      // check.
      int32_t code = 0;
      ASSERT_EQ(nullptr, c.open(library_, garbage, &code));
      ASSERT_EQ(c.expected, code);
    }
    EXPECT_EQ(0, library_->open_handles);
    EXPECT_EQ(0, library_->open_faces);
    // The counter and the record are checked separately: a face record still marked as in use
    // would be lost to later opens even with open_faces back at 0.
    EXPECT_EQ(0, library_->faces[0].in_use);
    EXPECT_EQ(live_before, memory_.live());
    EXPECT_EQ(0, FontPortFile::RecordsInUseForTesting());
  }
  // After 6 cases of 25 failures each, the library's single handle record must still serve a
  // proper open.
  int32_t code = -1;
  SysFontHandle* handle = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(kSysFontOk, SysFontClose(handle));
}

TEST_F(SysFontHandleTest, AnOpenWhoseIdsRanOutClosesTheFaceItOpened) {
  OpenLibrary(1);
  PutSystemFont(unit_, "jpn0.vyr", otf_);
  unit_.WriteFile("sa0/box.otf", otf_);
  // A next_id of -1 stands for numbers that have run out. Fonts from memory and by path need a
  // number from this counter, so both kinds fail below, and the memory their faces took has to
  // come back.
  library_->next_id = -1;
  const int live_before = memory_.live();
  for (int attempt = 0; attempt < 5; ++attempt) {
    int32_t code = 0;
    EXPECT_EQ(nullptr, SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code));
    EXPECT_EQ(kSysFontErrorOpen, code);
    EXPECT_EQ(nullptr,
              SysFontOpenByPath(library_, "sa0:box.otf", SysFontReadMode::kReadWhole, &code));
    EXPECT_EQ(kSysFontErrorOpen, code);
  }
  EXPECT_EQ(0, library_->open_handles);
  EXPECT_EQ(0, library_->open_faces);
  EXPECT_EQ(live_before, memory_.live());
  // Built-in fonts are numbered by their row and still open.
  int32_t code = -1;
  SysFontHandle* builtin = SysFontOpenByIndex(library_, 0, SysFontReadMode::kStream, &code);
  ASSERT_NE(nullptr, builtin);
  EXPECT_EQ(kSysFontOk, SysFontClose(builtin));
  // With a usable number in the counter the same open succeeds again, and the face takes exactly
  // that number.
  library_->next_id = 100;
  SysFontHandle* handle = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(100, handle->face->number);
  EXPECT_EQ(kSysFontOk, SysFontClose(handle));
}

TEST_F(SysFontHandleTest, ABuiltInPathOf64CharactersOrMoreIsRefused) {
  OpenLibrary(1);
  // "jpn0.vyr" is 8 characters: a 55-character folder makes 63.
  const std::string folder55 = "sa0:" + std::string(50, 'd') + "/";
  ASSERT_EQ(55u, folder55.size());
  // The unit keeps each device as a directory, so the 4 characters of "sa0:" are cut off and
  // replaced by "sa0/".
  unit_.WriteFile("sa0/" + folder55.substr(4) + "jpn0.vyr", otf_);
  std::strcpy(library_->font_folder, folder55.c_str());
  int32_t code = -1;
  SysFontHandle* handle = SysFontOpenByIndex(library_, 0, SysFontReadMode::kStream, &code);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(kSysFontOk, SysFontClose(handle));
  // One more 'd' makes the folder 56 characters, and with the 8 of the file name the path is 64,
  // the first length refused.
  const std::string folder56 = "sa0:" + std::string(51, 'd') + "/";
  std::strcpy(library_->font_folder, folder56.c_str());
  // No file exists in this folder either, yet the code is not kSysFontErrorOpen: the length is
  // checked before the file is looked for.
  EXPECT_EQ(nullptr, SysFontOpenByIndex(library_, 0, SysFontReadMode::kStream, &code));
  EXPECT_EQ(kSysFontErrorPathTooLong, code);
  EXPECT_EQ(0, library_->open_handles);
}

TEST_F(SysFontHandleTest, ClosingTwiceOrNothingIsRefused) {
  OpenLibrary(1);
  int32_t code = -1;
  SysFontHandle* handle = SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(kSysFontOk, SysFontClose(handle));
  // The handle's record belongs to the library and outlives the close, so a second close can still
  // recognise it as closed.
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontClose(handle));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontClose(nullptr));
  SysFontInfo info{};
  // The code depends on the call: a closed handle is kSysFontErrorCorrupt here but
  // kSysFontErrorInvalidArgument to SysFontClose, while null is an invalid argument to both.
  EXPECT_EQ(kSysFontErrorCorrupt, SysFontGetFontInfo(handle, &info));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontGetFontInfo(nullptr, &info));
  EXPECT_FALSE(SysFontHasChar(nullptr, 'A'));
  EXPECT_FALSE(SysFontHasChar(handle, 'A'));
}

TEST_F(SysFontHandleTest, ClosingTheLibraryClosesItsHandles) {
  OpenLibrary(3);
  PutSystemFont(unit_, "jpn0.vyr", otf_);
  int32_t code = -1;
  // The handles are dropped on purpose, one for each kind of source, so that only closing the
  // library can release them.
  ASSERT_NE(nullptr, SysFontOpenByIndex(library_, 0, SysFontReadMode::kStream, &code));
  ASSERT_NE(nullptr, SysFontOpenByIndex(library_, 0, SysFontReadMode::kReadWhole, &code));
  ASSERT_NE(nullptr, SysFontOpenFromMemory(library_, otf_.data(), otf_.size(), &code));
  // Only the streamed font keeps a file record while open. The one read whole no longer needs its
  // file, and the memory font never had one.
  EXPECT_EQ(1, FontPortFile::RecordsInUseForTesting());
  // TearDown closes the library and checks that every block came back.
}

TEST_F(SysFontHandleTest, FileProblemsAreTraced) {
  OpenLibrary(1);
  int32_t code = 0;
  EXPECT_EQ(nullptr,
            SysFontOpenByPath(library_, "sa0:missing.otf", SysFontReadMode::kStream, &code));
  const std::string garbage(40, 'g');
  EXPECT_EQ(nullptr, SysFontOpenFromMemory(library_, garbage.data(), 40, &code));
  PutSystemFont(unit_, "jpn0.vyr", otf_);
  memory_.FailAllocation(1);  // the buffer of the whole file
  EXPECT_EQ(nullptr, SysFontOpenByIndex(library_, 0, SysFontReadMode::kReadWhole, &code));
  EXPECT_EQ(kSysFontErrorNoMemory, code);
  char memory_line[80];
  // The expected line is built at run time because it holds the address of the bytes, cut to its
  // low 32 bits and printed as 8 hex digits, followed by the size.
  std::snprintf(memory_line, sizeof memory_line, "Can not open font file (%8.8x/%dbyte(s)).\n",
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(garbage.data())), 40);
  const std::vector<std::string> expected = {"Can not open font file (sa0:missing.otf).\n",
                                             memory_line, "Can not alloc memory.\n"};
  // Comparing the whole list also pins the order and the number of lines: the failed allocation
  // adds its own line and no "Can not open" line after it.
  EXPECT_EQ(expected, g_trace);
}

// ---- Default fonts ----------------------------------------------------------

TEST_F(SysFontHandleTest, ADefaultFontWithoutASharedCopyIsLoadedIntoABlockOfItsOwn) {
  OpenLibrary(2);
  PutSystemFont(unit_, "jpn0.vyr", otf_);
  PutSystemFont(unit_, "ltn0.vyr", ttf_);
  const int blocks_before = platform::SysmemLiveBlocks();
  int32_t code = -1;
  SysFontHandle* japanese = SysFontOpenDefaultJapanese(library_, &code);
  ASSERT_EQ(kSysFontOk, code);
  ASSERT_NE(nullptr, japanese);
  SysFontHandle* latin = SysFontOpenDefaultLatin(library_, &code);
  ASSERT_NE(nullptr, latin);
  for (SysFontHandle* h : {japanese, latin}) {
    // Exactly one of the two flags is set for a default font: owns_block when the file was loaded
    // into a new block, attached_block when the system's copy is used.
    EXPECT_EQ(1, h->owns_block);
    EXPECT_EQ(0, h->attached_block);
    EXPECT_GT(h->block_id, 0);
    EXPECT_EQ(SysFontKind::kMemory, h->face->kind);
    EXPECT_TRUE(SysFontHasChar(h, 0x65E5));
  }
  // The file is loaded at the very start of the block, and the face is then opened from there like
  // any font in memory.
  EXPECT_EQ(0, std::memcmp(japanese->block_base, otf_.data(), otf_.size()));
  EXPECT_EQ(0, std::memcmp(latin->block_base, ttf_.data(), ttf_.size()));
  EXPECT_EQ(blocks_before + 2, platform::SysmemLiveBlocks());
  EXPECT_EQ(kSysFontOk, SysFontClose(japanese));
  EXPECT_EQ(kSysFontOk, SysFontClose(latin));
  EXPECT_EQ(blocks_before, platform::SysmemLiveBlocks());
}

TEST_F(SysFontHandleTest, ADefaultFontAttachesTheSystemsSharedBlock) {
  OpenLibrary(1);
  // The font file is present as well, with the same bytes, so it is the flags below that show the
  // shared block was preferred to loading the file.
  PutSystemFont(unit_, "ltn0.vyr", otf_);
  // The system's copy, made under the block's name by another owner.
  const int32_t system_block =
      tovSysmemAllocBlock("TovSysDefaultLtnFont", 0x0C20D060, 4096, nullptr);
  ASSERT_GT(system_block, 0);
  void* system_base = nullptr;
  ASSERT_EQ(0, tovSysmemGetBlockBase(system_block, &system_base));
  std::memcpy(system_base, otf_.data(), otf_.size());

  int32_t code = -1;
  SysFontHandle* handle = SysFontOpenDefaultLatin(library_, &code);
  ASSERT_EQ(kSysFontOk, code);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(1, handle->attached_block);
  EXPECT_EQ(0, handle->owns_block);
  EXPECT_EQ(system_base, handle->block_base);
  // Attaching gives the same memory under an id of its own. Closing the handle can therefore give
  // up that id without touching the system's block.
  EXPECT_NE(system_block, handle->block_id);
  EXPECT_TRUE(SysFontHasChar(handle, 'A'));
  EXPECT_EQ(kSysFontOk, SysFontClose(handle));
  // Our attachment is gone; the system's block stays.
  void* base = nullptr;
  // The base can still be looked up by the system's id, which shows that the block outlived the
  // handle. The test made this block, so it frees it itself.
  EXPECT_EQ(0, tovSysmemGetBlockBase(system_block, &base));
  EXPECT_EQ(0, tovSysmemFreeBlock(system_block));
}

TEST_F(SysFontHandleTest, DefaultFontFailures) {
  OpenLibrary(1);
  const int blocks_before = platform::SysmemLiveBlocks();
  int32_t code = 0;
  // No file.
  EXPECT_EQ(nullptr, SysFontOpenDefaultJapanese(library_, &code));
  EXPECT_EQ(kSysFontErrorOpen, code);
  // An empty file.
  PutSystemFont(unit_, "jpn0.vyr", "");
  // An empty file is reported like a missing one.
  EXPECT_EQ(nullptr, SysFontOpenDefaultJapanese(library_, &code));
  EXPECT_EQ(kSysFontErrorOpen, code);
  // No block to attach, and none of its own either.
  PutSystemFont(unit_, "jpn0.vyr", otf_);
  platform::SysmemFailAllocation(2);
  EXPECT_EQ(nullptr, SysFontOpenDefaultJapanese(library_, &code));
  EXPECT_EQ(kSysFontErrorOpen, code);
  // The failure is switched off again because the next case needs a block of its own: only then
  // does the garbage reach the engine and come back as kSysFontErrorUnreadable.
  platform::SysmemFailAllocation(0);
  // A file the engine cannot open: its block is freed again.
  PutSystemFont(unit_, "jpn0.vyr", std::string(5000, 'z'));
  EXPECT_EQ(nullptr, SysFontOpenDefaultJapanese(library_, &code));
  EXPECT_EQ(kSysFontErrorUnreadable, code);
  // Checked once after all four failures, so a block leaked by any of them would show here.
  EXPECT_EQ(blocks_before, platform::SysmemLiveBlocks());
  EXPECT_EQ(0, library_->open_handles);
}

}  // namespace

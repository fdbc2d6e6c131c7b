/*
 * Covers CxmlDocument's ways of holding an image: pointing into the caller's bytes, copying each
 * section through the allocator, and reading from a stream with the file data either loaded or
 * left there. EverySection supplies one sound image; the tests damage its header words, shift it,
 * or make the stream or the allocator fail, and compare result codes. Ownership runs through them:
 * allocated sections need the allocator again to be freed, and a new load must first get rid of
 * the old sections.
 */
#include "framework/resource/cxml/cxml_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_result.h"
#include "tests/framework/resource/file/counting_file.h"
#include "tools/container_compiler/cxml_writer.h"

namespace qel {
namespace {

using qel::testing::CountingFile;
using tools::CxmlNode;
using tools::CxmlWriter;

// A document with something in every section, file data included.
std::vector<uint8_t> EverySection(const char* magic = "RCOF", uint32_t version = 0x110) {
  // The id attributes sit on the root and the typed values on the item, whose "src" is the only
  // file. HasIdInt and the embedded file test rely on 0x1234 and the four bytes "data".
  CxmlNode root("resource");
  root.IdString("name", "root").IdInt("id", 0x1234);
  CxmlNode& item = root.AddChild("item");
  item.String("text", "hello")
      .WString("wide", u"hi")
      .Hash("hash", 0xCAFE)
      .IntArray("ints", {1, 2})
      .FloatArray("floats", {0.5f})
      .File("src", {'d', 'a', 't', 'a'});
  return CxmlWriter::Write(root, magic, version);
}

uint32_t HeaderWord(const std::vector<uint8_t>& image, size_t at) {
  uint32_t value;
  // memcpy, because a byte vector gives no promise that a word may be read through a cast pointer.
  std::memcpy(&value, image.data() + at, 4);
  return value;
}

void SetHeaderWord(std::vector<uint8_t>* image, size_t at, uint32_t value) {
  std::memcpy(image->data() + at, &value, 4);
}

// After the 8 bytes of magic and version comes one pair of words per section, offset then size:
// section 3 has its offset at byte 32 and its size at 36.
size_t SectionOffsetField(int k) { return 8 + 8 * k; }
size_t SectionSizeField(int k) { return 12 + 8 * k; }

// Must outlive the document it is given to, whose destructor still frees sections through it.
struct Recording {
  int allocations = 0;
  int frees = 0;
  // Makes allocations return null; they are counted all the same.
  bool fail = false;
};

void RecordingAllocator(int32_t code, void* user, void* pointer, uint32_t size, void** out,
                        uintptr_t* handle) {
  auto* r = static_cast<Recording*>(user);
  // One callback serves both directions: codes below kCxmlFreeSection ask for a block, the others
  // give one back.
  if (code < kCxmlFreeSection) {
    ++r->allocations;
    *out = r->fail ? nullptr : GlobalAlloc(size);
    *handle = size;
  } else {
    ++r->frees;
    GlobalFree(pointer);
  }
}

TEST(CxmlDocumentTest, NewDocumentIsEmpty) {
  CxmlDocument doc;
  EXPECT_EQ(0, std::memcmp(doc.GetHeader().magic, "CXML", 4));
  EXPECT_EQ(0x110u, doc.GetVersion());
  // Allocated is the starting mode even though no section exists yet.
  EXPECT_EQ(kCxmlStorageAllocated, doc.GetStorageMode());
  EXPECT_TRUE(doc.GetRootElement().IsEmpty());
  for (int k = 0; k < kCxmlSectionCount; ++k) EXPECT_EQ(nullptr, doc.SectionData(k));
}

TEST(CxmlDocumentTest, MagicIsNotLookedAtAndBothVersionsLoad) {
  struct Case {
    const char* name;
    const char* magic;
    uint32_t version;
    int32_t expected;
  };
  // Both loaders must agree on every row. 0x100 and 0x110 are accepted, whereas 0x111, one above,
  // is not.
  const Case cases[] = {
      {"container", "RCOF", 0x110, kCxmlOk},
      {"string set", "RCSF", 0x110, kCxmlOk},
      {"other magic", "ABCD", 0x110, kCxmlOk},
      {"old version", "RCOF", 0x100, kCxmlOk},
      {"newer version", "RCOF", 0x111, kCxmlErrorVersion},
      {"no version", "RCOF", 0, kCxmlErrorVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> image = EverySection(c.magic, c.version);
    CxmlDocument from_memory;
    EXPECT_EQ(c.expected, from_memory.LoadFromMemory(image.data(), image.size(), true));
    CxmlDocument from_stream;
    EXPECT_EQ(c.expected, from_stream.Load(CountingFile::Make(image), true));
    if (c.expected == kCxmlOk) {
      EXPECT_TRUE(from_memory.GetRootElement().NameIs("resource"));
      EXPECT_TRUE(from_stream.GetRootElement().NameIs("resource"));
    }
  }
}

// Damage to the header or the section ends, and the code both loaders give.
TEST(CxmlDocumentTest, DamagedImagesAreRefused) {
  const std::vector<uint8_t> good = EverySection();
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>*);
    int32_t memory;
    int32_t stream;
  };
  // An offset at the image's end is a bad position in memory, but a stream can seek there and then
  // reads nothing. 0x80000000 is negative as a signed offset, so the stream's seek fails. A size
  // of 0xFFFFFFF0 makes the stream loader ask for nearly 4 GiB, which the allocator cannot give.
  // The wide string case sets the high byte of the last unit, making it 0x0100 instead of 0.
  const Case cases[] = {
      {"shorter than the header", [](std::vector<uint8_t>* i) { i->resize(79); }, kCxmlErrorShort,
       kCxmlErrorShort},
      {"int array size not a multiple of 4",
       [](std::vector<uint8_t>* i) {
         // Two ints take 8 bytes, so the size becomes 7.
         SetHeaderWord(i, SectionSizeField(6), HeaderWord(*i, SectionSizeField(6)) - 1);
       },
       kCxmlErrorMalformed, kCxmlErrorMalformed},
      {"float array size not a multiple of 4",
       [](std::vector<uint8_t>* i) { SetHeaderWord(i, SectionSizeField(7), 6); },
       kCxmlErrorMalformed, kCxmlErrorMalformed},
      {"section offset at the image end",
       [](std::vector<uint8_t>* i) {
         SetHeaderWord(i, SectionOffsetField(3), static_cast<uint32_t>(i->size()));
       },
       kCxmlErrorSeek, kCxmlErrorShort},
      {"section end beyond the image",
       [](std::vector<uint8_t>* i) {
         // Section 8 ends where the image ends, so one byte more is already outside.
         SetHeaderWord(i, SectionSizeField(8), HeaderWord(*i, SectionSizeField(8)) + 1);
       },
       kCxmlErrorShort, kCxmlErrorShort},
      {"section offset of 2 GiB or more",
       [](std::vector<uint8_t>* i) { SetHeaderWord(i, SectionOffsetField(3), 0x80000000u); },
       kCxmlErrorShort, kCxmlErrorSeek},
      {"offset plus size past 32 bits",
       [](std::vector<uint8_t>* i) { SetHeaderWord(i, SectionSizeField(5), 0xFFFFFFF0u); },
       kCxmlErrorShort, kCxmlErrorNoMemory},
      {"strings not ending in a zero",
       [](std::vector<uint8_t>* i) {
         (*i)[HeaderWord(*i, SectionOffsetField(3)) + HeaderWord(*i, SectionSizeField(3)) - 1] =
             'x';
       },
       kCxmlErrorMalformed, kCxmlErrorMalformed},
      {"wide strings not ending in a zero unit",
       [](std::vector<uint8_t>* i) {
         (*i)[HeaderWord(*i, SectionOffsetField(4)) + HeaderWord(*i, SectionSizeField(4)) - 1] = 1;
       },
       kCxmlErrorMalformed, kCxmlErrorMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image = good;
    c.damage(&image);
    CxmlDocument from_memory;
    EXPECT_EQ(c.memory, from_memory.LoadFromMemory(image.data(), image.size(), true));
    CxmlDocument in_place;
    EXPECT_EQ(c.memory, in_place.LoadFromMemory(image.data(), image.size(), false));
    CxmlDocument from_stream;
    from_stream.SetAllocator(&CxmlDefaultSectionAllocator, nullptr);
    EXPECT_EQ(c.stream, from_stream.Load(CountingFile::Make(image), true));
  }
}

TEST(CxmlDocumentTest, InPlaceImageIsPointedIntoAndNeedsNoAllocator) {
  const std::vector<uint8_t> image = EverySection();
  CxmlDocument doc;
  // Nothing is copied, so neither this load nor the Unload below asks for an allocator.
  doc.SetAllocator(nullptr, nullptr);
  ASSERT_EQ(kCxmlOk, doc.LoadFromMemory(image.data(), image.size(), false));
  EXPECT_EQ(kCxmlStorageCallerImage, doc.GetStorageMode());
  for (int k = 0; k < kCxmlSectionCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(image.data() + HeaderWord(image, SectionOffsetField(k)), doc.SectionData(k));
  }
  EXPECT_EQ(kCxmlOk, doc.Unload());
  EXPECT_EQ(nullptr, doc.SectionData(0));
}

TEST(CxmlDocumentTest, CopiesGoThroughTheAllocator) {
  const std::vector<uint8_t> image = EverySection();
  Recording r;
  {
    CxmlDocument doc;
    doc.SetAllocator(&RecordingAllocator, &r);
    ASSERT_EQ(kCxmlOk, doc.LoadFromMemory(image.data(), image.size(), true));
    EXPECT_EQ(kCxmlStorageAllocated, doc.GetStorageMode());
    EXPECT_EQ(kCxmlSectionCount, r.allocations);
    EXPECT_NE(image.data() + HeaderWord(image, SectionOffsetField(0)), doc.SectionData(0));
    // A stream load leaves the file data where it is.
    ASSERT_EQ(kCxmlOk, doc.Load(CountingFile::Make(image), false));
    EXPECT_EQ(kCxmlStorageFileDataOnStream, doc.GetStorageMode());
    // The second load first freed the sections of the first. It then allocated one block fewer,
    // the file data staying on the stream.
    EXPECT_EQ(kCxmlSectionCount, r.frees);
    EXPECT_EQ(2 * kCxmlSectionCount - 1, r.allocations);
    EXPECT_EQ(nullptr, doc.SectionData(kCxmlSectionFiles));
  }
  // The destructor has freed the second load's sections by now.
  EXPECT_EQ(r.allocations, r.frees);
}

TEST(CxmlDocumentTest, AllocatorFailures) {
  const std::vector<uint8_t> image = EverySection();
  CxmlDocument without;
  without.SetAllocator(nullptr, nullptr);
  EXPECT_EQ(kCxmlErrorNoAllocator, without.LoadFromMemory(image.data(), image.size(), true));
  EXPECT_EQ(kCxmlErrorNoAllocator, without.Load(CountingFile::Make(image), true));
  // A document that is not loaded in place needs an allocator for Unload even when it holds
  // nothing.
  EXPECT_EQ(kCxmlErrorNoAllocator, without.Unload());

  Recording r;
  r.fail = true;
  CxmlDocument refused;
  refused.SetAllocator(&RecordingAllocator, &r);
  EXPECT_EQ(kCxmlErrorNoMemory, refused.LoadFromMemory(image.data(), image.size(), true));
  EXPECT_EQ(kCxmlErrorNoMemory, refused.Load(CountingFile::Make(image), true));
}

// An Unload without an allocator keeps the sections; a load that follows
// reads a new header but must not pair its sizes with the old blocks.
TEST(CxmlDocumentTest, SectionsKeptByAFailedUnloadKeepTheirSizes) {
  const std::vector<uint8_t> small = EverySection();
  CxmlNode big_root("resource");
  // Much larger than the small image: 2000 bytes of ints against 8. Pairing the new sizes with the
  // old blocks would let reads run far past them.
  big_root.String("text", std::string(4000, 'x')).IntArray("ints", std::vector<int32_t>(500, 7));
  const std::vector<uint8_t> big = CxmlWriter::Write(big_root, "RCOF", 0x110);

  CxmlDocument doc;
  ASSERT_EQ(kCxmlOk, doc.LoadFromMemory(small.data(), small.size(), true));
  uint32_t sizes[kCxmlSectionCount];
  const uint8_t* blocks[kCxmlSectionCount];
  for (int k = 0; k < kCxmlSectionCount; ++k) {
    sizes[k] = doc.SectionSize(k);
    blocks[k] = doc.SectionData(k);
  }
  doc.SetAllocator(nullptr, nullptr);
  // Each load unloads first, and that fails here. The in-place load is refused as well, although
  // it would need no allocator itself.
  EXPECT_EQ(kCxmlErrorNoAllocator, doc.Load(CountingFile::Make(big), true));
  EXPECT_EQ(kCxmlErrorNoAllocator, doc.LoadFromMemory(big.data(), big.size(), false));
  for (int k = 0; k < kCxmlSectionCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(blocks[k], doc.SectionData(k));
    EXPECT_EQ(sizes[k], doc.SectionSize(k));
  }
  // With an allocator again the old blocks are freed.
  doc.SetAllocator(&CxmlDefaultSectionAllocator, nullptr);
  EXPECT_EQ(kCxmlOk, doc.Unload());
  EXPECT_EQ(0u, doc.SectionSize(kCxmlSectionStrings));
  EXPECT_EQ(kCxmlOk, doc.LoadFromMemory(big.data(), big.size(), false));
  EXPECT_EQ(HeaderWord(big, SectionSizeField(kCxmlSectionStrings)),
            doc.SectionSize(kCxmlSectionStrings));
}

TEST(CxmlDocumentTest, StreamFailures) {
  const std::vector<uint8_t> image = EverySection();
  SharedRef<CountingFile> stream = CountingFile::Make(image);
  // This hits the first read of the load; the document reports kCxmlErrorShort and does not pass
  // on the device's own code.
  stream->FailNextRead(kFileNoDevice);
  CxmlDocument doc;
  EXPECT_EQ(kCxmlErrorShort, doc.Load(stream, true));

  std::vector<uint8_t> far = image;
  // As a signed number 0xFFFFFFF0 is -16.
  SetHeaderWord(&far, SectionOffsetField(0), 0xFFFFFFF0u);  // a seek before the start
  EXPECT_EQ(kCxmlErrorSeek, doc.Load(CountingFile::Make(far), true));
  SetHeaderWord(&far, SectionOffsetField(0), 0x7FFFFFF0u);  // seeks, then reads nothing
  EXPECT_EQ(kCxmlErrorShort, doc.Load(CountingFile::Make(far), true));
  EXPECT_EQ(kCxmlErrorShort, doc.Load(nullptr, true));
}

TEST(CxmlDocumentTest, MisalignedInPlaceArraysAreRefused) {
  const std::vector<uint8_t> image = EverySection();
  std::vector<uint8_t> shifted(image.size() + 1);
  std::memcpy(shifted.data() + 1, image.data(), image.size());
  CxmlDocument doc;
  // The odd start puts the int, float and wide arrays at odd addresses, where pointers into the
  // image could not be used as arrays of their types.
  EXPECT_EQ(kCxmlErrorMalformed, doc.LoadFromMemory(shifted.data() + 1, image.size(), false));
  // Copied, the same image is fine.
  EXPECT_EQ(kCxmlOk, doc.LoadFromMemory(shifted.data() + 1, image.size(), true));
}

TEST(CxmlDocumentTest, EmbeddedFilesInMemoryAndOnTheStream) {
  const std::vector<uint8_t> image = EverySection();
  CxmlDocument in_memory;
  ASSERT_EQ(kCxmlOk, in_memory.LoadFromMemory(image.data(), image.size(), false));
  CxmlFileRef file;
  ASSERT_EQ(kCxmlOk, in_memory.GetRootElement().GetFirstChild().GetFileAttribute("src", &file));
  const uint8_t* data = in_memory.GetFileData(file);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(0, std::memcmp(data, "data", 4));
  char buffer[8] = {};
  // The file data is in memory here, so the read is refused even though the stream holds the same
  // image.
  EXPECT_EQ(kCxmlErrorNotOnStream,
            in_memory.ReadFileData(file, CountingFile::Make(image), buffer, 8));

  CxmlFileRef outside = file;
  // A size near 4 GiB must be caught without the sum of offset and size wrapping round to a small
  // number.
  outside.size = 0xFFFFFFFFu;
  EXPECT_EQ(nullptr, in_memory.GetFileData(outside));
  outside = file;
  // An empty file right at the section's end is refused, unlike an empty float array at the end of
  // its section.
  outside.offset = in_memory.SectionSize(kCxmlSectionFiles);
  outside.size = 0;
  EXPECT_EQ(nullptr, in_memory.GetFileData(outside));

  SharedRef<CountingFile> stream = CountingFile::Make(image);
  CxmlDocument on_stream;
  ASSERT_EQ(kCxmlOk, on_stream.Load(stream, false));
  ASSERT_EQ(kCxmlOk, on_stream.GetRootElement().GetFirstChild().GetFileAttribute("src", &file));
  // The reference is read normally, but there are no bytes in memory to point to, so ReadFileData
  // has to be used with the stream.
  EXPECT_EQ(nullptr, on_stream.GetFileData(file));
  EXPECT_EQ(kCxmlOk, on_stream.ReadFileData(file, stream, buffer, 4));
  EXPECT_EQ(0, std::memcmp(buffer, "data", 4));
  // The buffer must hold the whole file, as there is no partial read: 4 bytes fit exactly, 3 do
  // not.
  EXPECT_EQ(kCxmlErrorBufferTooSmall, on_stream.ReadFileData(file, stream, buffer, 3));
  EXPECT_EQ(kCxmlErrorRange, on_stream.ReadFileData(CxmlFileRef{}, stream, buffer, 8));
  outside = file;
  outside.offset = 0xFFFFFFF0u;
  EXPECT_EQ(kCxmlErrorRange, on_stream.ReadFileData(outside, stream, buffer, 8));
  stream->FailNextRead(kFileNoDevice);
  EXPECT_EQ(kCxmlErrorShort, on_stream.ReadFileData(file, stream, buffer, 4));
}

TEST(CxmlDocumentTest, HasIdInt) {
  const std::vector<uint8_t> image = EverySection();
  CxmlDocument doc;
  // Id 0 counts as present even in an empty document, so a true answer for 0 proves nothing.
  EXPECT_TRUE(doc.HasIdInt(0));
  EXPECT_FALSE(doc.HasIdInt(0x1234));
  ASSERT_EQ(kCxmlOk, doc.LoadFromMemory(image.data(), image.size(), false));
  EXPECT_TRUE(doc.HasIdInt(0x1234));
  EXPECT_FALSE(doc.HasIdInt(0x1235));
}

TEST(CxmlDocumentTest, ResultNames) {
  EXPECT_STREQ("kCxmlErrorRange", CxmlResultName(kCxmlErrorRange));
  // Written as unsigned hex and cast, since the value does not fit a positive int32_t. The
  // neighbouring code below has no name and gives null, which callers must expect.
  EXPECT_STREQ("kCxmlErrorNoAllocator", CxmlResultName(static_cast<int32_t>(0x80af050d)));
  EXPECT_EQ(nullptr, CxmlResultName(static_cast<int32_t>(0x80af050c)));
}

}  // namespace
}  // namespace qel

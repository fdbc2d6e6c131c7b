// The seed corpus of the package-walk fuzzer is made by the package builder:
// this test checks that the committed seeds are what the builder makes, and
// writes them anew when QRT_WRITE_FUZZ_SEEDS=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/updater/engine/engine_test_support.h"
#include "tests/updater/engine/package_patch.h"

namespace updater::test {
namespace {

// The first byte picks the unit (bit 0: device kind 2; bit 1: an installed
// system too old for packed parts), the rest is the package.
std::vector<uint8_t> Seed(uint8_t unit, const std::vector<uint8_t>& package) {
  std::vector<uint8_t> seed = {unit};
  seed.insert(seed.end(), package.begin(), package.end());
  return seed;
}

std::vector<uint8_t> Seed(uint8_t unit, const tools::ZepBuilder& builder) {
  return Seed(unit, builder.Build());
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Seeds() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  seeds.emplace_back("empty_table", Seed(0, tools::ZepBuilder()));

  tools::ZepBuilder plain;
  plain.AddSegment(PlainPart(9, 1, 2, 40));
  plain.AddSegment(PlainPart(9, 1, 1, 40));
  plain.AddSegment(PlainPart(1, 1, 1, 24));
  seeds.emplace_back("plain_parts", Seed(0, plain));

  tools::ZepBuilder devices;
  tools::ZepSegment kind2 = PlainPart(21, 1, 1, 16);
  kind2.device = 2;
  devices.AddSegment(kind2);
  tools::ZepSegment every = PlainPart(22, 1, 1, 16, 0x231);
  devices.AddSegment(every);
  tools::ZepSegment unaligned = PlainPart(12, 3, 1, 32);
  unaligned.misalign = 0x10;
  unaligned.packed = true;
  devices.AddSegment(unaligned);
  seeds.emplace_back("device_words_unaligned_packed", Seed(1, devices));

  tools::ZepBuilder refused;
  refused.AddSegment(PlainPart(9, 1, 1, 8));
  refused.AddSegment(PlainPart(9, 1, 2, 8, 0x220));
  seeds.emplace_back("refused_id", Seed(2, refused));

  // Segments whose entry, records and data disagree: an entry that runs on
  // into the next segment, a part-info count past the entry, a stored size
  // that is not the stored data, a packed part that unpacks to nothing.
  const std::vector<uint8_t> good = EveryWriterKindPackage();
  std::vector<uint8_t> long_entry = good;
  StretchEntryOver(long_entry, 0x300, 0x301);
  seeds.emplace_back("entry_into_the_next_segment", Seed(0, long_entry));
  std::vector<uint8_t> count = good;
  SetPartInfoCount(count, 0x301, 1ull << 32);
  seeds.emplace_back("count_past_the_entry", Seed(0, count));
  std::vector<uint8_t> stored = good;
  SetStoredSize(stored, 0x302, StoredSize(good, 0x302) + (1ull << 32));
  seeds.emplace_back("stored_size_off_the_data", Seed(0, stored));
  std::vector<uint8_t> nothing = good;
  SetUnpackedSize(nothing, 0x302, 0);
  seeds.emplace_back("packed_part_of_nothing", Seed(0, nothing));
  return seeds;
}

std::string CorpusPath(const std::string& name) {
  const char* source = std::getenv("QRT_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/fuzz/corpus/fuzz_package_walk/" + name;
}

TEST(FuzzSeedsTest, TheCommittedSeedsAreTheBuildersPackages) {
  const char* write = std::getenv("QRT_WRITE_FUZZ_SEEDS");
  for (const auto& [name, bytes] : Seeds()) {
    SCOPED_TRACE(name);
    if (write != nullptr && std::string(write) == "1") {
      std::ofstream out(CorpusPath(name), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(CorpusPath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string committed = text.str();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), committed);
  }
}

}  // namespace
}  // namespace updater::test

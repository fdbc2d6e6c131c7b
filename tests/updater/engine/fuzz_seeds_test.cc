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

namespace updater::test {
namespace {

// The first byte picks the unit (bit 0: device kind 2; bit 1: an installed
// system too old for packed parts), the rest is the package.
std::vector<uint8_t> Seed(uint8_t unit, const tools::ZepBuilder& builder) {
  std::vector<uint8_t> seed = {unit};
  const std::vector<uint8_t> package = builder.Build();
  seed.insert(seed.end(), package.begin(), package.end());
  return seed;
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

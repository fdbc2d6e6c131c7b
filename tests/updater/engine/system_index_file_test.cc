// The system index file reader over a simulated unit: real bridge key
// derivation and update service, index files encrypted by make-unit's
// writer (OpenSSL), and an allocator that checks what the reader frees.
#include "updater/engine/system_index_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/resource/file/file_result.h"
#include "tests/support/temp_unit.h"
#include "tools/make_unit/index_file_writer.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/installed_build_reader.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_core.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr const char* kIndexFile = "vs0/kis/etc/index.dat";
constexpr const char* kSeedHex = "5eed01";
const std::vector<uint8_t> kSeed = {0x5E, 0xED, 0x01};

// An allocator that remembers, for every block freed while it watches,
// whether the block was all zero bytes; it can fail the Nth allocation.
class CheckingAllocator {
 public:
  static const AllocatorTable& Table() {
    static const AllocatorTable table = {&Alloc, &Free, &Memalign};
    return table;
  }
  static void Watch() {
    std::lock_guard<std::mutex> lock(mutex_);
    watching_ = true;
    freed_zero_.clear();
  }
  // For each block freed while watching: true when it held only zeros.
  static std::vector<bool> FreedZero() {
    std::lock_guard<std::mutex> lock(mutex_);
    watching_ = false;
    return freed_zero_;
  }
  static void FailAllocation(int nth) {
    std::lock_guard<std::mutex> lock(mutex_);
    fail_countdown_ = nth;
  }
  static size_t LiveBlocks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sizes_.size();
  }

 private:
  static void* Memalign(size_t alignment, size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fail_countdown_ != 0 && --fail_countdown_ == 0) return nullptr;
    void* block = nullptr;
    if (posix_memalign(&block, std::max(alignment, sizeof(void*)), size == 0 ? 1 : size) != 0) {
      return nullptr;
    }
    // Fill, so that a block freed unwiped cannot pass by chance.
    std::memset(block, 0xA5, size);
    sizes_[block] = size;
    return block;
  }
  static void* Alloc(size_t size, uint32_t) { return Memalign(16, size); }
  static void Free(void* block, uint32_t) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sizes_.find(block);
    if (it == sizes_.end()) {
      ADD_FAILURE() << "free of a block never handed out";
      return;
    }
    if (watching_) {
      const auto* bytes = static_cast<const uint8_t*>(block);
      freed_zero_.push_back(std::all_of(bytes, bytes + it->second, [](uint8_t b) { return b == 0; }));
    }
    sizes_.erase(it);
    std::free(block);
  }

  static inline std::mutex mutex_;
  static inline std::map<void*, size_t> sizes_;
  static inline bool watching_ = false;
  static inline std::vector<bool> freed_zero_;
  static inline int fail_countdown_ = 0;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string DefaultText() { return tools::IndexText(tools::DefaultIndexLines(0x03600011)); }

class SystemIndexFileTest : public testing::Test {
 protected:
  void SetUp() override {
    unit_ = std::make_unique<qrt_test::TempUnit>(Conf(""));
    unit_->WriteFile("ud0/QRT2UPDATE/.keep", "");  // where the engine log goes
    SetEngineService(nullptr);
    ASSERT_EQ(0, UpdaterCore::Init(&CheckingAllocator::Table()));
    ASSERT_EQ(0, UpdaterLog::Open());
  }
  void TearDown() override {
    (void)UpdaterCore::Term(0);
    (void)UpdaterLog::Close();
    CheckingAllocator::FailAllocation(0);
    EXPECT_EQ(0u, CheckingAllocator::LiveBlocks());
    unit_.reset();
  }

  static std::string Conf(const std::string& more, const char* firmware = "0x03600011") {
    return "firmware_version = " + std::string(firmware) + "\nindex_key_seed = " +
           std::string(kSeedHex) + "\n" + more;
  }

  void PlaceIndex(const std::string& text, int key_block = 0,
                  tools::IndexPadding padding = tools::IndexPadding::kZeroFill,
                  const std::vector<uint8_t>& seed = kSeed) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::EncryptIndexFile(text, seed, key_block, padding, &bytes, &error)) << error;
    unit_->WriteFile(kIndexFile, std::string(bytes.begin(), bytes.end()));
  }

  int KeyQueries() const {
    const std::vector<std::string> lines = unit_->LogLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("tovKisBridgeQueryC ", 0) == 0;
    }));
  }

  std::string EngineLog() const { return unit_->ReadFile("ud0/QRT2UPDATE/updater.log"); }

  static int RecordCount(const SystemIndexRecords& records) {
    int count = 0;
    while (count < kSystemIndexRecordCount && !records[count].key.IsEmpty()) ++count;
    return count;
  }

  std::unique_ptr<qrt_test::TempUnit> unit_;
};

TEST_F(SystemIndexFileTest, ReadsTheLinesOfAFileOfTheFirstKeyBlock) {
  PlaceIndex(DefaultText() + "note: one: two: three\r\nbare\r\n");
  SystemIndexRecords records;
  ASSERT_EQ(0, readSystemIndexFile(records));
  ASSERT_EQ(9, RecordCount(records));
  EXPECT_TRUE(records[0].key == "release");
  EXPECT_TRUE(records[0].value == "0x03600011");
  EXPECT_TRUE(records[6].key == "kis-build-number");
  EXPECT_TRUE(records[6].value == "1234");
  EXPECT_TRUE(records[6].rest.IsEmpty());
  EXPECT_TRUE(records[7].key == "note");
  EXPECT_TRUE(records[7].value == "one");
  EXPECT_TRUE(records[7].rest == "two: three") << "the rest keeps further separators";
  EXPECT_TRUE(records[8].key == "bare");
  EXPECT_TRUE(records[8].value.IsEmpty());
  EXPECT_EQ(1, KeyQueries()) << "the second key block is not tried";
}

TEST_F(SystemIndexFileTest, AFileOfTheSecondKeyBlockIsReadOnTheSecondTry) {
  PlaceIndex(DefaultText(), 1);
  SystemIndexRecords records;
  ASSERT_EQ(0, readSystemIndexFile(records));
  EXPECT_EQ(7, RecordCount(records));
  EXPECT_EQ(2, KeyQueries());
}

TEST_F(SystemIndexFileTest, ReleaseAndLineRules) {
  const std::string rest = "kis-build-number: 1234\r\n";
  struct Case {
    const char* name;
    std::string text;
    int32_t expected;
    int records;
  };
  const Case kCases[] = {
      {"release of 9 characters", Lines({"release: 0x3600011"}) + rest, kSystemIndexFailed, 0},
      {"release of 11 characters", Lines({"release: 0x036000110"}) + rest, kSystemIndexFailed, 0},
      {"non-hex release", Lines({"release: 0x0360001g"}) + rest, kSystemIndexFailed, 0},
      {"release with a blank", Lines({"release:  0x3600011"}) + rest, kSystemIndexFailed, 0},
      {"release with a sign", Lines({"release: -0x3600011"}) + rest, kSystemIndexFailed, 0},
      {"release without prefix", Lines({"release: 0003600011"}) + rest, 0, 2},
      {"low 12 bits may differ", Lines({"release: 0x03600FFF"}) + rest, 0, 2},
      {"higher bits may not", Lines({"release: 0x03601011"}) + rest, kSystemIndexFailed, 0},
      {"release line after others", rest + Lines({"release: 0x03600000"}), 0, 2},
      {"no release line", rest, kSystemIndexFailed, 0},
      {"release key is exact", Lines({"Release: 0x03600011"}) + rest, kSystemIndexFailed, 0},
      {"no final line break loses the last line",
       Lines({"release: 0x03600011"}) + "kis-build-number: 1234", 0, 1},
      {"a release without a line break is lost", rest + "release: 0x03600011",
       kSystemIndexFailed, 0},
      {"bare line feeds end no line", "release: 0x03600011\nkis-build-number: 1\n",
       kSystemIndexFailed, 0},
      {"a later foreign release stops", DefaultText() + Lines({"release: 0x03700011"}),
       kSystemIndexFailed, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlaceIndex(c.text);
    SystemIndexRecords records;
    records[0].key = qel::String("stale");
    EXPECT_EQ(c.expected, readSystemIndexFile(records));
    EXPECT_EQ(c.records, RecordCount(records));
  }
}

TEST_F(SystemIndexFileTest, TwentyFiveLinesYieldNineteenRecords) {
  std::vector<std::string> lines = {"release: 0x03600011"};
  for (int i = 1; i < 25; ++i) lines.push_back("key" + std::to_string(i) + ": " + std::to_string(i));
  PlaceIndex(Lines(lines));
  SystemIndexRecords records;
  ASSERT_EQ(0, readSystemIndexFile(records));
  EXPECT_EQ(19, RecordCount(records));
  EXPECT_TRUE(records[18].key == "key18");
  EXPECT_TRUE(records[19].key.IsEmpty());

  // Twenty lines still give nineteen: the last record always ends a walk.
  lines.resize(20);
  PlaceIndex(Lines(lines));
  ASSERT_EQ(0, readSystemIndexFile(records));
  EXPECT_EQ(19, RecordCount(records));
}

TEST_F(SystemIndexFileTest, ARemainderOfLessThanABlockStaysUnencrypted) {
  const std::string text = DefaultText() + "x: 1\r\n";
  ASSERT_NE(0u, (32 + text.size()) % 16) << "the case needs a partial last block";
  PlaceIndex(text, 0, tools::IndexPadding::kNone);
  SystemIndexRecords records;
  ASSERT_EQ(0, readSystemIndexFile(records));
  EXPECT_EQ(8, RecordCount(records));
}

TEST_F(SystemIndexFileTest, AWrongDigestWithBothKeyBlocksFails) {
  // Another unit's key: both key blocks decrypt to garbage.
  PlaceIndex(DefaultText(), 0, tools::IndexPadding::kZeroFill, {0x01, 0x02});
  SystemIndexRecords records;
  EXPECT_EQ(kSystemIndexFailed, readSystemIndexFile(records));
  EXPECT_EQ(2, KeyQueries());
  EXPECT_EQ(0, RecordCount(records));

  // One changed byte of the text.
  PlaceIndex(DefaultText());
  std::string bytes = unit_->ReadFile(kIndexFile);
  bytes[40] = static_cast<char>(bytes[40] ^ 0x01);
  unit_->WriteFile(kIndexFile, bytes);
  EXPECT_EQ(kSystemIndexFailed, readSystemIndexFile(records));
  EXPECT_NE(std::string::npos, EngineLog().find("ERROR : 0x5d1c0a7e (9) : ffffffff\n"));
}

TEST_F(SystemIndexFileTest, FilesThatCannotHoldAnIndex) {
  SystemIndexRecords records;
  EXPECT_EQ(qel::kFileNoEntry, readSystemIndexFile(records)) << "no file: the file layer's code";
  unit_->WriteFile(kIndexFile, "");
  EXPECT_EQ(kSystemIndexFailed, readSystemIndexFile(records));
  unit_->WriteFile(kIndexFile, std::string(16, 'x'));
  EXPECT_EQ(kSystemIndexFailed, readSystemIndexFile(records)) << "shorter than a digest";
  EXPECT_EQ(0, KeyQueries()) << "no key is asked for a file of no digest";
}

TEST_F(SystemIndexFileTest, ServiceFailuresArePassedOn) {
  constexpr int32_t kBridgeFault = static_cast<int32_t>(0x80010005);
  constexpr int32_t kServiceFault = static_cast<int32_t>(0x800F0216);
  SystemIndexRecords records;

  // The first key block's derivation fails: the second is tried, and a
  // file of the first then fails on its digest.
  unit_->WriteConf(Conf("fault.tovKisBridgeQueryC = 1:0x80010005\n"));
  PlaceIndex(DefaultText(), 0);
  EXPECT_EQ(kSystemIndexFailed, readSystemIndexFile(records));

  // A failure of the last derivation tried is the answer.
  unit_->WriteConf(Conf("fault.tovKisBridgeQueryC = 4:0x80010005\n"));
  PlaceIndex(DefaultText(), 1);
  EXPECT_EQ(kBridgeFault, readSystemIndexFile(records));

  // The installed firmware version cannot be read.
  unit_->WriteConf(Conf("fault.tovUpdateMgrGetValue = 1:0x800F0216\n"));
  PlaceIndex(DefaultText(), 0);
  EXPECT_EQ(kServiceFault, readSystemIndexFile(records));
  EXPECT_EQ(0, RecordCount(records)) << "a failed read leaves no records";

  const std::string log = unit_->ReadFile("service.log");
  EXPECT_EQ(std::string::npos, log.find("5eed")) << "no key material is logged";
}

TEST_F(SystemIndexFileTest, NoMemoryForTheFileOrTheKey) {
  PlaceIndex(DefaultText());
  SystemIndexRecords records;
  CheckingAllocator::FailAllocation(1);
  EXPECT_EQ(kSystemIndexNoMemory, readSystemIndexFile(records)) << "the file buffer";
  CheckingAllocator::FailAllocation(2);
  EXPECT_EQ(kSystemIndexNoMemory, readSystemIndexFile(records)) << "the key buffer";
  CheckingAllocator::FailAllocation(0);
  EXPECT_EQ(0, readSystemIndexFile(records));
}

TEST_F(SystemIndexFileTest, EveryBufferIsZeroedBeforeItIsFreed) {
  struct Case {
    const char* name;
    bool fail_second_derivation;
    int key_block;
    int32_t expected;
    size_t frees;  // the file buffer and one key buffer per key block tried
  };
  const Case kCases[] = {
      {"first key block", false, 0, 0, 2},
      {"second key block", false, 1, 0, 3},
      {"failed derivation", true, 1, static_cast<int32_t>(0x80010005), 3},
      {"foreign release", false, 0, kSystemIndexFailed, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string fault = "fault.tovKisBridgeQueryC = " + std::to_string(KeyQueries() + 2) +
                              ":0x80010005\n";
    unit_->WriteConf(Conf(c.fail_second_derivation ? fault : ""));
    PlaceIndex(c.expected == kSystemIndexFailed
                   ? tools::IndexText(tools::DefaultIndexLines(0x03700000))
                   : DefaultText(),
               c.key_block);
    SystemIndexRecords records;
    CheckingAllocator::Watch();
    EXPECT_EQ(c.expected, readSystemIndexFile(records));
    const std::vector<bool> zeroed = CheckingAllocator::FreedZero();
    EXPECT_EQ(c.frees, zeroed.size());
    for (size_t i = 0; i < zeroed.size(); ++i) EXPECT_TRUE(zeroed[i]) << "block " << i;
  }
}

TEST_F(SystemIndexFileTest, ParseSeamTakesTheTextAfterTheDigest) {
  SystemIndexRecords records;
  const std::string text = DefaultText();
  EXPECT_EQ(0, ParseSystemIndexText(text.data(), text.size(), records));
  EXPECT_EQ(7, RecordCount(records));
  EXPECT_EQ(kSystemIndexFailed, ParseSystemIndexText(nullptr, 0, records));
  const std::string zeros("release: 0x03600011\r\n\0\0\0", 24);
  EXPECT_EQ(0, ParseSystemIndexText(zeros.data(), zeros.size(), records)) << "fill is ignored";
  // A key is compared with its length: a zero byte hides nothing.
  const std::string hidden("release\0x: 0x03600011\r\n", 24);
  EXPECT_EQ(kSystemIndexFailed, ParseSystemIndexText(hidden.data(), hidden.size(), records));
}

// The engine's question for the installed build, over real index files.
TEST_F(SystemIndexFileTest, InstalledVersionComesFromTheIndexFile) {
  uint32_t firmware = 9, build = 9;
  EXPECT_EQ(qel::kFileNoEntry, UpdaterCore::GetInstalledVersion(&firmware, &build));
  EXPECT_EQ(0u, build);

  PlaceIndex(DefaultText());
  ASSERT_EQ(0, UpdaterCore::GetInstalledVersion(&firmware, &build));
  EXPECT_EQ(0x03600011u, firmware);
  EXPECT_EQ(1234u, build);

  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int32_t expected;
    uint32_t build;
  };
  const Case kCases[] = {
      {"N/A", {"release: 0x03600011", "kis-build-number: N/A"}, kEngineErrorBuildNumber, 0},
      {"N/A ends the walk",
       {"release: 0x03600011", "kis-build-number: N/A", "kis-build-number: 7"},
       kEngineErrorBuildNumber, 0},
      {"the last value wins",
       {"release: 0x03600011", "kis-build-number: 7", "kis-build-number: 8"}, 0, 8},
      {"no build line", {"release: 0x03600011", "sys-build-number: 7"}, kEngineErrorBuildNumber, 0},
      {"a build of 0", {"release: 0x03600011", "kis-build-number: 0"}, kEngineErrorBuildNumber, 0},
      {"an empty key ends the walk", {"release: 0x03600011", "", "kis-build-number: 7"},
       kEngineErrorBuildNumber, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlaceIndex(Lines(c.lines));
    EXPECT_EQ(c.expected, UpdaterCore::GetInstalledVersion(&firmware, &build));
    EXPECT_EQ(c.build, build);
  }

  // Firmware version 0 with an index that names it.
  unit_->WriteConf(Conf("", "0"));
  PlaceIndex(Lines({"release: 0x00000000", "kis-build-number: 55"}));
  EXPECT_EQ(kEngineErrorFirmwareVersion, UpdaterCore::GetInstalledVersion(&firmware, &build));
  EXPECT_EQ(55u, build);
}

}  // namespace
}  // namespace updater

#include "updater/engine/service_error_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "updater/engine/engine_result.h"
#include "updater/engine/image_segment_writer_tables.h"
#include "updater/engine/service_codes.h"

namespace updater {
namespace {

using Translate = int32_t (*)(uint32_t, int32_t);

struct Case {
  const char* name;
  Translate table;
  uint32_t step;
  int32_t code;
  uint32_t expected;
};

constexpr Case kCases[] = {
    {"verify result, step 8 bad segment leaves the facility", TranslateVerifyResult, 8,
     kServiceErrorBadSegment, 0x8025BFA6},
    {"verify result, step 9 bad segment", TranslateVerifyResult, 9, kServiceErrorBadSegment,
     0x80180416},
    {"verify result, step 1 no memory", TranslateVerifyResult, 1, kServiceErrorNoMemory,
     0x801803FB},
    {"verify result, step 12 invalid", TranslateVerifyResult, 12, kServiceErrorInvalid, 0x80180445},
    {"verify result, step 25 0224", TranslateVerifyResult, 25, kServiceError0224, 0x8018083D},
    {"verify result, in place passes", TranslateVerifyResult, 12, kServiceResultInPlace,
     0x800F0236},
    {"verify result, 0237 passes", TranslateVerifyResult, 9, kServiceError0237, 0x800F0237},
    // A step without rows passes every code unchanged: a failure stays one.
    {"verify result, step 0 has no rows", TranslateVerifyResult, 0, kServiceErrorInvalid,
     0x800F0216},
    {"verify result, step 3 has no rows", TranslateVerifyResult, 3, kServiceErrorIo, 0x800F0205},
    {"verify result, step 26 has no rows", TranslateVerifyResult, 26, kServiceErrorIo, 0x800F0205},
    {"verify result, step 28 has no rows", TranslateVerifyResult, 28, kServiceErrorIo, 0x800F0205},
    {"verify result, step 28 in place passes", TranslateVerifyResult, 28, kServiceResultInPlace,
     0x800F0236},
    {"verify start, step 0 has no rows", TranslateVerifyStartFailure, 0, kServiceErrorInvalid,
     0x800F0216},
    {"verify wait, step 28 has no rows", TranslateVerifyWaitFailure, 28, kServiceErrorNoMemory,
     0x800F020C},
    {"verify wait, step 15 no memory (swapped)", TranslateVerifyWaitFailure, 15,
     kServiceErrorNoMemory, 0x80180472},
    {"verify wait, step 15 0202 (swapped)", TranslateVerifyWaitFailure, 15, kServiceError0202,
     0x80180473},
    {"verify wait, step 13 no memory", TranslateVerifyWaitFailure, 13, kServiceErrorNoMemory,
     0x80180453},
    {"verify wait, step 22 no memory is the base", TranslateVerifyWaitFailure, 22,
     kServiceErrorNoMemory, 0x80180680},
    {"verify wait, step 22 invalid", TranslateVerifyWaitFailure, 22, kServiceErrorInvalid,
     0x80180681},
    {"verify wait, a kernel code passes", TranslateVerifyWaitFailure, 10,
     static_cast<int32_t>(0x80020003), 0x80020003},
    {"verify start, step 1 0201", TranslateVerifyStartFailure, 1, kServiceError0201, 0x80180211},
    {"verify start, step 8 invalid", TranslateVerifyStartFailure, 8, kServiceErrorInvalid,
     0x80180222},
    {"verify start, step 21 0224", TranslateVerifyStartFailure, 21, kServiceError0224, 0x80180657},
    {"verify start, step 25 no memory", TranslateVerifyStartFailure, 25, kServiceErrorNoMemory,
     0x80180816},
    {"write result, step 12 in place fails", TranslateWriteResult, 12, kServiceResultInPlace,
     0x80180357},
    {"write result, step 1 0202", TranslateWriteResult, 1, kServiceError0202, 0x8018030C},
    {"write result, step 23 bad segment", TranslateWriteResult, 23, kServiceErrorBadSegment,
     0x80180626},
    {"write result, 0237 passes", TranslateWriteResult, 12, kServiceError0237, 0x800F0237},
    {"write result, step 21 has no rows", TranslateWriteResult, 21, kServiceErrorInvalid,
     0x800F0216},
    {"write result, step 4 has no rows", TranslateWriteResult, 4, kServiceErrorInvalid,
     0x800F0216},
    {"write wait, step 8 0202", TranslateWriteWaitFailure, 8, kServiceError0202, 0x80180312},
    {"write wait, step 15 is not swapped", TranslateWriteWaitFailure, 15, kServiceErrorNoMemory,
     0x80180383},
    {"write start, step 23 0202", TranslateWriteStartFailure, 23, kServiceError0202, 0x80180608},
    {"write start, step 8 0201", TranslateWriteStartFailure, 8, kServiceError0201, 0x80180141},
    {"write start, step 24 busy", TranslateWriteStartFailure, 24, kServiceErrorBusy, 0x80180783},
    {"success stays success in a step with rows", TranslateWriteStartFailure, 1, 0, 0},
};

TEST(ServiceErrorTablesTest, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, static_cast<uint32_t>(c.table(c.step, c.code)));
  }
}

// Every table of the engine, the image writer's too.
struct NamedTable {
  const char* name;
  Translate table;
};
constexpr NamedTable kEveryTable[] = {
    {"verify result", TranslateVerifyResult},
    {"verify wait", TranslateVerifyWaitFailure},
    {"verify start", TranslateVerifyStartFailure},
    {"write result", TranslateWriteResult},
    {"write wait", TranslateWriteWaitFailure},
    {"write start", TranslateWriteStartFailure},
    {"unpack start", TranslateUnpackStartFailure},
    {"unpack wait", TranslateUnpackWaitFailure},
    {"unpack result", TranslateUnpackResult},
    {"unpack fetch", TranslateUnpackFetchFailure},
    {"raw-write start", TranslateRawWriteStartFailure},
    {"raw-write wait", TranslateRawWriteWaitFailure},
    {"raw-write result", TranslateRawWriteResult},
};

// Every service code that a table row lists, and the in-place answers.
constexpr int32_t kEveryServiceCode[] = {
    kServiceError0201,     kServiceError0202, kServiceErrorIo,      kServiceErrorNoMemory,
    kServiceErrorBusy,     kServiceErrorInvalid, kServiceError0223, kServiceError0224,
    kServiceErrorBadSegment, kServiceErrorReleaseCheck, kServiceResultInPlace, kServiceError0237,
};

TEST(ServiceErrorTablesTest, TheServicesNoMemoryIsKnownInEveryTranslation) {
  struct Known {
    const char* name;
    uint32_t code;
    bool no_memory;
  };
  constexpr Known kKnown[] = {
      {"the service's own code", 0x800F020C, true},
      {"verify result of step 9", 0x8018041B, true},
      {"verify result of step 9 for a bad segment", 0x80180416, false},
      {"verify wait of step 15 (swapped)", 0x80180472, true},
      {"verify wait of step 15 for 0202 (swapped)", 0x80180473, false},
      {"verify wait of step 22 (its base)", 0x80180680, true},
      {"verify start of step 1", 0x80180216, true},
      {"write result of step 1", 0x8018030B, true},
      {"write result of step 1 for a bad segment", 0x80180306, false},
      {"unpack result of type 22", 0x801806EB, true},
      {"unpack result of type 22 for a bad segment", 0x801806E6, false},
      {"unpack start of type 4", 0x801806C4, true},
      {"unpack fetch of type 21", 0x80180703, true},
      {"raw-write start of step 22", 0x80180736, true},
      {"raw-write start of step 22 for invalid and busy", 0x80180732, false},
      {"a buffer that could not be opened", 0x801804D2, true},
      {"the acceptance check", 0x80180104, true},
      {"the firmware version", 0x801804E5, true},
      {"the update mode read", 0x80180551, true},
      {"the update mode write", 0x80180554, true},
      {"the engine's own heap (not the service's)", 0x80180001, false},
      {"success", 0, false},
  };
  for (const Known& k : kKnown) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.no_memory, IsServiceNoMemoryResult(static_cast<int32_t>(k.code)));
  }
  for (const NamedTable& t : kEveryTable) {
    for (uint32_t key = 0; key <= 31; ++key) {
      SCOPED_TRACE(testing::Message() << t.name << " of " << key);
      EXPECT_TRUE(IsServiceNoMemoryResult(t.table(key, kServiceErrorNoMemory)));
    }
  }
}

// The tables' results do not overlap: no other service code, in any table
// and step, translates to what one of them makes of "no memory", so no
// refusal is taken for a shortage.
TEST(ServiceErrorTablesTest, NoOtherCodeTranslatesToTheServicesNoMemory) {
  for (const NamedTable& t : kEveryTable) {
    for (uint32_t key = 0; key <= 31; ++key) {
      for (const int32_t code : kEveryServiceCode) {
        if (code == kServiceErrorNoMemory) continue;
        SCOPED_TRACE(testing::Message() << t.name << " of " << key << ", code " << std::hex
                                        << static_cast<uint32_t>(code));
        EXPECT_FALSE(IsServiceNoMemoryResult(t.table(key, code)));
      }
    }
  }
  // Nor is a code the engine names for a site anything but the no-memory
  // codes of the service's calls.
#define EXPECT_NAMED_CODE(name, value)                                                 \
  EXPECT_EQ(std::string(#name).find("NoMemory") != std::string::npos &&                 \
                std::string(#name) != "kEngineErrorNoMemory",                           \
            IsServiceNoMemoryResult(static_cast<int32_t>(value)))                       \
      << #name;
  UPDATER_ENGINE_RESULTS(EXPECT_NAMED_CODE)
#undef EXPECT_NAMED_CODE
}

}  // namespace
}  // namespace updater

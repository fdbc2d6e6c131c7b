// The message service's client and the in-process input-method service.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/wopc/ime_service.h"
#include "platform/wopc/tov_wopc.h"
#include "platform/wopc/wopc_testing.h"
#include "tests/support/temp_unit.h"

namespace platform {
namespace {

using Block = std::array<uint8_t, kTovWopcClientParamsSize>;

void Put32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }
uint32_t Get32(const uint8_t* at) {
  uint32_t value = 0;
  std::memcpy(&value, at, 4);
  return value;
}

Block ImeBlock(const char* name = kImeServiceName) {
  Block block{};
  std::strncpy(reinterpret_cast<char*>(block.data()), name, kTovWopcServiceNameSize);
  const uint32_t words[8] = {1, 3840, 3840, 1, 3840, 3840, 1, 0};
  for (int i = 0; i < 8; ++i) Put32(block.data() + 20 + 4 * i, words[i]);
  Put32(block.data() + 180, 2);
  return block;
}

class ImeServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVirtualClockForTesting(true);
    ResetInputForTesting();
    ResetWopcForTesting();
    (void)tovThreadDelay(1000000);
  }
  void TearDown() override {
    if (client_ != nullptr) (void)client_->ops->destroy(client_);
    ResetWopcForTesting();
    ResetInputForTesting();
  }

  int32_t Create(const Block& block = ImeBlock()) {
    return tovWopcCreateClient(&client_, block.data(), 0, work_);
  }
  int32_t Connect(uint32_t word = 1) {
    int32_t out = -1;
    return client_->ops->connect(client_, &word, 4, &out);
  }
  int32_t Invoke(uint32_t method, uint32_t size) {
    std::vector<uint8_t> input(size, 0);
    int32_t result = -1;
    return client_->ops->invoke(client_, method, input.data(), size, &result, nullptr, nullptr,
                                nullptr);
  }
  int32_t Start(uint32_t* ticket) {
    uint8_t payload[24] = {};
    return client_->ops->invoke_async(client_, kImeServiceMethodReceive, payload, 24, ticket,
                                      nullptr);
  }
  // Starts a receive and fetches until it answers; the records' kinds.
  std::vector<std::vector<uint8_t>> Receive(int32_t* word_out = nullptr) {
    uint32_t ticket = 0;
    EXPECT_EQ(kTovWopcOk, Start(&ticket));
    int32_t rc = kTovWopcErrorNotFinished;
    int32_t word = 0;
    uint32_t size = 0;
    for (int i = 0; i < 100 && rc == kTovWopcErrorNotFinished; ++i) {
      rc = client_->ops->fetch(client_, ticket, &word, buffer_, &size, sizeof(buffer_));
    }
    EXPECT_EQ(kTovWopcOk, rc);
    if (word_out != nullptr) *word_out = word;
    std::vector<std::vector<uint8_t>> records;
    for (uint32_t i = 0; i < size / kImeServiceRecordSize; ++i) {
      records.emplace_back(buffer_ + i * kImeServiceRecordSize,
                           buffer_ + (i + 1) * kImeServiceRecordSize);
    }
    return records;
  }
  static void Load(const std::string& script) {
    ASSERT_EQ(0, InputFeed::Get().LoadScript(script));
  }

  alignas(16) uint8_t work_[512] = {};
  uint8_t buffer_[kImeServiceRecordSize * 10] = {};
  TovWopcClient* client_ = nullptr;
};

TEST_F(ImeServiceTest, TheConnectionBlockIsCheckedAtCreate) {
  qrt_test::TempUnit unit;
  const int32_t size = tovWopcGetClientWorkSize(ImeBlock().data());
  EXPECT_GT(size, 0);
  EXPECT_LE(size, 512);
  struct Case {
    const char* name;
    uint32_t offset;
    uint32_t value;
  };
  const Case cases[] = {{"reserved word", 16, 1},   {"first word", 20, 2},
                        {"size word", 24, 4096},    {"last word", 48, 1},
                        {"a slot", 100, 7},         {"tail word", 180, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block block = ImeBlock();
    Put32(block.data() + c.offset, c.value);
    EXPECT_EQ(kTovWopcErrorBadParams, tovWopcGetClientWorkSize(block.data()));
    TovWopcClient* client = nullptr;
    EXPECT_EQ(kTovWopcErrorBadParams, tovWopcCreateClient(&client, block.data(), 0, work_));
  }
  EXPECT_EQ(kTovWopcErrorInvalidArg, tovWopcCreateClient(&client_, ImeBlock().data(), 1, work_));
  EXPECT_EQ(kTovWopcErrorInvalidArg, tovWopcCreateClient(&client_, ImeBlock().data(), 0, nullptr));
}

TEST_F(ImeServiceTest, ConnectWantsTheServiceAndPayloadOne) {
  qrt_test::TempUnit unit;
  ASSERT_EQ(kTovWopcOk, Create(ImeBlock("OtherService")));
  EXPECT_EQ(kTovWopcErrorNoService, Connect());
  ASSERT_EQ(kTovWopcOk, client_->ops->destroy(client_));
  client_ = nullptr;
  ASSERT_EQ(kTovWopcOk, Create());
  EXPECT_EQ(kTovWopcErrorRefused, Connect(2));
  EXPECT_FALSE(ImeSessionOpenForTesting());
  EXPECT_EQ(kTovWopcErrorNotConnected, Invoke(kImeServiceMethodState, 40));
  EXPECT_EQ(kTovWopcOk, Connect());
  EXPECT_TRUE(ImeSessionOpenForTesting());
  EXPECT_EQ(kTovWopcErrorNotConnected, Connect()) << "already connected";
}

TEST_F(ImeServiceTest, PanelComesFirstThenTheScriptsEventsWhenDue) {
  qrt_test::TempUnit unit("ime_panel = 10, 20, 30, 40\n");
  Load("0 ime compose \"dropped: before the session\"\n"
       "50ms ime compose \"ka\" 1\n+0 ime commit \"ka\"\n100ms ime panel 1,2,3,4\n");
  ASSERT_EQ(kTovWopcOk, Create());
  ASSERT_EQ(kTovWopcOk, Connect());
  auto records = Receive();
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(0u, Get32(records[0].data()));
  EXPECT_EQ(10u, Get32(records[0].data() + 4));
  EXPECT_EQ(20u, Get32(records[0].data() + 8));
  EXPECT_EQ(30u, Get32(records[0].data() + 12));
  EXPECT_EQ(40u, Get32(records[0].data() + 16));
  EXPECT_TRUE(Receive().empty()) << "nothing due yet";
  (void)tovThreadDelay(50000);
  records = Receive();
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(256u, Get32(records[0].data()));
  EXPECT_EQ(u'k', records[0][4]);
  EXPECT_EQ(u'a', records[0][6]);
  EXPECT_EQ(0, records[0][8]);
  EXPECT_EQ(1u, Get32(records[0].data() + 68));
  EXPECT_EQ(257u, Get32(records[1].data()));
  (void)tovThreadDelay(50000);
  records = Receive();
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(3u, Get32(records[0].data()));
  EXPECT_EQ(4u, Get32(records[0].data() + 16));
}

TEST_F(ImeServiceTest, TextsFillTheirFieldsWithoutRoomForATerminator) {
  qrt_test::TempUnit unit;
  ASSERT_EQ(kTovWopcOk, Create());
  ASSERT_EQ(kTovWopcOk, Connect());
  Load("0 ime compose \"" + std::string(32, 'c') + "\" 5\n0 ime commit \"" + std::string(92, 'x') +
       "\"\n");
  const auto records = Receive();
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ(u'c', records[1][4 + 2 * 31]) << "the 32nd unit ends at byte 67";
  EXPECT_EQ(5u, Get32(records[1].data() + 68));
  EXPECT_EQ(u'x', records[2][186]);
}

TEST_F(ImeServiceTest, AnAnswerHoldsAtMostTenRecords) {
  qrt_test::TempUnit unit;
  std::string script;
  for (int i = 0; i < 14; ++i) script += "0 ime left\n";
  ASSERT_EQ(kTovWopcOk, Create());
  ASSERT_EQ(kTovWopcOk, Connect());
  Load(script);
  int32_t word = 0;
  EXPECT_EQ(10u, Receive(&word).size());
  EXPECT_EQ(10, word);
  EXPECT_EQ(5u, Receive(&word).size()) << "the panel and 14 caret keys";
  EXPECT_EQ(5, word);
}

TEST_F(ImeServiceTest, AReceiveAnswersAtTheFetchThatImePollsNames) {
  qrt_test::TempUnit unit("ime_polls = 3\n");
  ASSERT_EQ(kTovWopcOk, Create());
  ASSERT_EQ(kTovWopcOk, Connect());
  uint32_t ticket = 0;
  ASSERT_EQ(kTovWopcOk, Start(&ticket));
  uint32_t second = 0;
  EXPECT_EQ(kTovWopcErrorBusy, Start(&second)) << "one receive at a time";
  int32_t word = 0;
  uint32_t size = 0;
  EXPECT_EQ(kTovWopcErrorBadTicket,
            client_->ops->fetch(client_, ticket + 1, &word, buffer_, &size, sizeof(buffer_)));
  EXPECT_EQ(kTovWopcErrorNotFinished,
            client_->ops->fetch(client_, ticket, &word, buffer_, &size, sizeof(buffer_)));
  EXPECT_EQ(kTovWopcErrorNotFinished,
            client_->ops->fetch(client_, ticket, &word, buffer_, &size, sizeof(buffer_)));
  EXPECT_TRUE(ImeReceivePendingForTesting());
  EXPECT_EQ(kTovWopcOk, client_->ops->fetch(client_, ticket, &word, buffer_, &size, sizeof(buffer_)));
  EXPECT_EQ(1, word);
  EXPECT_FALSE(ImeReceivePendingForTesting());
}

TEST_F(ImeServiceTest, MethodsCheckTheirSizesAndUpdateBringsThePanelBack) {
  qrt_test::TempUnit unit;
  ASSERT_EQ(kTovWopcOk, Create());
  ASSERT_EQ(kTovWopcOk, Connect());
  EXPECT_EQ(1u, Receive().size());
  EXPECT_EQ(kTovWopcErrorBadMethod, Invoke(kImeServiceMethodUpdate, 20));
  EXPECT_EQ(kTovWopcErrorBadMethod, Invoke(kImeServiceMethodState, 24));
  EXPECT_EQ(kTovWopcErrorBadMethod, Invoke(kImeServiceMethodReceive, 24)) << "only asynchronous";
  EXPECT_EQ(kTovWopcErrorBadMethod, Invoke(9, 24));
  EXPECT_EQ(kTovWopcOk, Invoke(kImeServiceMethodState, 40));
  EXPECT_EQ(kTovWopcOk, Invoke(kImeServiceMethodUpdate, 24));
  auto records = Receive();
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(0u, Get32(records[0].data()));
  EXPECT_EQ(304u, Get32(records[0].data() + 8)) << "the default panel";
  EXPECT_EQ(kTovWopcOk, Invoke(kImeServiceMethodClose, 24));
  EXPECT_FALSE(ImeSessionOpenForTesting());
  Load("0 ime left\n");
  EXPECT_TRUE(Receive().empty()) << "a closed session reports nothing";
  ASSERT_EQ(2u, WopcMethodPayloadsForTesting(kImeServiceMethodState).size());
  EXPECT_EQ(40u, WopcMethodPayloadsForTesting(kImeServiceMethodState)[1].size());
}

TEST_F(ImeServiceTest, StalledReceivesAndArrangedAnswers) {
  qrt_test::TempUnit unit;
  ASSERT_EQ(kTovWopcOk, Create());
  ASSERT_EQ(kTovWopcOk, Connect());
  StallImeReceivesForTesting(true);
  uint32_t ticket = 0;
  ASSERT_EQ(kTovWopcOk, Start(&ticket));
  int32_t word = 0;
  uint32_t size = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kTovWopcErrorNotFinished,
              client_->ops->fetch(client_, ticket, &word, buffer_, &size, sizeof(buffer_)));
  }
  StallImeReceivesForTesting(false);
  QueueImeAnswerForTesting(25, std::vector<uint8_t>(2000, 0xAB));
  EXPECT_EQ(kTovWopcOk, client_->ops->fetch(client_, ticket, &word, buffer_, &size, 100));
  EXPECT_EQ(25, word);
  EXPECT_EQ(100u, size) << "cut to the buffer";
}

TEST_F(ImeServiceTest, UnitFaultsFailTheNamedOperation) {
  qrt_test::TempUnit unit("fault.tovWopcConnect = 1:0x80020583\nfault.tovWopcInvoke = 2:0x80020599\n");
  ASSERT_EQ(kTovWopcOk, Create());
  EXPECT_EQ(kTovWopcErrorRefused, Connect());
  EXPECT_EQ(kTovWopcOk, Connect());
  EXPECT_EQ(kTovWopcOk, Invoke(kImeServiceMethodState, 40));
  EXPECT_EQ(static_cast<int32_t>(0x80020599), Invoke(kImeServiceMethodState, 40));
  const std::vector<WopcCallRecord> calls = WopcCallsForTesting();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ("create", calls[0].op);
  EXPECT_EQ(kTovWopcClientParamsSize, calls[0].payload.size());
  EXPECT_EQ("connect", calls[1].op);
  EXPECT_EQ(kTovWopcErrorRefused, calls[1].result);
  EXPECT_EQ(std::vector<uint8_t>({1, 0, 0, 0}), calls[2].payload);
}

}  // namespace
}  // namespace platform

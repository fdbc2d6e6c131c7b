// The IME service client against the in-process input-method service.
#include "framework/widget/web/ime/ime_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/widget/web/ime/ime_result.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/unit/unit_calls_testing.h"
#include "platform/wopc/tov_wopc.h"
#include "platform/wopc/wopc_testing.h"
#include "tests/support/temp_unit.h"

namespace qel::widget {
namespace {

// What the handler saw of one event.
struct Seen {
  int32_t kind;
  std::u16string text;
  uintptr_t words[4];
};

// Builds answers of the service: 188-byte records.
class Records {
 public:
  Records& Panel(uint32_t kind, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    uint8_t* r = Add(kind);
    Put(r + 4, x);
    Put(r + 8, y);
    Put(r + 12, w);
    Put(r + 16, h);
    return *this;
  }
  Records& Text(uint32_t kind, const std::u16string& text, uint32_t caret = 0) {
    uint8_t* r = Add(kind);
    std::memcpy(r + 4, text.data(), std::min<size_t>(text.size() * 2, 184));
    if (kind == 256) Put(r + 68, caret);
    return *this;
  }
  Records& Kind(uint32_t kind) {
    (void)Add(kind);
    return *this;
  }
  // The next receive answers these records.
  void Queue(int32_t word = -1) {
    platform::QueueImeAnswerForTesting(word < 0 ? static_cast<int32_t>(bytes_.size() / 188) : word,
                                       bytes_);
  }

 private:
  static void Put(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
  uint8_t* Add(uint32_t kind) {
    bytes_.resize(bytes_.size() + 188, 0);
    uint8_t* r = bytes_.data() + bytes_.size() - 188;
    Put(r, kind);
    return r;
  }
  std::vector<uint8_t> bytes_;
};

class ImeClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetVirtualClockForTesting(true);
    platform::ResetInputForTesting();
    platform::ResetWopcForTesting();
    platform::SetAppForegroundForTesting(true);
    (void)tovThreadDelay(1000000);
    ImeClient::InitLocks();
    ImeClient::InitLocks();  // a second call changes nothing
    memory_.assign(kImeWorkMemorySize / 8, 0);
    params_.size = kImeParamsSize;
    params_.languages = 1;
    params_.handlerArgument = this;
    params_.handler = &ImeClientTest::Handler;
    params_.workMemory = memory_.data();
  }
  void TearDown() override {
    if (ImeClient::IsOpen() && record_ != nullptr) (void)ImeClient::Close(record_);
    ImeClient::TermLocks();
    platform::SetAppForegroundForTesting(true);
    platform::ResetWopcForTesting();
    platform::ResetInputForTesting();
  }

  static void Handler(void* argument, const ImeEvent* event) {
    auto* self = static_cast<ImeClientTest*>(argument);
    Seen seen{event->kind, u"", {event->word[0], event->word[1], event->word[2], event->word[3]}};
    if (event->kind == 256 || event->kind == 257 || event->kind == 258) {
      seen.text = reinterpret_cast<const char16_t*>(event->word[0]);
      seen.words[0] = 0;
    }
    self->seen_.push_back(seen);
    if (self->close_on_kind_ == event->kind) (void)ImeClient::Close(self->record_);
  }

  // Opens and takes the service's acknowledgement (two polls: the first
  // starts the receive, the second collects it).
  void OpenAndAcknowledge() {
    ASSERT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
    ASSERT_NE(nullptr, record_);
    ASSERT_EQ(kImeOk, ImeClient::PollEvents(record_));
    ASSERT_EQ(kImeOk, ImeClient::PollEvents(record_));
    ASSERT_EQ(1u, seen_.size());
    ASSERT_EQ(0, seen_[0].kind);
    seen_.clear();
  }
  // Delivers queued records at the next poll (a receive is in flight).
  void Poll() { ASSERT_EQ(kImeOk, ImeClient::PollEvents(record_)); }
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (const Seen& s : seen_) kinds.push_back(s.kind);
    return kinds;
  }
  size_t StateSends() const {
    return platform::WopcMethodPayloadsForTesting(5).size();
  }

  qrt_test::TempUnit unit_;
  std::vector<uint64_t> memory_;
  ImeParams params_;
  ImeClientRecord* record_ = nullptr;
  std::vector<Seen> seen_;
  int32_t close_on_kind_ = -1;
};

TEST_F(ImeClientTest, ValidationChecksInItsOrder) {
  const auto handler = &ImeClientTest::Handler;
  struct Case {
    const char* name;
    uint32_t size;
    bool work;
    bool misaligned;
    uint64_t languages;
    uint32_t forced;
    uint32_t type;
    bool has_handler;
    int32_t expected;
  };
  const Case cases[] = {
      {"valid", kImeParamsSize, true, false, 0x7FFFF | (3ull << 40), 1, 259, true, kImeOk},
      {"size first", 48, false, false, 1ull << 20, 2, 3, false, kImeErrorBadParamsSize},
      {"no work memory", kImeParamsSize, false, false, 1ull << 20, 2, 3, false,
       kImeErrorBadWorkMemory},
      {"language bit 19", kImeParamsSize, true, true, 1ull << 19, 2, 3, false,
       kImeErrorBadLanguages},
      {"language bit 42", kImeParamsSize, true, true, 1ull << 42, 0, 0, true,
       kImeErrorBadLanguages},
      {"forced 2", kImeParamsSize, true, true, 1, 2, 3, false, kImeErrorBadLanguagesForced},
      {"type 3", kImeParamsSize, true, true, 1, 0, 3, false, kImeErrorBadInputType},
      {"type 255", kImeParamsSize, true, true, 1, 0, 255, false, kImeErrorBadInputType},
      {"type 260", kImeParamsSize, true, true, 1, 0, 260, false, kImeErrorBadInputType},
      {"no handler", kImeParamsSize, true, true, 1, 0, 256, false, kImeErrorNoHandler},
      {"misaligned last", kImeParamsSize, true, true, 1, 0, 2, true, kImeErrorBadWorkMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImeParams p;
    p.size = c.size;
    p.languages = c.languages;
    p.languagesForced = c.forced;
    p.inputType = c.type;
    p.options = 0xABCD;
    p.handler = c.has_handler ? handler : nullptr;
    auto* bytes = reinterpret_cast<uint8_t*>(memory_.data());
    p.workMemory = c.work ? bytes + (c.misaligned ? 4 : 0) : nullptr;
    uint8_t payload[24] = {};
    EXPECT_EQ(c.expected, ImeClient::ValidateParams(payload, &p));
    if (c.expected == kImeOk) {
      uint64_t languages = 0;
      uint32_t words[3] = {};
      std::memcpy(&languages, payload, 8);
      std::memcpy(words, payload + 8, 12);
      EXPECT_EQ(c.languages, languages);
      EXPECT_EQ(1u, words[0]);
      EXPECT_EQ(259u, words[1]);
      EXPECT_EQ(0xABCDu, words[2]);
    }
  }
}

TEST_F(ImeClientTest, OpenConnectsOnceAndOperationsNeedASession) {
  EXPECT_EQ(kImeErrorNotOpen, ImeClient::PollEvents(record_));
  EXPECT_EQ(kImeErrorNotOpen, ImeClient::Close(record_));
  EXPECT_EQ(kImeErrorNotOpen, ImeClient::SetCaretIndex(record_, 1));
  ASSERT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
  EXPECT_EQ(static_cast<void*>(memory_.data()), static_cast<void*>(record_));
  EXPECT_TRUE(ImeClient::IsOpen());
  ImeClientRecord* second = nullptr;
  EXPECT_EQ(kImeErrorAlreadyOpen, ImeClient::Open(&second, &params_));
  EXPECT_EQ(nullptr, second);
  EXPECT_TRUE(platform::ImeSessionOpenForTesting()) << "the first session is untouched";
  EXPECT_EQ(kImeErrorNullRecord, ImeClient::PollEvents(nullptr));
  EXPECT_EQ(kImeErrorNullRecord, ImeClient::Close(nullptr));
  const auto calls = platform::WopcCallsForTesting();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ("connect", calls[1].op);
  EXPECT_EQ(std::vector<uint8_t>({1, 0, 0, 0}), calls[1].payload);
}

TEST_F(ImeClientTest, ConnectionFailuresLeaveTheClientClosedForALaterOpen) {
  struct Case {
    const char* name;
    platform::UnitCall call;
    int32_t platform_code;
    int32_t work_size;
    int32_t expected;
  };
  const Case cases[] = {
      {"work area too small", platform::UnitCall::tovWopcGetClientWorkSize, 0, 513,
       kImeErrorWorkAreaTooSmall},
      {"work size refused", platform::UnitCall::tovWopcGetClientWorkSize,
       kTovWopcErrorBadParams, 0, kImeErrorConnection},
      {"create fails", platform::UnitCall::tovWopcCreateClient, kTovWopcErrorInvalidArg, 0,
       kImeErrorConnection},
      {"no service", platform::UnitCall::tovWopcConnect, kTovWopcErrorNoService, 0,
       kImeErrorConnectNoService},
      {"refused", platform::UnitCall::tovWopcConnect, kTovWopcErrorRefused, 0,
       kImeErrorConnectRefused},
      {"other connect failure", platform::UnitCall::tovWopcConnect, kTovWopcErrorBusy, 0,
       kImeErrorConnectFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SetWopcClientWorkSizeForTesting(c.work_size);
    if (c.platform_code != 0) platform::ArrangeUnitCallFault(c.call, 1, c.platform_code);
    record_ = nullptr;
    EXPECT_EQ(c.expected, ImeClient::Open(&record_, &params_));
    EXPECT_EQ(nullptr, record_);
    EXPECT_FALSE(ImeClient::IsOpen());
    platform::SetWopcClientWorkSizeForTesting(0);
    ASSERT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
    ASSERT_EQ(kImeOk, ImeClient::Close(record_));
  }
}

TEST_F(ImeClientTest, EventsBeforeTheAcknowledgementAreDropped) {
  ASSERT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
  Poll();  // starts the receive
  EXPECT_EQ(1, record_->awaitingAck);
  Records().Kind(512).Text(257, u"lost").Panel(0, 1, 2, 3, 4).Kind(513).Queue();
  Poll();
  ASSERT_EQ((std::vector<int32_t>{0, 513}), Kinds());
  EXPECT_EQ(1u, seen_[0].words[0]);
  EXPECT_EQ(4u, seen_[0].words[3]);
  EXPECT_EQ(1, record_->opened);
  EXPECT_EQ(0, record_->awaitingAck);
  Poll();  // the service's own panel event of the open
  // Update waits for the service's new acknowledgement.
  seen_.clear();
  params_.inputType = 1;
  ASSERT_EQ(kImeOk, ImeClient::Update(record_, &params_));
  EXPECT_EQ(1, record_->awaitingAck);
  Records().Kind(512).Queue();
  Poll();
  EXPECT_TRUE(seen_.empty());
  Poll();  // the service's event 0 after the update
  EXPECT_EQ((std::vector<int32_t>{0}), Kinds());
  const auto updates = platform::WopcMethodPayloadsForTesting(3);
  ASSERT_EQ(1u, updates.size());
  EXPECT_EQ(1u, updates[0][12]) << "the new input type";
}

TEST_F(ImeClientTest, AnUncommittedCompositionIsCommittedAfterTheNextPanelEvent) {
  OpenAndAcknowledge();
  Records().Text(256, u"kana", 2).Queue();
  Poll();
  Poll();
  ASSERT_EQ(1u, seen_.size());
  EXPECT_EQ(u"kana", seen_[0].text);
  EXPECT_EQ(2u, seen_[0].words[1]);
  EXPECT_EQ(2u, record_->serviceCaret);
  seen_.clear();
  Records().Panel(0, 0, 300, 960, 244).Kind(512).Queue();
  Poll();
  Poll();
  ASSERT_EQ((std::vector<int32_t>{0, 257, 512}), Kinds());
  EXPECT_EQ(u"kana", seen_[1].text);
  EXPECT_EQ(u'\0', record_->pendingComposition[0]);
}

TEST_F(ImeClientTest, ServiceTextsAreReadWithinTheirRecord) {
  OpenAndAcknowledge();
  const std::u16string compose(32, u'c');
  const std::u16string commit(92, u'x');
  Records().Text(256, compose, 99).Queue();
  Poll();
  Poll();
  ASSERT_EQ(1u, seen_.size());
  EXPECT_EQ(compose, seen_[0].text) << "the whole field, terminated by the client";
  EXPECT_EQ(std::u16string(31, u'c'), std::u16string(record_->pendingComposition))
      << "31 units and a terminator";
  EXPECT_EQ(99u, seen_[0].words[1]);
  Records().Text(258, commit).Queue();
  Poll();
  Poll();
  ASSERT_EQ(2u, seen_.size());
  EXPECT_EQ(commit, seen_[1].text);
}

TEST_F(ImeClientTest, UndoSpaceBecomesDeleteOnlyAfterAnInsertEndingInASpace) {
  OpenAndAcknowledge();
  struct Case {
    const char* name;
    std::u16string inserted;
    int contexts;  // SetTextContext calls between the insert and the undo
    bool delivered;
  };
  const Case cases[] = {
      {"space, no context", u"word ", 0, true},
      {"space, one context", u"word ", 1, true},
      {"space, two contexts", u"word ", 2, false},
      {"no space", u"word", 0, false},
      {"space past the 30th unit does not count", std::u16string(30, u'a') + u" ", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    Records().Text(258, c.inserted).Queue();
    Poll();
    Poll();
    for (int i = 0; i < c.contexts; ++i) {
      ASSERT_EQ(kImeOk, ImeClient::SetTextContext(record_, u"word ", 5));
    }
    Records().Kind(276).Queue();
    Poll();
    Poll();
    const std::vector<int32_t> expected =
        c.delivered ? std::vector<int32_t>{258, 259} : std::vector<int32_t>{258};
    EXPECT_EQ(expected, Kinds());
  }
}

TEST_F(ImeClientTest, SentenceStartFollowsTheTextBeforeTheCaret) {
  OpenAndAcknowledge();
  struct Case {
    const char* name;
    std::u16string text;
    uint32_t caret;
    uint32_t expected;
  };
  const Case cases[] = {
      {"empty text", u"", 0, 1},
      {"word, full stop, space", u"word. ", 6, 1},
      {"word alone", u"word", 4, 0},
      {"question mark and spaces", u"why?   ", 7, 1},
      {"inverted question mark", u"\u00BF", 1, 1},
      {"exclamation mark", u"hey!", 4, 1},
      {"line feed", u"a\n", 2, 1},
      {"carriage return", u"a\r", 2, 1},
      {"caret before the stop", u"a. b", 1, 0},
      {"only spaces", u"   ", 3, 1},
      {"comma", u"a, ", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kImeOk, ImeClient::SetTextContext(record_, c.text.c_str(), c.caret));
    EXPECT_EQ(c.expected, record_->state.sentenceStart);
    EXPECT_EQ(2u, record_->state.requestFlags & 2u);
    EXPECT_EQ(1, record_->requestDirty);
  }
  // The next poll sends the block and clears it.
  const size_t before = StateSends();
  Poll();
  ASSERT_EQ(before + 1, StateSends());
  const std::vector<uint8_t> block = platform::WopcMethodPayloadsForTesting(5).back();
  ASSERT_EQ(40u, block.size());
  EXPECT_EQ(2u, block[0]);
  EXPECT_EQ(0, record_->requestDirty);
}

TEST_F(ImeClientTest, StateRequestsAndCaretIndexFillTheBlock) {
  OpenAndAcknowledge();
  Records().Text(256, u"ab", 1).Queue();
  Poll();
  Poll();
  const size_t before = StateSends();
  ASSERT_EQ(kImeOk, ImeClient::SetCaretIndex(record_, 1));
  EXPECT_EQ(0, record_->requestDirty) << "the service's own caret marks nothing";
  Poll();
  EXPECT_EQ(before, StateSends());
  ASSERT_EQ(kImeOk, ImeClient::SetCaretIndex(record_, 2));
  ASSERT_EQ(kImeOk, ImeClient::InterruptComposition(record_));
  Poll();
  ASSERT_EQ(before + 1, StateSends());
  std::vector<uint8_t> block = platform::WopcMethodPayloadsForTesting(5).back();
  EXPECT_EQ(5u, block[0]) << "caret index and state request";
  EXPECT_EQ(2u, block[4]);
  EXPECT_EQ(2u, block[12]);
  ASSERT_EQ(kImeOk, ImeClient::EndComposition(record_));
  Poll();
  block = platform::WopcMethodPayloadsForTesting(5).back();
  EXPECT_EQ(1u, block[0]);
  EXPECT_EQ(1u, block[4]);
  EXPECT_EQ(0u, block[12]) << "the block starts afresh after each send";
}

TEST_F(ImeClientTest, TheFilterReplacesCommittedTextCutTo90Units) {
  params_.textFilter = [](char16_t* out, uint32_t* count, const char16_t* text,
                          uint32_t length) -> int32_t {
    if (text[0] == u'k') return 0;  // keep
    EXPECT_EQ(90u, *count);
    EXPECT_LE(length, 30u);
    for (uint32_t i = 0; i < 90; ++i) out[i] = u'a' + static_cast<char16_t>(i % 26);
    *count = text[0] == u'l' ? 500 : 3;
    return 1;
  };
  OpenAndAcknowledge();
  Records().Text(257, u"keep").Text(257, u"long").Text(258, u"short").Queue();
  Poll();
  Poll();
  ASSERT_EQ(3u, seen_.size());
  EXPECT_EQ(u"keep", seen_[0].text);
  EXPECT_EQ(90u, seen_[1].text.size());
  EXPECT_EQ(u"abc", seen_[2].text);
}

TEST_F(ImeClientTest, AnswersDeliverOnlyTheRecordsTheServiceWrote) {
  OpenAndAcknowledge();
  Records r;
  for (int i = 0; i < 12; ++i) r.Kind(512);
  r.Queue(40);  // counts 40, writes 12 records, the buffer takes 10
  Poll();
  Poll();
  EXPECT_EQ(10u, seen_.size());
  seen_.clear();
  Records().Kind(513).Kind(514).Queue(7);
  Poll();
  Poll();
  EXPECT_EQ((std::vector<int32_t>{513, 514}), Kinds()) << "no stale records of the last answer";
  platform::QueueImeAnswerForTesting(-3, {});
  EXPECT_EQ(kImeErrorConnection, ImeClient::PollEvents(record_));
}

TEST_F(ImeClientTest, PlatformFailuresOfPolling) {
  OpenAndAcknowledge();
  platform::ArrangeUnitCallFault(platform::UnitCall::tovWopcFetchResult, 1, kTovWopcErrorBusy);
  EXPECT_EQ(kImeErrorConnection, ImeClient::PollEvents(record_));
  EXPECT_EQ(1, record_->receivePending) << "a failed fetch keeps the receive";
  Poll();
  platform::ArrangeUnitCallFault(platform::UnitCall::tovWopcInvokeAsync, 1, kTovWopcErrorBusy);
  EXPECT_EQ(kImeErrorConnection, ImeClient::PollEvents(record_));
  ASSERT_EQ(kImeOk, ImeClient::SetCaretIndex(record_, 7));
  platform::ArrangeUnitCallFault(platform::UnitCall::tovWopcInvoke, 1, kTovWopcErrorBusy);
  EXPECT_EQ(kTovWopcErrorBusy, ImeClient::PollEvents(record_));
  EXPECT_EQ(1, record_->requestDirty) << "the block waits for the next poll";
  Poll();
  EXPECT_EQ(0, record_->requestDirty);
}

TEST_F(ImeClientTest, AHandlerThatClosesStopsDelivery) {
  OpenAndAcknowledge();
  close_on_kind_ = 4;
  Records().Kind(512).Kind(4).Kind(513).Queue();
  ASSERT_EQ(kImeOk, ImeClient::PollEvents(record_));
  EXPECT_EQ((std::vector<int32_t>{512, 4}), Kinds());
  EXPECT_FALSE(ImeClient::IsOpen());
  EXPECT_FALSE(platform::ImeSessionOpenForTesting());
  record_ = nullptr;
}

TEST_F(ImeClientTest, WithTheGateClosedOnlyCloseActs) {
  platform::SetAppForegroundForTesting(false);
  record_ = nullptr;
  EXPECT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
  EXPECT_EQ(nullptr, record_) << "no record handed out";
  EXPECT_FALSE(ImeClient::IsOpen()) << "and no session left open that nobody could close";
  EXPECT_FALSE(platform::ImeSessionOpenForTesting());
  platform::SetAppForegroundForTesting(true);
  OpenAndAcknowledge();
  platform::SetAppForegroundForTesting(false);
  const size_t calls = platform::WopcCallsForTesting().size();
  EXPECT_EQ(kImeOk, ImeClient::SetCaretIndex(record_, 9));
  EXPECT_EQ(kImeOk, ImeClient::EndComposition(record_));
  EXPECT_EQ(kImeOk, ImeClient::SetTextContext(record_, u"a", 1));
  EXPECT_EQ(kImeOk, ImeClient::Update(record_, &params_));
  EXPECT_EQ(kImeOk, ImeClient::PollEvents(record_));
  EXPECT_EQ(0, record_->requestDirty);
  EXPECT_EQ(calls, platform::WopcCallsForTesting().size()) << "nothing reached the service";
  EXPECT_EQ(kImeOk, ImeClient::Close(record_));
  EXPECT_FALSE(ImeClient::IsOpen());
  record_ = nullptr;
}

TEST_F(ImeClientTest, CloseWaitsForTheOutstandingReceive) {
  unit_.WriteConf("ime_polls = 4\n");
  ASSERT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
  Poll();
  ASSERT_TRUE(platform::ImeReceivePendingForTesting());
  EXPECT_EQ(kImeOk, ImeClient::Close(record_));
  EXPECT_FALSE(platform::ImeReceivePendingForTesting()) << "fetched until it finished";
  EXPECT_FALSE(ImeClient::IsOpen());
  const auto calls = platform::WopcCallsForTesting();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ("destroy", calls.back().op);
  EXPECT_EQ("disconnect", calls[calls.size() - 2].op);
  const auto closes = platform::WopcMethodPayloadsForTesting(2);
  ASSERT_EQ(1u, closes.size());
  EXPECT_EQ(std::vector<uint8_t>(24, 0), closes[0]);
  record_ = nullptr;
}

TEST_F(ImeClientTest, CloseGivesUpOnAReceiveThatNeverFinishes) {
  ASSERT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
  Poll();
  platform::StallImeReceivesForTesting(true);
  const uint64_t before = platform::Clock::NowUs();
  EXPECT_EQ(kImeOk, ImeClient::Close(record_));
  const uint64_t waited = platform::Clock::NowUs() - before;
  EXPECT_GE(waited, ImeClient::kImeCloseWaitUs);
  EXPECT_LT(waited, ImeClient::kImeCloseWaitUs + 10000);
  EXPECT_FALSE(ImeClient::IsOpen());
  record_ = nullptr;
  platform::StallImeReceivesForTesting(false);
  platform::ResetWopcForTesting();
  OpenAndAcknowledge();
}

TEST_F(ImeClientTest, CloseFailures) {
  ASSERT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
  platform::ArrangeUnitCallFault(platform::UnitCall::tovWopcInvoke, 1, kTovWopcErrorBusy);
  EXPECT_EQ(kTovWopcErrorBusy, ImeClient::Close(record_));
  EXPECT_TRUE(ImeClient::IsOpen()) << "method 2 did not go through";
  platform::ArrangeUnitCallFault(platform::UnitCall::tovWopcDisconnect, 1, kTovWopcErrorBusy);
  EXPECT_EQ(kImeErrorConnection, ImeClient::Close(record_));
  EXPECT_FALSE(ImeClient::IsOpen()) << "closed all the same";
  record_ = nullptr;
}

TEST_F(ImeClientTest, WithoutLocksOperationsAnswerTheLocksFailure) {
  ImeClient::TermLocks();
  ImeClient::TermLocks();
  EXPECT_LT(ImeClient::Open(&record_, &params_), 0);
  EXPECT_EQ(nullptr, record_);
  ImeClient::InitLocks();
  EXPECT_EQ(kImeOk, ImeClient::Open(&record_, &params_));
}

}  // namespace
}  // namespace qel::widget

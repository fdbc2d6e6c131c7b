// The map core: page events, the page's messages and answers, the pending
// calls they complete, and the zoom and steps commands it sends.
#include "framework/widget/web/map/map_core.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/map/map_listener.h"
#include "framework/widget/web/map/map_pending_calls.h"
#include "framework/widget/web/map/map_result.h"
#include "framework/widget/web/map/map_script_bridge.h"
#include "framework/widget/web/map/mapview.h"
#include "tests/framework/widget/web/map/fake_map_page_host.h"
#include "tests/support/map_command_text.h"

namespace qel::widget {
namespace {

using testing_map::DecodeCommand;
using testing_map::DecodedCommand;
using testing_map::FakeMapPageHost;
using testing_map::TestMapview;

struct RecordingListener : MapListener {
  void OnMapPageLoading(Mapview*) override { calls.push_back("loading"); }
  void OnMapPageReady(Mapview*) override { calls.push_back("ready"); }
  void OnMapZoomLevel(Mapview*, int32_t level) override {
    calls.push_back("level " + std::to_string(level));
  }
  void OnMapCentre(Mapview*, MapCommand* command) override {
    // std::to_string prints a double with six decimals, so a latitude of 12.5 is recorded as
    // "centre 12.500000".
    calls.push_back("centre " + std::to_string(command->centre_latitude));
  }
  std::vector<std::string> calls;
};

// Drives a core that belongs to a real map view but loads into a fake page host. Commands are read
// back from host_.loads, and Message plays the page by handing text to the core. The table of
// pending calls is shared by the process and holds pointers to the tests' own MapPendingCall
// objects, so it is cleared before and after each test.
class MapCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MapPendingCalls::Clear();
    view_ = UniqueForTest<TestMapview>(nullptr, &host_);
    view_->SetMapListener(&listener_);
    ASSERT_NE(view_->map_core(), nullptr);
  }
  void TearDown() override { MapPendingCalls::Clear(); }

  MapCore& core() { return *view_->map_core(); }
  int32_t Message(const std::string& text) { return core().OnScriptMessage(text.data(), text.size()); }

  // Declared before view_ on purpose: members are destroyed in reverse order, so the view goes
  // while the host and the listener it points to still exist.
  FakeMapPageHost host_;
  RecordingListener listener_;
  std::unique_ptr<TestMapview> view_;
};

// The cases run one after another on the same core, so a level left over from the previous case
// would show up as a wrong result.
TEST_F(MapCoreTest, AZoomLevelEventSetsTheCurrentLevelAndIsHandled) {
  struct Case {
    const char* name;
    std::string text;
    int32_t answer;
    uint32_t level;
  };
  // The level is field 7. In the second case its closing "##" is missing, so it reads as 0 and is
  // raised to 2; the 7 of the case before is not kept. The range is 2 to 21, and the message is
  // answered with 1 even when the level was missing or out of range.
  const Case cases[] = {
      {"level 7", "0##16##0##0##0##0##0##7##", 1, 7},
      {"without the final terminator the level is missing", "0##16##0##0##0##0##0##7", 1, 2},
      {"level 30 is kept at 21", "0##16##0##0##0##0##0##30##", 1, 21},
      {"level 1 is kept at 2", "0##16##0##0##0##0##0##1##", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Message(c.text), c.answer);
    uint32_t level = 0;
    ASSERT_EQ(core().GetZoomLevel(&level), kMapOk);
    EXPECT_EQ(level, c.level);
  }
}

TEST_F(MapCoreTest, TheListenerHearsEachNewLevelOnceUnclamped) {
  EXPECT_EQ(Message("0##16##0##0##0##0##0##30##"), 1);
  // The repeated 30 is silent although the core holds 21. A new level is therefore compared with
  // the last one received, not with the clamped one, or 30 would be reported again.
  EXPECT_EQ(Message("0##16##0##0##0##0##0##30##"), 1);
  EXPECT_EQ(Message("0##16##0##0##0##0##0##12##"), 1);
  EXPECT_EQ(listener_.calls, (std::vector<std::string>{"level 30", "level 12"}));
}

TEST_F(MapCoreTest, MessagesAreAnsweredByTheirEventAndFunction) {
  struct Case {
    const char* name;
    std::string text;
    int32_t answer;
  };
  // Field 0 is the function and field 1 the event kind. Without a readable event kind nothing is
  // answered, not even for the known function 269. With function 0 the event decides, so "0##5##"
  // gives 1. With another function the function decides, so "9##5##" gives 0 for the same event.
  const Case cases[] = {
      {"no event-kind field", "269##", 0},
      {"empty event-kind field", "269####", 0},
      {"no event, no function", "0##0##", 0},
      {"unknown event, no function", "0##7##", 0},
      {"known events", "0##5##", 1},
      {"event 200", "0##200##", 1},
      {"event 99", "0##99##", 1},
      {"event 100", "0##100##", 1},
      {"event 101", "0##101##", 1},
      {"event 22", "0##22##", 1},
      {"event 6", "0##6##", 1},
      {"touched marker without an index", "0##1##", 1},
      {"function 212 is not answered", "212##0##", 0},
      {"function 211", "211##0##", 1},
      {"function 215", "215##0##", 1},
      {"function 269", "269##0##", 1},
      {"function 270 with a zoom event", "270##16##0##0##0##0##0##12##", 1},
      {"function 1434", "1434##0##", 1},
      {"function 1883", "1883##0##", 1},
      {"function 1884", "1884##0##", 0},
      {"an unknown function with a known event stays unanswered", "9##5##", 0},
      {"function 10", "10##0##", 1},
      {"function 1564 without a country", "1564##0##", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Message(c.text), c.answer);
  }
}

TEST_F(MapCoreTest, PositionAndCentreEventsReachTheViewAndTheListener) {
  EXPECT_EQ(view_->latitude(), kMapNoCoordinate);
  EXPECT_EQ(view_->longitude(), kMapNoCoordinate);
  // Event 4 carries its index in field 6 and the position in fields 8 and 9. Here field 6 is
  // empty, so the position is dropped, yet the message is still answered with 1. The next message
  // has 3 in that field and is taken.
  EXPECT_EQ(Message("0##4##0##0##10##20####0##35.5##139.25##"), 1);
  EXPECT_EQ(view_->latitude(), kMapNoCoordinate) << "no index, no position";
  EXPECT_EQ(Message("0##4##0##0##10##20##3##0##35.5##139.25##"), 1);
  EXPECT_DOUBLE_EQ(view_->latitude(), 35.5);
  EXPECT_DOUBLE_EQ(view_->longitude(), 139.25);

  // Event 15 carries the level in field 7 and the centre in fields 8 and 9, here 9, 12.5 and -3.5.
  EXPECT_EQ(Message("0##15##0##0##0##0##0##9##12.5##-3.5##"), 1);
  EXPECT_DOUBLE_EQ(core().command().centre_latitude, 12.5);
  EXPECT_DOUBLE_EQ(core().command().centre_longitude, -3.5);
  EXPECT_EQ(core().command().current_zoom_level, 9);
  // The centre is reported before the level. The position events above left no entry here: they
  // change the view without calling the listener.
  EXPECT_EQ(listener_.calls, (std::vector<std::string>{"centre 12.500000", "level 9"}));
}

TEST_F(MapCoreTest, AnAnswerCompletesItsCallFailedAndTheLowerOnesDone) {
  MapPendingCall calls[4];
  const int32_t serials[] = {3, 5, 7, 9};
  // The table keeps the address of the call, as the Find check below shows, so a call must stay
  // alive until it is completed or the table is cleared.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(MapPendingCalls::Enter(serials[i], &calls[i]));
  // Function 269 answers serial 7 with status 12.
  EXPECT_EQ(Message("269##0##12##0##0##0##0##0##0##0##0##0##0##0##0##0##7##"), 1);
  // Serials 3 and 5 lie below the answered 7. They count as done with status 0, and the status 12
  // of the answer is not spread to them.
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].state, kMapCallDone);
    EXPECT_EQ(calls[i].result.state, kMapCallDone);
    EXPECT_EQ(calls[i].result.status, 0u);
  }
  EXPECT_EQ(calls[2].state, kMapCallFailed);
  EXPECT_EQ(calls[2].result.state, kMapCallFailed);
  EXPECT_EQ(calls[2].result.status, 12u);
  EXPECT_EQ(calls[2].status, 12u);
  EXPECT_EQ(calls[3].state, kMapCallWaiting);
  // Serial 9 is above the answered one, so it keeps waiting and stays in the table.
  EXPECT_EQ(MapPendingCalls::Find(9), &calls[3]);

  // A serial that is not in the table changes nothing.
  EXPECT_EQ(Message("269##0##0##0##0##0##0##0##0##0##0##0##0##0##0##0##100##"), 1);
  EXPECT_EQ(calls[3].state, kMapCallWaiting);
}

TEST_F(MapCoreTest, TheCountryAnswerStoresZeroForTheFlaggedCountriesElse255) {
  struct Case {
    const char* name;
    const char* country;
    int32_t status;
    uint32_t state;
    uint32_t result;
  };
  const Case cases[] = {
      {"upper case", "US", 0, kMapCallDone, 0},
      {"lower case", "us", 0, kMapCallDone, 0},
      {"not flagged", "DE", 0, kMapCallDone, 255},
      {"one letter", "U", 0, kMapCallDone, 255},
      {"not in the table", "QQ", 0, kMapCallDone, 255},
      {"failed answer", "US", 3, kMapCallFailed, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start value that is neither 0 nor 255, so a word that was never written can be told from
    // either result. The failed answer must leave it at 77.
    uint32_t result = 77;
    MapPendingCall call;
    call.result_word = &result;
    // Has a lower serial than the answered call. An answer of function 269 would complete it too;
    // this one must not.
    MapPendingCall lower;
    ASSERT_TRUE(MapPendingCalls::Enter(4, &call));
    ASSERT_TRUE(MapPendingCalls::Enter(2, &lower));
    // Builds fields 0 to 2 as function, event and status. The loop fills fields 3 to 13 with
    // zeros, which puts the country in field 14 and serial 4 in field 16.
    std::string text = "1564##0##" + std::to_string(c.status) + "##";
    for (int f = 3; f < 14; ++f) text += "0##";
    text += std::string(c.country) + "##0##4##";
    EXPECT_EQ(Message(text), 1);
    EXPECT_EQ(call.state, c.state);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(lower.state, kMapCallWaiting) << "a country answer completes its own call only";
    // The lower call is still entered and is about to leave scope, so the table has to be emptied
    // before the next round enters the same serials with new objects.
    MapPendingCalls::Clear();
  }
  // Without a country field nothing completes.
  MapPendingCall call;
  // In the message below field 14 is empty. It is still answered with 1, but serial 4 keeps
  // waiting although the message names it.
  ASSERT_TRUE(MapPendingCalls::Enter(4, &call));
  EXPECT_EQ(Message("1564##0##0##0##0##0##0##0##0##0##0##0##0##0####0##4##"), 1);
  EXPECT_EQ(call.state, kMapCallWaiting);
}

TEST_F(MapCoreTest, PageEventsLoadThePageAndReportItsStartAndReadinessOncePerProcess) {
  // The start and the readiness are reported once per process, so an earlier test could already
  // have used them up.
  MapCore::ResetPageReadyForTesting();
  core().OnPageEvent({0, 0});
  ASSERT_EQ(host_.loads.size(), 1u);
  EXPECT_EQ(host_.loads[0], "file:///mapview/loadmapview.htm");
  // The error event reports nothing. Then {2, 0} gives "loading" and {3, 18} gives "ready" despite
  // its non-zero value; the last two events repeat what was already reported and are dropped.
  core().OnPageEvent({1, 250});
  core().OnPageEvent({2, 0});
  core().OnPageEvent({3, 18});
  core().OnPageEvent({3, 0});
  core().OnPageEvent({2, 0});
  EXPECT_EQ(listener_.calls, (std::vector<std::string>{"loading", "ready"}));
  EXPECT_TRUE(MapCore::PageReady());

  // A later map view of the process no longer reports either.
  FakeMapPageHost other_host;
  // A second view with its own host and listener, which shows that the once-only state is not kept
  // per view.
  TestMapview other(nullptr, &other_host);
  RecordingListener other_listener;
  other.SetMapListener(&other_listener);
  other.map_core()->OnPageEvent({2, 0});
  other.map_core()->OnPageEvent({3, 0});
  EXPECT_TRUE(other_listener.calls.empty());
}

TEST_F(MapCoreTest, ZoomRequestsKeepTheLevelInRangeAndSendTheirFunction) {
  struct Case {
    const char* name;
    bool b;
    int32_t level;
    const char* function;
    const char* sent;
  };
  // The level is clamped before it is sent: 1 and -5 become 2, 40 becomes 21, and 12 stays.
  // Request A goes out as function 269, request B as 270.
  const Case cases[] = {{"A at 1", false, 1, "269", "2"},
                        {"A at 40", false, 40, "269", "21"},
                        {"B at 12", true, 12, "270", "12"},
                        {"B at -5", true, -5, "270", "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.loads.clear();
    const MapZoomCentre centre{100, 50};
    // Differs from the first centre by one in each direction, so a command that mixed up the two
    // would show 101 instead of 100 for cssX.
    const MapZoomCentre new_centre{101, 51};
    const int32_t rc = c.b ? core().SendZoomB(c.level, &centre, &new_centre)
                           : core().SendZoomA(c.level, &centre, &new_centre);
    EXPECT_EQ(rc, kMapOk);
    ASSERT_EQ(host_.loads.size(), 1u);
    DecodedCommand decoded;
    ASSERT_TRUE(DecodeCommand(host_.loads[0], &decoded)) << host_.loads[0];
    EXPECT_EQ(decoded.Value("Id"), c.function);
    EXPECT_EQ(decoded.Value("level"), c.sent);
    EXPECT_EQ(decoded.Value("cssX"), "100");
    uint32_t level = 0;
    // The core takes over the clamped level as it sends, without waiting for an answer from the
    // page.
    ASSERT_EQ(core().GetZoomLevel(&level), kMapOk);
    EXPECT_EQ(std::to_string(level), c.sent);
  }
  // A null result pointer is answered with an error code and not written through.
  EXPECT_EQ(core().GetZoomLevel(nullptr), kMapNoBridge);
}

TEST_F(MapCoreTest, TheLoadsResultPassesThroughZoomButNotSteps) {
  host_.answer = static_cast<int32_t>(0x80AF0022);
  // Both centres may be null; the command is still sent, and the failure code of the load comes
  // back unchanged.
  EXPECT_EQ(core().SendZoomA(5, nullptr, nullptr), host_.answer);
  const MapStep steps[] = {{1, 1, "a", "b", 0.0, 0.0}, {1, 1, "c", "d", 1.0, 1.0}};
  const MapSteps list{2, steps};
  host_.loads.clear();
  // The host still answers with its failure code, yet this call reports success. A caller cannot
  // tell from the result whether the steps were loaded.
  EXPECT_EQ(view_->ShowDirectionSteps(&list), kMapOk);
  ASSERT_EQ(host_.loads.size(), 1u);
  DecodedCommand decoded;
  ASSERT_TRUE(DecodeCommand(host_.loads[0], &decoded));
  EXPECT_EQ(decoded.Value("Id"), "1434");
  EXPECT_NE(decoded.notation.find(R"("DirStepList":[{"points":"a")"), std::string::npos);
  EXPECT_NE(decoded.notation.find(R"(}, {"points":"c")"), std::string::npos);
  // The list and its steps are the caller's, here locals of this test, so a pointer kept in the
  // command would dangle after they go.
  EXPECT_EQ(core().command().steps, nullptr) << "the steps are forgotten after the send";
}

TEST_F(MapCoreTest, ACommandThatCannotBeBuiltLoadsTheEmptyUrl) {
  auto* bridge = core().bridge();
  ASSERT_NE(bridge, nullptr);
  host_.loads.clear();
  // Kind 3 is the polyline, and the command has no polyline record, so no text can be built. Send
  // still makes one load, with an empty URL, and tells the caller through its result.
  EXPECT_EQ(bridge->Send(&core().command(), 3), kMapMissingObject);
  ASSERT_EQ(host_.loads.size(), 1u);
  EXPECT_EQ(host_.loads[0], "");
}

TEST(MapviewTest, AViewWithoutSizeTakes960By540AndOwnsItsCore) {
  FakeMapPageHost host;
  {
    // Lives in an inner block so that its destruction, and that of its core, is over before the
    // host's counter is read.
    TestMapview view(nullptr, &host);
    EXPECT_EQ(view.GetSize(0).x, 960.0f);
    EXPECT_EQ(view.GetSize(0).y, 540.0f);
    EXPECT_EQ(view.latitude(), kMapNoCoordinate);
    EXPECT_EQ(view.map_core()->GetOwner(), &view);
    EXPECT_EQ(view.map_core()->GetMapListener(), nullptr);
    EXPECT_EQ(view.IsKindOf(kMapviewTypeName), 1);
    EXPECT_STREQ(view.GetTypeName(), "mapview");
    EXPECT_EQ(GetMapContext().last_view, &view);
  }
  // A caller's host is the caller's: the core does not destroy it.
  EXPECT_EQ(host.destroyed, 0);
}

}  // namespace
}  // namespace qel::widget

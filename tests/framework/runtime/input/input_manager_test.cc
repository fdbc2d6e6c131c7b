/*
 * Checks how InputManager registers listeners, runs devices for them, and carries one record of
 * all readings to them. The first listener of a device's kind starts that device and removing the
 * last one stops it, while Poll fills the record whichever kinds are registered. A frame is a
 * Poll, then a walk that hands every listener the input, then a second walk for the post step.
 * Listeners write to a shared log, so the order of calls can be compared as a whole. TearDown
 * requires an empty list before Term, so each test must remove its listeners or leave them in the
 * fixture's list.
 */
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_manager.h"

#include <functional>
#include <string>
#include <vector>

#include "framework/runtime/input/bt_remote.h"
#include "framework/runtime/input/input_listener.h"
#include "framework/runtime/input/input_result.h"
#include "framework/runtime/input/motion_state.h"
#include "framework/runtime/input/pad_state.h"
#include "framework/runtime/input/touch_event.h"
#include "platform/input/tov_bt.h"
#include "platform/input/tov_motion.h"
#include "platform/input/tov_touch.h"
#include "tests/framework/runtime/input/input_test_support.h"

namespace qel {
namespace {

// Shared by all listeners of a test, in call order; SetUp empties it.
std::vector<std::string> g_log;

// Logs both steps under its name, keeps the last record, and can run an action from within the
// input step.
class TestListener : public InputListener {
 public:
  TestListener(std::string name, int32_t kind) : InputListener(kind), name_(std::move(name)) {}

  void OnInput(const InputRecord& record) override {
    g_log.push_back(name_ + ".input");
    // This copies the record's pointers, not the readings behind them, so look at it before the
    // next Poll.
    last_ = record;
    // The action runs last, when the call is already logged, because it may remove this listener.
    if (on_input_) on_input_();
  }
  void OnInputPost(const InputRecord& record, uint8_t flag) override {
    g_log.push_back(name_ + ".post" + std::to_string(flag));
  }

  InputRecord last_{};
  std::function<void()> on_input_;

 private:
  std::string name_;
};

SharedRef<InputListener> Make(const char* name, int32_t kind) {
  return SharedForTest<TestListener>(name, kind);
}

// The cast is unchecked: the reference must hold a TestListener, not another kind of listener.
TestListener& Of(const SharedRef<InputListener>& ref) { return *static_cast<TestListener*>(ref.Get()); }

class InputManagerTest : public ScriptedInputTest {
 protected:
  void SetUp() override {
    ScriptedInputTest::SetUp();
    g_log.clear();
    ASSERT_EQ(0, InputManager::Init(InputManagerParams{0}));
  }
  void TearDown() override {
    // A test may already have removed some of these, and a refusal for them is no error. The count
    // below catches any listener that was registered but not listed.
    for (const SharedRef<InputListener>& ref : added_) (void)InputManager::RemoveListener(ref);
    ASSERT_EQ(0u, InputManager::GetListenerCount());
    ASSERT_EQ(0, InputManager::Term());
    ScriptedInputTest::TearDown();
  }
  // Registers a listener and leaves its removal to TearDown. It uses EXPECT because ASSERT cannot
  // be used in a function that returns a value. The fixture's copy is one more reference, so tests
  // that count references call AddListener themselves.
  SharedRef<InputListener> Add(const char* name, int32_t kind) {
    SharedRef<InputListener> ref = Make(name, kind);
    EXPECT_EQ(0, InputManager::AddListener(ref));
    added_.push_back(ref);
    return ref;
  }
  // One whole frame in the order the manager expects: new readings first, then the input walk,
  // then the post walk.
  static void Frame() {
    Wait();
    (void)InputManager::Poll();
    EXPECT_EQ(0, InputManager::DispatchToListenersA());
    EXPECT_EQ(0, InputManager::DispatchToListenersB(0));
  }

  std::vector<SharedRef<InputListener>> added_;
};

TEST_F(InputManagerTest, AListenerIsRegisteredOnceAndHeldByOneReference) {
  SharedRef<InputListener> ref = Make("a", kInputDeviceNone);
  ASSERT_EQ(0, InputManager::AddListener(ref));
  // One reference is the test's and one the list's. The refused second registration must not add a
  // third.
  EXPECT_EQ(2u, ref.UseCount());
  EXPECT_EQ(kInputListenerRefused, InputManager::AddListener(ref));
  EXPECT_EQ(1u, InputManager::GetListenerCount());
  EXPECT_EQ(2u, ref.UseCount());
  ASSERT_EQ(0, InputManager::RemoveListener(ref));
  EXPECT_EQ(1u, ref.UseCount());
  EXPECT_EQ(kInputListenerRefused, InputManager::RemoveListener(ref));
  // An empty reference is refused like a duplicate.
  EXPECT_EQ(kInputListenerRefused, InputManager::AddListener(SharedRef<InputListener>()));
}

TEST_F(InputManagerTest, APanelRunsFromItsFirstListenerToItsLast) {
  // A second switching call would fail: the panel is switched on once, and
  // not switched for the second listener or the first one's removal.
  platform::FailInputCall("tovTouchEnablePanelA", 2, -1);
  SharedRef<InputListener> a = Add("a", kInputDeviceFrontTouch);
  EXPECT_TRUE(platform::TouchPanelRecord(kTouchPanelFront).enabled);
  SharedRef<InputListener> b = Add("b", kInputDeviceFrontTouch);
  ASSERT_EQ(0, InputManager::RemoveListener(a));
  EXPECT_TRUE(platform::TouchPanelRecord(kTouchPanelFront).enabled);
  // The fault is lifted so that it cannot hit the switching off that the last removal causes.
  platform::ClearInputFaults();
  ASSERT_EQ(0, InputManager::RemoveListener(b));
  EXPECT_FALSE(platform::TouchPanelRecord(kTouchPanelFront).enabled);
  EXPECT_FALSE(platform::TouchPanelRecord(kTouchPanelBack).enabled);
  added_.clear();
}

TEST_F(InputManagerTest, EachKindStartsItsOwnDevice) {
  Add("none", kInputDeviceNone);
  // A kind that names no device is accepted as a plain listener and starts nothing.
  Add("other", 7);
  EXPECT_FALSE(platform::TouchPanelRecord(kTouchPanelFront).enabled);
  EXPECT_FALSE(platform::MotionSamplingForTesting());
  EXPECT_EQ(0, platform::BtCallbackForTesting());
  Add("back", kInputDeviceBackTouch);
  EXPECT_TRUE(platform::TouchPanelRecord(kTouchPanelBack).enabled);
  EXPECT_FALSE(platform::TouchPanelRecord(kTouchPanelFront).enabled);
  Add("motion", kInputDeviceMotion);
  EXPECT_TRUE(platform::MotionSamplingForTesting());
  Add("remote", kInputDeviceRemote);
  EXPECT_NE(0, platform::BtCallbackForTesting());
}

TEST_F(InputManagerTest, ADeviceThatDoesNotStartKeepsItsListenerOut) {
  platform::FailInputCall("tovMotionStartSamplingA", 1, -61);
  SharedRef<InputListener> ref = Make("motion", kInputDeviceMotion);
  // The device's own error comes back unchanged, and the listener is neither counted nor
  // referenced.
  EXPECT_EQ(-61, InputManager::AddListener(ref));
  EXPECT_EQ(0u, InputManager::GetListenerCount());
  EXPECT_EQ(1u, ref.UseCount());
  // The next listener of the kind tries again.
  ASSERT_EQ(0, InputManager::AddListener(ref));
  // It was registered without Add, so TearDown has to be told of it.
  added_.push_back(ref);
}

// The device's error is returned, yet the listener itself is gone from the list. The use count of
// the device stays at 1, goes to 2 with the next listener and back to 1 when that one is removed.
// It does not reach 0, so the callback is still registered at the end.
TEST_F(InputManagerTest, ADeviceThatDoesNotStopStaysCounted) {
  SharedRef<InputListener> ref = Make("remote", kInputDeviceRemote);
  ASSERT_EQ(0, InputManager::AddListener(ref));
  platform::FailInputCall("tovBtUnregisterCallback", 1, -62);
  EXPECT_EQ(-62, InputManager::RemoveListener(ref));
  EXPECT_EQ(0u, InputManager::GetListenerCount());
  // Still counted as in use: a new listener of the kind starts nothing.
  SharedRef<InputListener> again = Add("again", kInputDeviceRemote);
  ASSERT_EQ(0, InputManager::RemoveListener(again));
  added_.clear();
  EXPECT_NE(0, platform::BtCallbackForTesting());
}

TEST_F(InputManagerTest, InitSelectsOneModeForEveryDevice) {
  struct Case {
    int32_t first_word;
    bool mode2;
  };
  // Only a first word of 2 selects mode 2; 7, 0 and 1 do not. The armed fault serves as a
  // detector: Init returns its code only if it made the B call. The case of 2 comes last and
  // leaves a failed Init, after which Term in TearDown must still succeed.
  for (const Case c : {Case{7, false}, Case{0, false}, Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.first_word);
    // Only mode 2 sets the pad's sampling through the B call.
    platform::FailInputCall("tovCtrlSetSamplingModeB", 1, static_cast<int32_t>(0x80001000));
    const int32_t rc = InputManager::Init(InputManagerParams{c.first_word});
    EXPECT_EQ(c.mode2 ? static_cast<int32_t>(0x80001000) : 0, rc);
    platform::ClearInputFaults();
  }
}

TEST_F(InputManagerTest, EveryListenerSeesTheInputBeforeAnySeesThePost) {
  Add("a", kInputDeviceNone);
  Add("b", kInputDeviceNone);
  Frame();
  EXPECT_EQ((std::vector<std::string>{"a.input", "b.input", "a.post0", "b.post0"}), g_log);
  g_log.clear();
  // The flag reaches the listeners as one byte, here 1. Without a walk of the input step before
  // it, only post entries appear.
  EXPECT_EQ(0, InputManager::DispatchToListenersB(0x101 & 0xFF));
  EXPECT_EQ((std::vector<std::string>{"a.post1", "b.post1"}), g_log);
}

TEST_F(InputManagerTest, AListenerMayRemoveItselfAndOthersDuringDispatch) {
  SharedRef<InputListener> a = Add("a", kInputDeviceNone);
  SharedRef<InputListener> b = Add("b", kInputDeviceNone);
  SharedRef<InputListener> c = Add("c", kInputDeviceNone);
  // The action runs in the first walk of Frame. That walk still reaches b, though b is no longer
  // registered; the post walk starts afterwards and finds only c.
  Of(a).on_input_ = [&] {
    EXPECT_EQ(0, InputManager::RemoveListener(a));
    EXPECT_EQ(0, InputManager::RemoveListener(b));
  };
  Frame();
  // The walk covers the listeners registered when it began.
  EXPECT_EQ((std::vector<std::string>{"a.input", "b.input", "c.input", "c.post0"}), g_log);
  EXPECT_EQ(1u, InputManager::GetListenerCount());
  // Only c is still registered; this also drops the fixture's references to a and b.
  added_ = {c};
}

// A listener whose input step runs an action, and which notes its end.
class ActingListener : public InputListener {
 public:
  explicit ActingListener(std::string name) : InputListener(kInputDeviceNone), name_(std::move(name)) {}
  // Puts the moment of destruction into the log, so it can be ordered against the walk.
  ~ActingListener() override { g_log.push_back(name_ + ".gone"); }
  void OnInput(const InputRecord&) override {
    g_log.push_back(name_ + ".input");
    if (action_) action_();
    // This reads name_ after the action, so the object must outlive an action that removes it and
    // drops the test's reference.
    g_log.push_back(name_ + ".input done");
  }

  std::function<void()> action_;

 private:
  std::string name_;
};

TEST_F(InputManagerTest, AListenerRemovedDuringAWalkLivesUntilTheWalkEnds) {
  // Not made with Add, because the fixture's reference would keep a alive and hide when the list
  // lets it go.
  SharedRef<InputListener> a = SharedForTest<ActingListener>("a");
  ActingListener* acting = static_cast<ActingListener*>(a.Get());
  ASSERT_EQ(0, InputManager::AddListener(a));
  SharedRef<InputListener> b = Add("b", kInputDeviceNone);
  SharedRef<InputListener> late = Make("late", kInputDeviceNone);
  // Runs inside the outer walk, which began with a and b. It removes a, adds late and starts an
  // inner walk, which therefore sees b and late. The outer walk then goes on to b and passes over
  // late, and a may be destroyed only after that.
  acting->action_ = [&] {
    EXPECT_EQ(0, InputManager::RemoveListener(a));
    a.Reset();  // the list's node holds the last reference
    // Only b counts: a is out although its node still exists for the walk.
    EXPECT_EQ(1u, InputManager::GetListenerCount());
    EXPECT_EQ(0, InputManager::AddListener(late));
    // A walk that begins now no longer sees a, and sees late.
    EXPECT_EQ(0, InputManager::DispatchToListenersB(1));
  };
  EXPECT_EQ(0, InputManager::DispatchToListenersA());
  EXPECT_EQ((std::vector<std::string>{"a.input", "b.post1", "late.post1", "a.input done",
                                      "b.input", "a.gone"}),
            g_log)
      << "the outer walk ends with b; a goes when it is over";
  g_log.clear();
  EXPECT_EQ(0, InputManager::DispatchToListenersA());
  EXPECT_EQ((std::vector<std::string>{"b.input", "late.input"}), g_log);
  // The action registered late directly, so its removal is handed to TearDown here.
  added_.push_back(late);
}

TEST_F(InputManagerTest, PollFillsTheRecordFromEveryDevice) {
  SharedRef<InputListener> touch = Add("touch", kInputDeviceFrontTouch);
  Add("remote", kInputDeviceRemote);
  Frame();  // the start of the touch stream
  Load("0 pad face3\n0 touch front 1:400,100\n0 remote tap play\n0 motion accel=0,0,-1\n");
  Frame();
  const InputRecord& record = Of(touch).last_;
  ASSERT_NE(nullptr, record.padCurrent);
  EXPECT_EQ(kPadFaceThird, record.padCurrent->buttons);
  // The previous reading belongs to the frame before the script was loaded, when no button was
  // down.
  EXPECT_EQ(0u, record.padPrevious->buttons);
  ASSERT_NE(nullptr, record.frontCurrent);
  EXPECT_EQ(kTouchStateDown, record.frontCurrent[0].state);
  EXPECT_EQ(400, record.frontCurrent[0].x);
  EXPECT_EQ(kTouchStateNone, record.backCurrent[0].state);
  EXPECT_NE(nullptr, record.frontPrevious);
  EXPECT_NE(nullptr, record.backPrevious);
  // No motion listener is registered, yet the record carries the motion reading too.
  ASSERT_NE(nullptr, record.motionCurrent);
  EXPECT_FLOAT_EQ(-1.0f, record.motionCurrent->vectorA[2]);
  EXPECT_NE(nullptr, record.motionPrevious);
  ASSERT_NE(nullptr, record.remoteCurrent);
  EXPECT_EQ(kRemotePlay, *record.remoteCurrent);  // the pad's read delivered the tap
  EXPECT_EQ(0u, *record.remotePrevious);
  // The record is one object that stays at the same address, so a reference to it may be kept
  // across frames.
  EXPECT_EQ(&InputManager::GetRecord(), &InputManager::GetRecord());
  Frame();
  // A tap shows for a single frame in the record as well.
  EXPECT_EQ(0u, *Of(touch).last_.remoteCurrent);
}

TEST_F(InputManagerTest, APageChangeHidesWhatIsHeldAcrossIt) {
  Add("touch", kInputDeviceFrontTouch);
  Add("remote", kInputDeviceRemote);
  Frame();
  // The releases are due at 100 ms and only three frames, about 50 ms, follow, so everything is
  // still held at the checks.
  Load("0 pad face1\n0 touch front 1:100,100\n0 remote press stop\n"
       "100ms pad\n100ms touch front\n100ms remote release stop\n");
  Frame();
  InputManager::SuspendAll();
  Frame();
  InputManager::ResumeAll();
  Frame();
  const InputRecord& record = InputManager::GetRecord();
  EXPECT_EQ(0u, record.padCurrent->buttons);
  // The event mask names the button that is being hidden because it was held across the change.
  EXPECT_EQ(kPadSwappableFirst, InputManager::GetEventMask());
  EXPECT_EQ(kTouchStateNone, record.frontCurrent[0].state);  // cancelled, then silent
  EXPECT_EQ(0u, *record.remoteCurrent);
  // The remote still knows that the key is down; only the published word hides it.
  EXPECT_EQ(kRemoteStop, BtRemote::GetState());
}

TEST_F(InputManagerTest, TheEventMaskIsThePadsMask) {
  InputManager::AddEventMask(kPadStart);
  // Exactly this one bit is expected, so the mask must start out empty after Init.
  EXPECT_EQ(kPadStart, InputManager::GetEventMask());
  EXPECT_EQ(0, InputManager::HandleSystemEvents(0.0f));
}

}  // namespace
}  // namespace qel

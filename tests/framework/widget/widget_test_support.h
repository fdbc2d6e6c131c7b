// What the widget tests share: a fake page and camera, a small tree on an
// environment, and one headless frame in the environment's order (tree
// operations, pending deletions, root countdowns, each screen's update,
// then each screen's matrix hand-over) on the virtual clock with a frame
// step of 1, so that a timer of 500 ms lasts 30 frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget::testing {

class FakeCamera : public CameraInterface {
 public:
  using CameraInterface::CameraInterface;
  void UpdateProjection() override {}
  float GetViewDistance() override { return 1000.0f; }
  float GetViewWidth() override { return 960.0f; }
  float GetViewHeight() override { return 544.0f; }
  const Matrix4& GetViewMatrix() override { return view_; }
  const Matrix4& GetProjectionMatrix() override { return view_; }
  float GetAngle(int32_t mode) override { return angle_; }
  void SetAngle(float angle, std::unique_ptr<Timer> timer) override { angle_ = angle; }

 private:
  Matrix4 view_ = Matrix4::Identity();
  float angle_ = 0.0f;
};

// A page that is its own screen, with an orientation table the test sets.
class FakePage : public PageInterface {
 public:
  explicit FakePage(Environment* environment = nullptr) : PageInterface(nullptr) {
    (void)SetScreen(this);
    (void)SetEnvironment(environment);
  }
  int32_t GetLayer() override { return 0; }
  CameraInterface* GetCamera() override { return camera; }
  ScreenView* GetScreenView() override { return nullptr; }
  int32_t GetPageMode() override { return page_mode; }
  WidgetBase* GetFocusWidget() override { return focus; }
  const PageOrientationEntry* GetOrientationEntries(int32_t* count) override {
    *count = static_cast<int32_t>(entries.size());
    return entries.data();
  }
  bool SetSceneOrder(int32_t order) override { return false; }
  bool SetSceneBackgroundOrder(int32_t order) override { return false; }
  bool HasSceneObject() override { return false; }
  bool HasSceneBackground() override { return scene_background; }
  uint32_t SceneListCount() override { return static_cast<uint32_t>(scene.size()); }
  void AppendSceneWidget(WidgetBase* widget) override { scene.push_back(widget); }
  uint8_t IsEntryEnabled(int32_t orientation_id) override {
    uint8_t result = 1;
    for (const PageOrientationEntry& e : entries) {
      if (e.id == orientation_id) return e.enable != 0 ? 1 : 0;
    }
    return result;
  }
  void CreateSceneBackground() override { scene_background = true; }
  void RemovePendingWidget(WidgetBase* widget) override {
    std::erase(scene, widget);
    if (scene.empty()) scene_background = false;
  }
  void SetFocusWidget(WidgetBase* widget) override { focus = widget; }
  int32_t AttachToScreen(int32_t priority) override { return 0; }
  int32_t AnimateCamera(float duration_ms) override { return camera != nullptr ? 0 : -1; }
  void RenderScene(uint8_t hidden) override {}
  void RenderSceneBackground(uint8_t hidden) override {}

  CameraInterface* camera = nullptr;
  int32_t page_mode = 0;
  WidgetBase* focus = nullptr;
  std::vector<PageOrientationEntry> entries;
  std::vector<WidgetBase*> scene;
  bool scene_background = false;
};

// Runs headless frames over a set of screens.
class Frames {
 public:
  explicit Frames(Environment* environment) : environment_(environment) {}

  void AddScreen(WidgetBase* screen) { screens_.push_back(screen); }

  // One frame: tree operations, pending deletions, the screens' countdowns
  // (a freed screen leaves the list), updates, then hand-overs.
  void Run() {
    RunTreeOperations();
    ProcessPendingWidgetDeletes();
    for (auto it = screens_.begin(); it != screens_.end();) {
      if ((*it)->CountDownDeletion() != 0)
        it = screens_.erase(it);
      else
        ++it;
    }
    for (WidgetBase* screen : screens_) screen->UpdateWidget();
    for (WidgetBase* screen : screens_) screen->HandOverMatrices();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Run();
  }

  // Delivers every queued event to its target's handler, and every deferred
  // callback as the dispatch would; answers how many queued events.
  int Drain() {
    if (environment_ == nullptr) return 0;
    int delivered = 0;
    WidgetEvent event;
    for (;;) {
      if (environment_->deferred_events_.TakeBack(&event)) {
        if (event.target != nullptr) (void)event.target->FireDeferredCallback(&event);
        continue;
      }
      if (environment_->event_queue().Pop(&event) != 0) break;
      ++delivered;
      if (event.target != nullptr) (void)event.target->DispatchEvent(&event);
    }
    return delivered;
  }

  const std::vector<WidgetBase*>& screens() const { return screens_; }

 private:
  Environment* environment_;
  std::vector<WidgetBase*> screens_;
};

// Tests of the widget core run on whole frames.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { FrameTimer::SetFrameStepForTesting(1.0f); }
  void TearDown() override {
    RunTreeOperations();
    FrameTimer::ResetForTesting();
  }
};

// A page that is its own screen, on an environment with the built-in display
// modes, with one widget under it and the frames that run them.
class PageTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    environment =
        UniqueForTest<Environment>(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
    page = NewForTest<FakePage>(environment.get());
    frames = std::make_unique<Frames>(environment.get());
    frames->AddScreen(page);
    widget = NewForTest<WidgetBase>(page);
  }
  void TearDown() override {
    if (!frames->screens().empty()) delete page;
    environment.reset();
    WidgetTest::TearDown();
  }

  std::unique_ptr<Environment> environment;
  FakePage* page = nullptr;
  WidgetBase* widget = nullptr;
  std::unique_ptr<Frames> frames;
};

inline std::unique_ptr<Timer> MakeTimer(float ms, uint32_t curve = 0) {
  return std::unique_ptr<Timer>(
      NewForTest<Timer>(curve, kTimerModeOnce, kTimerRepeatForever, ms, nullptr));
}

// Every component within the tolerance.
inline ::testing::AssertionResult NearFloats(const float* expected, const float* actual, int n,
                                             float tolerance) {
  for (int i = 0; i < n; ++i) {
    if (!(std::fabs(expected[i] - actual[i]) <= tolerance)) {
      ::testing::AssertionResult failure = ::testing::AssertionFailure();
      failure << "component " << i << ": expected " << expected[i] << ", got " << actual[i];
      for (int j = 0; j < n; ++j) failure << (j == 0 ? " [" : ", ") << actual[j];
      return failure << "]";
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const Vector4& expected, const Vector4& actual,
                                       float tolerance = 1e-5f) {
  const float e[4] = {expected.x, expected.y, expected.z, expected.w};
  const float a[4] = {actual.x, actual.y, actual.z, actual.w};
  return NearFloats(e, a, 4, tolerance);
}

inline ::testing::AssertionResult Near(const Quaternion& expected, const Quaternion& actual,
                                       float tolerance = 1e-4f) {
  const float e[4] = {expected.x, expected.y, expected.z, expected.w};
  const float a[4] = {actual.x, actual.y, actual.z, actual.w};
  return NearFloats(e, a, 4, tolerance);
}

inline ::testing::AssertionResult Near(const Matrix4& expected, const Matrix4& actual,
                                       float tolerance = 1e-4f) {
  return NearFloats(expected.m, actual.m, 16, tolerance);
}

}  // namespace qel::widget::testing

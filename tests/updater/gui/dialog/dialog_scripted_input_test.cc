// Common dialogs answered as a person would: input scripts on the virtual
// clock through the whole input path of a framework on the GPU stand-in
// (the touch panel and pad stand-ins, the sources, the screen's ray, the
// button's recognizers), with the listener's results recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime/maths/rect.h"
#include "framework/widget/base/widget_base.h"
#include "platform/input/input_feed.h"
#include "tests/updater/gui/gui_test_support.h"
#include "updater/gui/dialog/common_dialog.h"
#include "updater/gui/dialog/dialog_types.h"

namespace updater::gui {
namespace {

using testing::GuiFixture;
using testing::GuiFixtureOptions;

class ResultListener : public DialogListener {
 public:
  explicit ResultListener(std::vector<std::pair<int32_t, int32_t>>* results) : results_(results) {}
  void OnResult(int32_t id, int32_t value) override { results_->emplace_back(id, value); }

 private:
  std::vector<std::pair<int32_t, int32_t>>* results_;
};

GuiFixtureOptions OnTheStandIn() {
  GuiFixtureOptions options;
  options.stand_in = true;
  // Buttons lay out their labels and get ready only with the text system.
  options.text_renderer = true;
  options.strings = {{"#805BECA6", u"OK"}};
  return options;
}

void Play(const std::string& script) {
  std::string error;
  ASSERT_EQ(0, platform::InputFeed::Get().LoadScript(script, &error)) << error;
}

// The screen pixel (top left origin, y down) under a widget's centre on the
// 960 x 544 screen.
std::pair<int, int> ScreenCentre(qel::widget::WidgetBase* widget) {
  const qel::Rect rect = widget->GetScreenRect();
  return {static_cast<int>(std::lround(480.0f + rect.GetCenter().x)),
          static_cast<int>(std::lround(272.0f - rect.GetCenter().y))};
}

class DialogScriptedInputTest : public ::testing::Test {
 protected:
  void SetUp() override { CommonDialog::SetNextId(0); }
  void TearDown() override { EXPECT_EQ(0, CommonDialog::LiveCount()); }

  // Opens the dialog type, lets its entrance finish and waits until its
  // buttons are ready where they stand: a button takes a press only once
  // ready, which it is only when the text system's thread has laid out its
  // label, and the panel places its buttons by their labels' sizes.
  CommonDialog* Open(GuiFixture* fixture, int32_t type) {
    const int32_t id = OpenCommonDialog(fixture->plugin(), u"", u"message",
                                        GetCommonDialogType(type),
                                        std::make_unique<ResultListener>(&results));
    EXPECT_GE(id, 0);
    fixture->RunFor(600.0f);
    CommonDialog* dialog = CommonDialog::Find(id);
    if (dialog == nullptr) return nullptr;
    (void)fixture->RunUntilButtonsReady(dialog, "dialog type " + std::to_string(type));
    return dialog;
  }
  void CloseAndWait(GuiFixture* fixture, CommonDialog* dialog) {
    const int32_t id = dialog->GetId();
    dialog->Release();
    for (int i = 0; i < 200 && CommonDialog::Find(id) != nullptr; ++i) fixture->RunFrame();
  }

  std::vector<std::pair<int32_t, int32_t>> results;
};

TEST_F(DialogScriptedInputTest, ATapAtAButtonsCentreReportsItsResult) {
  struct Case {
    int32_t type;
    int32_t part;
    int32_t result;
  };
  // The results of the button tables: type 0's "OK", type 5's two buttons.
  const Case cases[] = {{0, kPartButton1, 2}, {5, kPartButton1, 3}, {5, kPartButton2, 2}};
  GuiFixture fixture(OnTheStandIn());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.part));
    results.clear();
    CommonDialog* dialog = Open(&fixture, c.type);
    ASSERT_NE(nullptr, dialog);
    qel::widget::WidgetBase* button = GetCommonDialogPart(dialog->GetId(), c.part);
    ASSERT_NE(nullptr, button);
    const auto [x, y] = ScreenCentre(button);
    Play("20ms touch front 1:" + std::to_string(x) + "," + std::to_string(y) +
         "\n100ms touch front\n");
    fixture.RunFor(400.0f);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{dialog->GetId(), c.result}};
    EXPECT_EQ(expected, results);
    CloseAndWait(&fixture, dialog);
  }
}

TEST_F(DialogScriptedInputTest, ATapBesideTheButtonsReportsNothing) {
  GuiFixture fixture(OnTheStandIn());
  CommonDialog* dialog = Open(&fixture, 0);
  ASSERT_NE(nullptr, dialog);
  // The screen's top left corner is dimmed page, outside the panel.
  Play("20ms touch front 1:20,20\n100ms touch front\n");
  fixture.RunFor(400.0f);
  EXPECT_TRUE(results.empty());
  CloseAndWait(&fixture, dialog);
}

TEST_F(DialogScriptedInputTest, ThePadsDecideAnswersTheFocusedButton) {
  GuiFixture fixture(OnTheStandIn());
  // The view registers the environment's pad listener with the input
  // manager; the fixture's framework has not.
  ASSERT_GE(fixture.environment().RegisterPadSource(), 0);
  CommonDialog* dialog = Open(&fixture, 5);
  ASSERT_NE(nullptr, dialog);
  qel::widget::WidgetBase* button = GetCommonDialogPart(dialog->GetId(), kPartButton2);
  ASSERT_NE(nullptr, button);
  ASSERT_GE(button->SetFocus(0, 0), 0);
  fixture.RunFrames(2);
  EXPECT_EQ(button, fixture.environment().GetFocusWidget(0));
  Play("0 pad\n100ms pad face1\n+100ms pad\n");  // face1 is the decide button
  fixture.RunFor(400.0f);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{dialog->GetId(), 2}};
  EXPECT_EQ(expected, results);
  CloseAndWait(&fixture, dialog);
}

}  // namespace
}  // namespace updater::gui

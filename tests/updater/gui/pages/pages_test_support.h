// What the pages and dialog tests share: a framework whose application
// plugin runs over the embedded updater container, the shared state
// pointing at it, and update queries that answer from fields the test
// sets (the update kind, the retry count or its failure, a mode-change
// failure) and count the view exits asked for.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/string/wstring.h"
#include "framework/widget/base/widget_base.h"
#include "tests/updater/gui/gui_test_support.h"
#include "updater/gui/dialog/common_dialog.h"
#include "updater/gui/pages/gui_state.h"
#include "updater/gui/pages/updater_pages.h"
#include "updater/gui/updater_resource.h"

namespace updater::gui::testing {

struct FakeRun {
  int32_t final_kind = 0;
  int32_t retry_count = 0;
  int32_t retry_result = 0;
  int32_t mode_change_failed = 0;
  int32_t exits = 0;
};

inline FakeRun& FakeState() {
  static FakeRun run;
  return run;
}

inline void InstallFakeRun() {
  FakeState() = FakeRun();
  UpdateQueries queries;
  queries.is_final_update_kind = [] { return FakeState().final_kind; };
  queries.get_retry_count = [](int32_t* out) {
    if (FakeState().retry_result != 0) return FakeState().retry_result;
    *out = FakeState().retry_count;
    return 0;
  };
  queries.get_mode_change_failed = [] { return FakeState().mode_change_failed; };
  queries.exit_view = [] {
    ++FakeState().exits;
    return 0;
  };
  SetUpdateQueries(queries);
}

// The slot fonts the build makes for this test (read once).
inline const qel::TextFontMemory* SlotFonts() {
  static std::vector<uint8_t> files[4];
  static qel::TextFontMemory fonts[4];
  if (fonts[0].data == nullptr) {
    const char* names[4] = {"slot0.otf", "slot1.otf", "slot2.otf", "slot3.ttf"};
    for (int i = 0; i < 4; ++i) {
      std::ifstream in(std::string(QRT_TEST_SLOT_FONTS) + "/" + names[i], std::ios::binary);
      files[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      fonts[i] = {files[i].data(), static_cast<uint32_t>(files[i].size())};
    }
  }
  return fonts;
}

inline GuiFixtureOptions UpdaterContainer(bool stand_in = false) {
  GuiFixtureOptions options;
  if (stand_in) options.fonts = SlotFonts();
  options.container = kUpdaterResource;
  options.container_size = kUpdaterResource_size;
  options.stand_in = stand_in;
  options.text_renderer = stand_in;
  return options;
}

// The fixture with the shared state on its plugin; the pages are destroyed
// and the state and queries reset when it ends.
class PagesFixture {
 public:
  static constexpr int32_t kDialogIdsTried = 64;

  explicit PagesFixture(bool stand_in = false) {
    ResetGuiState();
    InstallFakeRun();
    gui_ = std::make_unique<GuiFixture>(UpdaterContainer(stand_in));
    GetGuiState().plugin = gui_->plugin();
  }
  ~PagesFixture() {
    // The updater's dialogs stay until their page goes: let them close.
    for (int32_t id = 0; id < kDialogIdsTried; ++id) {
      if (CommonDialog* dialog = CommonDialog::Find(id)) dialog->Release();
    }
    for (int i = 0; i < 600 && CommonDialog::LiveCount() != 0; ++i) gui_->RunFrame();
    (void)GetUpdaterPages().CloseCurrent();
    gui_->RunFrames(2);
    (void)GetUpdaterPages().Destroy();
    gui_.reset();
    ResetGuiState();
    SetUpdateQueries(UpdateQueries());
  }
  PagesFixture(const PagesFixture&) = delete;
  PagesFixture& operator=(const PagesFixture&) = delete;

  GuiFixture& gui() { return *gui_; }

  // The pages created and the busy page shown over the background, its
  // move over; then the move on to the progress page. False when a step
  // was refused.
  static constexpr float kTransitionMs = 2000.0f;
  bool ShowBusyPage() {
    UpdaterPages& pages = GetUpdaterPages();
    if (pages.Create(gui_->plugin()) != 0 || pages.OpenBusyPage() != 0) return false;
    gui_->RunFor(kTransitionMs);
    return true;
  }
  bool ShowProgressPage() {
    if (!ShowBusyPage() || GetUpdaterPages().ShowProgressPage() != 0) return false;
    gui_->RunFor(kTransitionMs);
    return true;
  }

 private:
  std::unique_ptr<GuiFixture> gui_;
};

inline std::u16string StringOf(qel::widget::WidgetBase* widget) {
  if (widget == nullptr) return u"<none>";
  qel::WString text;
  (void)widget->GetString(&text);
  return std::u16string(text.Data(), text.Length());
}

}  // namespace updater::gui::testing

// The character-mode view: fixed screens drawn with the debug font into two
// frame buffers (named platform memory blocks), each handed to the display
// once drawn. It runs the update phases itself as its operate step, draws in
// answer to the reporter's callbacks and the engine's progress callback, and
// after a failure shows a blinking error screen for 30 seconds before the
// unit restarts.
#pragma once

#include <cstdint>

#include "updater/updater_result.h"
#include "updater/view/updater_view.h"

namespace updater {

inline constexpr int32_t kFrameWidth = 480;
inline constexpr int32_t kFrameHeight = 272;
inline constexpr int32_t kFramePitch = 512;
inline constexpr uint32_t kFrameBufferBytes = 1048576;

inline constexpr uint32_t kColourWhite = 0xFFFFFFFF;
inline constexpr uint32_t kColourProgress = 0x80C000C0;
inline constexpr uint32_t kColourError = 0x8000C0C0;
inline constexpr uint32_t kColourBlack = 0;

class TextView final : public UpdaterView {
 public:
  // `phases` is what Operate runs.
  explicit TextView(UpdatePhases phases);
  ~TextView() override;

  [[nodiscard]] int32_t Initialize() override;
  [[nodiscard]] int32_t Operate() override;
  [[nodiscard]] int32_t Finalize() override;
  [[nodiscard]] int32_t Start() override { return 0; }
  [[nodiscard]] int32_t Exit() override { return 0; }
  // The error screen comes from the reporter's error callback instead.
  void ShowError(int32_t) override {}

 private:
  UpdatePhases phases_;
};

// The reporter callbacks and the engine's progress callback. Each answers
// kTextViewNotReady, and draws nothing, while the frame buffers are not set up.
[[nodiscard]] int32_t ShowMessage(uint32_t phase, uint32_t sub_phase, const char* text);
[[nodiscard]] int32_t ShowProgress(uint32_t phase, uint32_t sub_phase, int32_t percent);
[[nodiscard]] int32_t ShowErrorScreen(int32_t code, const char* text);

[[nodiscard]] int32_t SetUpFrameBuffers();
[[nodiscard]] int32_t ReleaseFrameBuffers();
[[nodiscard]] int32_t DrawNormalScreen();
[[nodiscard]] int32_t DrawErrorScreen();

// Tests: the buffer last handed to the display (480 x 272, pitch 512).
const uint32_t* TextViewShownBuffer();
bool TextViewReady();

}  // namespace updater

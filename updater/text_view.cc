#include "updater/text_view.h"

#include <cstdio>
#include <cstring>

#include "platform/display/tov_display.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/sysmem/tov_sysmem.h"
#include "updater/debug_font.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/updater_core.h"
#include "updater/reporter.h"

namespace updater {
namespace {

constexpr uint32_t kFrameBufferMemoryType = 0x09408060;
constexpr size_t kUsedBytes = static_cast<size_t>(kFrameHeight) * kFramePitch * 4;  // 557,056
constexpr int kProgressRowDots = 38;
// The error screen's promise, shown while it blinks and said on the console.
constexpr char kRestartText[] = "System will automatically restart in 30 sec.\n";

struct FrameBuffer {
  int32_t block = -1;
  uint32_t* base = nullptr;
};

struct TextViewState {
  FrameBuffer buffers[2];
  uint32_t* shown = nullptr;
  uint32_t flip_counter = 0;
  uint32_t phase = 0;
  const char* phase_text = "no description";
  const char* error_text = "Unknown Error";
  int32_t error_code = 0;
  int32_t percent = 0;
  bool blink = false;
  bool ready = false;
};

TextViewState g_view;
TextView* g_text_view = nullptr;

void ClearBuffer(uint32_t* base) {
  for (int32_t row = 0; row < kFrameHeight; ++row) {
    std::memset(base + static_cast<size_t>(row) * kFramePitch, 0, kFrameWidth * sizeof(uint32_t));
  }
}

uint32_t* TakeAndClearBuffer() {
  uint32_t* base = g_view.buffers[g_view.flip_counter++ & 1].base;
  ClearBuffer(base);
  return base;
}

// The second half of a drawing cycle: the next buffer becomes the shown one
// and the queued texts are rendered into it.
[[nodiscard]] int32_t RenderIntoNextBuffer() {
  g_view.shown = g_view.buffers[g_view.flip_counter++ & 1].base;
  DbgFontFrameBuffer frame{g_view.shown, kFramePitch, 0, kFrameWidth, kFrameHeight};
  return DbgFontRender(&frame);
}

void HandToDisplay() {
  TovDisplayFrameBuf record{};
  record.size = sizeof(record);
  record.base = g_view.shown;
  record.pitch = kFramePitch;
  record.pixel_format = kTovDisplayPixelFormatA8B8G8R8;
  record.width = kFrameWidth;
  record.height = kFrameHeight;
  // The record has the one shape the display takes, so it is not refused;
  // and a frame that is not shown must not hold up the update.
  (void)tovDisplaySetFrameBuf(0, 0, &record, 1);
  (void)tovDisplayWaitSetFrameBuf();
}

[[nodiscard]] int32_t ShutDownFontAndBuffers() {
  const int32_t rc = DbgFontTerm();
  if (rc >= 0) {
    for (FrameBuffer& buffer : g_view.buffers) {
      if (buffer.base != nullptr) std::memset(buffer.base, 0, kUsedBytes);
      // The id came from our own allocation; a refusal would leave nothing to do.
      if (buffer.block >= 0) (void)tovSysmemFreeBlock(buffer.block);
      buffer = FrameBuffer{};
    }
    g_view.shown = nullptr;
  }
  g_view.ready = false;
  return rc;
}

// Queues one text of a screen. A text that no longer fits the glyph list is
// left out, as a glyph that does not fit the frame is: the screen still
// shows, and the drawing's own result is what the caller hears.
void Queue(int32_t x, int32_t y, uint32_t colour, const char* text) {
  (void)DbgFontPrint(x, y, colour, text);
}

// Each engine progress tick prints "." and redraws the progress row.
void EngineProgress(int32_t phase, const RunInfo& info) {
  ReportPhaseEnd(static_cast<uint32_t>(phase), 0, info.percent, nullptr, -1);
}

}  // namespace

TextView::TextView(UpdatePhases phases) : phases_(phases) { g_text_view = this; }
TextView::~TextView() {
  if (g_text_view == this) g_text_view = nullptr;
}

int32_t TextView::Initialize() {
  UpdaterCore::SetProgressCallback(EngineProgress, 1000);
  int32_t rc = SetUpFrameBuffers();
  if (rc < 0) {
    ReportResult(rc, "init dbgfont failed.", 20);
    return rc;
  }
  rc = ShowMessage(kPhaseInitialize, 0, "Initializing.");
  if (rc < 0) {
    ReportResult(rc, "show message failed.", 20);
    // The caller hears the show's failure; the release only tidies up.
    (void)ReleaseFrameBuffers();
    return rc;
  }
  SetReportCallbacks(ShowMessage, ShowProgress, ShowErrorScreen);
  return rc;
}

int32_t TextView::Operate() { return phases_(this); }

int32_t TextView::Finalize() {
  const int32_t rc = ReleaseFrameBuffers();
  if (rc < 0) tovKernelPrintf("[WARNING]%s: %x\n", "shutdown dbgfont failed.", static_cast<uint32_t>(rc));
  return rc;
}

int32_t SetUpFrameBuffers() {
  for (FrameBuffer& buffer : g_view.buffers) {
    const int32_t block =
        tovSysmemAllocBlock("FrameBuffer", kFrameBufferMemoryType, kFrameBufferBytes, nullptr);
    if (block < 0) {
      // The allocation's failure is what the caller hears.
      (void)ShutDownFontAndBuffers();
      return block;
    }
    void* base = nullptr;
    const int32_t rc = tovSysmemGetBlockBase(block, &base);
    if (rc < 0) {
      (void)tovSysmemFreeBlock(block);  // the failure that is answered is rc
      (void)ShutDownFontAndBuffers();
      return rc;
    }
    buffer.block = block;
    buffer.base = static_cast<uint32_t*>(base);
    ClearBuffer(buffer.base);
  }
  const DbgFontInitRecord mode0{0};
  const int32_t rc = DbgFontInit(&mode0);
  g_view.ready = true;
  return rc;
}

int32_t ReleaseFrameBuffers() {
  if (!g_view.ready) return 0;
  return ShutDownFontAndBuffers();
}

int32_t DrawNormalScreen() {
  TakeAndClearBuffer();
  Queue(30, 30, kColourWhite, "System Update\n");
  Queue(90, 85, kColourProgress, g_view.phase_text);
  char dots[kProgressRowDots + 1];
  // Wide arithmetic: the percent is the caller's word, and a large one must
  // still give a full row rather than overflow.
  int64_t count = g_view.percent <= 0 ? 0 : int64_t{g_view.percent} * kProgressRowDots / 100;
  if (count > kProgressRowDots) count = kProgressRowDots;
  std::memset(dots, '.', static_cast<size_t>(count));
  dots[count] = '\0';
  Queue(90, 105, kColourProgress, dots);
  if (g_view.phase == kPhaseFirmware) {
    Queue(120, 145, kColourProgress, "Do not turn off the system.\n");
  }
  Queue(90, 165, kColourProgress, "After the installation has completed,\n");
  Queue(90, 185, kColourProgress, "the system will automatically restart.\n");
  return RenderIntoNextBuffer();
}

int32_t DrawErrorScreen() {
  TakeAndClearBuffer();
  const uint32_t blinking = g_view.blink ? kColourBlack : kColourError;
  Queue(30, 30, kColourWhite, "System Update\n");
  Queue(50, 95, blinking, ">>> ERROR <<<");
  Queue(50, 155, blinking, kRestartText);
  if (g_view.error_code != kEngineErrorReleaseCheckMode) {
    char code[16];
    std::snprintf(code, sizeof(code), "%08x", static_cast<uint32_t>(g_view.error_code));
    Queue(50, 115, kColourError, g_view.error_text);
    Queue(50, 135, kColourError, code);
  } else {
    Queue(50, 115, kColourError, "Release check mode is enabled.\n");
    Queue(50, 135, kColourError, "Please set release check mode to development mode.\n");
  }
  return RenderIntoNextBuffer();
}

int32_t ShowMessage(uint32_t phase, uint32_t sub_phase, const char* text) {
  if (!g_view.ready) return kTextViewNotReady;
  TakeAndClearBuffer();
  g_view.phase = phase & ~kPhaseStartFlag;
  g_view.phase_text = text;
  g_view.percent = 0;
  const int32_t rc = DrawNormalScreen();
  HandToDisplay();
  return rc;
}

int32_t ShowProgress(uint32_t phase, uint32_t sub_phase, int32_t percent) {
  if (!g_view.ready) return kTextViewNotReady;
  g_view.percent = percent;
  const int32_t rc = DrawNormalScreen();
  HandToDisplay();
  return rc;
}

int32_t ShowErrorScreen(int32_t code, const char* text) {
  if (!g_view.ready) return kTextViewNotReady;
  TakeAndClearBuffer();
  g_view.error_text = text;
  g_view.error_code = code;
  // The screen blinks for 30 seconds before the view lets go; the console
  // says so too, or it would stand silent meanwhile.
  tovKernelPrintf("[INFO]%s", kRestartText);
  int32_t rc = 0;
  for (int i = 0; i < 15; ++i) {
    g_view.blink = true;
    rc = DrawErrorScreen();
    g_view.blink = false;
    HandToDisplay();
    // A delay cut short only makes the blink quicker.
    (void)tovThreadDelay(1000000);
    rc = DrawErrorScreen();
    HandToDisplay();
    (void)tovThreadDelay(1000000);
  }
  // The view is done either way; the caller hears the last drawing's result.
  (void)ShutDownFontAndBuffers();
  return rc;
}

const uint32_t* TextViewShownBuffer() { return g_view.shown; }
bool TextViewReady() { return g_view.ready; }

}  // namespace updater

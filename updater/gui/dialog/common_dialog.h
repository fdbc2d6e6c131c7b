// CommonDialog: one modal dialog of the common dialog service, built from
// the common resource's templates on a page of its own ("dp<id>") over a
// plane that dims, darkens or blacks out the screen behind it.
//
// How it works:
// - Ids. Each live dialog has a small id, taken from a process-wide counter
//   (the first id no live dialog holds); callers name dialogs by id.
// - Open. OpenCommonDialogEx builds the page, the plane, the frame and the
//   content, starts the entrance, puts title, message and button labels in,
//   and adds one to the dialog's open count. Opening an id that is live
//   again rebuilds the dialog in place (the old dialog widget goes out) and
//   adds one more.
// - Events. A button's decide reports its result to the listener; the
//   dialog's ready event plays its open sound. After either the dialog
//   tries to close.
// - Close. Only a dialog that is open, whose open count is 0 and that is
//   not inside a listener call closes: the dialog goes out, its faded part
//   and the plane follow, the page is deleted a moment after, and when the
//   dialog widget is gone the dialog finishes (an optional last report of
//   0) and is destroyed. Release (ours) lowers the open count; the updater
//   never calls it, so its dialogs stay until their page goes.
//
// Main-loop thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "updater/gui/dialog/dialog_listener.h"
#include "updater/gui/dialog/dialog_types.h"

namespace qel::app {
class Plugin;
}  // namespace qel::app
namespace qel::widget {
class Dialog;
class EventHandler;
class Page;
class Plane;
class WidgetBase;
class WidgetEvent;
}  // namespace qel::widget

namespace updater::gui {

// Background modes.
inline constexpr int32_t kDialogBackgroundDim = 0;
inline constexpr int32_t kDialogBackgroundDark = 1;
inline constexpr int32_t kDialogBackgroundBlack = 2;

inline constexpr int32_t kDialogPagePriority = 8;
// Callback ids on the dialog widget.
inline constexpr int32_t kDialogReadyCallback = 0x80004;
inline constexpr int32_t kDialogGoneCallback = 0x80002;
inline constexpr int32_t kDialogTimerCallback = 0x2000001;
inline constexpr int32_t kDialogCountCallback = 0x1000101;
inline constexpr int32_t kDialogAlignCallback = 0x1000102;

// Flag bits.
inline constexpr uint8_t kDialogFlagOpen = 0x01;
inline constexpr uint8_t kDialogFlagQuiet = 0x02;
inline constexpr uint8_t kDialogFlagInListener = 0x04;
inline constexpr uint8_t kDialogFlagReportClose = 0x08;

// The result of an open that could not give an id, open the page or find
// the dialog widget, or of building a dialog that is open already.
inline constexpr int32_t kDialogFailed = -1;

class CommonDialog {
 public:
  // Takes an id and joins the list of live dialogs (id -1 when none could
  // be given).
  CommonDialog();
  // Deletes the listener, leaves the list, gives back the display count
  // and sets the caller's byte.
  virtual ~CommonDialog();
  CommonDialog(const CommonDialog&) = delete;
  CommonDialog& operator=(const CommonDialog&) = delete;

  static CommonDialog* Find(int32_t id);
  static int32_t LiveCount();
  // The counter the next id is tried from (tests set it).
  static int32_t GetNextId();
  static void SetNextId(int32_t next);

  void SetListener(std::unique_ptr<DialogListener> listener);
  // 0x80AF0025 without a dialog widget; a failure of the title part's text;
  // else 0.
  [[nodiscard]] int32_t SetTitle(const char16_t* title);
  void ShowPart(int32_t part);
  void HidePart(int32_t part);
  qel::widget::WidgetBase* GetPart(int32_t part) const;
  // Ours: lowers the open count (not below 0) and tries to close.
  void Release();
  // A byte set to 1 when the dialog is destroyed or closes quietly.
  void SetDestroyedFlag(uint8_t* flag) { destroyed_flag_ = flag; }
  void SetQuiet(bool quiet);
  void SetOpenSound(uint32_t sound) { open_sound_ = sound; }

  int32_t GetId() const { return id_; }
  int32_t GetOpenCount() const { return open_count_; }
  uint8_t GetFlags() const { return flags_; }
  bool IsCounted() const { return counted_ != 0; }
  int32_t GetBackgroundMode() const { return background_mode_; }
  const char* GetPageName() const { return page_name_; }
  qel::widget::Page* GetPageWidget() const { return page_; }
  qel::widget::Dialog* GetDialogWidget() const { return dialog_; }
  qel::widget::Plane* GetDimPlane() const { return dim_plane_; }
  qel::app::Plugin* GetPlugin() const { return plugin_; }

 private:
  friend int32_t OpenCommonDialogEx(qel::app::Plugin*, int32_t, int32_t, bool, bool, int32_t,
                                    const char16_t*, const char16_t*, const DialogType*,
                                    std::unique_ptr<DialogListener>);

  // Step by step, as OpenCommonDialogEx runs them.
  void Dismiss();
  [[nodiscard]] int32_t Build(qel::app::Plugin* plugin, int32_t priority, bool count_for_display,
                              bool report_close, int32_t background_mode, const DialogType& type,
                              float* ready_ms);
  [[nodiscard]] int32_t MakeDimPlane();
  void RestyleFrame();
  void AttachScrollHandler(float ready_ms);
  void AttachButtons(const DialogType& type);
  void TryClose();
  void Finish();
  void Uncount();
  void CallListener(int32_t value);

  static void OnReady(int32_t id, qel::widget::EventHandler* handler,
                      qel::widget::WidgetEvent* event, uintptr_t dialog);
  static void OnGone(int32_t id, qel::widget::EventHandler* handler,
                     qel::widget::WidgetEvent* event, uintptr_t dialog);
  // The page's destroy hook. A page that goes while the dialog is still
  // open (its plugin or the framework coming down) takes the dialog with
  // it: nothing else would ever free it, and its widgets are gone.
  static void OnPageDestroyed(qel::widget::WidgetBase* page, uintptr_t dialog);
  static void OnCountTime(int32_t id, qel::widget::EventHandler* handler,
                          qel::widget::WidgetEvent* event, uintptr_t dialog);
  static void OnAlignTime(int32_t id, qel::widget::EventHandler* handler,
                          qel::widget::WidgetEvent* event, uintptr_t dialog);
  friend class DialogButtonCallback;
  void OnDecide(int32_t result);
  void PlayOpenSound();

  std::unique_ptr<DialogListener> listener_;
  int32_t open_count_ = 0;
  qel::app::Plugin* plugin_ = nullptr;
  char page_name_[16] = {};
  qel::widget::Page* page_ = nullptr;
  // Set while the page holds the destroy hook.
  bool page_watched_ = false;
  qel::widget::Dialog* dialog_ = nullptr;
  qel::widget::Plane* dim_plane_ = nullptr;
  int32_t background_mode_ = kDialogBackgroundDim;
  uint8_t flags_ = 0;
  uint8_t* destroyed_flag_ = nullptr;
  uint8_t counted_ = 0;
  int32_t id_ = -1;
  uint32_t open_sound_ = 0;
};

// A new dialog of the type on page priority 8, not counted for the display,
// no close report, dim background. The dialog id, or a negative result.
[[nodiscard]] int32_t OpenCommonDialog(qel::app::Plugin* plugin, const char16_t* title,
                                       const char16_t* message, const DialogType* type,
                                       std::unique_ptr<DialogListener> listener);
// The dialog of `dialog_id` (rebuilt in place) or a new one (-1). Answers
// the dialog id; 0x80AF0022 without memory, -1 (no id, page not opened,
// dialog widget missing, open already), 0x80AF0025 for a dialog widget that
// is no dialog, or a template's failure. A failed open destroys the dialog
// with its listener (and the page it opened for it).
[[nodiscard]] int32_t OpenCommonDialogEx(qel::app::Plugin* plugin, int32_t dialog_id,
                                         int32_t priority, bool count_for_display,
                                         bool report_close, int32_t background_mode,
                                         const char16_t* title, const char16_t* message,
                                         const DialogType* type,
                                         std::unique_ptr<DialogListener> listener);
// A repeating timer on the dialog widget that calls the listener with the
// dialog id every interval. Answers 0 once the timer runs; for an unknown id
// -1 and, without room for the timer's callback, 0x80AF0022, or the
// widget's refusal: the listener is deleted then and no timer starts.
[[nodiscard]] int32_t StartCommonDialogTimer(int32_t dialog_id,
                                             std::unique_ptr<DialogListener> listener,
                                             float interval_ms);
qel::widget::WidgetBase* GetCommonDialogPart(int32_t dialog_id, int32_t part);

}  // namespace updater::gui

#include "updater/gui/dialog/common_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <memory>
#include <new>
#include <utility>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/drawobj/base/draw_obj.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/surface.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/button_base/button_base.h"
#include "framework/widget/classes/dialog/dialog.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/records/destroy_callbacks.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/transition/transition.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/gui/dialog/dialog_scroll_handler.h"
#include "updater/gui/gui_result.h"

namespace updater::gui {

using qel::ResourceId;
using qel::Vector4;
using qel::widget::WidgetBase;

namespace {

// The live dialogs, in the order they were made, and the id counter.
std::list<CommonDialog*>& LiveDialogs() {
  static std::list<CommonDialog*> dialogs;
  return dialogs;
}
int32_t g_next_id = 0;

constexpr float Channel(int value) { return static_cast<float>(value) / 255.0f; }
constexpr Vector4 kDimColour{0.0f, 0.0f, 0.0f, 0.3f};
constexpr Vector4 kDarkColour{Channel(14), Channel(14), Channel(18), 1.0f};
constexpr Vector4 kBlackColour{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Vector4 kPanelColour{Channel(12), Channel(12), Channel(17), 1.0f};
constexpr Vector4 kDarkPanelColour{Channel(30), Channel(30), Channel(38), 1.0f};
constexpr Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The run mode whose display state can hide the dim colour.
constexpr uint32_t kDisplayStateRunMode = 4;
constexpr int32_t kDisplayStateShown = 3;

// Title spacer heights.
constexpr float kTitleSpace = 76.0f;
constexpr float kNoTitleSpace = 12.0f;
// How much later than the open time a dialog counts as opened.
constexpr float kReadyMarginMs = 150.0f;
// The dialog's part that fades: it comes back over this share of the open
// time, and goes out over the last part of the close time.
constexpr float kFadeInShare = 0.8f;
constexpr float kFadeOutShare = 0.7f;
constexpr float kFadeOutDelayShare = 0.3f;
constexpr uint32_t kFadeInCurve = 9;
constexpr uint32_t kFadeOutCurve = 1;
constexpr float kDimOutLeadMs = 100.0f;
constexpr float kDeleteMarginMs = 50.0f;
constexpr int32_t kTouchPanelFront = 0;

ResourceId Id(uint32_t id) { return ResourceId("", id); }

std::unique_ptr<qel::Timer> CurveTimer(uint32_t curve, float duration_ms) {
  qel::GlobalPtr<qel::Timer> made =
      qel::MakeGlobal<qel::Timer>(curve, qel::kTimerModeOnce, 0, duration_ms, nullptr);
  return made ? made.Take() : nullptr;
}

void SwitchBlendOff(qel::DrawObj* object) {
  if (object != nullptr) {
    object->SetRenderState(object->GetRenderState() & ~qel::kRenderStateBlendMask);
  }
}

qel::widget::EventFunctionCallback* MethodCallback(qel::widget::EventFunction function,
                                                   CommonDialog* dialog) {
  qel::GlobalPtr<qel::widget::EventFunctionCallback> made =
      qel::MakeGlobal<qel::widget::EventFunctionCallback>(
          function, reinterpret_cast<uintptr_t>(dialog), qel::widget::kCallbackOwned);
  return made ? made.Detach() : nullptr;
}

}  // namespace

// A button's decide: the dialog and the entry's result value.
class DialogButtonCallback : public qel::widget::EventCallback {
 public:
  DialogButtonCallback(CommonDialog* dialog, int32_t result)
      : EventCallback(qel::widget::kCallbackOwned), dialog_(dialog), result_(result) {}
  int32_t Invoke(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*) override {
    if (IsRemoved()) return 0;
    dialog_->OnDecide(result_);
    return 0;
  }

 private:
  CommonDialog* dialog_;
  int32_t result_;
};

// A dialog timer's tick: the listener it owns hears the dialog id.
class DialogTimerCallback : public qel::widget::EventCallback {
 public:
  DialogTimerCallback(int32_t dialog_id, std::unique_ptr<DialogListener> listener)
      : EventCallback(qel::widget::kCallbackOwned),
        dialog_id_(dialog_id),
        listener_(std::move(listener)) {}
  int32_t Invoke(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*) override {
    if (!IsRemoved()) listener_->OnResult(dialog_id_, 0);
    return 0;
  }

 private:
  int32_t dialog_id_;
  std::unique_ptr<DialogListener> listener_;
};

// ---- Ids and the list.

CommonDialog::CommonDialog() {
  std::list<CommonDialog*>& live = LiveDialogs();
  const int32_t tries = static_cast<int32_t>(live.size()) + 1;
  for (int32_t i = 0; i < tries; ++i) {
    if (g_next_id < 0) g_next_id = 0;
    const int32_t candidate = g_next_id++;
    if (Find(candidate) == nullptr) {
      id_ = candidate;
      break;
    }
  }
  live.push_back(this);
}

CommonDialog::~CommonDialog() {
  if (page_watched_) {
    qel::widget::EraseDestroyCallback(page_, &CommonDialog::OnPageDestroyed,
                                      reinterpret_cast<uintptr_t>(this));
  }
  listener_.reset();
  LiveDialogs().remove(this);
  Uncount();
  if (destroyed_flag_ != nullptr) *destroyed_flag_ = 1;
}

CommonDialog* CommonDialog::Find(int32_t id) {
  if (id < 0) return nullptr;
  for (CommonDialog* dialog : LiveDialogs()) {
    if (dialog->id_ == id) return dialog;
  }
  return nullptr;
}

int32_t CommonDialog::LiveCount() { return static_cast<int32_t>(LiveDialogs().size()); }
int32_t CommonDialog::GetNextId() { return g_next_id; }
void CommonDialog::SetNextId(int32_t next) { g_next_id = next; }

void CommonDialog::SetListener(std::unique_ptr<DialogListener> listener) {
  listener_ = std::move(listener);
}

void CommonDialog::SetQuiet(bool quiet) {
  flags_ = quiet ? (flags_ | kDialogFlagQuiet) : (flags_ & ~kDialogFlagQuiet);
}

void CommonDialog::Uncount() {
  if (counted_ == 0) return;
  counted_ = 0;
  qel::DisplayDialogCount.fetch_sub(1);
}

// ---- Open.

void CommonDialog::Dismiss() {
  if (dialog_ == nullptr) return;
  const float time = qel::widget::Transition::StartOut(dialog_, 0, 0, 0, 0.0f);
  dialog_->id_.id = 0;
  (void)dialog_->DeleteLater(time + kDeleteMarginMs);
  dialog_ = nullptr;
  flags_ &= ~kDialogFlagOpen;
}

int32_t CommonDialog::MakeDimPlane() {
  qel::GlobalPtr<qel::widget::Plane> made = qel::MakeGlobal<qel::widget::Plane>(page_, 0);
  if (made == nullptr) return kGuiNoMemory;
  qel::widget::Plane* plane = made.Detach();
  dim_plane_ = plane;
  (void)plane->SetSize(page_->GetSize(0));
  if (background_mode_ == kDialogBackgroundDim) {
    Vector4 colour = kDimColour;
    const qel::app::Framework* framework = qel::app::Framework::GetInstance();
    if (framework != nullptr && framework->GetMode() == kDisplayStateRunMode &&
        framework->GetDisplayState() == kDisplayStateShown) {
      colour.w = 0.0f;
    }
    plane->SetColor(colour);
    (void)qel::widget::Transition::StartIn(plane, 4, 0, 0, 0.0f);
  } else {
    plane->SetColor(background_mode_ == kDialogBackgroundDark ? kDarkColour : kBlackColour);
    SwitchBlendOff(plane->draw_obj());
  }
  return 0;
}

void CommonDialog::RestyleFrame() {
  SwitchBlendOff(dialog_->draw_obj());
  if (WidgetBase* shade = dialog_->FindChild(Id(kWidgetFrameShade), 0); shade != nullptr) {
    shade->Destroy();
  }
  if (WidgetBase* panel = dialog_->FindChild(Id(kWidgetFramePanel), 0); panel != nullptr) {
    panel->SetColor(kWhite);
    SwitchBlendOff(panel->GetDrawObj(0));
    // The panel textures are the common resource's, whatever the dialog's
    // plugin holds.
    qel::RefPtr<qel::Surface> texture;
    if (const qel::app::Framework* framework = qel::app::Framework::GetInstance()) {
      framework->GetCommonTexture(&texture, Id(background_mode_ == kDialogBackgroundDark
                                                   ? kTextureDarkPanel
                                                   : kTextureBlackPanel));
    }
    if (texture) (void)panel->SetDrawObjSurface(texture.Get(), 0, 0);
  }
  const Vector4& edge =
      background_mode_ == kDialogBackgroundDark ? kDarkPanelColour : kPanelColour;
  for (const uint32_t id : {kWidgetFrameEdgeTop, kWidgetFrameEdgeBottom}) {
    if (WidgetBase* child = dialog_->FindChild(Id(id), 0); child != nullptr) child->SetColor(edge);
  }
}

int32_t CommonDialog::Build(qel::app::Plugin* plugin, int32_t priority, bool count_for_display,
                            bool report_close, int32_t background_mode, const DialogType& type,
                            float* ready_ms) {
  if ((flags_ & kDialogFlagOpen) != 0) return kDialogFailed;
  plugin_ = plugin;
  flags_ = report_close ? (flags_ | kDialogFlagReportClose) : (flags_ & ~kDialogFlagReportClose);
  background_mode_ = background_mode;

  if (page_ == nullptr) {
    std::snprintf(page_name_, sizeof(page_name_), "dp%d", id_);
    qel::app::PageOpenParam param;
    param.drawPriority = priority < 0 ? kDialogPagePriority : priority;
    param.options = qel::app::kPageOpenEmpty;
    page_ = plugin->PageOpen(ResourceId(page_name_), std::move(param));
    if (page_ == nullptr) return kDialogFailed;
    qel::widget::AppendDestroyCallback(page_, &CommonDialog::OnPageDestroyed,
                                       reinterpret_cast<uintptr_t>(this));
    page_watched_ = true;
  }
  if (dim_plane_ == nullptr) {
    if (const int32_t rc = MakeDimPlane(); rc < 0) return rc;
  }

  const DialogFrame& frame = *type.frame;
  const uint32_t frame_template = frame.frameTemplate != 0 ? frame.frameTemplate : kFrameTemplate;
  if (const int32_t rc =
          plugin->TemplateOpen(dim_plane_, Id(frame_template), qel::app::TemplateOpenParam());
      rc < 0) {
    return rc;
  }
  const uint32_t dialog_id = frame.dialogWidget != 0 ? frame.dialogWidget : kDialogWidget;
  WidgetBase* widget = page_->FindChild(Id(dialog_id), 0);
  if (widget == nullptr) return kDialogFailed;
  if (frame.contentTemplate != 0) {
    if (const int32_t rc =
            plugin->TemplateOpen(widget, Id(frame.contentTemplate), qel::app::TemplateOpenParam());
        rc < 0) {
      return rc;
    }
  }
  if (widget->IsKindOf(qel::widget::Dialog::StaticTypeName()) == 0) return kGuiWrongWidget;
  dialog_ = static_cast<qel::widget::Dialog*>(widget);

  if (background_mode_ != kDialogBackgroundDim) RestyleFrame();
  const float open_ms = qel::widget::Transition::StartIn(dialog_, 0, 0, 0, 0.0f);
  if (count_for_display && counted_ == 0) {
    (void)dialog_->AddTimedCallback(kDialogCountCallback,
                                    MethodCallback(&CommonDialog::OnCountTime, this), open_ms);
  }
  if (WidgetBase* faded = dialog_->FindChild(Id(kWidgetFadedChild), 0); faded != nullptr) {
    const float alpha = faded->alpha_;
    faded->SetAlpha(nullptr, qel::widget::kKeyAlpha, 0, 0.0f);
    faded->SetAlpha(CurveTimer(kFadeInCurve, kFadeInShare * open_ms), qel::widget::kKeyAlpha, 0,
                    alpha);
  }
  *ready_ms = open_ms + kReadyMarginMs;
  dialog_->RegisterButtons(GetFixedDialogParts());
  dialog_->RegisterButtons(type.parts);
  (void)dialog_->AddCallback(kDialogReadyCallback, MethodCallback(&CommonDialog::OnReady, this),
                             0);
  flags_ |= kDialogFlagOpen;
  return 0;
}

void CommonDialog::AttachScrollHandler(float ready_ms) {
  WidgetBase* target = GetPart(kPartListView);
  if (target == nullptr) target = GetPart(kPartScrollView);
  if (target == nullptr) target = dialog_->FindChild(Id(kWidgetScrollView), 0);
  if (target == nullptr || target->IsKindOf(qel::widget::ScrollViewBase::StaticTypeName()) == 0) {
    return;
  }
  auto* view = static_cast<qel::widget::ScrollViewBase*>(target);
  qel::GlobalPtr<DialogScrollHandler> handler = qel::MakeGlobal<DialogScrollHandler>(view);
  if (handler == nullptr) return;  // no room: the view keeps its own presenter
  DialogScrollHandler* installed = handler.Get();
  view->SetBarPresenter(handler.Take());
  installed->SetRenderMode(1);
  (void)dialog_->AddTimedCallback(kDialogAlignCallback,
                                  MethodCallback(&CommonDialog::OnAlignTime, this), ready_ms);
}

void CommonDialog::AttachButtons(const DialogType& type) {
  for (const DialogButtonEntry* entry = type.buttons; entry != nullptr && entry->part != 0;
       ++entry) {
    WidgetBase* button = GetPart(entry->part);
    if (button == nullptr) continue;
    if (entry->label != 0) {
      (void)dialog_->SetButtonString(entry->part, plugin_->GetString(Id(entry->label)).Data());
    }
    if (entry->sound != 0) {
      qel::widget::SoundEntry* table = nullptr;
      uint32_t count = 0;
      if (plugin_->LookupSoundRecord(Id(entry->sound), &table, &count) == 0) {
        button->sound_table_ = table;
        button->sound_count_ = static_cast<uint8_t>(count);
      }
    }
    (void)button->AddCallback(qel::widget::kButtonCallbackDecide,
                              qel::MakeGlobal<DialogButtonCallback>(this, entry->result), 0);
  }
}

int32_t OpenCommonDialog(qel::app::Plugin* plugin, const char16_t* title, const char16_t* message,
                         const DialogType* type, std::unique_ptr<DialogListener> listener) {
  return OpenCommonDialogEx(plugin, -1, kDialogPagePriority, false, false, kDialogBackgroundDim,
                            title, message, type, std::move(listener));
}

int32_t OpenCommonDialogEx(qel::app::Plugin* plugin, int32_t dialog_id, int32_t priority,
                           bool count_for_display, bool report_close, int32_t background_mode,
                           const char16_t* title, const char16_t* message, const DialogType* type,
                           std::unique_ptr<DialogListener> listener) {
  if (plugin == nullptr || type == nullptr || type->frame == nullptr) return kDialogFailed;
  CommonDialog* dialog = CommonDialog::Find(dialog_id);
  if (dialog != nullptr) {
    dialog->Dismiss();
  } else {
    dialog = new (std::nothrow) CommonDialog();
    if (dialog == nullptr) return kGuiNoMemory;
    if (dialog->id_ < 0) {
      delete dialog;
      return kDialogFailed;
    }
  }
  dialog->SetListener(std::move(listener));
  const bool had_page = dialog->page_ != nullptr;
  float ready_ms = 0.0f;
  if (const int32_t rc = dialog->Build(plugin, priority, count_for_display, report_close,
                                       background_mode, *type, &ready_ms);
      rc < 0) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "OpenCommonDialogEx: build failed",
                    static_cast<uint32_t>(rc));
    // A page made for this dialog goes with it: left open, its plane would
    // dim the screen for good with nothing on it.
    if (!had_page && dialog->page_ != nullptr) {
      plugin->PageClose(ResourceId(dialog->page_name_), qel::app::PageCloseParam());
    }
    delete dialog;
    return rc;
  }
  (void)dialog->SetTitle(title != nullptr ? title : u"");
  (void)dialog->dialog_->SetButtonString(kPartMessage, message != nullptr ? message : u"");
  dialog->AttachScrollHandler(ready_ms);
  if (WidgetBase* busy = dialog->dialog_->FindChild(Id(kWidgetBusyIndicator), 0);
      busy != nullptr && busy->IsKindOf(qel::widget::Busyindicator::StaticTypeName()) != 0) {
    static_cast<qel::widget::Busyindicator*>(busy)->Start();
  }
  dialog->AttachButtons(*type);
  ++dialog->open_count_;
  return dialog->id_;
}

// ---- Parts and title.

WidgetBase* CommonDialog::GetPart(int32_t part) const {
  return dialog_ != nullptr ? dialog_->FindButton(part) : nullptr;
}

int32_t CommonDialog::SetTitle(const char16_t* title) {
  if (dialog_ == nullptr) return kGuiWrongWidget;
  if (GetPart(kPartTitle) != nullptr) {
    if (const int32_t rc = dialog_->SetButtonString(kPartTitle, title); rc < 0) return rc;
  }
  float space = kTitleSpace;
  if (title != nullptr && title[0] != 0) {
    ShowPart(kPartTitlePlane);
  } else {
    HidePart(kPartTitlePlane);
    if (GetPart(kPartPlaneButton) == nullptr) space = kNoTitleSpace;
  }
  if (WidgetBase* spacer = dialog_->FindChild(Id(kWidgetTitleSpacer), 0); spacer != nullptr) {
    const Vector4& size = spacer->GetSize(0);
    (void)spacer->SetSize(Vector4(0.0f, space, size.z, size.w));
  }
  return 0;
}

void CommonDialog::ShowPart(int32_t part) {
  WidgetBase* widget = GetPart(part);
  if (widget == nullptr) return;
  widget->SetFocusable(1);
  (void)widget->ShowAnimated(0, 0.0f);
}

void CommonDialog::HidePart(int32_t part) {
  WidgetBase* widget = GetPart(part);
  if (widget == nullptr) return;
  widget->SetFocusable(0);
  (void)widget->HideAnimated(0, 0.0f);
}

// ---- Events.

void CommonDialog::CallListener(int32_t value) {
  flags_ |= kDialogFlagInListener;
  listener_->OnResult(id_, value);
  flags_ &= ~kDialogFlagInListener;
}

void CommonDialog::OnReady(int32_t id, qel::widget::EventHandler* handler,
                           qel::widget::WidgetEvent*, uintptr_t word) {
  auto* self = reinterpret_cast<CommonDialog*>(word);
  self->flags_ |= kDialogFlagInListener;
  (void)handler->RemoveCallbackByFunction(id, &CommonDialog::OnReady);
  self->PlayOpenSound();
  self->flags_ &= ~kDialogFlagInListener;
  self->TryClose();
}

void CommonDialog::OnDecide(int32_t result) {
  if (listener_ == nullptr) return;
  CallListener(result);
  TryClose();
}

void CommonDialog::PlayOpenSound() {
  if (open_sound_ == 0 || plugin_ == nullptr) return;
  uint32_t values[qel::widget::kSoundValueCount] = {};
  if (plugin_->GetSound(Id(open_sound_), values) < 0) return;
  const qel::app::Framework* framework = qel::app::Framework::GetInstance();
  if (framework == nullptr || framework->GetEnvironment() == nullptr) return;
  const qel::widget::SoundHook& hook = framework->GetEnvironment()->sound_hook_a_;
  if (hook.function == nullptr) return;
  (void)hook.function(values[0], values[1], values[2], values[3], values[4],
                      static_cast<uint8_t>(values[5]), hook.userWord, -1.0f);
}

void CommonDialog::OnCountTime(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*,
                               uintptr_t word) {
  auto* self = reinterpret_cast<CommonDialog*>(word);
  if (self->counted_ != 0) return;
  self->counted_ = 1;
  qel::DisplayDialogCount.fetch_add(1);
}

void CommonDialog::OnAlignTime(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*,
                               uintptr_t word) {
  auto* self = reinterpret_cast<CommonDialog*>(word);
  WidgetBase* target = self->GetPart(kPartListView);
  if (target == nullptr) target = self->GetPart(kPartScrollView);
  if (target == nullptr) target = self->dialog_->FindChild(Id(kWidgetScrollView), 0);
  if (target == nullptr || target->IsKindOf(qel::widget::ScrollViewBase::StaticTypeName()) == 0) {
    return;
  }
  auto* view = static_cast<qel::widget::ScrollViewBase*>(target);
  if (auto* handler = dynamic_cast<DialogScrollHandler*>(view->bar_presenter_.get())) {
    handler->CheckAlignment();
  }
}

// ---- Close.

void CommonDialog::Release() {
  if (open_count_ > 0) --open_count_;
  TryClose();
}

void CommonDialog::TryClose() {
  if ((flags_ & kDialogFlagOpen) == 0 || open_count_ != 0 ||
      (flags_ & kDialogFlagInListener) != 0) {
    return;
  }
  qel::TouchPanel::BeginSuppress(kTouchPanelFront);
  const int32_t registered =
      dialog_->AddCallback(kDialogGoneCallback, MethodCallback(&CommonDialog::OnGone, this), 0);
  if (registered >= 0) {
    Uncount();
    const float close_ms = qel::widget::Transition::StartOut(dialog_, 0, 0, 0, 0.0f);
    if (WidgetBase* faded = dialog_->FindChild(Id(kWidgetFadedChild), 0); faded != nullptr) {
      faded->SetAlpha(CurveTimer(kFadeOutCurve, kFadeOutShare * close_ms), qel::widget::kKeyAlpha,
                      0, 0.0f, kFadeOutDelayShare * close_ms);
    }
    if (background_mode_ == kDialogBackgroundDim && dim_plane_ != nullptr) {
      (void)qel::widget::Transition::StartOut(dim_plane_, 4, 0, 0,
                                              std::max(0.0f, close_ms - kDimOutLeadMs));
    }
    (void)page_->DeleteLater(close_ms + kDeleteMarginMs);
  }
  flags_ &= ~kDialogFlagOpen;
  plugin_->PageClose(ResourceId(page_name_), qel::app::PageCloseParam());
  if (registered < 0) {
    // Without room for the gone callback the dialog ends here, while its
    // widget may stay until the page goes: its timed callbacks, which carry
    // this dialog, must not outlive it.
    (void)dialog_->RemoveTimedCallback(kDialogCountCallback);
    (void)dialog_->RemoveTimedCallback(kDialogAlignCallback);
    Finish();
  }
}

void CommonDialog::OnGone(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*,
                          uintptr_t word) {
  reinterpret_cast<CommonDialog*>(word)->Finish();
}

void CommonDialog::OnPageDestroyed(WidgetBase*, uintptr_t word) {
  auto* self = reinterpret_cast<CommonDialog*>(word);
  // The hook is spent: the page's array is being walked, and is left alone.
  self->page_watched_ = false;
  // Closing, the close sequence finishes the dialog itself.
  if ((self->flags_ & kDialogFlagOpen) == 0) return;
  self->page_ = nullptr;
  self->dialog_ = nullptr;
  self->dim_plane_ = nullptr;
  delete self;
}

void CommonDialog::Finish() {
  qel::TouchPanel::EndSuppress(kTouchPanelFront);
  if ((flags_ & kDialogFlagQuiet) != 0) {
    if (destroyed_flag_ != nullptr) *destroyed_flag_ = 1;
    return;
  }
  if ((flags_ & kDialogFlagReportClose) != 0 && listener_ != nullptr) {
    CallListener(0);
    TryClose();
  }
  delete this;
}

// ---- Timers and parts by id.

int32_t StartCommonDialogTimer(int32_t dialog_id, std::unique_ptr<DialogListener> listener,
                               float interval_ms) {
  CommonDialog* dialog = CommonDialog::Find(dialog_id);
  if (dialog == nullptr || dialog->GetDialogWidget() == nullptr) return kDialogFailed;
  qel::GlobalPtr<DialogTimerCallback> callback =
      qel::MakeGlobal<DialogTimerCallback>(dialog_id, std::move(listener));
  if (callback == nullptr) return kGuiNoMemory;
  // The widget owns the callback from here, and deletes it if it refuses.
  return dialog->GetDialogWidget()->AddTimedCallback(kDialogTimerCallback, callback.Detach(),
                                                     interval_ms);
}

WidgetBase* GetCommonDialogPart(int32_t dialog_id, int32_t part) {
  const CommonDialog* dialog = CommonDialog::Find(dialog_id);
  return dialog != nullptr ? dialog->GetPart(part) : nullptr;
}

}  // namespace updater::gui

#include "framework/widget/web/ime/ime_event_bridge.h"

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/ime/ime_session.h"
#include "framework/widget/web/ime/web_text_area_target.h"
#include "framework/widget/web/text/text_widget_result.h"

namespace qel::widget {
namespace {

void OnClientEvent(void* argument, const ImeEvent* event) {
  static_cast<ImeEventBridge*>(argument)->OnImeEvent(*event);
}

WString TextOf(uintptr_t word) {
  const auto* text = reinterpret_cast<const char16_t*>(word);
  return text != nullptr ? WString(text) : WString();
}

}  // namespace

ImeEventBridge::~ImeEventBridge() {
  // A client kept open for a next text area lives in the work memory.
  if (client_record_ != nullptr) (void)ImeClient::Close(client_record_);
  FreeWorkMemory();
}

void ImeEventBridge::FreeWorkMemory() {
  if (work_memory_ != nullptr) GlobalFree(work_memory_);
  work_memory_ = nullptr;
}

uint64_t ImeEventBridge::ConvertLanguages(uint32_t framework_languages) {
  uint64_t service = ImeSession::ConvertLanguages(framework_languages);
  if ((framework_languages & (1u << 28)) != 0) service |= 1ull << 2;
  return service;
}

int32_t ImeEventBridge::Open(WebTextAreaTarget* target) {
  if (target == nullptr) return kTextWidgetNoObject;
  uint32_t options = 0;
  const int32_t input_type = target->GetTextAreaInputType(&options);
  if (work_memory_ == nullptr) {
    work_memory_ = GlobalMemalign(16, kWorkMemorySize);
    if (work_memory_ == nullptr) return kTextWidgetNoObject;
  }
  ImeParams params;
  params.size = kImeParamsSize;
  // Web text areas carry no language mask of their own.
  params.languages = ConvertLanguages(0);
  params.languagesForced = 0;
  params.inputType = static_cast<uint32_t>(input_type);
  params.options = options;
  params.handlerArgument = this;
  params.handler = &OnClientEvent;
  params.textFilter = nullptr;
  params.workMemory = work_memory_;
  // A client this bridge holds open, kept by the last close or still bound
  // to another area, is updated for the new area: opening a second one
  // would fail and must not free the work memory the open one lives in.
  if (client_record_ != nullptr) {
    const int32_t result = ImeClient::Update(client_record_, &params);
    if (result < 0) return result;
    keep_open_ = 0;
    kept_for_ = nullptr;
  } else {
    const int32_t result = ImeClient::Open(&client_record_, &params);
    if (result < 0) {
      client_record_ = nullptr;
      FreeWorkMemory();
      return result;
    }
  }
  target_ = target;
  return 0;
}

int32_t ImeEventBridge::Close(uint8_t keep_open, WebTextAreaTarget* target) {
  if (target == nullptr) return 0;
  if (target != target_) {
    // Only the bound target's close decides whether the client stays open:
    // a close for another target must not make the next open update a
    // client that was never kept. The one exception is the target that kept
    // the client open ending its edit for good: nobody took the client over
    // since, so the keyboard goes away instead of staying up for nothing.
    if (keep_open == 0 && keep_open_ != 0 && target == kept_for_) {
      const int32_t result = CloseClient();
      if (result < 0) return result;
      keep_open_ = 0;
      kept_for_ = nullptr;
    }
    return 0;
  }
  keep_open_ = keep_open;
  kept_for_ = keep_open != 0 ? target : nullptr;
  if (keep_open == 0) {
    const int32_t result = CloseClient();
    if (result < 0) return result;
  }
  target_ = nullptr;
  return 0;
}

int32_t ImeEventBridge::CloseClient() {
  const int32_t result = ImeClient::Close(client_record_);
  if (result < 0) return result;
  client_record_ = nullptr;
  FreeWorkMemory();
  return 0;
}

int32_t ImeEventBridge::Poll(WebTextAreaTarget* target) {
  if (target != nullptr && target == target_) (void)ImeClient::PollEvents(client_record_);
  return 0;
}

uint32_t ImeEventBridge::QueryTarget(WebTextAreaTarget* target) {
  if (target == nullptr) return 0;
  (void)target->GetTextAreaText();
  return target->GetTextAreaState();
}

void ImeEventBridge::OnImeEvent(const ImeEvent& event) {
  WebTextAreaTarget* target = target_;
  if (target == nullptr) return;
  switch (event.kind) {
    case kImeEventPanelOpened:
    case kImeEventPanelChanged:
      target->OnImePanel(static_cast<uint32_t>(event.word[3] & 0xFFFFu));
      break;
    case kImeEventEndEdit: target->EndTextAreaEdit(0); break;
    case kImeEventReveal: target->EndTextAreaEdit(1); break;
    case kImeEventCompose: {
      const WString text = TextOf(event.word[0]);
      (void)target->SetComposition(static_cast<uint32_t>(event.word[1]), text.Length(), text);
      break;
    }
    case kImeEventCommit: (void)target->CommitText(TextOf(event.word[0])); break;
    case kImeEventInsert: (void)target->InsertText(TextOf(event.word[0])); break;
    case kImeEventDeleteOne: target->KeyBackspace(); break;
    case kImeEventCaretLeft: target->KeyLeft(); break;
    case kImeEventCaretRight: target->KeyRight(); break;
    default: break;  // 1, 2, 260, caret up and down (514, 515), and the rest
  }
}

}  // namespace qel::widget

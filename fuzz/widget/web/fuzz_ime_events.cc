// Any answers of the keyboard's service into an IME session bound to a text
// box on a page. The input's first byte chooses the box (bit 0 masked text,
// bit 1 an IME text filter, bit 2 the camera follows the panel, bit 3 one
// line at most), its second the count the filter answers with; then come
// answers, each a result word (a signed byte: counts past 10 and failures
// too), a record count and that many 188-byte records (cut where the input
// ends: any kinds, unterminated texts, any carets). Each answer is fetched
// by one frame's poll. Checks: the box's caret within its text, the
// composition within the text, and the client's record and the session in
// step (open exactly while a box is bound).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/ime/ime_session.h"
#include "framework/widget/web/text_box/text_box.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"
#include "platform/wopc/wopc_testing.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::widget::ImeClient;
using qel::widget::ImeSession;
using qel::widget::TextBox;

constexpr size_t kRecordSize = 188;
constexpr size_t kMaxAnswers = 64;

uint32_t g_filter_count = 0;

int32_t Filter(char16_t* out, uint32_t* count, const char16_t*, uint32_t) {
  // Writes what it may and claims what the input says.
  for (uint32_t i = 0; i < *count; ++i) out[i] = static_cast<char16_t>(u'a' + i % 26);
  *count = g_filter_count;
  return 1;
}

void Abort(const char* what) {
  std::fprintf(stderr, "fuzz_ime_events: %s\n", what);
  std::abort();
}

void LayOut(qel::TextQueue& queue, qel_test::FakeFontRasterizer& fonts) {
  while (queue.count() > 0) {
    qel::SharedRef<qel::TextLayout> layout;
    if (queue.Pop(&layout) != 0) continue;
    (void)layout->Render(&fonts, nullptr, nullptr);
  }
}

void Check(TextBox* box, ImeSession& session) {
  uint32_t length = 0;
  uint32_t caret = 0;
  (void)box->GetLength(&length);
  if (box->GetCaretPos(&caret) == 0 && caret > length) Abort("the caret is past the text");
  if (session.composition_length() != 0 &&
      session.composition_start() + session.composition_length() > length) {
    Abort("the composition is past the text");
  }
  if ((session.GetTextBox() != nullptr) != ImeClient::IsOpen()) {
    Abort("the client is open without a bound box, or the other way round");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  platform::SetVirtualClockForTesting(true);
  platform::ResetInputForTesting();
  platform::ResetWopcForTesting();
  platform::SetAppForegroundForTesting(true);
  ImeClient::InitLocks();
  const uint8_t flags = data[0];
  g_filter_count = data[1];
  qel::TextQueue queue;
  qel_test::FakeFontRasterizer fonts;
  qel::SetTextQueueForTesting(&queue);
  {
    auto environment = qel::UniqueForTest<qel::widget::Environment>(nullptr, 0, 1);
    auto* page = qel::NewForTest<qel::widget::testing::FakePage>(environment.get());
    page->size_ = qel::Vector4(960.0f, 544.0f, 0.0f, 0.0f);
    auto* camera = qel::NewForTest<qel::widget::testing::FakeCamera>(page);
    page->camera = camera;
    qel::widget::testing::Frames frames(environment.get());
    frames.AddScreen(page);
    ImeSession session;
    auto* box = qel::NewForTest<TextBox>(page, 0);
    box->set_ime_session(&session);
    box->selection_switches_ |= qel::widget::kTextEditEnabled;
    (void)box->SetSize(qel::Vector4(300.0f, 80.0f, 0.0f, 0.0f));
    (void)box->SetDrawObjString(u"some text", 0);
    if ((flags & 1) != 0) (void)box->SetRangeFlag(11, 0, 0, true);
    if ((flags & 2) != 0) box->set_ime_filter(reinterpret_cast<void*>(&Filter));
    if ((flags & 4) != 0) box->edit_auto_transition_ = 1;
    if ((flags & 8) != 0) {
      (void)box->SetAttributeFlag(13, true);
      (void)box->SetAttribute(3, 1);
    }
    const auto frame = [&] {
      frames.Run();
      LayOut(queue, fonts);
      (void)frames.Drain();
      (void)tovThreadDelay(16667);
    };
    frame();
    size_t at = 2;
    for (size_t answer = 0; answer < kMaxAnswers && at + 2 <= size; ++answer) {
      if (!box->IsEditing()) {
        (void)box->BeginEdit();
        frame();
      }
      const auto word = static_cast<int8_t>(data[at]);
      const size_t records = data[at + 1] % 13;
      at += 2;
      const size_t bytes = std::min(records * kRecordSize, size - at);
      platform::QueueImeAnswerForTesting(word, std::vector<uint8_t>(data + at, data + at + bytes));
      at += bytes;
      frame();
      Check(box, session);
    }
    if (box->IsEditing()) (void)box->EndEdit();
    frame();
    page->camera = nullptr;
    delete page;
  }
  qel::SetTextQueueForTesting(nullptr);
  ImeClient::TermLocks();
  platform::ResetWopcForTesting();
  platform::ResetInputForTesting();
  return 0;
}

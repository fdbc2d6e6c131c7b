/*
 * Builds the texts for closing dialogs and for the time under the progress bar. For a dialog, a
 * code is mapped to a string id, the plugin's string is fetched and the code's printable form is
 * appended. For the bar, UpdateRemainingTime formats the shared remaining time and sets it on the
 * page. Strings come from the plugin in the shared state, so without one the messages are empty
 * apart from the code.
 */
#include "updater/gui/pages/result_message.h"

#include <cinttypes>
#include <cstdio>

#include "framework/app/plugin/plugin.h"
#include "framework/runtime/string/char_conv.h"
#include "framework/widget/web/text/text.h"
#include "platform/error/tov_error.h"
#include "updater/gui/text/format_message.h"
#include "updater/gui/pages/gui_state.h"
#include "updater/gui/pages/updater_ids.h"
#include "updater/gui/pages/updater_pages.h"

namespace updater::gui {
namespace {

// Codes that name one message, and runs of codes 0x10 apart.
struct CodeRun {
  uint32_t first;
  // The last code of a run is first + (count - 1) * 0x10: 0x80180407 with 13 ends at 0x801804C7.
  uint32_t count;  // codes first, first + 0x10, ... (1: the code alone)
  uint32_t message;
};

// No code falls into two entries, so their order does not matter. Keep it so when adding one,
// because the lookup takes the first match.
constexpr CodeRun kMessageTable[] = {
    {0x80182802, 1, kStringReleaseCheckMode},
    {0x800F0231, 1, kStringCannotBeUsed},
    {0x800F0237, 1, kStringCannotBeUsed},
    {0x80182804, 1, kStringCannotBeUsed},
    {0x8018280A, 1, kStringCannotBeUsed},
    {0x801803F7, 1, kStringCannotBeUsed},
    {0x801803FC, 1, kStringCannotBeUsed},
    {0x80180407, 13, kStringCannotBeUsed},
    {0x8018040C, 13, kStringCannotBeUsed},
    {0x8025BFA6, 1, kStringFileCorrupt},
    {0x80180105, 1, kStringFileCorrupt},
    {0x80180106, 1, kStringFileCorrupt},
    {0x80180217, 14, kStringFileCorrupt},
    {0x801803F6, 1, kStringFileCorrupt},
    {0x801803FD, 1, kStringFileCorrupt},
    {0x8018040D, 1, kStringFileCorrupt},
    {0x80180416, 12, kStringFileCorrupt},
    {0x8018041D, 12, kStringFileCorrupt},
    {0x80180617, 1, kStringFileCorrupt},
};

constexpr uint32_t kRunStep = 0x10;

}  // namespace

void AppendText(qel::WString* text, const char16_t* tail) {
  if (tail == nullptr) return;
  uint32_t count = 0;
  while (tail[count] != u'\0') ++count;
  (void)text->Insert(text->Length(), tail, count);
}

int32_t AppendErrorText(int32_t code, qel::WString* text) {
  char printable[kTovErrorCodeTextLength + 1];
  const int32_t result = tovErrorFormatCode(code, printable, sizeof(printable));
  // Nothing has been appended yet, so the caller's text stays the plain message.
  if (result != 0) return result;
  char line[64];
  std::snprintf(line, sizeof(line), "\n(%s)", printable);
  qel::CharConv conv;
  // The result is 0 from here on, so a failed conversion also answers 0, with the text unchanged.
  if (qel::CharConv::Init(&conv) < 0) return result;
  char16_t wide[64];
  uint32_t written = 0;
  if (qel::CharConv::Utf8ToUtf16(&conv, line, 0, nullptr, wide, 63, &written) < 0) return result;
  // The conversion is given 63 units of the 64, which leaves room for this terminator.
  wide[written < 63 ? written : 63] = u'\0';
  AppendText(text, wide);
  return result;
}

uint32_t ResultMessageId(int32_t code) {
  const uint32_t value = static_cast<uint32_t>(code);
  for (const CodeRun& run : kMessageTable) {
    // Skipping smaller values keeps the unsigned subtraction below from wrapping.
    if (value < run.first) continue;
    const uint32_t offset = value - run.first;
    // For 0x80180427 and the run from 0x80180407 the offset is 0x20, step 2 of 13, so it matches.
    // 0x801804D7 would be step 13, which is past the end, and falls to the general message.
    if (offset % kRunStep == 0 && offset / kRunStep < run.count) return run.message;
  }
  return kStringErrorOccurred;
}

const char16_t* PluginString(uint32_t id) {
  const qel::app::Plugin* plugin = GetGuiState().plugin;
  if (plugin == nullptr) return u"";
  return plugin->GetString(qel::ResourceId("", id));
}

qel::WString MessageWithErrorText(uint32_t id, int32_t code) {
  qel::WString text;
  // The message goes in first because the error text is added at the end, on a line of its own.
  AppendText(&text, PluginString(id));
  (void)AppendErrorText(code, &text);
  return text;
}

void FormatResultMessage(qel::WString* out, int32_t code) {
  *out = MessageWithErrorText(ResultMessageId(code), code);
}

qel::WString RemainingTimeText(uint64_t remaining_ms) {
  constexpr uint64_t kSecondsUpToMs = 120000;
  // 120000 ms still reads as 120 seconds, while 120001 ms reads as 2 minutes. Both divisions round
  // down, so 179999 ms is also 2 minutes and 999 ms is 0 seconds.
  const bool seconds = remaining_ms <= kSecondsUpToMs;
  const uint64_t count = seconds ? remaining_ms / 1000 : remaining_ms / 60000;
  // The whole count, also for an estimate past what a 32-bit number holds
  // (a damaged package may give one): never a negative or wrapped figure.
  char digits[24];
  // The largest 64-bit value has 20 digits, so 24 characters hold it with its terminator.
  std::snprintf(digits, sizeof(digits), "%" PRIu64, count);
  char16_t wide[24];
  size_t i = 0;
  // Decimal digits are plain ASCII, so widening each character is a full conversion to UTF-16.
  for (; digits[i] != '\0'; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  wide[i] = u'\0';
  qel::WString text;
  (void)FormatMessage(&text, PluginString(seconds ? kStringSecondsLeft : kStringMinutesLeft),
                      wide);
  return text;
}

void UpdateRemainingTime() {
  qel::widget::Text* text = GetUpdaterPages().FindTimeText();
  if (text == nullptr) return;
  const qel::WString line = RemainingTimeText(GetGuiState().remaining_ms);
  (void)text->SetString(line.Data());
}

}  // namespace updater::gui

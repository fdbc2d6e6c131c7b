// The closing dialogs' texts: a result code's message from a fixed table,
// followed by the code's printable form, and the remaining-time text under
// the progress bar.
#pragma once

#include <cstdint>

#include "framework/runtime/string/wstring.h"

namespace updater::gui {

// Appends "\n(" + the code's short printable form + ")" ("\n(E8018-2802)").
// Answers the formatting call's result (the text is appended only on 0).
int32_t AppendErrorText(int32_t code, qel::WString* text);
// Appends a NUL-terminated text (nothing for null).
void AppendText(qel::WString* text, const char16_t* tail);
// The plugin's message of `id` followed by the code's error text.
qel::WString MessageWithErrorText(uint32_t id, int32_t code);
// The string id of the message the table gives the code.
uint32_t ResultMessageId(int32_t code);
// `out` = the code's message (from the plugin in the shared state) + its
// error text.
void FormatResultMessage(qel::WString* out, int32_t code);
// The plugin's string of the id (empty without a plugin).
const char16_t* PluginString(uint32_t id);
// Sets the progress page's time text from the shared remaining time: whole
// seconds up to 120,000 ms ("%1 Seconds Left"), else whole minutes ("%1
// Minutes Left"). Nothing happens when the text is absent.
void UpdateRemainingTime();
// The remaining-time text for a time, as UpdateRemainingTime sets it.
qel::WString RemainingTimeText(uint64_t remaining_ms);

}  // namespace updater::gui

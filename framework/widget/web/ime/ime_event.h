// The records that pass between the IME service client and its users: the
// parameters a user opens a session with, and the events it receives.
#pragma once

#include <cstdint>

namespace qel::widget {

// An event of the keyboard as the client hands it to the handler. Words
// by kind (the pointers stay valid only during the handler call):
//   0, 3      x, y, width, height of the keyboard panel
//   256       composition text (UTF-16, terminated), caret index inside it
//   257, 258  committed or inserted text (UTF-16, terminated)
//   other     none
// Unused words are 0.
struct ImeEvent {
  int32_t kind = 0;
  uintptr_t word[8] = {};
};

inline constexpr int32_t kImeEventPanelOpened = 0;
inline constexpr int32_t kImeEventPanelChanged = 3;
inline constexpr int32_t kImeEventEndEdit = 4;
inline constexpr int32_t kImeEventReveal = 5;
inline constexpr int32_t kImeEventCompose = 256;
inline constexpr int32_t kImeEventCommit = 257;
inline constexpr int32_t kImeEventInsert = 258;
inline constexpr int32_t kImeEventDeleteOne = 259;
inline constexpr int32_t kImeEventDeleteBefore = 260;
inline constexpr int32_t kImeEventUndoSpace = 276;
inline constexpr int32_t kImeEventCaretLeft = 512;
inline constexpr int32_t kImeEventCaretRight = 513;
inline constexpr int32_t kImeEventCaretUp = 514;
inline constexpr int32_t kImeEventCaretDown = 515;

using ImeHandler = void (*)(void* argument, const ImeEvent* event);
// Replaces a committed text: writes at most *count units to out (the count
// comes in as 90) and answers non-zero when it did; `length` units of text.
using ImeTextFilter = int32_t (*)(char16_t* out, uint32_t* count, const char16_t* text,
                                  uint32_t length);

// The parameters of a session. `size` must hold sizeof(ImeParams) (the
// address fields are pointer-sized on this host, so the record is larger
// than the 48 bytes of the console's layout).
struct ImeParams {
  uint32_t size = 0;
  uint64_t languages = 0;         // bits 0-18, 40 and 41 only
  uint32_t languagesForced = 0;   // 0 or 1
  uint32_t inputType = 0;         // 0, 1, 2, 256-259
  uint32_t options = 0;           // passed on unchecked
  void* handlerArgument = nullptr;
  ImeHandler handler = nullptr;   // required
  ImeTextFilter textFilter = nullptr;
  void* workMemory = nullptr;     // kImeWorkMemorySize bytes, the client record at its start
};

inline constexpr uint32_t kImeParamsSize = sizeof(ImeParams);
inline constexpr uint32_t kImeWorkMemorySize = 10240;

}  // namespace qel::widget

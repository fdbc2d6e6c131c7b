// TextStore: a text of 16-bit characters with its style runs.
//
// The run lengths always add up to the text length, and there is always at
// least one run: an empty text keeps one run of length 0, which carries the
// style that text typed into it gets. The range operations leave no two
// neighbouring runs with equal styles.
//
// Every operation answers a code of text_result.h: 0 for a change,
// kTextErrorUnchanged when the text and runs stayed as they were,
// kTextErrorBadArgument for a position or range outside the text or a style
// index outside its kind, kTextErrorNoMemory when a copy cannot be made. A
// failed operation leaves the text as it was; a range operation that ran out
// of memory keeps the splits and merges it had made.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/drawobj/text/text_style.h"
#include "framework/drawobj/text/text_style_run.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/wstring.h"

namespace qel {

class TextStore : public GlobalHeapObject {
 public:
  // Empty, with one run of the default style (or of a copy of `style`).
  TextStore();
  explicit TextStore(const TextStyle& style);
  virtual ~TextStore();
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // pos 0 and count 0 is the whole text (an empty text's one run too).
  [[nodiscard]] int32_t SetRangeStyle(uint32_t pos, uint32_t count, const TextStyle& style);
  // Index 1 (font size).
  [[nodiscard]] int32_t SetRangeFloat(int32_t index, uint32_t pos, uint32_t count, float value);
  // Indices 2 to 6, four floats.
  [[nodiscard]] int32_t SetRangeColor(int32_t index, uint32_t pos, uint32_t count,
                                      const float colour[4]);
  // Indices 7 to 13, a byte (non-zero sets).
  [[nodiscard]] int32_t SetRangeFlag(int32_t index, uint32_t pos, uint32_t count, uint8_t value);

  // The run that holds pos; pos must be below the length, except that 0 is
  // always accepted.
  [[nodiscard]] int32_t GetStyleAt(uint32_t pos, TextStyle* style) const;
  [[nodiscard]] int32_t GetFloatAt(int32_t index, uint32_t pos, float* value) const;
  [[nodiscard]] int32_t GetColorAt(int32_t index, uint32_t pos, float colour[4]) const;
  [[nodiscard]] int32_t GetFlagAt(int32_t index, uint32_t pos, uint8_t* value) const;

  [[nodiscard]] int32_t SetString(const WString& string);
  // Replaces [pos, pos + count) by the string; inserted characters take the
  // style of the character after the insertion point, or of the last
  // character when appended.
  [[nodiscard]] int32_t ReplaceString(uint32_t pos, uint32_t count, const WString& string);
  // The runs' share of a replacement of [pos, pos + count) by n characters.
  [[nodiscard]] int32_t AdjustRuns(uint32_t pos, uint32_t count, uint32_t n);
  // Drops every run and appends one of length 0 in the style of `style`.
  void ClearRuns();
  [[nodiscard]] int32_t AppendRun(const TextStyle& style, uint32_t length);

  const WString& GetString() const { return text_; }
  uint32_t GetLength() const { return text_.Length(); }
  const char16_t* GetStringData() const { return text_.Data(); }
  const std::vector<TextStyleRun*>& GetRuns() const { return runs_; }
  uint32_t run_count() const { return static_cast<uint32_t>(runs_.size()); }

 private:
  // Walks the runs of [pos, pos + count) and applies `apply` (which sets
  // the new value on a style and answers its code) wherever it changes a
  // run, splitting runs at the range's ends and merging equal neighbours.
  template <typename Apply>
  [[nodiscard]] int32_t SetRange(uint32_t pos, uint32_t count, const Apply& apply);
  // The index of the run that holds pos, or -1.
  int32_t RunAt(uint32_t pos) const;
  // The style of the run that holds pos, or null.
  const TextStyle* StyleAt(uint32_t pos) const;
  // A store always has a run. When the first one found no room at
  // construction, the store reads as an empty text of the style it was
  // given, and each change first makes that run again (kTextErrorNoMemory
  // when it still finds none, the store unchanged).
  [[nodiscard]] int32_t KeepOneRun();

  WString text_;
  std::vector<TextStyleRun*> runs_;  // owned, in text order
  TextStyle first_style_;            // the style of the run made at construction
};

}  // namespace qel

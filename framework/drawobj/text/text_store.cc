/*
 * Holds a text with its styles as a list of runs in text order: each run covers the next length
 * characters, so the lengths add up to the length of text_. SetRange splits and merges runs to
 * restyle a range, AdjustRuns resizes them when SetString or ReplaceString changes the text, and
 * the getters find a position by adding up lengths. One run remains even for an empty text, since
 * it carries the style that inserted text will take.
 */
#include "framework/drawobj/text/text_store.h"

#include "framework/drawobj/text/text_result.h"

namespace qel {
namespace {

bool SameStyle(const TextStyle& a, const TextStyle& b) { return a.Differs(b) == 0; }

int32_t FromStringResult(int32_t code) {
  return code == kStringNoMemory ? kTextErrorNoMemory : kTextErrorBadArgument;
}

}  // namespace

TextStore::TextStore() : TextStore(TextStyle()) {}

// A constructor cannot answer an error, so a failed AppendRun leaves runs_ empty. first_style_
// then serves StyleAt, and KeepOneRun makes the run from it later.
TextStore::TextStore(const TextStyle& style) : first_style_(style) {
  ClearRuns();
  (void)AppendRun(style, 0);
}

TextStore::~TextStore() {
  for (TextStyleRun* run : runs_) delete run;
}

void TextStore::ClearRuns() {
  for (TextStyleRun* run : runs_) delete run;
  runs_.clear();
}

int32_t TextStore::AppendRun(const TextStyle& style, uint32_t length) {
  GlobalPtr<TextStyleRun> made = MakeGlobal<TextStyleRun>(style, length);
  if (made == nullptr) return kTextErrorNoMemory;
  TextStyleRun* run = made.Detach();
  runs_.push_back(run);
  return kTextOk;
}

int32_t TextStore::KeepOneRun() {
  if (!runs_.empty()) return kTextOk;
  return AppendRun(first_style_, text_.Length());
}

// Applies the change to a copy of each run's style and splits a run only where that copy differs.
// With one run of 10, pos 3 and count 4, the first pass cuts it into 3 and 7, the second cuts the
// 7 into 4 and 3, and the third restyles the 4, which leaves 3, 4, 3. Runs that come out equal to
// their left neighbour are merged on the way.
template <typename Apply>
int32_t TextStore::SetRange(uint32_t pos, uint32_t count, const Apply& apply) {
  const uint32_t length = text_.Length();
  // Position 0 with count 0 stands for the whole text; a zero count elsewhere changes no style.
  if (pos == 0 && count == 0) count = length;
  // The sum is taken in 64 bits, so a large pos plus count cannot wrap round and pass the test.
  const uint64_t range_end = uint64_t{pos} + count;
  if (range_end > length) return kTextErrorBadArgument;
  if (const int32_t rc = KeepOneRun(); rc < 0) return rc;
  int32_t result = kTextErrorUnchanged;
  int32_t previous = -1;
  size_t i = 0;
  uint64_t start = 0;
  while (i < runs_.size()) {
    TextStyleRun* run = runs_[i];
    const uint64_t end = start + run->length;
    TextStyle changed = run->style;
    if (const int32_t rc = apply(&changed); rc < 0) return rc;
    if (run->style.Differs(changed) != 0) {
      if (pos <= start && end <= range_end) {
        run->style = changed;
        result = kTextOk;
      } else if (pos > start && pos < end) {
        // The range starts inside the run: the part from pos on goes on as a
        // run of its own.
        GlobalPtr<TextStyleRun> made =
            MakeGlobal<TextStyleRun>(run->style, static_cast<uint32_t>(end - pos));
        if (made == nullptr) return kTextErrorNoMemory;
        TextStyleRun* copy = made.Detach();
        run->length = static_cast<uint32_t>(pos - start);
        runs_.insert(runs_.begin() + static_cast<ptrdiff_t>(i) + 1, copy);
        previous = static_cast<int32_t>(i);
        ++i;
        start = pos;
        continue;
      } else if (range_end > start && range_end < end) {
        // The range ends inside the run: its part up to the end comes first.
        GlobalPtr<TextStyleRun> made =
            MakeGlobal<TextStyleRun>(run->style, static_cast<uint32_t>(range_end - start));
        if (made == nullptr) return kTextErrorNoMemory;
        TextStyleRun* copy = made.Detach();
        run->length = static_cast<uint32_t>(end - range_end);
        runs_.insert(runs_.begin() + static_cast<ptrdiff_t>(i), copy);
        // i and start stay, so the next pass sees the inserted front part, which now lies wholly
        // inside the range.
        continue;
      }
    }
    // previous is the index of the last run kept, or -1 at the start. After a merge i stays,
    // because erase moves the next run into its place.
    if (previous >= 0 && SameStyle(runs_[static_cast<size_t>(previous)]->style, run->style)) {
      runs_[static_cast<size_t>(previous)]->length += run->length;
      delete run;
      runs_.erase(runs_.begin() + static_cast<ptrdiff_t>(i));
    } else {
      previous = static_cast<int32_t>(i);
      ++i;
    }
    start = end;
  }
  return result;
}

int32_t TextStore::SetRangeStyle(uint32_t pos, uint32_t count, const TextStyle& style) {
  return SetRange(pos, count, [&style](TextStyle* s) {
    s->Assign(style);
    return kTextOk;
  });
}

int32_t TextStore::SetRangeFloat(int32_t index, uint32_t pos, uint32_t count, float value) {
  return SetRange(pos, count, [&](TextStyle* s) { return s->SetFloat(index, value); });
}

int32_t TextStore::SetRangeColor(int32_t index, uint32_t pos, uint32_t count,
                                 const float colour[4]) {
  return SetRange(pos, count, [&](TextStyle* s) { return s->SetColor(index, colour); });
}

int32_t TextStore::SetRangeFlag(int32_t index, uint32_t pos, uint32_t count, uint8_t value) {
  return SetRange(pos, count, [&](TextStyle* s) { return s->SetFlag(index, value); });
}

// Answers -1 at or past the end of the text, except for position 0, which finds the single empty
// run of an empty text.
int32_t TextStore::RunAt(uint32_t pos) const {
  if (pos != 0 && pos >= text_.Length()) return -1;
  uint64_t start = 0;
  for (size_t i = 0; i < runs_.size(); ++i) {
    const uint64_t end = start + runs_[i]->length;
    if (start == pos || (start < pos && pos < end)) return static_cast<int32_t>(i);
    start = end;
  }
  return -1;
}

const TextStyle* TextStore::StyleAt(uint32_t pos) const {
  // Without its run the store holds no text (KeepOneRun).
  if (runs_.empty()) return pos == 0 ? &first_style_ : nullptr;
  const int32_t at = RunAt(pos);
  return at >= 0 ? &runs_[static_cast<size_t>(at)]->style : nullptr;
}

int32_t TextStore::GetStyleAt(uint32_t pos, TextStyle* style) const {
  const TextStyle* found = StyleAt(pos);
  if (found == nullptr || style == nullptr) return kTextErrorBadArgument;
  style->Assign(*found);
  return kTextOk;
}

int32_t TextStore::GetFloatAt(int32_t index, uint32_t pos, float* value) const {
  const TextStyle* found = StyleAt(pos);
  if (found == nullptr || value == nullptr) return kTextErrorBadArgument;
  return found->GetFloat(index, value);
}

int32_t TextStore::GetColorAt(int32_t index, uint32_t pos, float colour[4]) const {
  const TextStyle* found = StyleAt(pos);
  if (found == nullptr || colour == nullptr) return kTextErrorBadArgument;
  return found->GetColor(index, colour);
}

int32_t TextStore::GetFlagAt(int32_t index, uint32_t pos, uint8_t* value) const {
  const TextStyle* found = StyleAt(pos);
  if (found == nullptr || value == nullptr) return kTextErrorBadArgument;
  return found->GetFlag(index, value);
}

// Resizes the runs for count characters at pos giving way to n new ones. It measures against the
// old text, so callers run it before they replace text_. With runs 3, 4, 3 and pos 2, count 3, n
// 5, the first keeps 2 and receives 5, the second keeps 2 and the third keeps 3: 7, 2, 3, together
// 12.
int32_t TextStore::AdjustRuns(uint32_t pos, uint32_t count, uint32_t n) {
  const uint32_t length = text_.Length();
  const uint64_t range_end = uint64_t{pos} + count;
  if (range_end > length) return kTextErrorBadArgument;
  if (const int32_t rc = KeepOneRun(); rc < 0) return rc;
  bool received = false;
  uint64_t start = 0;
  size_t i = 0;
  while (i < runs_.size()) {
    TextStyleRun* run = runs_[i];
    const uint64_t end = start + run->length;
    uint64_t kept = (pos > start ? pos - start : 0) + (end > range_end ? end - range_end : 0);
    // A run wholly outside the range yields too much: in the example above the last run gets 10 -
    // 5 = 5 and is cut back to its 3.
    if (kept > run->length) kept = run->length;
    // Inserted text takes the style of the character after the insertion
    // point; appended text that of the run that ends the text.
    const bool last = i + 1 == runs_.size();
    if (!received && ((start <= pos && pos < end) || (last && pos == end && pos == length))) {
      kept += n;
      received = true;
    }
    start = end;
    // The last remaining run stays even at length 0, so that an emptied text keeps a style.
    if (kept == 0 && runs_.size() > 1) {
      delete run;
      runs_.erase(runs_.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    run->length = static_cast<uint32_t>(kept);
    if (i > 0 && SameStyle(runs_[i - 1]->style, run->style)) {
      runs_[i - 1]->length += run->length;
      delete run;
      runs_.erase(runs_.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  return kTextOk;
}

int32_t TextStore::SetString(const WString& string) {
  if (WString::Traits::length(string.Data()) == WString::Traits::length(text_.Data()) &&
      WString::Traits::compare(string.Data(), text_.Data(),
                               WString::Traits::length(text_.Data())) == 0) {
    return kTextErrorUnchanged;
  }
  WString copy(string);
  if (copy.Length() != string.Length()) return kTextErrorNoMemory;
  if (const int32_t rc = AdjustRuns(0, text_.Length(), copy.Length()); rc < 0) return rc;
  text_ = std::move(copy);
  return kTextOk;
}

int32_t TextStore::ReplaceString(uint32_t pos, uint32_t count, const WString& string) {
  const uint32_t length = text_.Length();
  if (pos <= length) {
    // count is clipped for this comparison only. On "abcde" with pos 3 and count 10, "de" answers
    // kTextErrorUnchanged, while "xy" goes on to the range test and fails, as 13 exceeds 5.
    const uint32_t clipped = count < length - pos ? count : length - pos;
    if (clipped == string.Length() &&
        WString::Traits::compare(text_.Data() + pos, string.Data(), clipped) == 0) {
      return kTextErrorUnchanged;
    }
  }
  if (uint64_t{pos} + count > length) return kTextErrorBadArgument;
  // The new text is built first, so a failed allocation changes nothing.
  WString replaced(text_);
  if (replaced.Length() != length) return kTextErrorNoMemory;
  if (const int32_t rc = replaced.Erase(pos, count); rc < 0) return FromStringResult(rc);
  if (const int32_t rc = replaced.Insert(pos, string); rc < 0) return FromStringResult(rc);
  // This is the last step that can fail, and AdjustRuns fails only before it resizes a run, so the
  // runs and text_ change together or not at all.
  if (const int32_t rc = AdjustRuns(pos, count, string.Length()); rc < 0) return rc;
  text_ = std::move(replaced);
  return kTextOk;
}

}  // namespace qel

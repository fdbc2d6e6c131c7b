/*
 * Turns the text of an input script into a list of timed samples, one line at a time.
 * InputScript::Parse cuts a line, strips its comment, splits it into words and hands them to a
 * LineParser, whose methods read the time and then the arguments of the named device. The first
 * failure ends the parse with a code and a message naming the line, and no samples are kept. Times
 * may not go back from line to line, so the samples come out in time order. The words are views
 * into the script text, which must stay alive during the parse.
 */
#include "platform/input/input_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/input/tov_bt.h"
#include "platform/input/tov_ctrl.h"
#include "platform/kernel/utf16_text.h"

namespace platform {
namespace {

// Well below 2^53, so whole microseconds up to this limit are exact in the double that ParseTime
// computes with.
constexpr double kMaxTimeUs = 1e12;  // 1000000 s
// More than the eight touches of a normal report, so a script can also describe an overfull one.
constexpr size_t kMaxScriptTouches = 16;
constexpr int kScreenWidth = 960;
constexpr int kScreenHeight = 544;

struct NamedValue {
  std::string_view name;
  uint32_t value;
};

// Names are matched exactly, in lower case. Bits without a name can be given to ParsePad in hex.
constexpr NamedValue kButtons[] = {
    {"up", kTovCtrlUp},         {"down", kTovCtrlDown},         {"left", kTovCtrlLeft},
    {"right", kTovCtrlRight},   {"face1", kTovCtrlFace1},       {"face2", kTovCtrlFace2},
    {"face3", kTovCtrlFace3},   {"face4", kTovCtrlFace4},       {"l", kTovCtrlL},
    {"r", kTovCtrlR},           {"select", kTovCtrlSelect},     {"start", kTovCtrlStart},
    {"home", kTovCtrlHome},     {"vol+", kTovCtrlVolumeUp},     {"vol-", kTovCtrlVolumeDown},
};

constexpr NamedValue kRemoteKeys[] = {
    {"play", kTovBtKeyPlay},       {"stop", kTovBtKeyStop},         {"pause", kTovBtKeyPause},
    {"rewind", kTovBtKeyRewind},   {"ffwd", kTovBtKeyFastForward},  {"forward", kTovBtKeyForward},
    {"backward", kTovBtKeyBackward},
};

// An optional rather than 0 for a miss, so a table value of 0 would still count as found.
std::optional<uint32_t> FindName(const NamedValue* table, size_t count, std::string_view name) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].name == name) return table[i].value;
  }
  return std::nullopt;
}

// Where a quoted text that starts at `open` ends (the index of its closing
// quote), or npos when it is not closed.
size_t QuoteEnd(std::string_view line, size_t open) {
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] == '\\') {
      // Skips the escaped character, so an escaped quote does not close the text: in "a\"b" the
      // quote at index 3 is passed over and index 5 is returned.
      ++i;
    } else if (line[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

// The line up to its comment: a '#' outside a quoted text.
std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      // Jumps to the closing quote, so a '#' inside the text is kept. With no closing quote the
      // whole line is returned, and ParseQuoted can refuse it later.
      i = QuoteEnd(line, i);
      if (i == std::string_view::npos) return line;
    } else if (line[i] == '#') {
      return line.substr(0, i);
    }
  }
  return line;
}

// The carriage return counts as a blank, so lines ending in CR LF parse like those ending in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Words separated by blanks; a quoted text is one word with its quotes, and
// an unclosed one runs to the end of the line (ParseQuoted refuses it).
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    // A quote opens a text only at the start of a word, so blanks inside it do not split it.
    // Characters right after the closing quote stay in the same word: "a"b is one word, which
    // ParseQuoted refuses.
    if (i < line.size() && line[i] == '"') {
      const size_t close = QuoteEnd(line, i);
      i = close == std::string_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // False only when trailing blanks ran to the end of the line, so no empty word is returned.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// "TEXT" with the escapes \" \\ \n \t and \uXXXX (one UTF-16 unit), the
// rest UTF-8.
bool ParseQuoted(std::string_view word, std::u16string* out) {
  out->clear();
  // The QuoteEnd test catches what the first and last characters do not show: in "a\" the last
  // quote is escaped and the text is not closed, and in "a"b" it closes too early.
  if (word.size() < 2 || word.front() != '"' || word.back() != '"' ||
      QuoteEnd(word, 0) != word.size() - 1) {
    return false;
  }
  const std::string_view body = word.substr(1, word.size() - 2);
  std::string run;
  const auto flush = [&run, out]() {
    std::u16string units;
    if (!Utf8ToUtf16(run, &units)) return false;
    out->append(units);
    run.clear();
    return true;
  };
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      run.push_back(body[i]);
      continue;
    }
    if (++i == body.size()) return false;
    const char escape = body[i];
    if (escape == '"' || escape == '\\') {
      run.push_back(escape);
    } else if (escape == 'n') {
      run.push_back('\n');
    } else if (escape == 't') {
      run.push_back('\t');
    } else if (escape == 'u' && body.size() - i > 4) {
      uint32_t unit = 0;
      const auto [end, ec] = std::from_chars(body.data() + i + 1, body.data() + i + 5, unit, 16);
      if (ec != std::errc() || end != body.data() + i + 5) return false;
      if (!flush()) return false;
      // The unit is stored as written, with no pairing check, so a character beyond 0xFFFF takes
      // two escapes, one for each surrogate.
      out->push_back(static_cast<char16_t>(unit));
      i += 4;
    } else {
      return false;
    }
  }
  return flush();
}

// The input-method lines' event kinds.
struct ImeWord {
  std::string_view name;
  uint32_t kind;
};
// Events that carry nothing but their kind; ParseIme refuses further words after them.
constexpr ImeWord kImePlainEvents[] = {
    {"backspace", 259}, {"delete-before", 260}, {"left", 512}, {"right", 513},
    {"up", 514},        {"down", 515},          {"undo-space", 276}, {"end", 4},
    {"reveal", 5},
};
constexpr uint32_t kImeCompose = 256;
constexpr uint32_t kImeCommit = 257;
constexpr uint32_t kImeInsert = 258;
constexpr uint32_t kImePanel = 3;
// Room for text in one event record of the service: the composition field
// holds 32 units, a committed or inserted text 92.
constexpr size_t kImeComposeUnits = 32;
// Both limits count UTF-16 units, not bytes or characters: a character beyond 0xFFFF uses two.
constexpr size_t kImeTextUnits = 92;

// An integer in decimal, or in hex with 0x.
std::optional<int64_t> ParseInteger(std::string_view text) {
  // The sign is taken off first and the rest read as unsigned, so -0x10 gives -16 while --5 and +5
  // are refused. A bare 0x is too short for the hex branch and fails as a decimal.
  int base = 10;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The end test refuses trailing characters such as 12a. The magnitude is limited to 32 bits, so
  // the signed 64-bit result cannot overflow with either sign.
  if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFFFFFFull) {
    return std::nullopt;
  }
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

std::optional<float> ParseFloat(std::string_view text) {
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts inf and nan, so those are refused here.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Splits "a,b,c" into exactly `count` floats.
bool ParseFloats(std::string_view text, float* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const size_t comma = text.find(',');
    const bool last = i + 1 == count;
    // A comma must follow every value but the last. For a count of 3, "1,2" fails at the second
    // value, where the comma is missing, and "1,2,3,4" at the third, where there is one too many.
    if (last != (comma == std::string_view::npos)) return false;
    const std::optional<float> value = ParseFloat(last ? text : text.substr(0, comma));
    if (!value) return false;
    out[i] = *value;
    if (!last) text.remove_prefix(comma + 1);
  }
  return true;
}

// The parse of one line; every failure records its code and message.
class LineParser {
 public:
  // `error` is borrowed and may be null; the code is then the only thing the caller learns.
  LineParser(int line_number, std::string* error) : line_(line_number), error_(error) {}

  int32_t Fail(int32_t code, const std::string& what) {
    if (error_ != nullptr) *error_ = "line " + std::to_string(line_) + ": " + what;
    return code;
  }

  // TIME -> microseconds after the script's start.
  int32_t ParseTime(std::string_view word, uint64_t previous, uint64_t* time_us) {
    // A leading + counts from the previous line's time: after a line at 500000, +2s gives 2500000.
    // A number without a unit is in milliseconds, so 16 means 16000.
    const bool relative = !word.empty() && word[0] == '+';
    std::string_view number = relative ? word.substr(1) : word;
    double scale = 1000.0;
    const auto strip = [&number](std::string_view unit) {
      // A word that is only a unit is left alone, so it fails as a bad number below instead of
      // becoming an empty one.
      if (number.size() > unit.size() && number.substr(number.size() - unit.size()) == unit) {
        number.remove_suffix(unit.size());
        return true;
      }
      return false;
    };
    // The longer units are tried first because they also end in s: testing "s" first would turn
    // 5ms into 5m.
    if (strip("us")) {
      scale = 1.0;
    } else if (strip("ms")) {
      scale = 1000.0;
    } else if (strip("s")) {
      scale = 1000000.0;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars would read a minus sign, so it is refused here; this also stops +-5 from stepping
    // backwards.
    if (number.empty() || number[0] == '-' || number[0] == '+' || ec != std::errc() ||
        end != number.data() + number.size()) {
      return Fail(kInputScriptErrorSyntax, "bad time \"" + std::string(word) + "\"");
    }
    // Only this line's own part is rounded, to the nearest microsecond: 0.0016ms becomes 2.
    const double us = std::round(value * scale) + (relative ? static_cast<double>(previous) : 0.0);
    // Written as a negation so that nan, which from_chars accepts, fails too. It must come before
    // the cast, which is undefined for a double that does not fit.
    if (!(us < kMaxTimeUs)) return Fail(kInputScriptErrorRange, "time too large");
    *time_us = static_cast<uint64_t>(us);
    // An equal time passes, so several lines can describe the same moment.
    if (*time_us < previous) {
      return Fail(kInputScriptErrorRange, "time goes back (" + std::to_string(*time_us) +
                                              " us after " + std::to_string(previous) + " us)");
    }
    return kInputScriptOk;
  }

  // A number within [low, high].
  int32_t ParseRanged(std::string_view what, std::string_view text, int64_t low, int64_t high,
                      int64_t* out) {
    // Text that is not a number gives a syntax error, a number outside the bounds a range error;
    // *out is written only on success.
    const std::optional<int64_t> value = ParseInteger(text);
    if (!value) {
      return Fail(kInputScriptErrorSyntax,
                  "bad " + std::string(what) + " \"" + std::string(text) + "\"");
    }
    if (*value < low || *value > high) {
      return Fail(kInputScriptErrorRange, std::string(what) + " " + std::string(text) +
                                              " outside " + std::to_string(low) + ".." +
                                              std::to_string(high));
    }
    *out = *value;
    return kInputScriptOk;
  }

  int32_t ParsePad(const std::vector<std::string_view>& args, PadInput* pad) {
    // A line lists all the buttons held from its time on, so one without buttons releases them
    // all. The sticks are not reset and keep their last values.
    pad->buttons = 0;
    for (std::string_view arg : args) {
      const size_t eq = arg.find('=');
      // A word with '=' is a stick value, for example lx=200; the others name buttons or give
      // their bits.
      if (eq != std::string_view::npos) {
        const std::string_view key = arg.substr(0, eq);
        uint8_t* stick = key == "lx"   ? &pad->lx
                         : key == "ly" ? &pad->ly
                         : key == "rx" ? &pad->rx
                         : key == "ry" ? &pad->ry
                                       : nullptr;
        if (stick == nullptr) {
          return Fail(kInputScriptErrorSyntax, "unknown pad value \"" + std::string(key) + "\"");
        }
        int64_t value = 0;
        if (int32_t rc = ParseRanged(key, arg.substr(eq + 1), 0, 255, &value); rc < 0) return rc;
        *stick = static_cast<uint8_t>(value);
        continue;
      }
      if (std::optional<uint32_t> bit = FindName(kButtons, std::size(kButtons), arg)) {
        // Bits add up, so names and hex values can be mixed on one line.
        pad->buttons |= *bit;
        continue;
      }
      // Only a 0x prefix marks raw bits; a plain decimal such as 16 falls through to the unknown
      // button error.
      if (arg.size() > 2 && arg.substr(0, 2) == "0x") {
        int64_t bits = 0;
        if (int32_t rc = ParseRanged("button bits", arg, 0, 0xFFFFFFFF, &bits); rc < 0) return rc;
        pad->buttons |= static_cast<uint32_t>(bits);
        continue;
      }
      return Fail(kInputScriptErrorSyntax, "unknown button \"" + std::string(arg) + "\"");
    }
    return kInputScriptOk;
  }

  // ID:X,Y[,FORCE[,INFO]]
  int32_t ParseTouch(std::string_view arg, TouchPoint* touch) {
    const size_t colon = arg.find(':');
    if (colon == std::string_view::npos) {
      return Fail(kInputScriptErrorSyntax,
                  "bad touch \"" + std::string(arg) + "\" (want ID:X,Y[,FORCE[,INFO]])");
    }
    std::vector<std::string_view> parts;
    std::string_view rest = arg.substr(colon + 1);
    while (true) {
      const size_t comma = rest.find(',');
      // When no comma is left, substr takes the whole rest. Two commas in a row give an empty
      // part, which ParseRanged refuses as a bad number.
      parts.push_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (parts.size() < 2 || parts.size() > 4) {
      return Fail(kInputScriptErrorSyntax,
                  "bad touch \"" + std::string(arg) + "\" (want ID:X,Y[,FORCE[,INFO]])");
    }
    // The force and info values stand when the word leaves them out and match the defaults of
    // TouchPoint: 3:100,200 is id 3 at 100,200 with force 128 and info 0.
    int64_t id = 0, x = 0, y = 0, force = 128, info = 0;
    if (int32_t rc = ParseRanged("touch id", arg.substr(0, colon), 0, 255, &id); rc < 0) return rc;
    if (int32_t rc = ParseRanged("x", parts[0], 0, kScreenWidth - 1, &x); rc < 0) return rc;
    if (int32_t rc = ParseRanged("y", parts[1], 0, kScreenHeight - 1, &y); rc < 0) return rc;
    if (parts.size() > 2) {
      if (int32_t rc = ParseRanged("force", parts[2], 0, 255, &force); rc < 0) return rc;
    }
    if (parts.size() > 3) {
      if (int32_t rc = ParseRanged("info", parts[3], -32768, 32767, &info); rc < 0) return rc;
    }
    // The ranges checked above fit the fields, so these casts lose nothing.
    touch->id = static_cast<uint8_t>(id);
    touch->x = static_cast<int16_t>(x);
    touch->y = static_cast<int16_t>(y);
    touch->force = static_cast<uint8_t>(force);
    touch->info = static_cast<int16_t>(info);
    return kInputScriptOk;
  }

  int32_t ParseTouchLine(const std::vector<std::string_view>& args, TouchInput* input) {
    if (args.empty() || (args[0] != "front" && args[0] != "back")) {
      return Fail(kInputScriptErrorSyntax, "touch wants a panel: front or back");
    }
    input->panel = args[0] == "front" ? 0 : 1;
    // "off" counts only as the sole word after the panel; next to touches it is parsed as one and
    // fails for lack of a colon. A panel name alone means the panel reports and nothing touches
    // it.
    if (args.size() == 2 && args[1] == "off") {
      input->reporting = false;
      return kInputScriptOk;
    }
    // The panel word is known to be there, so the subtraction cannot wrap.
    if (args.size() - 1 > kMaxScriptTouches) {
      return Fail(kInputScriptErrorRange, "more than " + std::to_string(kMaxScriptTouches) +
                                              " touches");
    }
    for (size_t i = 1; i < args.size(); ++i) {
      TouchPoint touch;
      if (int32_t rc = ParseTouch(args[i], &touch); rc < 0) return rc;
      // An id may appear once per line; the limit of 16 touches keeps this pairwise search short.
      for (const TouchPoint& other : input->touches) {
        if (other.id == touch.id) {
          return Fail(kInputScriptErrorSyntax, "touch id " + std::to_string(touch.id) + " twice");
        }
      }
      input->touches.push_back(touch);
    }
    return kInputScriptOk;
  }

  // Overwrites only the values the line names; the rest keep what an earlier line set.
  int32_t ParseMotion(const std::vector<std::string_view>& args, MotionInput* motion) {
    for (std::string_view arg : args) {
      const size_t eq = arg.find('=');
      const std::string_view key = arg.substr(0, eq);
      const std::string_view value =
          eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1);
      bool ok = true;
      // Checked before the keys, so a bare "accel" is reported as a bad value, not as an unknown
      // one.
      if (eq == std::string_view::npos) {
        ok = false;
      } else if (key == "accel") {
        ok = ParseFloats(value, motion->acceleration, 3);
      } else if (key == "gyro") {
        ok = ParseFloats(value, motion->angular_velocity, 3);
      } else if (key == "quat") {
        ok = ParseFloats(value, motion->orientation, 4);
      } else if (key == "flag") {
        int64_t flag = 0;
        if (int32_t rc = ParseRanged("flag", value, 0, 255, &flag); rc < 0) return rc;
        motion->flag = static_cast<uint8_t>(flag);
      } else {
        return Fail(kInputScriptErrorSyntax, "unknown motion value \"" + std::string(key) + "\"");
      }
      // Reached with ok false for a missing '=' or a wrong list of floats; the flag branch reports
      // its own errors.
      if (!ok) return Fail(kInputScriptErrorSyntax, "bad motion value \"" + std::string(arg) + "\"");
    }
    return kInputScriptOk;
  }

  int32_t ParseText(std::string_view word, size_t limit, std::u16string* text) {
    if (!ParseQuoted(word, text)) {
      return Fail(kInputScriptErrorSyntax, "bad text " + std::string(word) +
                                               " (want \"TEXT\" in UTF-8 with \\\" \\\\ \\n \\t \\uXXXX)");
    }
    if (text->size() > limit) {
      return Fail(kInputScriptErrorRange, "text of " + std::to_string(text->size()) +
                                              " units, more than " + std::to_string(limit));
    }
    return kInputScriptOk;
  }

  int32_t ParseIme(const std::vector<std::string_view>& args, ImeInput* ime) {
    if (args.empty()) return Fail(kInputScriptErrorSyntax, "ime wants an event");
    const std::string_view what = args[0];
    const size_t more = args.size() - 1;
    for (const ImeWord& word : kImePlainEvents) {
      if (word.name != what) continue;
      if (more != 0) return Fail(kInputScriptErrorSyntax, "ime " + std::string(what) + " takes nothing");
      ime->kind = word.kind;
      return kInputScriptOk;
    }
    if (what == "compose") {
      if (more < 1 || more > 2) return Fail(kInputScriptErrorSyntax, "ime compose \"TEXT\" [CARET]");
      if (int32_t rc = ParseText(args[1], kImeComposeUnits, &ime->text); rc < 0) return rc;
      ime->kind = kImeCompose;
      // Without a CARET the caret stands at the end of the text: for "ab" it is 2. A given CARET
      // replaces this.
      ime->caret = static_cast<uint32_t>(ime->text.size());
      if (more == 2) {
        int64_t caret = 0;
        if (int32_t rc = ParseRanged("caret", args[2], 0, 0xFFFFFFFF, &caret); rc < 0) return rc;
        ime->caret = static_cast<uint32_t>(caret);
      }
      return kInputScriptOk;
    }
    if (what == "commit" || what == "insert") {
      if (more != 1) return Fail(kInputScriptErrorSyntax, "ime " + std::string(what) + " \"TEXT\"");
      ime->kind = what == "commit" ? kImeCommit : kImeInsert;
      return ParseText(args[1], kImeTextUnits, &ime->text);
    }
    if (what == "panel") {
      if (more != 1) return Fail(kInputScriptErrorSyntax, "ime panel X,Y,W,H");
      std::string_view rest = args[1];
      for (size_t i = 0; i < 4; ++i) {
        const size_t comma = rest.find(',');
        // The first three values must be followed by a comma and the fourth must not, so exactly
        // four are accepted.
        if ((i == 3) != (comma == std::string_view::npos)) {
          return Fail(kInputScriptErrorSyntax, "ime panel X,Y,W,H");
        }
        int64_t value = 0;
        if (int32_t rc = ParseRanged("panel value", rest.substr(0, comma), 0, 0xFFFFFFFF, &value);
            rc < 0) {
          return rc;
        }
        ime->panel[i] = static_cast<uint32_t>(value);
        if (i < 3) rest.remove_prefix(comma + 1);
      }
      ime->kind = kImePanel;
      return kInputScriptOk;
    }
    // Sends an event of a kind that has no word of its own; the other fields keep their defaults.
    if (what == "raw") {
      if (more != 1) return Fail(kInputScriptErrorSyntax, "ime raw KIND");
      int64_t kind = 0;
      if (int32_t rc = ParseRanged("event kind", args[1], 0, 0xFFFFFFFF, &kind); rc < 0) return rc;
      ime->kind = static_cast<uint32_t>(kind);
      return kInputScriptOk;
    }
    return Fail(kInputScriptErrorSyntax, "unknown ime event \"" + std::string(what) + "\"");
  }

  int32_t ParseKey(std::string_view word, uint32_t* code) {
    if (std::optional<uint32_t> key = FindName(kRemoteKeys, std::size(kRemoteKeys), word)) {
      *code = *key;
      return kInputScriptOk;
    }
    if (word.size() > 2 && word.substr(0, 2) == "0x") {
      int64_t value = 0;
      if (int32_t rc = ParseRanged("key code", word, 0, 0x7F, &value); rc < 0) return rc;
      *code = static_cast<uint32_t>(value);
      return kInputScriptOk;
    }
    return Fail(kInputScriptErrorSyntax, "unknown remote key \"" + std::string(word) + "\"");
  }

  // Appends the line's remote events.
  int32_t ParseRemote(const std::vector<std::string_view>& args, std::vector<RemoteInput>* out) {
    // The event form gives type and code directly; the other forms below build a pass-through
    // event from a key.
    if (args.size() == 3 && args[0] == "event") {
      int64_t type = 0, code = 0;
      if (int32_t rc = ParseRanged("event type", args[1], 0, 255, &type); rc < 0) return rc;
      if (int32_t rc = ParseRanged("event code", args[2], 0, 0xFFFFFFFF, &code); rc < 0) return rc;
      out->push_back({static_cast<uint8_t>(type), static_cast<uint32_t>(code)});
      return kInputScriptOk;
    }
    if (args.size() != 2 || (args[0] != "press" && args[0] != "release" && args[0] != "tap")) {
      return Fail(kInputScriptErrorSyntax,
                  "remote wants press|release|tap KEY or event TYPE CODE");
    }
    uint32_t code = 0;
    if (int32_t rc = ParseKey(args[1], &code); rc < 0) return rc;
    // "tap" passes both tests and so appends a press and then a release. They share one time, and
    // the feed keeps the order of equal times, so the press is delivered first.
    if (args[0] != "release") out->push_back({kTovBtEventPassThrough, code});
    if (args[0] != "press") out->push_back({kTovBtEventPassThrough, code | kTovBtKeyReleased});
    return kInputScriptOk;
  }

 private:
  int line_;
  std::string* error_;
};

}  // namespace

int32_t InputScript::Parse(std::string_view text, std::string* error) {
  // The old samples go at once and new ones are stored only at the end, so after a failure the
  // script is empty.
  samples_.clear();
  std::vector<InputSample> samples;
  PadInput pad;          // sticks carry over from line to line
  MotionInput motion;    // every value carries over
  uint64_t previous = 0;
  int line_number = 0;
  while (!text.empty()) {
    // Counted before blank lines are skipped, so the number in a message matches the line in the
    // file, starting at 1.
    ++line_number;
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // A last line without a newline uses up the rest, which ends the loop.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    line = StripComment(line);
    std::vector<std::string_view> words = SplitWords(line);
    // Blank lines and lines holding only a comment end here.
    if (words.empty()) continue;
    LineParser parser(line_number, error);
    if (words.size() < 2) return parser.Fail(kInputScriptErrorSyntax, "want TIME DEVICE ...");
    uint64_t time_us = 0;
    if (int32_t rc = parser.ParseTime(words[0], previous, &time_us); rc < 0) return rc;
    previous = time_us;
    const std::string_view device = words[1];
    const std::vector<std::string_view> args(words.begin() + 2, words.end());
    int32_t rc = kInputScriptOk;
    if (device == "pad") {
      // Passes the same object for each pad line, which is how the sticks carry over; the sample
      // gets a copy.
      rc = parser.ParsePad(args, &pad);
      if (rc == kInputScriptOk) samples.push_back({time_us, pad});
    } else if (device == "touch") {
      // Fresh for each line: a touch line states all the touches on its panel and nothing carries
      // over.
      TouchInput touch;
      rc = parser.ParseTouchLine(args, &touch);
      if (rc == kInputScriptOk) samples.push_back({time_us, std::move(touch)});
    } else if (device == "motion") {
      rc = parser.ParseMotion(args, &motion);
      if (rc == kInputScriptOk) samples.push_back({time_us, motion});
    } else if (device == "remote") {
      std::vector<RemoteInput> events;
      rc = parser.ParseRemote(args, &events);
      // Needs no check of rc, as ParseRemote appends nothing when it fails.
      for (const RemoteInput& event : events) samples.push_back({time_us, event});
    } else if (device == "ime") {
      ImeInput ime;
      rc = parser.ParseIme(args, &ime);
      if (rc == kInputScriptOk) samples.push_back({time_us, std::move(ime)});
    } else {
      rc = parser.Fail(kInputScriptErrorSyntax, "unknown device \"" + std::string(device) +
                                                    "\" (pad, touch, motion, remote or ime)");
    }
    if (rc < 0) return rc;
  }
  samples_ = std::move(samples);
  return kInputScriptOk;
}

int32_t ReadInputScriptFile(const std::string& path, std::string* text, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  // An empty file marks only `bytes` as failed, not `file`, so it is read as an empty script,
  // which parses without samples.
  if (file) bytes << file.rdbuf();
  std::error_code ec;
  // On some systems a directory can be opened as a stream, so the path must also be a regular
  // file. Passing ec keeps the test from throwing.
  if (!file || !std::filesystem::is_regular_file(path, ec)) {
    if (error != nullptr) *error = "cannot read \"" + path + "\"";
    return kInputScriptErrorFile;
  }
  *text = bytes.str();
  return kInputScriptOk;
}

}  // namespace platform

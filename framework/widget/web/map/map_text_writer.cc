/*
 * Prints command text through one Append path into either a borrowed region, where overflow is
 * cut, or its own heap buffer, which grows. Print copies the literal runs of a format and hands
 * each value to Append or, for outside text, to Insert, which escapes it. A heap failure sticks:
 * once failed_ is set, Append drops all later text. Print's result says nothing of lost bytes, so
 * a caller must also look at cut() or failed(), and ends a cut region with CloseCut.
 */
#include "framework/widget/web/map/map_text_writer.h"

#include <cstdio>
#include <cstring>

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

namespace {

constexpr size_t kFirstHeapCapacity = 256;

// Whether `c` means something to the script string or the entity layer.
bool NeedsEscape(unsigned char c) {
  // Bytes from 0x80 up answer false, so UTF-8 text passes unchanged; the unsigned parameter keeps
  // them from counting as below 0x20.
  return c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == '\\' || c == '&' || c == '%';
}

}  // namespace

MapTextWriter::MapTextWriter(char* region, size_t capacity)
    : data_(region), capacity_(capacity), owned_(false) {}

MapTextWriter::MapTextWriter() : data_(nullptr), capacity_(0), owned_(true) {
  // Even an empty writer gets its buffer here, so data() is a terminated empty text unless the
  // heap ran out.
  if (!Reserve(0)) failed_ = true;
}

MapTextWriter::~MapTextWriter() {
  if (owned_) GlobalFree(data_);
}

bool MapTextWriter::Reserve(size_t extra) {
  if (!owned_) return true;
  if (data_ != nullptr && size_ + extra + 1 <= capacity_) return true;
  // Doubles until text, addition and terminator fit: 250 bytes plus 10 need 261, so 256 becomes
  // 512.
  size_t capacity = capacity_ == 0 ? kFirstHeapCapacity : capacity_;
  while (capacity < size_ + extra + 1) capacity *= 2;
  char* grown = static_cast<char*>(GlobalRealloc(data_, capacity));
  if (grown == nullptr) return false;
  data_ = grown;
  capacity_ = capacity;
  data_[size_] = '\0';
  return true;
}

void MapTextWriter::Append(const char* bytes, size_t count) {
  if (failed_ || count == 0) return;
  if (owned_) {
    if (!Reserve(count)) {
      failed_ = true;
      return;
    }
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
    data_[size_] = '\0';
    return;
  }
  size_t room = capacity_ - size_;
  if (count > room) {
    cut_ = true;
    count = room;
  }
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
}

void MapTextWriter::Append(const char* text) {
  if (text != nullptr) Append(text, std::strlen(text));
}

void MapTextWriter::Insert(const char* text) {
  if (text == nullptr) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t run = 0;  // start of the bytes not yet written
  size_t i = 0;
  char escape[16];
  while (bytes[i] != '\0') {
    int escape_length = 0;
    size_t consumed = 1;
    if (NeedsEscape(bytes[i])) {
      escape_length = std::snprintf(escape, sizeof escape, "\\\\u%04x", bytes[i]);
    } else if (bytes[i] == 0xE2 && bytes[i + 1] == 0x80 && (bytes[i + 2] == 0xA8 || bytes[i + 2] == 0xA9)) {
      // U+2028 and U+2029 end a script string like a line break.
      escape_length = std::snprintf(escape, sizeof escape, "\\\\u%04x", 0x2000u + (bytes[i + 2] - 0x80u));
      // The bytes E2 80 A8 give 0x2000 + 0x28 = 0x2028, and all three are skipped together.
      consumed = 3;
    }
    if (escape_length > 0) {
      Append(text + run, i - run);
      Append(escape, static_cast<size_t>(escape_length));
      i += consumed;
      run = i;
    } else {
      ++i;
    }
  }
  Append(text + run, i - run);
}

bool MapTextWriter::Print(const char* format, const MapFormatArg* args, size_t count) {
  size_t next = 0;
  const char* run = format;
  const char* p = format;
  // Wide enough for any double printed with six decimals (about 317 bytes).
  char number[400];
  while (*p != '\0') {
    if (*p != '%') {
      ++p;
      continue;
    }
    Append(run, static_cast<size_t>(p - run));
    const char* spec = p + 1;
    if (*spec == '0') ++spec;
    // Any other letter, a second '%' or the format's end fails here, with the text before it
    // already written.
    if (*spec != 'd' && *spec != 'f' && *spec != 's') return false;
    if (next >= count) return false;
    const MapFormatArg& arg = args[next++];
    switch (*spec) {
      case 'd':
        if (arg.kind != MapFormatArg::kInt) return false;
        Append(number, static_cast<size_t>(std::snprintf(number, sizeof number, "%d", arg.integer)));
        break;
      case 'f': {
        if (arg.kind != MapFormatArg::kDouble) return false;
        const int length = std::snprintf(number, sizeof number, "%f", arg.real);
        if (length < 0 || static_cast<size_t>(length) >= sizeof number) return false;
        Append(number, static_cast<size_t>(length));
        break;
      }
      default:
        if (arg.kind == MapFormatArg::kInserted) {
          Insert(arg.text);
        } else if (arg.kind == MapFormatArg::kFragment) {
          Append(arg.text);
        } else {
          return false;
        }
        break;
    }
    p = spec + 1;
    run = p;
  }
  Append(run, static_cast<size_t>(p - run));
  // Values left over count as a mismatch too.
  return next == count;
}

void MapTextWriter::CloseCut() {
  if (owned_ || capacity_ == 0) return;
  if (size_ >= capacity_) size_ = capacity_ - 1;
  size_t backslashes = 0;
  while (backslashes < size_ && data_[size_ - 1 - backslashes] == '\\') ++backslashes;
  // Only an odd run leaves its last backslash unpaired: of three, two stay and the quote closes;
  // of two, none is dropped.
  if (backslashes % 2 != 0) --size_;
  data_[size_++] = '\'';
}

}  // namespace qel::widget

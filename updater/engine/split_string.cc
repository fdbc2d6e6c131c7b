#include "updater/engine/split_string.h"

namespace updater {
namespace {

// Appends text[first, first + count) as a piece. A string that cannot get its
// buffer stays empty, so a non-empty piece of length 0 means no memory.
bool AppendPiece(StringList* out, const qel::String& text, uint32_t first, uint32_t count) {
  qel::String piece(text.Data() + first, count);
  if (piece.Length() != count) return false;
  return out->PushBack(piece);
}

}  // namespace

int32_t SplitString(StringList* out, const qel::String& text, const qel::String& delimiter,
                    int32_t maximum) {
  out->Destroy();
  uint32_t position = 0;
  // Widened, so that the smallest maximum does not wrap around.
  while (int64_t{out->Count()} < int64_t{maximum} - 1) {
    const int32_t match = text.Find(delimiter, position);
    if (match < 0) break;
    const uint32_t at = static_cast<uint32_t>(match);
    if (!AppendPiece(out, text, position, at - position)) {
      out->Destroy();
      return qel::kStringNoMemory;
    }
    position = at + delimiter.Length();
  }
  if (!AppendPiece(out, text, position, text.Length() - position)) {
    out->Destroy();
    return qel::kStringNoMemory;
  }
  return qel::kStringOk;
}

}  // namespace updater

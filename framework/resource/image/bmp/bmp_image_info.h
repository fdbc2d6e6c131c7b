// The image information of a BMP image: the base record with a class of its
// own; its property queries answer false like the base's.
#pragma once

#include "framework/resource/image/image_info.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class MemBuffer;

class BmpImageInfo final : public ImageInfo {
 public:
  BmpImageInfo() { frame_type = 1; }

  // False for fewer than 2 bytes; else true exactly when they are "BM".
  static bool CheckSignature(const SharedRef<MemBuffer>& head);
};

}  // namespace qel

// Shaping of converter targets.
#pragma once

namespace qel {

class ImageBuffer;

// Gives `target` the (level, page) shape of `source`, dropping its data; a
// target already of that shape keeps its table. False when the table cannot
// be made.
[[nodiscard]] bool ShapeLike(ImageBuffer* target, const ImageBuffer& source);

}  // namespace qel

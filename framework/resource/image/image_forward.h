// Forward declarations of the image layer, for headers that only pass these
// types by pointer or reference.
#pragma once

namespace qel {

class File;
class HeapAllocator;
class MemBuffer;
template <typename T>
class SharedRef;

class Image;
class ImageBuffer;
class ImageDecoder;
class ImageInfo;
class ImageSource;
class PixelConverter;
struct ImageEntry;
struct ImageRect;

}  // namespace qel

// Forward declarations of the resource library's types, for headers that
// only pass them around by pointer or reference. The runtime's types are in
// framework/runtime/forward.h.
#pragma once

namespace qel {

// container/
class ContainerSoundBlock;
class NameFile;
class ResourceContainer;
struct ResourceContainerOptions;
struct SoundEntry;
struct TextureEntry;

// cxml/
class CxmlAttribute;
class CxmlDocument;
class CxmlElement;
struct CxmlFileRef;
struct CxmlHeader;

// file/
class BufferedReader;
class DualString;
class File;
class FileIoThread;
class FileOpenerList;
class FileWrapper;
class LocalFile;
class MemoryFile;
class PlatformFile;
class PlatformFileBase;
struct FileOpenParams;
struct FileStat;

// http/
class HttpConnectionCache;
class HttpFile;
class HttpHeaderMap;
class HttpRangeReader;
class HttpReader;
class HttpReaderBase;
struct HttpFileOpenParams;
struct HttpStatusLine;

// The library's own folder.
struct ResourceId;
struct ScreenOrientation;

}  // namespace qel

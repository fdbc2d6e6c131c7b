/*
 * Opens a resource document from a file or a memory image and serves table, page and item lookups
 * and file reads on it. Both constructors set the heap and the document's allocator before loading
 * and keep a failure in load_error_. Item reads of a file container pass through ReadFileData,
 * which puts OpenForRead and CloseAfterRead around the document's read, so a file closed by
 * CloseFile is open only for that read. The Drop methods free the prepared data and reset its
 * fields, so the destructor can run them again after an earlier release.
 */
#include "framework/resource/container/resource_container.h"

#include <cstring>

#include "framework/resource/file/buffered_reader.h"
#include "framework/resource/container/container_item_kinds.h"
#include "framework/resource/container/container_result.h"
#include "framework/resource/container/container_sound_block.h"
#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/resource/file/file_open_params.h"
#include "framework/resource/file/local_file.h"
#include "framework/resource/container/name_file.h"
#include "framework/resource/container/resource_container_internal.h"
#include "framework/runtime/memory/mem_buffer_heap.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace container_internal {

void LogFailure(const char* operation, const char* why, int32_t code) {
  tovKernelPrintf("[ERROR]ResourceContainer::%s: %s: %08x\n", operation, why,
                  static_cast<uint32_t>(code));
}

}  // namespace container_internal

using container_internal::AllocAligned;
using container_internal::FreeBlock;
using container_internal::LogFailure;

namespace {

// Indexed by the kTable constants, so the order must match them: kTableTexture is 3 and gives
// "texturetable".
constexpr const char* kTableNames[kTableCount] = {
    "pagetable",      "styletable",      "stringtable", "texturetable",  "modeltable",
    "sounddatatable", "soundindextable", "filetable",   "templatetable",
};

constexpr uint32_t kReadBufferSize = 4096;
constexpr const char* kHostPrefix = "host0:";

bool IsHostPath(const char* path) {
  return path != nullptr && std::strncmp(path, kHostPrefix, std::strlen(kHostPrefix)) == 0;
}

// A buffered reader over the open `file`, with a 4096-byte buffer of `heap`.
SharedRef<File> BufferedOver(SharedRef<File> file, HeapAllocator* heap,
                             SharedRef<MemBuffer>* buffer) {
  uint8_t* block = AllocAligned(heap, kReadBufferSize);
  if (block == nullptr) return nullptr;
  SharedRef<MemBuffer> held = MakeSharedHeapMemBuffer(block, kReadBufferSize, heap);
  if (!held) {
    // No MemBuffer has taken over the block at this point, so it has to be freed by hand.
    FreeBlock(block);
    return nullptr;
  }
  int32_t status = 0;
  SharedRef<BufferedReader> reader = BufferedReader::Create(std::move(file), &status, held);
  if (!reader) return nullptr;
  // The constructor keeps this reference in read_buffer_, so that OpenForRead can reopen the
  // reader with the same buffer.
  if (buffer != nullptr) *buffer = held;
  return reader;
}

}  // namespace

const char* ContainerTableName(int32_t index) {
  return index >= 0 && index < kTableCount ? kTableNames[index] : nullptr;
}

// Has to run before the document loads, since loading allocates through the allocator set here;
// heap_ is also needed by BufferedOver.
void ResourceContainer::InitDocument(const ResourceContainerOptions& options) {
  heap_ = options.heap;
  document_.SetAllocator(options.allocator, options.heap);
}

ResourceContainer::ResourceContainer(const char* path, const ResourceContainerOptions& options)
    : path_(path) {
  InitDocument(options);
  int32_t status = 0;
  SharedRef<File> local = LocalFile::Open(path, kFileOpenRead, 0, &status);
  if (local) file_ = BufferedOver(std::move(local), heap_, &read_buffer_);
  // Null both when the file does not open and when its buffer or reader cannot be made; the two
  // cases share one error code.
  if (!file_) {
    load_error_ = kContainerErrorFile;
    LogFailure("ResourceContainer", "container file cannot be opened", load_error_);
    return;
  }
  const int32_t rc = document_.Load(file_, false);
  if (rc < 0) {
    (void)document_.Unload();
    (void)file_->Close();
    load_error_ = rc;
    LogFailure("ResourceContainer", "container document does not load", rc);
    return;
  }
  if ((options.flags & kContainerLoadNameFile) != 0) {
    const int32_t names = LoadNameFile(path);
    // A failing name file makes the whole container report an error, although its document has
    // loaded.
    if (names < 0) load_error_ = names;
  }
}

ResourceContainer::ResourceContainer(const void* address, uint32_t size,
                                     const ResourceContainerOptions& options)
    : memory_(1) {
  InitDocument(options);
  const int32_t rc = document_.LoadFromMemory(address, size, false);
  if (rc < 0) {
    load_error_ = rc;
    LogFailure("ResourceContainer", "container image does not load", rc);
  }
}

// Prepared data and the string set go before the document and the file are closed.
ResourceContainer::~ResourceContainer() {
  DropTextures();
  DropSounds();
  DropStrings();
  if (!IsMemory()) (void)document_.Unload();
  if (file_) (void)file_->Close();
  names_.clear();
}

void ResourceContainer::DropStrings() {
  // The string document goes first, as it may still refer to the buffer freed next.
  strings_.reset();
  if (strings_buffer_ != nullptr) FreeBlock(strings_buffer_);
  strings_buffer_ = nullptr;
}

// The block and the table are separate allocations: the block came from a heap of the caller's
// choice, the table from the global heap. For a memory container there is no block, because the
// entries point into the image.
void ResourceContainer::DropTextures() {
  if (texture_block_ != nullptr) FreeBlock(texture_block_);
  texture_block_ = nullptr;
  if (textures_ != nullptr) GlobalFree(textures_);
  textures_ = nullptr;
  texture_count_ = 0;
}

void ResourceContainer::DropSounds() {
  // The sound block is platform memory and must go back through its holder check; only a heap
  // block may be given to FreeBlock.
  if (sound_store_ == SoundStore::kBlock) {
    ContainerSoundBlock::Release(this);
  } else if (sound_block_ != nullptr) {
    FreeBlock(sound_block_);
  }
  sound_block_ = nullptr;
  sound_store_ = SoundStore::kNone;
  if (sounds_ != nullptr) GlobalFree(sounds_);
  sounds_ = nullptr;
  sound_count_ = 0;
}

// Keeps the closed reader in file_, because OpenForRead reopens that same object; a memory
// container has no file and gets kContainerOk.
int32_t ResourceContainer::CloseFile() { return file_ ? file_->Close() : kContainerOk; }

CxmlElement ResourceContainer::GetTable(int32_t index) const {
  const CxmlElement root = document_.GetRootElement();
  if (index < 0) return CxmlElement();
  if (index >= kTableCount) return root;
  return root.FindChild(kTableNames[index]);
}

int32_t ResourceContainer::FindPage(uint32_t id, CxmlElement* page) const {
  const CxmlElement table = GetTable(kTablePage);
  const CxmlElement found = table.FindChildById("page", "id", id);
  if (found.IsEmpty()) return kContainerErrorNotFound;
  // A null `page` is allowed, for callers that only ask whether the page exists.
  if (page != nullptr) *page = found;
  return kContainerOk;
}

bool ResourceContainer::HasId(uint32_t id) const { return document_.HasIdInt(id); }

CxmlElement ResourceContainer::GetLocale(int32_t index) const {
  return GetTable(kTableString).FindChildByText("locale", "id", LocaleCode(index));
}

int32_t ResourceContainer::OpenForRead(bool* reopened) {
  *reopened = false;
  // Memory containers have no file_, so reads through the file path end here.
  if (!file_) return kContainerErrorFile;
  // Leaves `reopened` false, so CloseAfterRead does not close a file that was already open before
  // the read.
  if (file_->IsOpened()) return kContainerOk;
  LocalFileOpenParams params(path_.CStr(), kFileOpenRead, 0);
  // The container made this reader itself (BufferedOver), so the file is one.
  auto* reader = static_cast<BufferedReader*>(file_.Get());
  const int32_t rc = reader->Open(&params, read_buffer_);
  if (rc < 0) {
    LogFailure("OpenForRead", "container file cannot be reopened", rc);
    return kContainerErrorFile;
  }
  *reopened = true;
  return kContainerOk;
}

void ResourceContainer::CloseAfterRead(bool reopened) {
  if (reopened) (void)file_->Close();
}

int32_t ResourceContainer::ReadFileData(const CxmlFileRef& file, void* buffer,
                                        uint32_t buffer_size) {
  bool reopened = false;
  const int32_t opened = OpenForRead(&reopened);
  if (opened < 0) return opened;
  // The read's result is kept before closing, so a failing read still closes a reopened file and
  // its code is the one returned.
  const int32_t rc = document_.ReadFileData(file, file_, buffer, buffer_size);
  CloseAfterRead(reopened);
  return rc;
}

int32_t ResourceContainer::ReadInto(const CxmlFileRef& file, uint8_t* at, uint64_t room) {
  // Clamps instead of cutting off the high bits: a room of 0x100000010 would otherwise shrink to
  // 16 bytes.
  return ReadFileData(file, at, room > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(room));
}

// For a host path a name file that cannot be opened or buffered in memory is an error; for other
// paths it counts as having no names. A short read is an error for both.
int32_t ResourceContainer::LoadNameFile(const char* path) {
  const bool host = IsHostPath(path);
  const String name_path = NameFile::PathFor(path);
  if (name_path.IsEmpty()) return kContainerOk;
  int32_t status = 0;
  SharedRef<File> local = LocalFile::Open(name_path.CStr(), kFileOpenRead, 0, &status);
  if (!local) return host ? kContainerErrorFile : kContainerOk;
  // `local` is passed without a move, so it stays usable and the file can be read unbuffered when
  // no reader can be made.
  SharedRef<File> reader = BufferedOver(local, heap_, nullptr);
  File* file = reader ? reader.Get() : local.Get();
  const int64_t size = file->GetSize();
  if (size < 0) {
    (void)file->Close();
    return kContainerOk;
  }
  uint8_t* bytes = size > 0 ? AllocAligned(heap_, static_cast<uint64_t>(size)) : nullptr;
  if (size > 0 && bytes == nullptr) {
    (void)file->Close();
    return host ? kContainerErrorNoMemory : kContainerOk;
  }
  uint64_t done = 0;
  // A read may deliver less than asked: 10000 bytes could arrive as 4096, 4096 and 1808. A result
  // of 0 or below ends the loop early, which the check after it detects.
  while (done < static_cast<uint64_t>(size)) {
    const int32_t n = file->Read(bytes + done, static_cast<uint32_t>(size - done));
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  // Incomplete data is dropped unparsed, since the cut could fall inside a line and leave a
  // shortened name in the map.
  if (done != static_cast<uint64_t>(size)) {
    FreeBlock(bytes);
    (void)file->Close();
    LogFailure("LoadNameFile", "name file reads short", kContainerErrorFile);
    return kContainerErrorFile;
  }
  // Parsing adds to names_ without clearing it, so a second call merges its lines and replaces the
  // texts of ids already present.
  NameFile::Parse(bytes, done, &names_);
  FreeBlock(bytes);
  (void)file->Close();
  return kContainerOk;
}

// Looks up the id's text in the name map and lets NameFile cut out the part. `out` is written only
// on success, so a caller's preset value survives a -1.
int32_t ResolveResourceReference(const ResourceContainer* container, uint32_t id, int32_t part_kind,
                                 String* out) {
  if (container == nullptr) return -1;
  const auto& names = container->GetNameMap();
  const auto it = names.find(id);
  if (it == names.end()) return -1;
  return NameFile::ResolvePart(it->second, part_kind, out);
}

}  // namespace qel

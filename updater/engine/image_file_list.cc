#include "updater/engine/image_file_list.h"

#include <cstring>

#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/updater_core.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr uint32_t kInitialCapacity = 4;
constexpr uint32_t kBlock = 512;
constexpr size_t kEntryAlignment = 512;

// Header fields: offset and width.
constexpr uint32_t kNameField = 0;
constexpr uint32_t kNameWidth = 100;
constexpr uint32_t kModeField = 100;
constexpr uint32_t kModeWidth = 8;
constexpr uint32_t kSizeField = 124;
constexpr uint32_t kSizeWidth = 12;
constexpr uint32_t kTypeField = 156;
constexpr uint32_t kPrefixField = 345;
constexpr uint32_t kPrefixWidth = 155;

constexpr char kTypeFile = '0';
constexpr char kTypeOldFile = '\0';
constexpr char kTypeDirectory = '5';
constexpr char kTypeLongName = 'L';

// An octal field read within its width, up to the first non-octal
// character. False for a negative value.
bool ReadOctal(const uint8_t* header, uint32_t offset, uint32_t width, uint64_t* value) {
  char text[kSizeWidth + 1];
  std::memcpy(text, header + offset, width);
  text[width] = '\0';
  const long parsed = tovKernelStrtol(text, nullptr, 8);
  if (parsed < 0) return false;
  *value = static_cast<uint64_t>(parsed);
  return true;
}

uint64_t BlocksOf(uint64_t size) { return (size + kBlock - 1) / kBlock; }

// Appends `count` bytes of `text` to `out` (which holds `*used` characters
// of kImageNameSize); false when the NUL-terminated result would not fit.
bool Append(char* out, size_t* used, const char* text, size_t count) {
  if (*used + count >= kImageNameSize) return false;
  std::memcpy(out + *used, text, count);
  *used += count;
  out[*used] = '\0';
  return true;
}

// The entry's name as "/" + prefix + name, or prefix + name when the prefix
// starts with "/". Prefix and name are joined with no separator of their
// own. Both fields are read within their widths, so the result always fits.
void JoinName(const uint8_t* header, char* out) {
  const char* prefix = reinterpret_cast<const char*>(header + kPrefixField);
  const char* name = reinterpret_cast<const char*>(header + kNameField);
  const size_t prefix_length = strnlen(prefix, kPrefixWidth);
  const size_t name_length = strnlen(name, kNameWidth);
  size_t used = 0;
  out[0] = '\0';
  if (prefix_length == 0 || prefix[0] != '/') (void)Append(out, &used, "/", 1);
  (void)Append(out, &used, prefix, prefix_length);
  (void)Append(out, &used, name, name_length);
}

// The long name held in a data block of `size` bytes: as it stands when it
// starts with "/", else with "/" before it. False when it does not fit.
bool TakeLongName(const uint8_t* data, uint64_t size, char* out) {
  const char* text = reinterpret_cast<const char*>(data);
  const size_t length = strnlen(text, static_cast<size_t>(size));
  size_t used = 0;
  out[0] = '\0';
  if (length == 0 || text[0] != '/') {
    if (!Append(out, &used, "/", 1)) return false;
  }
  return Append(out, &used, text, length);
}

[[nodiscard]] int32_t Damaged(int line, uint64_t offset, uint64_t value) {
  LogFailure(kSourceImageWriter, line, " : %llx : %llx\n", static_cast<unsigned long long>(offset),
             static_cast<unsigned long long>(value));
  return kEngineErrorBadArchive;
}

}  // namespace

ImageFileList::ImageFileList() : dirs_(kInitialCapacity), files_(kInitialCapacity) {}

ImageFileList::~ImageFileList() { FreeEntries(); }

void ImageFileList::Clear() {
  dirs_.Clear();
  files_.Clear();
  remaining_ = 0;
}

void ImageFileList::FreeEntries() {
  for (uint32_t i = 0; i < dirs_.count(); ++i) UpdaterCore::Free(dirs_.Get(i));
  for (uint32_t i = 0; i < files_.count(); ++i) UpdaterCore::Free(files_.Get(i));
  Clear();
}

int32_t ImageFileList::GetFileCount(uint32_t* count) const {
  *count = files_.count();
  return kEngineOk;
}

int32_t ImageFileList::AddDir(const char* name, uint32_t mode) {
  auto* entry = static_cast<ImageDirEntry*>(UpdaterCore::Memalign(kEntryAlignment, sizeof(ImageDirEntry)));
  if (entry == nullptr) {
    LogFailure(kSourceImageWriter, 3101, " : %s\n", name);
    return kEngineErrorNoMemory;
  }
  std::memset(entry, 0, sizeof(*entry));
  std::memcpy(entry->name, name, strnlen(name, kImageNameSize - 1));
  entry->mode = mode;
  if (dirs_.Append(entry) < 0) {
    UpdaterCore::Free(entry);
    LogFailure(kSourceImageWriter, 3109, " : %s\n", name);
    return kEngineErrorNoMemory;
  }
  return kEngineOk;
}

int32_t ImageFileList::AddFile(const char* name, uint32_t size, uint32_t data_offset,
                               uint32_t mode) {
  auto* entry =
      static_cast<ImageFileEntry*>(UpdaterCore::Memalign(kEntryAlignment, sizeof(ImageFileEntry)));
  if (entry == nullptr) {
    LogFailure(kSourceImageWriter, 3121, " : %s\n", name);
    return kEngineErrorNoMemory;
  }
  std::memset(entry, 0, sizeof(*entry));
  std::memcpy(entry->name, name, strnlen(name, kImageNameSize - 1));
  entry->size = size;
  entry->dataOffset = data_offset;
  entry->mode = mode;
  if (files_.Append(entry) < 0) {
    UpdaterCore::Free(entry);
    LogFailure(kSourceImageWriter, 3131, " : %s\n", name);
    return kEngineErrorNoMemory;
  }
  return kEngineOk;
}

int32_t ImageFileList::Parse(const uint8_t* archive, uint32_t length) {
  FreeEntries();
  char long_name[kImageNameSize];
  bool have_long_name = false;
  int32_t rc = kEngineOk;
  uint64_t position = 0;
  // A header is read only while a whole block of the archive remains; a
  // zero first byte ends the archive.
  while (rc == kEngineOk && length - position >= kBlock && archive[position] != 0) {
    const uint8_t* header = archive + position;
    const uint64_t header_offset = position;
    position += kBlock;
    const uint64_t left = length - position;
    const char type = static_cast<char>(header[kTypeField]);

    uint64_t size = 0;
    const bool has_size = ReadOctal(header, kSizeField, kSizeWidth, &size);
    const bool is_entry = type == kTypeFile || type == kTypeOldFile || type == kTypeDirectory;
    // Directories carry no data whatever their size field says.
    const uint64_t data_size = type == kTypeDirectory ? 0 : size;
    if (!has_size || data_size > left) {
      rc = Damaged(3151, header_offset, size);
      break;
    }

    if (type == kTypeLongName) {
      // The name is the next block's text: one block at most, so that it
      // fits the name buffer.
      if (size == 0 || size > kBlock || !TakeLongName(archive + position, size, long_name)) {
        rc = Damaged(3160, header_offset, size);
        break;
      }
      have_long_name = true;
    } else if (is_entry) {
      char name[kImageNameSize];
      if (have_long_name) {
        std::memcpy(name, long_name, sizeof(name));
        have_long_name = false;
      } else {
        JoinName(header, name);
      }
      uint64_t mode = 0;
      (void)ReadOctal(header, kModeField, kModeWidth, &mode);
      const uint32_t permissions = static_cast<uint32_t>(mode & 0777);
      if (type == kTypeDirectory) {
        rc = AddDir(name, permissions);
      } else {
        rc = AddFile(name, static_cast<uint32_t>(size), static_cast<uint32_t>(position),
                     permissions);
      }
    }
    // Every other kind of entry is passed over with its data.
    const uint64_t skip = BlocksOf(data_size) * kBlock;
    position = skip > left ? length : position + skip;
  }
  if (rc != kEngineOk) {
    FreeEntries();
    return rc;
  }
  remaining_ = static_cast<int32_t>(files_.count());
  return kEngineOk;
}

int32_t ImageFileList::Find(const char* path, uint32_t* size, uint32_t* dataOffset) {
  const size_t length = strnlen(path, kImageNameSize - 1);
  const ImageFileEntry* found = nullptr;
  for (uint32_t i = 0; i < files_.count() && found == nullptr; ++i) {
    const ImageFileEntry* entry = file(i);
    if (strncmp(entry->name, path, kImageNameSize) == 0) found = entry;
  }
  // No file of exactly that name: the first whose name begins with it.
  for (uint32_t i = 0; i < files_.count() && found == nullptr; ++i) {
    const ImageFileEntry* entry = file(i);
    if (strncmp(entry->name, path, length) == 0) found = entry;
  }
  if (found == nullptr) {
    LogFailure(kSourceImageWriter, 3201, " : %s\n", path);
    return kEngineErrorNoSuchFile;
  }
  *size = found->size;
  *dataOffset = found->dataOffset;
  --remaining_;
  return kEngineOk;
}

}  // namespace updater

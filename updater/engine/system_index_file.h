// The system index file, "vs0:kis/etc/index.dat": the installed system
// software's release, build numbers, revisions and repository paths, one
// "key: value" line each, lines ending in "\r\n".
//
// How it is stored: a 32-byte SHA-256 digest of the text, then the text; the
// whole file, digest included, is one AES-256-CBC stream (a remainder of less
// than one 16-byte block stays as it is). The AES key is never stored: the
// shell bridge derives it from the program's 16-byte chaining value and one of
// two 32-byte key blocks, tried in order; the chaining value is also CBC's
// first chaining block. A file is accepted when its digest matches with one
// key block and its "release" line names the installed firmware (all bits
// above the lowest 12 equal).
//
// The derived key and the file as read and decrypted live in buffers of the
// engine's allocator, which are zeroed before they are freed on every path;
// the AES round keys and the chaining block are zeroed too. Failures go to
// the engine log with their code, never with key material.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/runtime/string/string.h"

namespace updater {

#define UPDATER_SYSTEM_INDEX_RESULTS(X)                                                 \
  X(kSystemIndexOk, 0x0)                                                                \
  /* An empty, unreadable or too large file, a wrong digest with both key blocks, or */ \
  /* no well-formed "release" line that names the installed firmware. */                \
  X(kSystemIndexFailed, 0xFFFFFFFF)                                                     \
  /* The file buffer, the key buffer or a record could not be allocated. */             \
  X(kSystemIndexNoMemory, 0x8001000C)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
UPDATER_SYSTEM_INDEX_RESULTS(X)
#undef X

// The constant's name ("kSystemIndexFailed"), or "unknown".
const char* SystemIndexResultName(int32_t code);

inline constexpr const char kSystemIndexPath[] = "vs0:kis/etc/index.dat";
// The callers' record arrays; the reader fills at most 19 of them, so the
// last one always ends a walk that stops at the first empty key.
inline constexpr int kSystemIndexRecordCount = 20;
inline constexpr int kSystemIndexMaxLines = kSystemIndexRecordCount - 1;
// The engine log's id for this reader's failure lines.
inline constexpr uint32_t kSourceSystemIndexFile = 0x5D1C0A7E;

// One line of the file: the text before the first ": ", the text up to the
// second ": ", and everything after that (which keeps any further ": ").
// Missing parts are empty strings.
struct SystemIndexRecord {
  qel::String key;
  qel::String value;
  qel::String rest;
};
using SystemIndexRecords = SystemIndexRecord[kSystemIndexRecordCount];

// Reads, decrypts and checks the system index file and stores its lines in
// order, leaving the records after the last line empty. Answers 0; the file
// layer's code when it does not open or its size cannot be read;
// kSystemIndexNoMemory; the bridge's or the update service's code when the
// key derivation of the last key block tried or the firmware version query
// failed; kSystemIndexFailed for everything else (see above). The service
// used is EngineService(); memory comes through UpdaterCore::Memalign, so
// the engine must hold an allocator table. On failure every record is empty.
[[nodiscard]] int32_t readSystemIndexFile(SystemIndexRecords& records);

// The program's key blocks, tried in this order.
inline constexpr int kSystemIndexKeyBlocks = 2;

// The layer of readSystemIndexFile under the text: decrypts the whole 16-byte
// blocks of the `size` bytes of `file` in place with the key that the bridge
// (EngineService) derives from key block `key_block` (0 or 1), and checks the
// digest in its first 32 bytes against the rest. 0 when it matches;
// kSystemIndexFailed when it does not, for a file shorter than the digest or
// another key block number; kSystemIndexNoMemory, or the bridge's code.
[[nodiscard]] int32_t DecryptSystemIndexFile(int key_block, uint8_t* file, size_t size);

// The part of readSystemIndexFile that follows a matching digest: splits
// `size` bytes of decrypted text (the file after its digest) into lines and
// records and checks the "release" line against the installed firmware
// version (system value 1 of EngineService()). Only lines followed by "\r\n"
// count, and only the first 19 of them; a malformed or foreign release stops
// at once. Same answers as readSystemIndexFile.
[[nodiscard]] int32_t ParseSystemIndexText(const char* text, size_t size,
                                           SystemIndexRecords& records);

// Empties every record (their buffers are freed).
void ClearSystemIndexRecords(SystemIndexRecords& records);

}  // namespace updater

// The connections of the platform's HTTP library, and a cache that keeps
// them for later requests to the same server.
//
// An HttpConnectionEntry owns one template and one connection of the
// library; the last reference to it deletes both (connection first). A
// request takes its entry from HttpConnectionCache::Acquire and gives it back
// with HttpConnectionCache::Release. With a cache, entries whose key asks to
// keep the connection are found again by key; without one (the HTTP file
// hands its readers none), each request makes and deletes its own.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/containers/linked_list.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

struct HttpConnectionKey {
  uint32_t version = 2;  // the library's HTTP version word
  String user_agent;
  String server;
  String connection;
  uint16_t port = 0;
  // 1 asks the library for the system's proxy settings.
  uint8_t template_flag = 0;
  uint8_t keep = 0;  // 1: the connection may be reused

  // Port, server, connection text, user agent, version and template flag;
  // the keep flag does not count.
  bool Matches(const HttpConnectionKey& other) const;
  // Copies the three texts; false when one of them found no room (a key
  // with a text missing would name another server, scheme or agent).
  [[nodiscard]] bool SetTexts(const String& agent, const String& server_text,
                              const String& connection_text);
  // A copy of `other`, with the same answer.
  [[nodiscard]] bool CopyFrom(const HttpConnectionKey& other);
};

struct HttpConnectionEntry : GlobalHeapObject {
  HttpConnectionKey key;
  int32_t template_id = 0;
  int32_t connection_id = 0;

  // Deletes the connection, then the template (each when its id is above 0).
  ~HttpConnectionEntry();
};

class HttpConnectionCache : public GlobalHeapObject {
 public:
  explicit HttpConnectionCache(uint32_t capacity);
  HttpConnectionCache(const HttpConnectionCache&) = delete;
  HttpConnectionCache& operator=(const HttpConnectionCache&) = delete;

  // An entry for `key` into `result`: a cached one that matches (which then
  // counts as the newest), or a new one with a template and a connection of
  // the library, which the cache (when given) keeps, dropping its oldest
  // entry when full. Answers 0, the library's failure, or kFileNoMemory when
  // the library hands out no id or the entry (with its copy of the key)
  // cannot be made; a failure leaves no library object behind.
  [[nodiscard]] static int32_t Acquire(HttpConnectionCache* cache, const HttpConnectionKey& key,
                                       SharedRef<HttpConnectionEntry>* result);
  // Empties `entry`. An entry that is not to be kept leaves the cache first
  // (every entry with its ids).
  static void Release(HttpConnectionCache* cache, SharedRef<HttpConnectionEntry>* entry);

  uint32_t Capacity() const { return capacity_; }
  uint32_t Count();

 private:
  const uint32_t capacity_;
  // Oldest use first.
  LinkedList<SharedRef<HttpConnectionEntry>> entries_;
  Mutex mutex_;
};

}  // namespace qel

/*
 * Finds or makes the library connection a request runs on, and lets go of it afterwards. Acquire
 * searches the cache's list by key when the key asks to keep the connection; otherwise, or without
 * a match, it creates template, connection and entry in that order. Release takes an entry that is
 * not to be kept out of the list and empties the caller's reference. The list's mutex is held for
 * list work and not while Acquire creates library objects. Entries are shared references, so one
 * dropped from a full cache lives on until the last request using it lets go.
 */
#include "framework/resource/http/http_connection_cache.h"

#include <utility>

#include "framework/resource/file/file_result.h"
#include "platform/http/tov_http.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

using Hold = ScopedLock<Mutex>;
using EntryList = LinkedList<SharedRef<HttpConnectionEntry>>;

[[nodiscard]] int32_t Fail(const char* why, int32_t code) {
  tovKernelPrintf("[ERROR]HttpConnectionCache::Acquire: %s: %08x\n", why,
                  static_cast<uint32_t>(code));
  return code;
}

}  // namespace

bool HttpConnectionKey::Matches(const HttpConnectionKey& other) const {
  return port == other.port && server == other.server && connection == other.connection &&
         user_agent == other.user_agent && version == other.version &&
         template_flag == other.template_flag;
}

bool HttpConnectionKey::SetTexts(const String& agent, const String& server_text,
                                 const String& connection_text) {
  // The assignments report no failure here, so comparing with the sources is what detects one.
  // After false some texts may be new and others old: the key must not be used.
  user_agent = agent;
  server = server_text;
  connection = connection_text;
  // A copy that found no room leaves the text as it was.
  return user_agent == agent && server == server_text && connection == connection_text;
}

bool HttpConnectionKey::CopyFrom(const HttpConnectionKey& other) {
  version = other.version;
  port = other.port;
  template_flag = other.template_flag;
  keep = other.keep;
  return SetTexts(other.user_agent, other.server, other.connection);
}

// An id still at 0 means the entry never took over an object. The connection goes first because it
// was created from the template.
HttpConnectionEntry::~HttpConnectionEntry() {
  if (connection_id > 0) (void)tovHttpDeleteConnection(connection_id);
  if (template_id > 0) (void)tovHttpDeleteTemplate(template_id);
}

HttpConnectionCache::HttpConnectionCache(uint32_t capacity)
    : capacity_(capacity), mutex_("TovQelHttpConnectionCacheLock") {}

uint32_t HttpConnectionCache::Count() {
  Hold hold(mutex_);
  return entries_.Count();
}

int32_t HttpConnectionCache::Acquire(HttpConnectionCache* cache, const HttpConnectionKey& key,
                                     SharedRef<HttpConnectionEntry>* result) {
  if (cache != nullptr && key.keep != 0) {
    Hold hold(cache->mutex_);
    for (auto* link = cache->entries_.First(); link != cache->entries_.End(); link = link->next) {
      if (!EntryList::ValueOf(link)->key.Matches(key)) continue;
      // This reference keeps the entry alive while its old node is erased. With A, B, C in the
      // list, a hit on A leaves B, C, A. The return below ends the walk, so the erased link is not
      // followed.
      SharedRef<HttpConnectionEntry> found = EntryList::ValueOf(link);
      // Moved to the newest end; without room for the new node it stays put.
      if (cache->entries_.PushBack(found)) cache->entries_.Erase(link);
      *result = std::move(found);
      return kFileOk;
    }
  }

  // The library answers ids above 0; 0 is no object at all.
  const int32_t template_id =
      tovHttpCreateTemplate(key.user_agent.CStr(), static_cast<int32_t>(key.version),
                            key.template_flag);
  if (template_id < 0) return Fail("no template", template_id);
  // A 0 passed on as it is would read as success, so it becomes a failure code.
  if (template_id == 0) return Fail("no template id", kFileNoMemory);
  const int32_t connection_id = tovHttpCreateConnection(
      template_id, key.server.CStr(), key.connection.CStr(), key.port, key.keep);
  if (connection_id <= 0) {
    // The template was made for this connection alone.
    (void)tovHttpDeleteTemplate(template_id);
    return Fail("no connection", connection_id < 0 ? connection_id : kFileNoMemory);
  }

  MustTest<SharedRef<HttpConnectionEntry>> made = MakeShared<HttpConnectionEntry>();
  // No entry owns the two ids yet, so this exit must delete both by hand.
  if (!made) {
    (void)tovHttpDeleteConnection(connection_id);
    (void)tovHttpDeleteTemplate(template_id);
    return Fail("no entry", kFileNoMemory);
  }
  SharedRef<HttpConnectionEntry> entry = made.Take();
  // The entry owns both ids from here: dropping it deletes them.
  entry->template_id = template_id;
  entry->connection_id = connection_id;
  // Returning here drops the only reference, and the entry's destructor deletes both library
  // objects.
  if (!entry->key.CopyFrom(key)) return Fail("no copy of the key", kFileNoMemory);
  if (cache != nullptr) {
    Hold hold(cache->mutex_);
    // With capacity 2 and A, B held, A goes and the new entry follows B. With capacity 0 the
    // second test keeps First away from an empty list, and nothing is stored below. A failed
    // PushBack is ignored: the caller still gets a working entry, which later requests just won't
    // find.
    if (cache->entries_.Count() >= cache->capacity_ && cache->entries_.Count() > 0) {
      cache->entries_.Erase(cache->entries_.First());
    }
    if (cache->entries_.Count() < cache->capacity_) (void)cache->entries_.PushBack(entry);
  }
  *result = std::move(entry);
  return kFileOk;
}

void HttpConnectionCache::Release(HttpConnectionCache* cache,
                                  SharedRef<HttpConnectionEntry>* entry) {
  if (entry == nullptr) return;
  if (cache != nullptr && *entry && (*entry)->key.keep == 0) {
    Hold hold(cache->mutex_);
    const int32_t template_id = (*entry)->template_id;
    const int32_t connection_id = (*entry)->connection_id;
    for (auto* link = cache->entries_.First(); link != cache->entries_.End();) {
      const SharedRef<HttpConnectionEntry>& held = EntryList::ValueOf(link);
      // Erase answers the link to go on from, so the walk survives a removal.
      link = held->template_id == template_id && held->connection_id == connection_id
                 ? cache->entries_.Erase(link)
                 : link->next;
    }
  }
  // Dropped after the mutex is free: when this was the last reference, the library's delete calls
  // run outside the lock.
  entry->Reset();
}

}  // namespace qel

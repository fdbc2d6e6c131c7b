/*
 * Tests a bounded cache whose entries each hold an HTTP library template and a connection, looked
 * up by key. Every test takes entries through the static Acquire, passing a cache or null for
 * none, and some give them back through Release. Comparing entry pointers shows whether an entry
 * was reused, and deleting a library id directly shows whether its object had already gone.
 */
#include "framework/resource/http/http_connection_cache.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/resource/file/file_result.h"
#include "platform/http/tov_http.h"

namespace qel {
namespace {

HttpConnectionKey Key(const char* server, uint8_t keep = 1) {
  HttpConnectionKey key;
  key.user_agent = String("agent");
  key.server = String(server);
  key.connection = String("http");
  key.port = 80;
  key.template_flag = 1;
  key.keep = keep;
  return key;
}

// The id the library hands out next for a template.
int32_t NextTemplateId() {
  // Creates and deletes a throwaway template to learn the current id. The answer holds only while
  // ids rise by one and nothing else creates a template before the call under test.
  const int32_t id = tovHttpCreateTemplate("probe", kTovHttpVersion11, 0);
  EXPECT_GT(id, 0);
  (void)tovHttpDeleteTemplate(id);
  return id + 1;
}

TEST(HttpConnectionKeyTest, MatchingIgnoresTheKeepFlag) {
  const HttpConnectionKey key = Key("a");
  EXPECT_TRUE(key.Matches(Key("a", 0)));
  HttpConnectionKey other = Key("a");
  // Each check starts again from a matching key and changes one field, so a failure points at that
  // field.
  other.port = 81;
  EXPECT_FALSE(key.Matches(other));
  other = Key("a");
  other.template_flag = 0;
  EXPECT_FALSE(key.Matches(other));
  other = Key("a");
  other.user_agent = String("other");
  EXPECT_FALSE(key.Matches(other));
  EXPECT_FALSE(key.Matches(Key("b")));
}

TEST(HttpConnectionCacheTest, NewestStaysOldestGoes) {
  HttpConnectionCache cache(2);
  SharedRef<HttpConnectionEntry> a;
  SharedRef<HttpConnectionEntry> b;
  SharedRef<HttpConnectionEntry> again;
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(&cache, Key("a"), &a));
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(&cache, Key("b"), &b));
  EXPECT_GT(a->template_id, 0);
  EXPECT_GT(a->connection_id, 0);
  EXPECT_EQ(2u, cache.Count());
  // A matching key reuses the entry and makes it the newest...
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(&cache, Key("a"), &again));
  // Entries are now ordered "b" then "a", oldest first, although "a" was acquired first.
  EXPECT_EQ(a.Get(), again.Get());
  // ...so a third server evicts "b".
  SharedRef<HttpConnectionEntry> c;
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(&cache, Key("c"), &c));
  EXPECT_EQ(2u, cache.Count());
  SharedRef<HttpConnectionEntry> b2;
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(&cache, Key("b"), &b2));
  // `b` still holds the evicted entry, so its address cannot be given to the new one and unequal
  // pointers prove a fresh entry.
  EXPECT_NE(b.Get(), b2.Get());
  SharedRef<HttpConnectionEntry> a2;
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(&cache, Key("a"), &a2));
  EXPECT_NE(a.Get(), a2.Get());  // "a" went when "b" came back

  // The library objects go with the last reference.
  const int32_t connection = b->connection_id;
  // The id was copied first because Release empties the reference. The cache no longer holds this
  // entry, so this was the last one.
  HttpConnectionCache::Release(&cache, &b);
  EXPECT_FALSE(b);
  EXPECT_EQ(kTovHttpErrorInvalidId, tovHttpDeleteConnection(connection));
}

TEST(HttpConnectionCacheTest, EntriesNotKeptLeaveTheCacheOnRelease) {
  HttpConnectionCache cache(4);
  SharedRef<HttpConnectionEntry> once;
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(&cache, Key("a", 0), &once));
  EXPECT_EQ(1u, cache.Count());
  // Not kept: a second request makes its own.
  SharedRef<HttpConnectionEntry> second;
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(&cache, Key("a", 0), &second));
  EXPECT_NE(once.Get(), second.Get());
  HttpConnectionCache::Release(&cache, &once);
  // Both entries were counted while in use: two before this release, one after it.
  EXPECT_EQ(1u, cache.Count());
  HttpConnectionCache::Release(&cache, &second);
  EXPECT_EQ(0u, cache.Count());
}

TEST(HttpConnectionCacheTest, WithoutACacheEachRequestHasItsOwn) {
  SharedRef<HttpConnectionEntry> a;
  SharedRef<HttpConnectionEntry> b;
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(nullptr, Key("a"), &a));
  ASSERT_EQ(kFileOk, HttpConnectionCache::Acquire(nullptr, Key("a"), &b));
  EXPECT_NE(a.Get(), b.Get());
  const int32_t template_id = a->template_id;
  // With no cache, the caller holds the only reference, so releasing it ends the template as well.
  HttpConnectionCache::Release(nullptr, &a);
  EXPECT_EQ(kTovHttpErrorInvalidId, tovHttpDeleteTemplate(template_id));
}

TEST(HttpConnectionCacheTest, FailuresLeaveNoLibraryObjects) {
  SharedRef<HttpConnectionEntry> entry;
  HttpConnectionKey bad_version = Key("a");
  bad_version.version = 9;
  EXPECT_EQ(kTovHttpErrorInvalidArgument,
            HttpConnectionCache::Acquire(nullptr, bad_version, &entry));
  EXPECT_FALSE(entry);

  // The connection fails (no server name): its template goes too.
  const int32_t template_id = NextTemplateId();
  EXPECT_EQ(kTovHttpErrorInvalidArgument, HttpConnectionCache::Acquire(nullptr, Key(""), &entry));
  EXPECT_FALSE(entry);
  EXPECT_EQ(kTovHttpErrorInvalidId, tovHttpDeleteTemplate(template_id));
}

}  // namespace
}  // namespace qel

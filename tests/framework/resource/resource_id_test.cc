#include "framework/resource/resource_id.h"

#include <gtest/gtest.h>

#include "framework/runtime/hash/sha1.h"

namespace qel {
namespace {

TEST(ResourceIdTest, NamesAndTheirIds) {
  ResourceId id;
  EXPECT_EQ(0u, id.id);
  id.word = 7;
  id.FromName("msg_hello");
  EXPECT_STREQ("msg_hello", id.name.CStr());
  EXPECT_EQ(HashIdFromString("msg_hello"), id.id);
  EXPECT_EQ(7u, id.word);
  // Lookups compare the id only.
  EXPECT_EQ(ResourceId("", HashIdFromString("msg_hello")), id);
  EXPECT_EQ(ResourceId("msg_hello"), id);
  EXPECT_FALSE(ResourceId("msg_other") == id);
}

}  // namespace
}  // namespace qel

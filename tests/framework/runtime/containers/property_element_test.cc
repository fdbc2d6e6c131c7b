/*
 * Checks that an element's kind is compared by the address of its type name, so equal text stored
 * elsewhere, or a null pointer, does not match.
 */
#include "framework/runtime/containers/property_element.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(PropertyElementTest, IdentityIsTheNamesAddress) {
  PropertyElement element;
  EXPECT_TRUE(element.IsKindOf(kPropertyElementTypeName));
  EXPECT_EQ(kPropertyElementTypeName, element.GetTypeName());
  EXPECT_TRUE(element.IsKindOf(element.GetTypeName()));
  static const char kSameText[] = "property_element";
  EXPECT_FALSE(element.IsKindOf(kSameText));
  EXPECT_FALSE(element.IsKindOf(nullptr));
}

}  // namespace
}  // namespace qel

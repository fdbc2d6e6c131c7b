/*
 * Drives a store that keeps several kinds of property side by side: elements in numbered slots,
 * elements under keys, 64-bit values and strings under keys. Ownership is the main concern, so the
 * tests read UseCount around changes and count the CountedElement instances still alive. Strings
 * are checked as copies that survive a failed replacement.
 */
#include "framework/runtime/containers/property_store.h"

#include <gtest/gtest.h>

#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;

// Counts its instances, so that a test sees every release.
class CountedElement : public PropertyElement {
 public:
  CountedElement() { ++live; }
  ~CountedElement() override { --live; }
  static inline int live = 0;
};

SharedRef<PropertyElement> NewElement() {
  // Adopt takes over the use a new element starts with, so the count is 1 while the caller alone
  // holds it.
  return SharedRef<PropertyElement>::Adopt(new CountedElement());
}

TEST(PropertyStoreTest, StartsEmpty) {
  PropertyStore store;
  EXPECT_TRUE(store.IsEmpty());
  EXPECT_EQ(0, store.ElementCount());
  EXPECT_FALSE(store.GetElement(0));
  EXPECT_FALSE(store.FindKeyedElement(1));
  EXPECT_EQ(nullptr, store.FindString(1));
  EXPECT_EQ(0, store.Values().Count());
}

TEST(PropertyStoreTest, ElementSlotsGrowAndHoldOneUseEach) {
  PropertyStore store;
  SharedRef<PropertyElement> element = NewElement();
  ASSERT_TRUE(store.SetElement(1, element));
  EXPECT_EQ(2, store.ElementCount());
  EXPECT_FALSE(store.GetElement(0)) << "the slot before is empty";
  EXPECT_EQ(element, store.GetElement(1));
  // One use is the local reference, the other the slot's.
  EXPECT_EQ(2u, element.UseCount());
  ASSERT_TRUE(store.SetElement(1, element));
  EXPECT_EQ(2u, element.UseCount()) << "the same element again changes no count";
  EXPECT_FALSE(store.SetElement(-1, element));
  EXPECT_FALSE(store.GetElement(-1));
  EXPECT_FALSE(store.GetElement(2));
  EXPECT_FALSE(store.IsEmpty());
}

TEST(PropertyStoreTest, KeyedElementsReplaceAndRemove) {
  PropertyStore store;
  SharedRef<PropertyElement> first = NewElement();
  SharedRef<PropertyElement> second = NewElement();
  store.SetKeyedElement(7, first);
  EXPECT_EQ(first, store.FindKeyedElement(7));
  store.SetKeyedElement(7, second);
  EXPECT_EQ(second, store.FindKeyedElement(7));
  EXPECT_EQ(1u, first.UseCount()) << "the replaced element was released";
  // An empty reference removes the entry instead of storing an empty one, which is why the store
  // counts as empty again below.
  store.SetKeyedElement(7, SharedRef<PropertyElement>());
  EXPECT_FALSE(store.FindKeyedElement(7));
  EXPECT_EQ(1u, second.UseCount());
  EXPECT_TRUE(store.IsEmpty());
}

TEST(PropertyStoreTest, ValueSlotsHoldKeysAndPointers) {
  PropertyStore store;
  int object = 0;
  // The value with all 64 bits set shows that a slot does not cut a key down to 32 bits.
  ASSERT_TRUE(store.Values().SetAt(0, 0xFFFFFFFFFFFFFFFFull));
  ASSERT_TRUE(store.Values().SetAt(1, reinterpret_cast<uintptr_t>(&object)));
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, store.Values().At(0));
  EXPECT_EQ(&object, reinterpret_cast<int*>(static_cast<uintptr_t>(store.Values().At(1))));
  EXPECT_FALSE(store.IsEmpty());
}

TEST(PropertyStoreTest, StringsAreCopiesUnderTheirKeys) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  const Case kCases[] = {
      {"a text", "label", "label"},
      {"null is the empty string", nullptr, ""},
      {"empty", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PropertyStore store;
    ASSERT_TRUE(store.SetString(3, c.text));
    const String* stored = store.FindString(3);
    ASSERT_NE(nullptr, stored);
    EXPECT_STREQ(c.expected, stored->CStr());
    // This compares addresses, not text: the store must hold its own buffer, and for the null case
    // a real empty string instead of null.
    EXPECT_NE(c.text, stored->CStr());
    EXPECT_TRUE(store.RemoveString(3));
    EXPECT_FALSE(store.RemoveString(3));
  }
}

TEST(PropertyStoreTest, AStringThatCannotBeCopiedLeavesTheKeyAsItWas) {
  PropertyStore store;
  ASSERT_TRUE(store.SetString(3, "old"));
  {
    BufferAllocProbe probe(1);
    // The copy has to be made before the old string is given up; otherwise this failure would lose
    // "old".
    EXPECT_FALSE(store.SetString(3, "new"));
  }
  ASSERT_NE(nullptr, store.FindString(3));
  EXPECT_STREQ("old", store.FindString(3)->CStr());
}

TEST(PropertyStoreTest, DestructionReleasesEveryElement) {
  // The counter is shared by the tests of this file, so it is set to zero before counting.
  CountedElement::live = 0;
  {
    PropertyStore store;
    // The temporary reference is gone after this statement, leaving the store as the sole owner;
    // its destructor must therefore bring the count to 0.
    ASSERT_TRUE(store.SetElement(1, NewElement()));
    store.SetKeyedElement(2, NewElement());
    ASSERT_TRUE(store.SetString(4, "text"));
    EXPECT_EQ(2, CountedElement::live);
  }
  EXPECT_EQ(0, CountedElement::live);
}

}  // namespace
}  // namespace qel

/*
 * Checks how a number spin works out its digit count, pads a value to that count, and takes its
 * range and value from a resource record. The first two tests need no page: one makes static
 * calls, the other formats on a spin without a parent. The last binds a record to a spin on the
 * page and applies it twice, the second time with a range that is refused.
 */
#include "framework/widget/classes/num_spin/num_spin.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/num_spin/num_spin_resource.h"
#include "framework/widget/classes/spin_base/spin_base_popup.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/spin_base/spin_test_support.h"

namespace qel::widget {
namespace {

using testing::TextOf;

// Keeps the low byte of each character, which is enough for digits and a minus sign.
std::string Narrow(const WString& text) {
  std::string out;
  for (uint32_t i = 0; i < text.Length(); ++i) out.push_back(static_cast<char>(text[i]));
  return out;
}

class NumSpinTest : public testing::PageTest {};

// A digit setting other than 0 comes back unchanged, even -1. With 0 the decimal digits of max are
// counted without its sign, so -120 gives 3 and 0 still gives 1.
TEST_F(NumSpinTest, TheDigitCountComesFromTheRecordOrFromTheMaximum) {
  struct Case {
    const char* name;
    int32_t digit, max, expected;
  };
  const Case kCases[] = {
      {"max 59", 0, 59, 2},
      {"max 0", 0, 0, 1},
      {"max 9", 0, 9, 1},
      {"max 10", 0, 10, 2},
      {"the sign of max does not count", 0, -120, 3},
      {"the lowest maximum", 0, INT_MIN, 10},
      {"the highest maximum", 0, INT_MAX, 10},
      {"the record's count", 4, 59, 4},
      {"a negative count", -1, 59, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, NumSpin::DigitCountFor(c.digit, c.max));
  }
}

// The count is a minimum width that includes the sign: -7 at width 3 gets one zero and becomes
// "-07".
TEST_F(NumSpinTest, ValuesArePaddedButNeverCut) {
  struct Case {
    const char* name;
    int32_t digits, value;
    const char* expected;
  };
  const Case kCases[] = {
      {"two digits", 2, 5, "05"},
      {"no padding", -1, 5, "5"},
      {"zero digits", 0, 5, "5"},
      {"a longer number in full", 4, 12345, "12345"},
      {"negative values keep their sign", 3, -7, "-07"},
      {"the lowest value", 1, INT_MIN, "-2147483648"},
      {"no value", 2, -1, "-1"},
      {"a huge count is held to 63", 1000000000, 1, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NumSpin spin(nullptr, 0);
    spin.set_digit_count(c.digits);
    const std::string text = Narrow(spin.FormatValue(c.value));
    if (c.expected != nullptr) {
      EXPECT_EQ(c.expected, text);
    } else {
      EXPECT_EQ(std::string(62, '0') + "1", text);
    }
  }
}

TEST_F(NumSpinTest, TheRecordSetsTheRangeAndTheDigits) {
  auto* spin = NewForTest<NumSpin>(page, 0);
  (void)spin->SetSize(Vector4(100, 300, 0, 0));
  NumSpinResource record;
  EXPECT_EQ(0, record.active_on_click_) << "the record starts the key at false";
  ASSERT_EQ(0, record.BindWidget(spin));
  record.min_ = 0;
  record.max_ = 59;
  record.value_ = 5;
  EXPECT_EQ(0, record.Apply());
  // Two digits follow from the maximum of 59, so the value 5 reads "05" below.
  EXPECT_EQ(2, spin->digit_count());
  EXPECT_EQ(59, spin->max());
  EXPECT_TRUE(spin->active()) << "always open";
  ASSERT_NE(nullptr, spin->popup());
  EXPECT_EQ("05", TextOf(spin->popup()->GetDrawObj(5)));
  // A refused range leaves the spin as it was; the record still applies.
  record.min_ = 70;
  // A minimum of 70 lies above the maximum of 59, so min stays at the 0 applied before.
  EXPECT_EQ(0, record.Apply());
  EXPECT_EQ(0, spin->min());
  EXPECT_EQ(kNumSpinTypeName, spin->GetTypeName());
  EXPECT_EQ(1, spin->IsKindOf(kSpinBaseTypeName));
}

}  // namespace
}  // namespace qel::widget

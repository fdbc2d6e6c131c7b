#include "tests/framework/effects/params/psets/psets_test_values.h"

namespace qel {
namespace psets_testing {

QEL_PSETS_DEFINE_MEMBERS(TestMembers, QEL_TEST_VALUES)

}  // namespace psets_testing
}  // namespace qel

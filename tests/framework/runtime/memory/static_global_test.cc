#include "framework/runtime/memory/static_global.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace qel {
namespace {

void PrintArgument(void* argument) { std::fprintf(stderr, "<%s>", static_cast<const char*>(argument)); }

// An object whose destructor tells that it ran.
struct Announcer {
  ~Announcer() { std::fprintf(stderr, "<static>"); }
};

TEST(RegisterExitHandlerDeathTest, HandlersRunAtExitWithTheirArgumentsInReverseOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static const char kFirst[] = "first";
        static const char kSecond[] = "second";
        if (RegisterExitHandler(&PrintArgument, const_cast<char*>(kFirst)) != 0) std::abort();
        // A static object made between the two ends between them too.
        static Announcer announcer;
        if (RegisterExitHandler(&PrintArgument, const_cast<char*>(kSecond)) != 0) std::abort();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "<second><static><first>");
}

TEST(RegisterExitHandlerTest, ANullHandlerIsRefused) {
  EXPECT_EQ(-1, RegisterExitHandler(nullptr, nullptr));
}

}  // namespace
}  // namespace qel

#include <gtest/gtest.h>

#include "support/Str.h"

namespace tarvimo {
namespace {

TEST(TrimSpaces, RemovesBlanksAtBothEnds) {
    std::string s = "  a b  ";
    TrimSpaces(s);
    EXPECT_EQ(s, "a b");
}

} // namespace
} // namespace tarvimo

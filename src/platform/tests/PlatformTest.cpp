#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace tarvimo::platform {
namespace {

TEST(ExeFilePath, NamesTheRunningProgram) { EXPECT_FALSE(ExeFilePath().empty()); }

} // namespace
} // namespace tarvimo::platform

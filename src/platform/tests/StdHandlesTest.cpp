// The command line's system services: which file a path reaches, what lies at a path, and
// the failure texts the standard handles share with the file streams.
#include <gtest/gtest.h>

#include <string>

#include "kit/Files.h"
#include "kit/TempDir.h"
#include "platform/Platform.h"
#include "platform/StdHandles.h"
#include "support/Exceptions.h"
#include "support/Files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvimo {
namespace {

using kit::TempDir;
namespace fs = std::filesystem;

TEST(StdHandles, OneFileIsOneIdWhateverItsSpelling) {
    TempDir tmp;
    const std::string file = tmp.Write("\xF4\xE0\xE9\xEB", "abc");
    const std::string other = tmp.Write("other", "abc");
    const auto id = platform::IdOfPath(file);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(platform::IdOfPath(tmp.Name() + PathDelim + "." + PathDelim + "\xF4\xE0\xE9\xEB"), id);
    EXPECT_EQ(platform::IdOfPath(platform::ShortPathName(file)), id);
    std::error_code ec;
    fs::create_hard_link(kit::PathOf1251(file), kit::PathOf1251(tmp.Name("link")), ec);
    if (!ec) {
        EXPECT_EQ(platform::IdOfPath(tmp.Name("link")), id);
    }
    EXPECT_NE(platform::IdOfPath(other), id);
    EXPECT_FALSE(platform::IdOfPath(tmp.Name("missing")).has_value());
}

TEST(StdHandles, WhatLiesAtAPath) {
    TempDir tmp;
    struct Case {
        std::string path;
        bool exists, regular;
    };
    const Case cases[] = {
        {tmp.Write("file", "x"), true, true},
        {tmp.Name(), true, false},
        {tmp.Name("missing"), false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::PathExists(c.path), c.exists) << c.path;
        EXPECT_EQ(platform::IsRegularFile(c.path), c.regular) << c.path;
    }
}

#ifndef _WIN32
TEST(StdHandles, ADeviceOrPipeIsThereButIsNoFile) {
    TempDir tmp;
    const std::string fifo = tmp.Name("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(platform::PathExists(fifo));
    EXPECT_FALSE(platform::IsRegularFile(fifo));
    EXPECT_TRUE(platform::PathExists("/dev/null"));
    EXPECT_FALSE(platform::IsRegularFile("/dev/null"));
}

// The reading end of a pipe has gone: the standard output and a text file written into the
// pipe fail with the same words.
TEST(StdHandles, AClosedPipeIsABrokenPipeForEveryWriter) {
    platform::PrepareProcess(); // a failed write, not a killed process
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const int savedStdout = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    std::string stdoutError;
    try {
        platform::StdoutChannel()->WriteAll("x", 1);
    } catch (const EInOutError& e) {
        stdoutError = e.what();
    }
    ::dup2(savedStdout, STDOUT_FILENO);
    ::close(savedStdout);
    ::close(ends[1]);
    EXPECT_EQ(stdoutError, "Broken pipe");

    TempDir tmp;
    const std::string fifo = tmp.Name("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto log = platform::AppendTextFile(fifo);
    ::close(reader);
    ASSERT_NE(log, nullptr);
    try {
        log->WriteLine("x");
        ADD_FAILURE() << "a line went into a pipe nobody reads";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Broken pipe");
    }
}
#endif

} // namespace
} // namespace tarvimo

#pragma once
// A scratch directory per test (the kit's) and in-process runs of the command line with memory streams
// for the standard handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "kit/FaultyStream.h"
#include "kit/Files.h"
#include "kit/TempDir.h"
#include "support/Files.h"
#include "support/Stream.h"

namespace tarvimo::cli::test {

class ScratchDir : public ::testing::Test {
protected:
    // A path in the scratch directory. The file helpers, the kit's, take names in Windows-1251
    // (kit::Cp), as the window does; on the command line the program takes them in UTF-8.
    [[nodiscard]] std::string P(const std::string& name) const { return tmp_ / name; }
    static void WriteFile(const std::string& path, const std::string& bytes) { kit::WriteFile(path, bytes); }
    [[nodiscard]] static std::string ReadFile(const std::string& path) { return kit::ReadFile(path).value_or(""); }
    [[nodiscard]] static bool Exists(const std::string& path) { return kit::Exists(path); }

    kit::TempDir tmp_;
};

// A scratch folder with an empty out/ for extract to write into, and what it then holds.
class ExtractScratch : public ScratchDir {
protected:
    ExtractScratch() { std::filesystem::create_directories(tmp_.FsPath() / "out"); }
    // The names in out/, in Windows-1251, sorted.
    [[nodiscard]] std::vector<std::string> Written() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp_.FsPath() / "out"))
            names.push_back(kit::Name1251(e.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
    [[nodiscard]] std::string Out(const std::string& name) const {
        return ReadFile(P("out") + PathDelim + name);
    }
};

// The standard handles of an in-process run.
struct FakeConsole {
    std::string stdinBytes;
    std::shared_ptr<TStream> stdinStream; // used instead of stdinBytes when set
    std::optional<platform::FileId> stdinId, stdoutId;
    std::string stdoutBytes, err, out;
    std::function<std::unique_ptr<TStream>(TStream&)> fileOutput;
    bool errTerminal = false; // for --progress
    MillisecondClock clock;   // the system's when empty

    [[nodiscard]] int Run(const std::vector<std::string>& args);
};

// Forwards to a shared stream, so a test can keep the stream it hands over.
class SharedStream final : public TStream {
public:
    explicit SharedStream(std::shared_ptr<TStream> s) : s_(std::move(s)) {}
    [[nodiscard]] std::int64_t Position() override { return s_->Position(); }
    void SetPosition(std::int64_t pos) override { s_->SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return s_->Size(); }
    [[nodiscard]] std::size_t Read(void* b, std::size_t n) override { return s_->Read(b, n); }
    std::size_t Write(const void* b, std::size_t n) override { return s_->Write(b, n); }

private:
    std::shared_ptr<TStream> s_;
};

inline int FakeConsole::Run(const std::vector<std::string>& args) {
    auto stdoutStream = std::make_shared<TMemoryStream>();
    CliIo io;
    io.openStdin = [this]() -> std::unique_ptr<TStream> {
        if (stdinStream)
            return std::make_unique<SharedStream>(stdinStream);
        return std::make_unique<TMemoryStream>(stdinBytes);
    };
    io.openStdout = [stdoutStream] { return std::make_unique<SharedStream>(stdoutStream); };
    io.stdinId = [this] { return stdinId; };
    io.stdoutId = [this] { return stdoutId; };
    io.err = [this](const std::string& t) { err += t; };
    io.out = [this](const std::string& t) { out += t; };
    io.fileOutput = fileOutput;
    io.errIsTerminal = [this] { return errTerminal; };
    if (clock)
        io.clock = clock;
    const int code = RunCli(args, io);
    stdoutBytes = stdoutStream->Bytes();
    return code;
}

} // namespace tarvimo::cli::test

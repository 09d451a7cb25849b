#include "TestSupport.h"

#include <atomic>
#include <filesystem>
#include <random>

#include "../../platform/FileSystem.h"
#include "../../support/Cp1251.h"
#include "../../support/Exceptions.h"

#ifdef _WIN32
#include <process.h>
#define TARVIMO_GETPID _getpid
#else
#include <unistd.h>
#define TARVIMO_GETPID getpid
#endif

namespace tarvimo::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const fs::path dir = fs::temp_directory_path() / ("tarvimo-app-" + std::to_string(TARVIMO_GETPID()) +
                                                      "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path_ = dir.string() + PathDelim;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(fs::path(path_), ec);
}

CurrentDirScope::CurrentDirScope(const std::string& dir) : previous_(fs::current_path().string()) {
    fs::current_path(fs::path(dir));
}

CurrentDirScope::~CurrentDirScope() {
    std::error_code ec;
    fs::current_path(fs::path(previous_), ec);
}

std::string Join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty() && out.back() != PathDelim) {
            out += PathDelim;
        }
        out += part;
    }
    return out;
}

std::string Cp(const char* utf8) {
    return Cp1251FromUtf8(utf8);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    auto stream = platform::CreateFileWrite(path);
    stream->Write(bytes.data(), bytes.size());
    stream->Flush();
}

std::optional<std::string> ReadFile(const std::string& path) {
    return platform::ReadSmallFile(path);
}

std::string Bytes(std::size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(count, '\0');
    for (auto& c : out) {
        c = static_cast<char>(gen() & 0xFF);
    }
    return out;
}

std::unique_ptr<TStream> HoldOpen(const std::string& path) {
    return platform::OpenFileRead(path);
}

std::size_t FailingStream::Write(const void* buffer, std::size_t count) {
    if (written_.size() + count > limit_) {
        throw EInOutError("Disk full");
    }
    written_.append(static_cast<const char*>(buffer), count);
    return count;
}

void FailingTextFile::WriteLine(const std::string& /*line*/) {
    if (goodLines_-- <= 0) {
        throw EInOutError("Disk full");
    }
}

platform::LocaleFormats SteppingClock::operator()() const {
    ++*readings;
    return {"15.12.2026", "10:00:" + std::string(*readings < 10 ? "0" : "") + std::to_string(*readings)};
}

std::string SteppingClock::DateTime(int reading) {
    return "15.12.2026  10:00:" + std::string(reading < 10 ? "0" : "") + std::to_string(reading);
}

FormTest::FormTest() {
    prog = tmp / ("prog" + std::string(1, PathDelim));
    ForceDirs(prog);
    env.programDir = prog;
    env.now = clock;
    env.separators = [] { return platform::NumberSeparators{",", "."}; };
}

TForm1& FormTest::Start() {
    form = std::make_unique<TForm1>(view, env);
    form->Create();
    return *form;
}

void FormTest::Type(EditId id, const std::string& text) {
    view.edits[id] = text;
    form->UserEdited(id);
}

} // namespace tarvimo::test

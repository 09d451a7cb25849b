#pragma once
// Shared pieces of the window-logic tests: a temporary directory, file helpers over the
// platform layer (so Windows-1251 names work on every host), a fixed clock and the form fixture.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "FakeView.h"
#include "Form1.h"

namespace tarvimo::test {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, with a trailing separator.
    [[nodiscard]] const std::string& Path() const { return path_; }
    // A path inside it; parts joined with the native separator.
    [[nodiscard]] std::string operator/(const std::string& relative) const { return path_ + relative; }

private:
    std::string path_;
};

// Makes dir the process's current directory until the end of the scope.
class CurrentDirScope {
public:
    explicit CurrentDirScope(const std::string& dir);
    ~CurrentDirScope();
    CurrentDirScope(const CurrentDirScope&) = delete;
    CurrentDirScope& operator=(const CurrentDirScope&) = delete;

private:
    std::string previous_;
};

// Joins path parts with the native separator.
[[nodiscard]] std::string Join(std::initializer_list<std::string> parts);
[[nodiscard]] std::string Cp(const char* utf8); // a Windows-1251 text from UTF-8 source

void WriteFile(const std::string& path, const std::string& bytes);
[[nodiscard]] std::optional<std::string> ReadFile(const std::string& path);
[[nodiscard]] std::string Bytes(std::size_t count, unsigned seed = 1);

// Holds a file open the way the conversion job does, so nobody else can open it meanwhile.
[[nodiscard]] std::unique_ptr<TStream> HoldOpen(const std::string& path);

// An output stream that takes limit bytes and then fails as a full disk does.
class FailingStream final : public TStream {
public:
    explicit FailingStream(std::size_t limit) : limit_(limit) {}
    [[nodiscard]] std::int64_t Position() override { return static_cast<std::int64_t>(written_.size()); }
    void SetPosition(std::int64_t) override {}
    [[nodiscard]] std::int64_t Size() override { return static_cast<std::int64_t>(written_.size()); }
    [[nodiscard]] std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void* buffer, std::size_t count) override;

private:
    std::size_t limit_;
    std::string written_;
};

// A text file that takes goodLines lines and fails on the next; it notes whether it was closed.
class FailingTextFile final : public platform::TextFile {
public:
    FailingTextFile(int goodLines, std::shared_ptr<bool> closed)
        : goodLines_(goodLines), closed_(std::move(closed)) {}
    void WriteLine(const std::string& line) override;
    void Close() override { *closed_ = true; }

private:
    int goodLines_;
    std::shared_ptr<bool> closed_;
};

// A clock that gives the same date and a time one second later on every reading.
struct SteppingClock {
    std::shared_ptr<int> readings = std::make_shared<int>(0);
    platform::LocaleFormats operator()() const;
    [[nodiscard]] static std::string DateTime(int reading); // "15.12.2026  10:00:0N"
};

// A form over a fake view, with its ProgramDir inside a temporary directory, a stepping
// clock and comma/point separators.
class FormTest : public ::testing::Test {
protected:
    FormTest();

    TForm1& Start(); // creates the form and runs its creation handler
    // The user types text into a field.
    void Type(EditId id, const std::string& text);
    void Run() { form->Clicked(ButtonId::Button1); }

    TempDir tmp;
    std::string prog;
    FakeView view;
    SteppingClock clock;
    FormEnvironment env;
    std::unique_ptr<TForm1> form;
};

} // namespace tarvimo::test

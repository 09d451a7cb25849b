#pragma once
// Shared pieces of the window-logic tests: the kit's temporary directory and file helpers, a
// fixed clock and the form fixture.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "kit/FakeView.h"
#include "Form1.h"
#include "kit/FaultyStream.h"
#include "kit/Files.h"
#include "kit/TempDir.h"

namespace tarvimo::test {

using kit::Bytes;
using kit::Cp;
using kit::FakeView;
using kit::FaultyStream;
using kit::ReadFile;
using kit::TempDir;
using kit::WriteFile;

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

// Holds a file open the way the conversion job does, so nobody else can open it meanwhile.
[[nodiscard]] std::unique_ptr<TStream> HoldOpen(const std::string& path);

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

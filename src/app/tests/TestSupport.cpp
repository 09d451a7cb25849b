/*
 * Backs the form tests: FormTest sets up a temporary program directory with a stepping clock, and
 * Start and Type drive the form over the fake view.
 */
#include "TestSupport.h"

#include <filesystem>

#include "../../platform/FileSystem.h"
#include "../../support/Cp1251.h"
#include "../../support/Exceptions.h"

namespace tarvimo::test {
namespace fs = std::filesystem;

CurrentDirScope::CurrentDirScope(const std::string& dir) : previous_(fs::current_path().string()) {
    fs::current_path(fs::path(dir));
}

CurrentDirScope::~CurrentDirScope() {
    std::error_code ec;
    // The error-code overload keeps the destructor from throwing if the old directory is gone.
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

std::unique_ptr<TStream> HoldOpen(const std::string& path) {
    return platform::OpenFileRead(path);
}

void FailingTextFile::WriteLine(const std::string& /*line*/) {
    // With goodLines 2 the first two calls pass and the third throws.
    if (goodLines_-- <= 0) {
        throw EInOutError("Disk full");
    }
}

platform::LocaleFormats SteppingClock::operator()() const {
    // Copies of the clock, such as the one in env.now, share this count.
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
    // The text goes in first, as in a real edit, so that the handler sees it.
    view.edits[id] = text;
    form->UserEdited(id);
}

} // namespace tarvimo::test

#pragma once
// A window's logic over a fake view, its ProgramDir in a scratch directory, running one job the
// way a user does: two file names, the two choices, Button1.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../src/app/FormText.h"
#include "kit/FakeView.h"
#include "FaultSupport.h"
#include "Form1.h"

namespace tarvimo::faults {

enum Action { kEncode = 0, kDecode = 1 };
enum Method { kUU = 0, kMime = 1 };

// What a user saw of one job.
struct Outcome {
    bool done = false; // "Готово !" shown
    std::vector<std::string> exceptions;
    std::vector<std::string> infos;

    [[nodiscard]] bool ExceptionHas(const std::string& text) const
    {
        for (const auto& e : exceptions)
            if (e.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Crosses a process boundary as text.
    [[nodiscard]] std::string Serialize() const;
    [[nodiscard]] static Outcome Parse(const std::string& text);
};

class FormJob {
public:
    explicit FormJob(std::string programDir);
    FormEnvironment env;
    kit::FakeView view;

    // Creates the window (settings loaded from programDir), then runs one job.
    Outcome Run(const std::string& in, const std::string& out, Action action, Method method,
                std::deque<bool> confirms = {});
    [[nodiscard]] TForm1& Form(); // created on first use

private:
    std::unique_ptr<TForm1> form_;
};

// Scratch directory, ProgramDir inside it, and an input file.
class FormFaultTest : public ::testing::Test {
protected:
    FormFaultTest();

    [[nodiscard]] std::string History() const { return prog + "~History.~~~"; }
    // Nothing of the record step exists: no info file beside the output, no history log.
    void ExpectNoRecord(const std::string& out) const;

    TempDir tmp;
    std::string prog;
    std::string in;
    FileSum inBefore;
};

// The bytes that encoding `plain` with `method` gives (a decode job's input).
[[nodiscard]] std::string Encoded(const std::string& plain, Method method);

} // namespace tarvimo::faults

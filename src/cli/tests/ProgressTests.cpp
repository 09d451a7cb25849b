// --progress: the figures of one line, and the lines a run prints for a file, for a pipe and
// on failure, on a terminal and elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ProgressReport.h"

namespace tarvimo::cli::test {
namespace {

using Args = std::vector<std::string>;

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;
constexpr std::int64_t GiB = 1024 * MiB;

TEST(CliProgressLine, SaysPercentageBytesRateAndTimeLeft) {
    const struct {
        std::int64_t done, total, elapsedMs;
        const char* line;
    } cases[] = {
        {0, 1000, 0, "tarvimo-cli: 0% 0 B of 1000 B"},
        {512 * KiB, MiB, 1000, "tarvimo-cli: 50% 512.0 KiB of 1.0 MiB, 512.0 KiB/s, 0:01 left"},
        {MiB, MiB, 250, "tarvimo-cli: 100% 1.0 MiB of 1.0 MiB, 4.0 MiB/s, 0:00 left"},
        {MiB, GiB, 1000, "tarvimo-cli: 0% 1.0 MiB of 1.00 GiB, 1.0 MiB/s, 17:03 left"},
        {3 * GiB, 4 * GiB, 3072 * 1000, "tarvimo-cli: 75% 3.00 GiB of 4.00 GiB, 1.0 MiB/s, 17:04 left"},
        {MiB, 4 * GiB, 1000, "tarvimo-cli: 0% 1.0 MiB of 4.00 GiB, 1.0 MiB/s, 1:08:15 left"},
        {0, 0, 5, "tarvimo-cli: 100% 0 B of 0 B"},
        // Standard input: no size, so no share of it and no time left.
        {2 * KiB, -1, 2000, "tarvimo-cli: 2.0 KiB, 1.0 KiB/s"},
        {700, -1, 0, "tarvimo-cli: 700 B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressLine(c.done, c.total, c.elapsedMs), c.line);
}

class CliProgress : public ScratchDir {
protected:
    CliProgress() {
        // Every reading of the clock is 300 ms after the one before: each check reports.
        console.clock = [t = std::make_shared<std::int64_t>(0)] { return *t += 300; };
        input = P("in.bin");
        WriteFile(input, std::string(static_cast<std::size_t>(kSize), 'p'));
    }

    // The updates printed, each without its line end or carriage return.
    [[nodiscard]] std::vector<std::string> Updates(const std::string& text, char separator) const {
        std::vector<std::string> lines;
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t to = text.find(separator, from);
            if (to == std::string::npos)
                to = text.size();
            if (to > from)
                lines.push_back(text.substr(from, to - from));
            from = to + 1;
        }
        return lines;
    }

    static constexpr std::int64_t kSize = 2 * MiB;
    FakeConsole console;
    std::string input;
};

bool Has(const std::string& line, const char* part) {
    return line.find(part) != std::string::npos;
}

// "tarvimo-cli: P% DONE of 2.0 MiB, RATE/s, M:SS left": the percentage, or -1 when the line is
// not of that form.
int FileLinePercent(const std::string& line) {
    const std::string head = "tarvimo-cli: ";
    if (line.rfind(head, 0) != 0 || !Has(line, " of 2.0 MiB, ") || !Has(line, "/s, ") ||
        !line.ends_with(" left"))
        return -1;
    const std::size_t sign = line.find("% ");
    if (sign == std::string::npos || sign == head.size())
        return -1;
    const std::string digits = line.substr(head.size(), sign - head.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}

// "tarvimo-cli: DONE, RATE/s": no share of a total, no time left.
bool IsPipeLine(const std::string& line) {
    return line.rfind("tarvimo-cli: ", 0) == 0 && line.ends_with("/s") && !Has(line, "%") &&
           !Has(line, " of ") && !Has(line, " left");
}

TEST_F(CliProgress, AFileGivesLinesOfRisingPercentagesEndingAtAHundred) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "log");
        console.err.clear();
        console.errTerminal = terminal;
        ASSERT_EQ(console.Run(Args{"encode", "--mime", "--progress", "-f", input, P("out.txt")}), 0)
            << console.err;
        ASSERT_FALSE(console.err.empty());
        EXPECT_EQ(console.err.back(), '\n');
        if (terminal) {
            // One line, rewritten: carriage returns, and a line end only at the close.
            EXPECT_EQ(console.err.front(), '\r');
            EXPECT_EQ(console.err.find('\n'), console.err.size() - 1);
        } else {
            EXPECT_EQ(console.err.find('\r'), std::string::npos);
        }
        std::string text = console.err;
        text.pop_back();
        const auto lines = Updates(text, terminal ? '\r' : '\n');
        ASSERT_GE(lines.size(), 3u);
        int last = -1;
        for (const std::string& raw : lines) {
            const std::string line =
                raw.substr(0, raw.find_last_not_of(' ') + 1); // the blanks over a longer line
            const int percent = FileLinePercent(line);
            ASSERT_GE(percent, 0) << line;
            EXPECT_GE(percent, last) << line;
            last = percent;
        }
        EXPECT_EQ(lines.back().rfind("tarvimo-cli: 100% 2.0 MiB of 2.0 MiB, ", 0), 0u) << lines.back();
    }
    // The text is that of a run without the option.
    FakeConsole plain;
    ASSERT_EQ(plain.Run(Args{"encode", "--mime", input, P("plain.txt")}), 0);
    EXPECT_EQ(ReadFile(P("out.txt")), ReadFile(P("plain.txt")));
}

TEST_F(CliProgress, StandardInputGivesBytesAndRateOnly) {
    console.stdinBytes = std::string(static_cast<std::size_t>(kSize), 's');
    ASSERT_EQ(console.Run(Args{"encode", "--uu", "--progress", "-", P("out.txt")}), 0) << console.err;
    const auto lines = Updates(console.err, '\n');
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_TRUE(IsPipeLine(line)) << line;
    EXPECT_EQ(lines.back().rfind("tarvimo-cli: 2.0 MiB, ", 0), 0u) << lines.back();
}

TEST_F(CliProgress, AFailureEndsTheLineBeforeItsError) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "log");
        console.err.clear();
        console.errTerminal = terminal;
        auto faulty = std::make_shared<kit::FaultyStream>(std::string(static_cast<std::size_t>(kSize), 'f'));
        faulty->readFailAt = MiB + 5;
        console.stdinStream = faulty;
        ASSERT_EQ(console.Run(Args{"encode", "--mime", "--progress", "-f", "-", P("out.txt")}), 1);
        const std::string error =
            "tarvimo-cli: standard input: Read fault at " + std::to_string(MiB + 5) + "\n";
        ASSERT_GT(console.err.size(), error.size());
        EXPECT_EQ(console.err.substr(console.err.size() - error.size()), error) << console.err;
        const std::string before = console.err.substr(0, console.err.size() - error.size());
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(before.back(), '\n');
        EXPECT_EQ(before.find("100%"), std::string::npos);
        EXPECT_FALSE(Exists(P("out.txt")));
    }
}

TEST_F(CliProgress, WithoutTheOptionNothingIsPrinted) {
    ASSERT_EQ(console.Run(Args{"encode", "--mime", input, P("out.txt")}), 0);
    EXPECT_EQ(console.err, "");
}

} // namespace
} // namespace tarvimo::cli::test

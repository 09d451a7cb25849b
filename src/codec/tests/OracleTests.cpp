// Other encoders and decoders on this machine as oracles: python3 binascii, coreutils base64
// and sharutils uuencode/uudecode. Native runs only; a missing tool skips its test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CodecHarness.h"
#include "kit/Files.h"
#include "kit/TempDir.h"

namespace tarvimo::test {
namespace {

#ifndef _WIN32

bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

class Oracle : public BothPaths {
protected:
    [[nodiscard]] std::string Path(const std::string& name) const { return tmp_ / name; }
    static void Write(const std::string& path, const std::string& bytes) { kit::WriteFile(path, bytes); }
    static std::string Read(const std::string& path) { return kit::ReadFile(path).value_or(""); }
    // Runs a shell command on the file "in" and gives what it wrote to "out".
    std::string Through(const std::string& command, const std::string& input) {
        Write(Path("in"), input);
        const std::string cmd = "cd '" + tmp_.Name() + "' && " + command + " <in >out";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return Read(Path("out"));
    }

    // Applies a python3 expression over d (the bytes of one input) to every input, in one run.
    std::vector<std::string> ThroughPython(const std::string& expression,
                                           const std::vector<std::string>& inputs) {
        std::string cmd =
            "python3 -c \"import sys,binascii\nfor p in sys.argv[1:]:\n d=open(p,'rb').read()\n "
            "open(p+'.out','wb').write(" +
            expression + ")\"";
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            Write(Path("in" + std::to_string(k)), inputs[k]);
            cmd += " '" + Path("in" + std::to_string(k)) + "'";
        }
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::vector<std::string> outputs;
        for (std::size_t k = 0; k < inputs.size(); ++k)
            outputs.push_back(Read(Path("in" + std::to_string(k) + ".out")));
        return outputs;
    }

    kit::TempDir tmp_;
};
TARVIMO_BOTH_PATHS(Oracle);

std::string Data(std::size_t n) {
    std::string s(n, '\0');
    unsigned x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 23);
    }
    return s;
}

std::string WithoutCR(std::string s) {
    std::erase(s, '\r');
    return s;
}

const std::size_t kSizes[] = {0, 1, 2, 3, 44, 45, 46, 1000, 70'000};

TEST_P(Oracle, MimeTextIsWhatBase64Writes) {
    if (!HaveTool("base64"))
        GTEST_SKIP() << "coreutils base64 is not installed";
    for (const std::size_t n : kSizes) {
        const std::string data = Data(n);
        const std::string ours = RunEncode(data, Opts(uuBase64)).output;
        EXPECT_EQ(WithoutCR(ours), Through("base64 -w 60", data)) << "size " << n;
        EXPECT_EQ(Through("base64 -di", ours), data) << "size " << n;
        EXPECT_EQ(RunDecode(Through("base64", data), Opts(uuBase64)).output, data)
            << "76-column text, size " << n;
    }
}

TEST_P(Oracle, MimeTextAgreesWithPythonBinascii) {
    if (!HaveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    std::vector<std::string> ours, data;
    for (const std::size_t n : kSizes) {
        data.push_back(Data(n));
        ours.push_back(RunEncode(data.back(), Opts(uuBase64)).output);
    }
    EXPECT_EQ(ThroughPython("b''.join(binascii.a2b_base64(l) for l in d.split(b'\\r\\n') if l)", ours), data);
}

TEST_P(Oracle, UUTextAgreesWithPythonBinascii) {
    if (!HaveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    std::vector<std::string> ours, data;
    for (const std::size_t n : kSizes) {
        data.push_back(Data(n));
        ours.push_back(RunEncode(data.back(), Opts(uuCode)).output);
    }
    // The text without its closing line, line by line.
    EXPECT_EQ(ThroughPython("b''.join(binascii.a2b_uu(l) for l in d.split(b'\\r\\n')[:-2])", ours), data);
    // Python pads the last group to four characters and ends its lines in LF.
    const auto theirs = ThroughPython(
        "b''.join(binascii.b2a_uu(d[i:i+45], backtick=True) for i in range(0, len(d), 45))", data);
    for (std::size_t k = 0; k < data.size(); ++k)
        EXPECT_EQ(RunDecode(theirs[k], Opts(uuCode)).output, data[k]) << "size " << data[k].size();
}

TEST_P(Oracle, UUTextAgreesWithSharutils) {
    if (!HaveTool("uuencode") || !HaveTool("uudecode"))
        GTEST_SKIP() << "sharutils is not installed";
    for (const std::size_t n : kSizes) {
        const std::string data = Data(n);
        // Their text, header and end line included, decodes to the bytes it was made from.
        const RunRecord theirs = RunDecode(Through("uuencode data.bin", data), Opts(uuCode));
        EXPECT_EQ(theirs.output, data) << "size " << n;
        EXPECT_EQ(ReportCount(theirs), 0);
        // Ours, wrapped in the header and end line their decoder wants.
        const std::string ours = RunEncode(data, Opts(uuCode)).output;
        EXPECT_EQ(Through("uudecode -o /dev/stdout", "begin 644 data.bin\n" + WithoutCR(ours) + "end\n"),
                  data)
            << "size " << n;
    }
}

#else

TEST(Oracle, NeedsTheNativeTools) {
    GTEST_SKIP() << "the oracle tools run on the native build only";
}

#endif

} // namespace
} // namespace tarvimo::test

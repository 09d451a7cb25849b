// Streams that fail part way: what each run leaves behind, on both paths.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "CodecHarness.h"

namespace tarvimo::test {
namespace {

// The byte at i depends only on i modulo 256, and as 37 is odd, each stretch of 256 bytes holds
// every value once. A lost, repeated or moved byte therefore shows up when outputs are compared.
std::string Input(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 37u + 11u);
    return s;
}

// Offsets in bytes on both sides of a line's edge: 45 input bytes make one line, which is 62
// characters of base64 or 63 of UU with CR LF. 65520 is exactly 1456 input lines, while 1000 and
// 70000 fall inside one. They all lie below the 100,000 bytes of input used here, so every fault
// is reached.
const std::int64_t kFailPoints[] = {0, 1, 44, 45, 62, 63, 1000, 65520, 70000};

class FailingStreams : public BothPaths {};
TARVIMO_BOTH_PATHS(FailingStreams);

TEST_P(FailingStreams, EncodeRaisesAndStillEndsTheRunOnAFullDisk) {
    const std::string input = Input(100'000);
    for (const UUMethods method : {uuCode, uuBase64}) {
        // The text of a run without faults is the yardstick: a failed run must have written
        // exactly its first `at` characters, even when that cuts a line in two.
        const std::string full = RunEncode(input, Opts(method)).output;
        for (const std::int64_t at : kFailPoints) {
            SCOPED_TRACE("method " + std::to_string(method) + ", write fails at " + std::to_string(at));
            RunOptions o = Opts(method);
            o.writeFailAt = at;
            const RunRecord run = RunEncode(input, o);
            EXPECT_EQ(run.error, "Disk full");
            EXPECT_EQ(run.output, full.substr(0, static_cast<std::size_t>(at)));
            EXPECT_EQ(run.outputPosition, 0);
            // An ASSERT, because back() on an empty list is undefined and the next check must not
            // be reached then.
            ASSERT_FALSE(run.events.empty());
            EXPECT_TRUE(run.events.back().starts_with("EndEncode")) << run;
        }
    }
}

TEST_P(FailingStreams, EncodeKeepsTheWholeLinesReadBeforeAReadFault) {
    const std::string input = Input(100'000);
    for (const UUMethods method : {uuCode, uuBase64}) {
        for (const std::int64_t at : kFailPoints) {
            SCOPED_TRACE("method " + std::to_string(method) + ", read fails at " + std::to_string(at));
            RunOptions o = Opts(method);
            o.readFailAt = at;
            const RunRecord run = RunEncode(input, o);
            EXPECT_EQ(run.error, "Read fault at " + std::to_string(at));
            // Only full 45-byte lines read before the fault are encoded. With a fault at 1000 that
            // is 22 lines, 990 bytes, and the last 10 bytes read are dropped; at 44 it is nothing.
            const std::size_t whole = static_cast<std::size_t>(at) / 45 * 45;
            std::string expected = RunEncode(input.substr(0, whole), Opts(method)).output;
            // A complete UU run closes with a line of one character and CR LF, the three
            // characters cut here. Empty input must get that line too, or the subtraction would
            // wrap when `whole` is 0. Base64 has no such line, and a multiple of 45 bytes needs no
            // padding, so its text is compared as it stands.
            if (method == uuCode)
                expected.resize(expected.size() - 3); // no closing line after a failure
            EXPECT_EQ(run.output, expected);
            EXPECT_EQ(run.outputPosition, 0);
            EXPECT_TRUE(run.events.back().starts_with("EndEncode")) << run;
        }
    }
}

// Unlike the encoder, which reports EndEncode even after a failure, the decoder must not report
// EndDecode. A write fault keeps every byte before it, while a read fault keeps only whole decoded
// lines.
TEST_P(FailingStreams, DecodeRaisesWithoutItsEndEventAndKeepsWhatItWrote) {
    const std::string input = Input(100'000);
    for (const UUMethods method : {uuCode, uuBase64}) {
        const std::string text = RunEncode(input, Opts(method)).output;
        for (const std::int64_t at : kFailPoints) {
            SCOPED_TRACE("method " + std::to_string(method) + ", fault at " + std::to_string(at));
            RunOptions o = Opts(method);
            o.writeFailAt = at;
            // The decoder has two ways to deliver its bytes, and both must leave the same output
            // behind after a fault.
            for (const std::size_t lendRoom : {0u, 700u}) {
                SCOPED_TRACE(lendRoom == 0 ? "written through Write" : "made in the output's buffers");
                o.lendRoom = lendRoom;
                const RunRecord onWrite = RunDecode(text, o);
                EXPECT_EQ(onWrite.error, "Disk full");
                EXPECT_EQ(onWrite.output, input.substr(0, static_cast<std::size_t>(at)));
                EXPECT_FALSE(onWrite.events.back().starts_with("EndDecode"));
            }

            // The options are reused, so the write fault has to be switched off or it could strike
            // before the read fault under test.
            o.writeFailAt = -1;
            o.readFailAt = at;
            for (const std::size_t lendRoom : {0u, 700u}) {
                SCOPED_TRACE(lendRoom == 0 ? "written through Write" : "made in the output's buffers");
                o.lendRoom = lendRoom;
                const RunRecord onRead = RunDecode(text, o);
                EXPECT_EQ(onRead.error, "Read fault at " + std::to_string(at));
                // Encoded line with its CR LF: 60 characters for 45 bytes, plus a length character
                // in UU. A fault at 1000 leaves 15 whole UU lines, 675 bytes, but 16 base64 lines,
                // 720 bytes.
                const std::size_t lineLength = method == uuCode ? 63 : 62;
                EXPECT_EQ(onRead.output, input.substr(0, static_cast<std::size_t>(at) / lineLength * 45));
                EXPECT_FALSE(onRead.events.back().starts_with("EndDecode"));
            }
        }
    }
}

// The end event says the run is done: it comes once the output has taken every byte, and not
// at all when the last bytes cannot leave for the device.
TEST_P(FailingStreams, TheEndEventComesOnlyAfterTheOutputIsFlushed) {
    const std::string input = Input(1000);
    for (const UUMethods method : {uuCode, uuBase64}) {
        const std::string text = RunEncode(input, Opts(method)).output;
        for (const bool encode : {true, false}) {
            for (const bool flushFails : {false, true}) {
                SCOPED_TRACE("method " + std::to_string(method) + (encode ? ", encode" : ", decode") +
                             (flushFails ? ", the flush fails" : ""));
                FaultyStream in(encode ? input : text);
                FaultyStream out;
                out.flushFails = flushFails;
                TTextCodec codec;
                UsePath(codec, GetParam());
                codec.Method = method;
                codec.InputStream = &in;
                codec.OutputStream = &out;
                // Stays -1 when no end event arrives, which sets that case apart from an event
                // that came before the flush and would record 0.
                int flushesAtEnd = -1;
                codec.OnEndEncode = [&](TTextCodec&) { flushesAtEnd = out.flushes; };
                codec.OnEndDecode = codec.OnEndEncode;
                std::string error;
                try {
                    encode ? codec.Encode() : codec.Decode();
                } catch (const std::exception& e) {
                    error = e.what();
                }
                // A failing flush comes after the writes, so the stream already holds the full
                // output; the flush is tried once and not repeated.
                EXPECT_EQ(out.Bytes(), encode ? text : input);
                EXPECT_EQ(out.flushes, 1);
                EXPECT_EQ(error, flushFails ? "Disk full" : "");
                EXPECT_EQ(flushesAtEnd, flushFails ? -1 : 1);
            }
        }
    }
}

class FailingStreamsBothPaths : public EachKernel {};
TARVIMO_EACH_KERNEL(FailingStreamsBothPaths);

// The first run of each pair leaves `fast` at its default and the second switches it on with the
// kernels under test. Whole records are compared, so a difference outside the output bytes counts
// as well.
TEST_P(FailingStreamsBothPaths, ReadFaultsLeaveTheSameTraceOnBothPaths) {
    const std::string input = Input(100'000);
    for (const UUMethods method : {uuCode, uuBase64}) {
        const std::string text = RunEncode(input, RunOptions{.method = method}).output;
        for (const std::int64_t at : kFailPoints) {
            for (const bool encode : {true, false}) {
                RunOptions o{.method = method, .readFailAt = at};
                const RunRecord plain = encode ? RunEncode(input, o) : RunDecode(text, o);
                o.fast = true;
                o.kernels = GetParam().kernels;
                const RunRecord fast = encode ? RunEncode(input, o) : RunDecode(text, o);
                EXPECT_EQ(plain, fast) << "method " << int{method} << ", read fails at " << at;
            }
        }
    }
}

} // namespace
} // namespace tarvimo::test

// The fast path runs alike whatever the size of its buffers: small buffers put their edges
// inside short texts (as the fuzz targets run the codec) and must change nothing observable.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CodecHarness.h"
#include "codec/BufferSize.h"

namespace tarvimo::test {
namespace {

class FastBuffers : public ::testing::Test {
protected:
    void TearDown() override { codec::SetFastBufferBytes(0); }
};

std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Encoded text, the same with LF line ends and with a line far longer than a small buffer in
// its middle, and random bytes.
std::vector<std::string> Texts(UUMethods method) {
    RunOptions o;
    o.method = method;
    const std::string text = RunEncode(RandomBytes(5000, 7), o).output;
    std::string lf = text;
    std::erase(lf, '\r');
    std::string longLine = text;
    longLine.insert(text.size() / 2, std::string(1500, method == uuCode ? 'M' : 'Q') + "\r\n");
    return {text, lf, longLine, RandomBytes(3000, 8)};
}

TEST_F(FastBuffers, SmallBuffersChangeNoRun) {
    for (const UUMethods method : {uuCode, uuBase64}) {
        const std::vector<std::string> texts = Texts(method);
        for (std::size_t t = 0; t < texts.size(); ++t) {
            for (const std::size_t chunk : {0u, 7u, 300u}) {
                RunOptions o;
                o.method = method;
                o.fast = true;
                o.chunk = chunk;
                o.inputStart = t == 0 ? 100 : 0;
                codec::SetFastBufferBytes(0);
                const RunRecord decoded = RunDecode(texts[t], o);
                const RunRecord encoded = RunEncode(texts[t], o);
                for (const std::size_t size : {codec::kMinFastBuffer, std::size_t{1000}}) {
                    codec::SetFastBufferBytes(size);
                    const std::string what = "text " + std::to_string(t) + ", chunk " +
                                             std::to_string(chunk) + ", buffers of " + std::to_string(size);
                    EXPECT_EQ(RunDecode(texts[t], o), decoded) << "decoding " << what;
                    EXPECT_EQ(RunEncode(texts[t], o), encoded) << "encoding " << what;
                }
            }
        }
    }
}

TEST_F(FastBuffers, NoSizeBelowTheSmallestThatHoldsALine) {
    codec::SetFastBufferBytes(1);
    EXPECT_EQ(codec::FastBufferBytes(), codec::kMinFastBuffer);
    codec::SetFastBufferBytes(0);
    EXPECT_EQ(codec::FastBufferBytes(), codec::kDefaultFastBuffer);
}

} // namespace
} // namespace tarvimo::test

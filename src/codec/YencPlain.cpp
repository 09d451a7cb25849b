// The plain yEnc decoder, the portable kernel (the same rules one character at a time) and the
// list of every set of yEnc kernels.
#include <array>

#include "codec/Yenc.h"

namespace tarvimo::codec {
namespace {

// The cast wraps below zero: '!' (33) gives 33 - 42 = -9, stored as 247.
[[nodiscard]] std::uint8_t Plain(char c) {
    return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 42u);
}

// 106 is the usual 42 plus 64 for the escape: byte 19 would encode as '=' (61), so it travels as
// "=}", and 125 - 106 gives 19 back.
[[nodiscard]] std::uint8_t Escaped(char c) {
    return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 106u);
}

YencTaken PortableLines(const char* in, std::size_t avail, std::uint8_t* out) {
    YencTaken taken;
    std::size_t i = 0;
    std::size_t o = 0;
    if (LeftToCaller(in, avail))
        return taken;
    while (i < avail) {
        const char c = in[i];
        if (c == '\n') {
            ++i;
            // Counts advance only at an LF, so every return reports whole lines; bytes of an
            // unfinished line may already lie in out past taken.bytes.
            taken = {i, o, taken.lines + 1};
            if (LeftToCaller(in + i, avail - i))
                return taken;
        } else if (c == '\r') {
            ++i;
        } else if (c == '=') {
            if (avail - i < 2 || in[i + 1] == '\n' || in[i + 1] == '\r')
                return taken;
            out[o++] = Escaped(in[i + 1]);
            i += 2;
        } else {
            out[o++] = Plain(c);
            ++i;
        }
    }
    return taken;
}

} // namespace

std::size_t DecodeYencPiece(std::string_view text, std::uint8_t* out, bool& escape) {
    std::size_t o = 0;
    for (const char c : text) {
        // Skipped before the escape test, so a pending escape survives a CR: "=\r}" still gives
        // 19.
        if (c == '\r')
            continue;
        if (escape) {
            out[o++] = Escaped(c);
            escape = false;
        } else if (c == '=') {
            escape = true;
        } else {
            out[o++] = Plain(c);
        }
    }
    return o;
}

YencKernelChoice YencPortableChoice() {
    static const YencKernels kernels{"Portable", PortableLines};
    return {kernels.name, &kernels, ""};
}

std::span<const YencKernelChoice> AllYencKernels() {
    // The order matters: BestYencKernels keeps the last supported entry.
    static const std::array<YencKernelChoice, 4> all = {YencPortableChoice(), YencSsse3Choice(),
                                                        YencAvx2Choice(), YencAvx512Choice()};
    return all;
}

const YencKernels& BestYencKernels() {
    static const YencKernels& best = []() -> const YencKernels& {
        // Never null at the return, since the portable entry always has its kernels.
        const YencKernels* widest = nullptr;
        for (const YencKernelChoice& k : AllYencKernels())
            if (k.Supported())
                widest = k.kernels;
        return *widest;
    }();
    return best;
}

} // namespace tarvimo::codec

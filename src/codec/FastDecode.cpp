// Decoding of whole lines of the encoder's own shape by table lookups, straight out of large
// reads into a large output buffer. Every other line goes through the same line rules as the
// plain path, so both give the same bytes, reports and final position.
#include <array>
#include <cstdint>
#include <string_view>

#include "CodecText.h"
#include "FastIO.h"
#include "LineRules.h"
#include "Tables.h"
#include "TextCodec.h"

namespace tarvimo {

namespace {

constexpr std::uint32_t kBad = 0x80000000u;
constexpr std::size_t kGroups = 15;
constexpr std::size_t kMimeShape = 60 + 2; // 60 characters, CR LF
constexpr std::size_t kUUShape = 1 + 60 + 2; // "M", 60 characters, CR LF

// Value tables pre-shifted to their place in a group's 24 bits; kBad marks a byte that does
// not belong in a well-formed line.
using ShiftTable = std::array<std::uint32_t, 256>;
struct GroupTables {
    ShiftTable t0, t1, t2, t3;
};

template <class ValueOf> constexpr GroupTables MakeTables(ValueOf valueOf)
{
    GroupTables g{};
    for (unsigned c = 0; c < 256; ++c) {
        const int v = valueOf(static_cast<char>(c));
        if (v < 0) {
            g.t0[c] = g.t1[c] = g.t2[c] = g.t3[c] = kBad;
            continue;
        }
        const auto u = static_cast<std::uint32_t>(v);
        g.t0[c] = u << 18;
        g.t1[c] = u << 12;
        g.t2[c] = u << 6;
        g.t3[c] = u;
    }
    return g;
}

constexpr GroupTables kMimeTables = MakeTables([](char c) { return codec::IsMimeDigit(c) ? int{codec::MimeValue(c)} : -1; });
constexpr GroupTables kUUTables = MakeTables([](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u <= 96 ? int{codec::UUValue(c)} : -1;
});

// Decodes 60 characters into 45 bytes at out; false (out then holds garbage) when one of them
// does not belong to a well-formed line.
[[nodiscard]] inline bool DecodeSixty(const char* in, std::uint8_t* out, const GroupTables& g)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    std::uint32_t bad = 0;
    for (std::size_t k = 0; k < kGroups; ++k, p += 4, out += 3) {
        const std::uint32_t x = g.t0[p[0]] | g.t1[p[1]] | g.t2[p[2]] | g.t3[p[3]];
        bad |= x;
        out[0] = static_cast<std::uint8_t>(x >> 16);
        out[1] = static_cast<std::uint8_t>(x >> 8);
        out[2] = static_cast<std::uint8_t>(x);
    }
    return (bad & kBad) == 0;
}

// One well-formed line at the reader's front, decoded straight into the output buffer.
[[nodiscard]] bool TakeShapedLine(codec::LineReader& r, codec::OutBuffer& out, bool uu)
{
    const std::size_t shape = uu ? kUUShape : kMimeShape;
    if (r.Avail() < shape)
        return false;
    const char* p = r.Data();
    if (p[shape - 2] != '\r' || p[shape - 1] != '\n' || (uu && p[0] != 'M'))
        return false;
    if (out.Room() < codec::kLineBytes)
        out.Flush();
    if (!DecodeSixty(uu ? p + 1 : p, out.Tail(), uu ? kUUTables : kMimeTables))
        return false;
    out.Commit(codec::kLineBytes);
    r.Skip(shape);
    return true;
}

} // namespace

void TTextCodec::DecodeFast()
{
    TStream& in = *InputStream;
    const bool uu = Method == uuCode;
    codec::LineReader r(in);
    codec::OutBuffer out(*OutputStream);
    const auto put = [&out](std::uint8_t b) { out.Put(b); };
    try {
        for (;;) {
            if (!TakeShapedLine(r, out, uu)) {
                std::string_view line;
                if (r.NextLine(line) == 0) {
                    if (r.Pos() < in.Size())
                        codec::ThrowReadStalled(r.Pos());
                    break;
                }
                if (!uu) {
                    if (codec::DecodeMimeLine(line, put))
                        break;
                } else if (codec::DecodeUULine(line, put) == codec::UULineKind::ZeroCount) {
                    std::string_view next;
                    (void)r.NextLine(next);
                    if (next != codec::kEndLine) {
                        // The handler sees the streams as the plain path leaves them here.
                        out.Flush();
                        r.Sync();
                        Report(CodecText::NoEndLine);
                    }
                }
            }
            if (r.AtEnd())
                break;
        }
        out.Flush();
    } catch (...) {
        // The plain path writes every byte as it goes: what was decoded before a read failed
        // belongs in the output. A failed write is not tried twice.
        if (!out.Failed())
            out.Flush();
        throw;
    }
    in.SetPosition(r.Pos());
}

} // namespace tarvimo

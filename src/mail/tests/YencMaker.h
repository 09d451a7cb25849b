#pragma once
// The tests' own yEnc writer, with the choices real writers differ in: the line length, CR LF
// or LF, which of the optional characters are escaped, and a news server's doubling of a
// leading dot. Checked against uudeview before the reader is checked against it.
#include <cstdint>
#include <string>
#include <vector>

#include "codec/Crc32.h"

namespace tarvimo::mail::test {

struct YencStyle {
    std::size_t line = 128;
    bool crlf = true;
    bool escapeOptional = true; // TAB, a blank at a line's start or end, '.' at its start
    bool doubleDots = false;    // as on the wire: ".." for a '.' that starts a line
};

inline std::string YencData(const std::string& bytes, const YencStyle& s) {
    const std::string eol = s.crlf ? "\r\n" : "\n";
    std::string out;
    std::string line;
    auto endLine = [&] {
        if (s.doubleDots && !line.empty() && line[0] == '.')
            line.insert(line.begin(), '.');
        out += line + eol;
        line.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<char>(static_cast<std::uint8_t>(bytes[i]) + 42);
        const bool first = line.empty();
        const bool last = line.size() + 1 >= s.line || i + 1 == bytes.size();
        bool escape = c == '\0' || c == '\n' || c == '\r' || c == '=';
        if (s.escapeOptional)
            escape = escape || c == '\t' || ((first || last) && c == ' ') || (first && c == '.');
        if (escape) {
            line += '=';
            line += static_cast<char>(static_cast<std::uint8_t>(c) + 64);
        } else {
            line += c;
        }
        if (line.size() >= s.line)
            endLine();
    }
    if (!line.empty())
        endLine();
    return out;
}

inline std::string Hex8(std::uint32_t v) {
    static const char* const digits = "0123456789abcdef";
    std::string s(8, '0');
    for (int k = 7; k >= 0; --k, v >>= 4)
        s[static_cast<std::size_t>(k)] = digits[v & 15u];
    return s;
}

inline std::uint32_t TestCrc(const std::string& bytes) {
    return codec::Crc32Bytewise(0, bytes.data(), bytes.size());
}

// A post of one part.
inline std::string YencSingle(const std::string& name, const std::string& bytes, const YencStyle& s = {}) {
    const std::string eol = s.crlf ? "\r\n" : "\n";
    return "=ybegin line=" + std::to_string(s.line) + " size=" + std::to_string(bytes.size()) +
           " name=" + name + eol + YencData(bytes, s) + "=yend size=" + std::to_string(bytes.size()) +
           " crc32=" + Hex8(TestCrc(bytes)) + eol;
}

// The parts of a post in several, `partBytes` each (the last one shorter), in order.
inline std::vector<std::string> YencParts(const std::string& name, const std::string& bytes,
                                          std::size_t partBytes, const YencStyle& s = {}) {
    const std::string eol = s.crlf ? "\r\n" : "\n";
    const std::size_t total = bytes.empty() ? 1 : (bytes.size() + partBytes - 1) / partBytes;
    std::vector<std::string> parts;
    for (std::size_t p = 0; p < total; ++p) {
        const std::string piece = bytes.substr(p * partBytes, partBytes);
        const std::size_t begin = p * partBytes + 1;
        parts.push_back("=ybegin part=" + std::to_string(p + 1) + " total=" + std::to_string(total) +
                        " line=" + std::to_string(s.line) + " size=" + std::to_string(bytes.size()) +
                        " name=" + name + eol + "=ypart begin=" + std::to_string(begin) +
                        " end=" + std::to_string(begin + piece.size() - 1) + eol + YencData(piece, s) +
                        "=yend size=" + std::to_string(piece.size()) + " part=" + std::to_string(p + 1) +
                        " pcrc32=" + Hex8(TestCrc(piece)) + " crc32=" + Hex8(TestCrc(bytes)) + eol);
    }
    return parts;
}

// A news article around a post.
inline std::string Article(const std::string& subject, const std::string& body, bool crlf = true) {
    const std::string eol = crlf ? "\r\n" : "\n";
    return "From: poster@example.org" + eol + "Newsgroups: alt.binaries.test" + eol + "Subject: " + subject +
           eol + eol + body;
}

} // namespace tarvimo::mail::test

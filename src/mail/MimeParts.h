#pragma once
// The MIME structure of a text: header blocks, multipart boundaries at any depth, message/rfc822
// bodies, and the leaves that hold files.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "mail/Headers.h"
#include "mail/LineSource.h"

namespace tarvimo::mail {

class Reader;

class MimeParts {
public:
    explicit MimeParts(Reader& reader) : reader_(reader) {}

    // A header block starts at this line: of a message (which may have no headers at all) or
    // of a part of a multipart body.
    void StartHeaders(std::uint64_t firstLine, bool message);
    // A new message of a mailbox: no boundary of the last one is open any more.
    void Reset();
    // The line is a boundary of an open multipart: it ends the part before it and is taken.
    [[nodiscard]] bool TakeBoundary(const Line& line);
    void TakeHeaderLine(const Line& line);
    // Some multipart body is still open (so a part that ends with the text lacks its boundary).
    [[nodiscard]] bool InMultipart() const { return !open_.empty(); }

private:
    void EndHeaders(std::uint64_t line);
    // The innermost open level whose boundary is `text`; -1 when none.
    [[nodiscard]] std::ptrdiff_t Level(std::string_view text) const;
    void Push(const std::string& boundary);
    void PopTo(std::size_t levels);

    Reader& reader_;
    HeaderBlock headers_;
    std::uint64_t headersStart_ = 1;
    bool messageHeaders_ = true;
    // The open multipart levels, outermost first, and for each boundary the levels that use it:
    // a boundary line is found in one look-up however deep the nesting.
    std::vector<std::string> open_;
    std::unordered_map<std::string, std::vector<std::size_t>> levels_;
};

} // namespace tarvimo::mail

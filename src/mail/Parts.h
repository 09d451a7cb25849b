#pragma once
// What the mail reader tells its caller about each file it finds in a text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/Stream.h"

namespace tarvimo::mail {

// Raw: a part whose bytes are written as the message holds them (7bit, 8bit, binary, no
// transfer encoding, or one the reader does not know), or a fragment of a message/partial.
enum class Encoding { Base64, UU, QuotedPrintable, XX, BinHex, YEnc, Raw };

// A part of a file that was split over several posts or messages. Parts with the same key, from
// any input of the run and in any order, make one file.
struct JoinInfo {
    // What the parts of one file share, prefixed by the kind of splitting so that kinds never
    // meet: "subject:" + the Subject without its part numbers, "partial:" + the id,
    // "yenc:" + name and size.
    std::string key;
    unsigned number = 0; // 1-based
    unsigned total = 0;  // 0 when this part does not tell
    // Where the part's bytes start in the file (yEnc's begin= less one); none when only the
    // number orders the parts.
    std::optional<std::int64_t> offset;
    // The whole file's size when the part tells it.
    std::optional<std::int64_t> size;
    // The joined file is a message to read again (message/partial), not a file to write.
    bool message = false;
};

struct PartInfo {
    // The file name the text gives, as UTF-8 and NOT yet made safe (see MakeSafeName): from
    // Content-Disposition's filename, else Content-Type's name (RFC 2231 continuations and
    // charset'lang'%XX, RFC 2047 encoded words), else the begin line's name. Bytes that are not
    // UTF-8 are taken as Windows-1251. "" when the part gives none.
    std::string name;
    Encoding encoding = Encoding::Base64;
    // The octal mode of a begin / begin-base64 line as written (not masked); none for a MIME
    // part without a begin line.
    std::optional<unsigned> mode;
    // 1-based line of the text where the part's header block or begin line starts.
    std::uint64_t firstLine = 0;
    // Set when the part is one of several that make the file.
    std::optional<JoinInfo> join;
};

struct PartResult {
    // Every line of the body was good and its end was found.
    bool complete = false;
    // The first damaged line (1-based) when !complete; 0 when only the end is missing.
    std::uint64_t badLine = 0;
    // Short English text for a message: "line 42: character out of alphabet", "no end line".
    std::string reason;
    // What was mended or taken as it stands, each "line N: ..." (also when complete): characters
    // outside the base64 alphabet skipped, a transfer encoding the reader does not know.
    std::vector<std::string> warnings;
    // A joined file's checks, for formats that carry them (yEnc): the CRC-32 of this part's
    // decoded bytes, and the whole file's CRC-32 as the part's trailer gives it.
    std::optional<std::uint32_t> crc32;
    std::optional<std::uint32_t> fileCrc32;
    // The whole file's size as the part's trailer gives it.
    std::optional<std::int64_t> fileSize;
};

class PartSink {
public:
    virtual ~PartSink() = default;
    // A part with a file starts: the stream its bytes go to, or nullptr to only skip over it.
    virtual TStream* Begin(const PartInfo& info) = 0;
    // The part ended: called exactly once after each Begin, also when it was damaged.
    virtual void End(const PartInfo& info, const PartResult& result) = 0;
};

} // namespace tarvimo::mail

#pragma once
// Finds the files in a saved mail message, a mailbox, a news post or any text and decodes them
// part by part into the streams a PartSink gives.
//
// What is read:
// - mailboxes: a line "From ..." at the start or after a blank line begins the next message;
// - MIME at any depth (bounded by memory only): multipart/* by its boundaries, message/rfc822
//   bodies; a part is a file when it is an attachment, names a file (filename / name), is a leaf
//   that is neither text nor a container, or is x-uuencode. Base64, x-uuencode (with or without
//   its begin line) and quoted-printable files are decoded; 7bit, 8bit, binary, no and unknown
//   transfer encodings are written as the message holds them (Raw; an unknown one with a
//   warning), the line end before a boundary left to the boundary. Inline text is no file;
// - in plain text, a text/* part or a body without MIME headers: "begin MODE NAME" ... "end"
//   UU blocks and "begin-base64 MODE NAME" ... "====" blocks.
// Headers, signatures, blank and junk lines around a part are skipped; lines end in CR LF or
// LF. Trailing blanks a mailer stripped are restored: a UU line shorter than its count asks for
// is padded with zero characters, and base64 lines may carry trailing blanks.
//
// Damaged lines. A body line that cannot be decoded (a character outside the alphabet, a UU
// line longer than its count allows, '=' inside a base64 group) is damaged. In base64 outside
// strict mode, characters outside the alphabet are skipped instead, with a warning.
// - Tolerant (default): the damaged line is skipped whole, decoding goes on with the next line,
//   and the part ends with complete=false naming the first damaged line: what was written is
//   everything the good lines held.
// - strict: the part stops at its first damaged line (complete=false, that line); its other
//   lines are passed over up to the part's end, and nothing more is written for it.
// A part whose end never comes (no "end" / "====" line, no closing boundary) ends with
// complete=false and badLine 0.
//
// Memory stays bounded whatever the input: a line longer than the read buffer is taken in
// pieces: a base64 body decodes such pieces; in a UU or quoted-printable body such a line is
// damaged; a header line is cut short.
#include <cstddef>

#include "mail/BeginLine.h"
#include "mail/Parts.h"
#include "mail/SafeName.h"
#include "support/Stream.h"

namespace tarvimo::mail {

struct ReadOptions {
    bool strict = false;
    // The read buffer (and the output's, which is at least 4 KiB): lines longer than this come
    // in pieces.
    std::size_t bufferBytes = std::size_t{256} << 10;
};

// Reads the whole text from `in` and calls the sink for every file found, in text order.
// Errors of the streams propagate as the streams raise them.
void ReadFiles(TStream& in, PartSink& sink, const ReadOptions& options);

} // namespace tarvimo::mail

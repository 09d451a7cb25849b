#pragma once
// The bodies of the encodings both MIME parts and plain-text blocks use.
#include <memory>

#include "mail/Body.h"

namespace tarvimo::mail {

// A UU body: of a "begin" block (ends at "end"), or of an x-uuencode MIME part, whose own begin
// line is optional and may give the mode and a name.
[[nodiscard]] std::unique_ptr<Body> MakeUUBlock();
[[nodiscard]] std::unique_ptr<Body> MakeUUPart();
// A base64 body: of a "begin-base64" block (ends at "===="), or of a MIME part.
[[nodiscard]] std::unique_ptr<Body> MakeBase64Block();
[[nodiscard]] std::unique_ptr<Body> MakeBase64Part();
// A quoted-printable MIME part.
[[nodiscard]] std::unique_ptr<Body> MakeQuotedPrintablePart();
// A MIME part written as the message holds it; the line end before a boundary belongs to the
// boundary.
[[nodiscard]] std::unique_ptr<Body> MakeRawPart();

} // namespace tarvimo::mail

#pragma once
// The formats the reader finds in plain text (a body without MIME headers, a text/* part): each
// recognises the line that starts its block and hands back the body that takes the lines from
// there up to the block's end.
#include <memory>
#include <vector>

#include "mail/Body.h"

namespace tarvimo::mail {

class TextFormat {
public:
    virtual ~TextFormat() = default;
    // A whole line of plain text: the body of the block it starts, with the name, encoding and
    // mode filled into `info`; nullptr when the line starts no block of this format.
    [[nodiscard]] virtual std::unique_ptr<Body> Open(const Line& line, PartInfo& info) = 0;
};

// "begin MODE NAME" ... "end" and "begin-base64 MODE NAME" ... "====".
[[nodiscard]] std::unique_ptr<TextFormat> MakeBeginBlocks();

// "(This file must be converted with BinHex 4.0)" and the ':'-framed text after it.
[[nodiscard]] std::unique_ptr<TextFormat> MakeBinHexTexts();

// yEnc posts: "=ybegin" ... "=yend", a post of several parts part by part.
[[nodiscard]] std::unique_ptr<TextFormat> MakeYencPosts();

// Every format, in the order they are asked: the first that takes a line opens the block.
[[nodiscard]] std::vector<std::unique_ptr<TextFormat>> MakeTextFormats();

} // namespace tarvimo::mail

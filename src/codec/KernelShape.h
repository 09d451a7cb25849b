// The shape every set of line kernels shares: the line loops around 45 bytes / 60 characters,
// the line frames (LineShape), and the choice between the two alphabets. Each kernel file includes this
// inside its own unnamed namespace after defining
//   TARVIMO_KERNEL                the target attribute of its instruction set (may be empty),
//   EncodeSixtyFor<UU>(in, out)   45 bytes to 60 characters,
//   DecodeSixtyFor<UU>(in, out)   60 characters to 45 bytes (up to 48 written), false when one
//                                 is outside the alphabet,
//   DecodeSixteenFor<UU>(in, out) 16 characters to 12 bytes (exactly 12 written), false likewise,
// and including GroupTables.h, so that the loops are compiled for that instruction set and
// inline its steps.
// Deliberately without an include guard: every kernel file gets its own copy.

template <bool UU> TARVIMO_KERNEL char* EncodeLinesFor(const std::uint8_t* in, std::size_t lines, char* out) {
    for (std::size_t l = 0; l < lines; ++l, in += 45) {
        if (UU)
            *out++ = 'M';
        EncodeSixtyFor<UU>(in, out);
        out[60] = '\r';
        out[61] = '\n';
        out += 62;
    }
    return out;
}

TARVIMO_KERNEL char* EncodeLines(const std::uint8_t* in, std::size_t lines, char* out, bool uu) {
    return uu ? EncodeLinesFor<true>(in, lines, out) : EncodeLinesFor<false>(in, lines, out);
}

template <bool UU>
TARVIMO_KERNEL std::size_t DecodeRunsFor(const char* in, std::size_t runs, std::uint8_t* out) {
    for (std::size_t n = 0; n < runs; ++n, in += 60, out += 45) {
        if (!DecodeSixtyFor<UU>(in, out))
            return n;
    }
    return runs;
}

TARVIMO_KERNEL std::size_t DecodeRuns(const char* in, std::size_t runs, std::uint8_t* out, bool uu) {
    return uu ? DecodeRunsFor<true>(in, runs, out) : DecodeRunsFor<false>(in, runs, out);
}

// Past the last run of 60 in a line, up to this many groups cost less decoded one at a time
// than one more vector step over the characters before them.
constexpr std::size_t kGroupsAtATime = 2;

// The characters of a line from `done` (past its last whole run of 60) to `chars`, by what
// costs least: a group or two one at a time (64 columns), the sixteen characters before the
// line's end (76 columns; with fewer left, over the end of the run before), or else the 60
// before its end, over part of the run before. Every step stays within the line.
template <bool UU>
TARVIMO_KERNEL inline bool DecodeTail(const char* text, std::size_t done, std::size_t chars,
                                      std::uint8_t* out) {
    const std::size_t left = chars - done;
    if (left <= kGroupsAtATime * 4)
        return groups::Decode<UU>(text + done, left / 4, out + done / 4 * 3);
    if (left <= 16)
        return DecodeSixteenFor<UU>(text + chars - 16, out + (chars - 16) / 4 * 3);
    return DecodeSixtyFor<UU>(text + chars - 60, out + (chars - 60) / 4 * 3);
}

// Chars, when not 0, and CrLf fix the layout when compiled, which saves the line loop its
// per-line arithmetic on the layouts met most often.
template <bool UU, std::size_t Chars = 0, bool CrLf = false>
TARVIMO_KERNEL std::size_t DecodeLinesFor(const char* in, std::size_t avail, std::uint8_t* out,
                                          std::size_t maxLines, LineShape shape) {
    if constexpr (Chars != 0) {
        shape.chars = Chars;
        shape.crlf = CrLf;
    }
    const std::size_t length = shape.Length();
    const std::size_t chars = shape.chars;
    const std::size_t lines = avail / length < maxLines ? avail / length : maxLines;
    for (std::size_t l = 0; l < lines; ++l, in += length, out += shape.Bytes()) {
        if (!shape.HasFrame(in))
            return l;
        const char* text = UU ? in + 1 : in;
        // Runs of 60 characters, then the tail past the last whole run.
        // Decoded here, not by DecodeRunsFor: the loop must stay inline in this one (one run
        // of 60 in the common layouts), which a call does not promise.
        std::size_t c = 0;
        for (; c + 60 <= chars; c += 60) {
            if (!DecodeSixtyFor<UU>(text + c, out + c / 4 * 3))
                return l;
        }
        if (c == chars)
            continue;
        if (!DecodeTail<UU>(text, c, chars, out))
            return l;
    }
    return lines;
}

// The line loop compiled for lines of Chars characters, with the line end the shape has.
template <bool UU, std::size_t Chars>
TARVIMO_KERNEL std::size_t DecodeLinesOf(const char* in, std::size_t avail, std::uint8_t* out,
                                         std::size_t maxLines, LineShape shape) {
    return shape.crlf ? DecodeLinesFor<UU, Chars, true>(in, avail, out, maxLines, shape)
                      : DecodeLinesFor<UU, Chars, false>(in, avail, out, maxLines, shape);
}

template <bool UU>
TARVIMO_KERNEL std::size_t DecodeLinesOfShape(const char* in, std::size_t avail, std::uint8_t* out,
                                              std::size_t maxLines, LineShape shape) {
    if (shape.chars == 60)
        return DecodeLinesOf<UU, 60>(in, avail, out, maxLines, shape);
    if constexpr (!UU) {
        if (shape.chars == 64)
            return DecodeLinesOf<UU, 64>(in, avail, out, maxLines, shape);
        if (shape.chars == 76)
            return DecodeLinesOf<UU, 76>(in, avail, out, maxLines, shape);
    }
    return DecodeLinesFor<UU>(in, avail, out, maxLines, shape);
}

TARVIMO_KERNEL std::size_t DecodeLines(const char* in, std::size_t avail, std::uint8_t* out,
                                       std::size_t maxLines, LineShape shape) {
    return shape.uu ? DecodeLinesOfShape<true>(in, avail, out, maxLines, shape)
                    : DecodeLinesOfShape<false>(in, avail, out, maxLines, shape);
}

// The shape every set of line kernels shares: the line loops around 45 bytes / 60 characters,
// the line frame, and the choice between the two alphabets. Each kernel file includes this
// inside its own unnamed namespace after defining
//   TARVIMO_KERNEL                the target attribute of its instruction set (may be empty),
//   EncodeSixtyFor<UU>(in, out)   45 bytes to 60 characters,
//   DecodeSixtyFor<UU>(in, out)   60 characters to 45 bytes (up to 48 written), false when one
//                                 is outside the alphabet,
// so that the loops are compiled for that instruction set and inline its steps.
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

TARVIMO_KERNEL bool DecodeSixty(const char* in, std::uint8_t* out, bool uu) {
    return uu ? DecodeSixtyFor<true>(in, out) : DecodeSixtyFor<false>(in, out);
}

template <bool UU>
TARVIMO_KERNEL std::size_t DecodeLinesFor(const char* in, std::size_t avail, std::uint8_t* out,
                                          std::size_t maxLines) {
    constexpr std::size_t shape = ShapedLineChars(UU);
    const std::size_t lines = avail / shape < maxLines ? avail / shape : maxLines;
    for (std::size_t l = 0; l < lines; ++l, in += shape, out += 45) {
        if (!HasLineFrame(in, UU) || !DecodeSixtyFor<UU>(UU ? in + 1 : in, out))
            return l;
    }
    return lines;
}

TARVIMO_KERNEL std::size_t DecodeLines(const char* in, std::size_t avail, std::uint8_t* out,
                                       std::size_t maxLines, bool uu) {
    return uu ? DecodeLinesFor<true>(in, avail, out, maxLines)
              : DecodeLinesFor<false>(in, avail, out, maxLines);
}

// The line loop every set of yEnc kernels shares. Each vector kernel file includes this inside
// its own unnamed namespace after defining
//   TARVIMO_KERNEL           the target attribute of its instruction set,
//   kWidth                   the characters one step looks at,
//   Step(in, out)            stores the kWidth characters at `in` less 42 at `out` and gives a
//                            mask with bit k set where character k is '=', CR or LF,
// and, where it defines TARVIMO_WHOLE_STEPS, also
//   Classify(in)             the StepMasks of the kWidth characters at `in`, with whether
//                            the step may be decoded whole (it reads two characters past them),
//   Compact(in, keep, escaped, out)
//                            stores the characters at `in` whose bit is set in `keep`, each less
//                            42 and less 64 more where its bit is set in `escaped`, one after
//                            another at `out` (it may write up to kWidth bytes),
// so that the loop is compiled for that instruction set and inlines its steps. Runs without
// those three characters go a step at a time. Where whole steps pay (a compress instruction
// makes them cheap), a step that holds some is decoded whole when nothing in it needs the
// careful path: each escape has an ordinary character after it within the step, and each line
// that starts in it is one the kernels take. Otherwise its first special character is taken
// alone, as the portable set takes it. (With shuffles from a table instead, 128- and 256-bit
// whole steps measured no faster than taking specials alone, so those sets do not use them.)
// Deliberately without an include guard: every kernel file gets its own copy; it includes <bit>.

#ifdef TARVIMO_WHOLE_STEPS
constexpr std::uint64_t kAll = ~std::uint64_t{0} >> (64 - kWidth);
#endif

TARVIMO_KERNEL YencTaken DecodeLines(const char* in, std::size_t avail, std::uint8_t* out) {
    YencTaken taken;
    const char* const end = in + avail;
    const char* p = in;
    std::uint8_t* o = out;
    if (LeftToCaller(p, avail))
        return taken;
    for (;;) {
#ifdef TARVIMO_WHOLE_STEPS
        if (static_cast<std::size_t>(end - p) >= kWidth + 2) {
            const yenc::StepMasks m = Classify(p);
            const std::uint64_t specials = m.specials;
            if (m.whole) { // also a step without specials
                const std::uint64_t keep = ~specials & kAll;
                Compact(p, keep, m.eq << 1, o);
                if (m.lf != 0) {
                    const int last = 63 - std::countl_zero(m.lf);
                    const std::uint64_t through = (std::uint64_t{2} << last) - 1; // 0 - 1 for bit 63
                    taken = {static_cast<std::size_t>(p - in) + static_cast<std::size_t>(last) + 1,
                             static_cast<std::size_t>(o - out) +
                                 static_cast<std::size_t>(std::popcount(keep & through)),
                             taken.lines + static_cast<std::uint64_t>(std::popcount(m.lf))};
                }
                p += kWidth;
                o += std::popcount(keep);
                continue;
            }
            (void)Step(p, o);
            const auto k = static_cast<unsigned>(std::countr_zero(specials));
            p += k;
            o += k;
        } else
#endif
            if (static_cast<std::size_t>(end - p) >= kWidth) {
            const auto specials = Step(p, o);
            if (specials == 0) {
                p += kWidth;
                o += kWidth;
                continue;
            }
            const auto k = static_cast<unsigned>(std::countr_zero(specials));
            p += k;
            o += k;
        } else if (p == end) {
            return taken;
        }
        const char c = *p;
        if (c == '\n' || (c == '\r' && end - p >= 2 && p[1] == '\n')) {
            p += c == '\r' ? 2 : 1; // CR LF in one exit from the vector steps
            taken = {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), taken.lines + 1};
            if (LeftToCaller(p, static_cast<std::size_t>(end - p)))
                return taken;
        } else if (c == '\r') {
            ++p;
        } else if (c == '=') {
            if (end - p < 2 || p[1] == '\n' || p[1] == '\r')
                return taken;
            *o++ = static_cast<std::uint8_t>(static_cast<unsigned char>(p[1]) - 106u);
            p += 2;
        } else {
            *o++ = static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 42u);
            ++p;
        }
    }
}

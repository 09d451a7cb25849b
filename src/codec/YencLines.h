// The line loop every set of yEnc kernels shares. Each vector kernel file includes this inside
// its own unnamed namespace after defining
//   TARVIMO_KERNEL           the target attribute of its instruction set,
//   kWidth                   the characters one step looks at,
//   Step(in, out)            stores the kWidth characters at `in` less 42 at `out` and gives a
//                            mask with bit k set where character k is '=', CR or LF,
// so that the loop is compiled for that instruction set and inlines its step. Runs without
// those three characters go a step at a time; each of them is taken alone.
// Deliberately without an include guard: every kernel file gets its own copy.

TARVIMO_KERNEL YencTaken DecodeLines(const char* in, std::size_t avail, std::uint8_t* out) {
    YencTaken taken;
    const char* const end = in + avail;
    const char* p = in;
    std::uint8_t* o = out;
    if (LeftToCaller(p, avail))
        return taken;
    for (;;) {
        if (static_cast<std::size_t>(end - p) >= kWidth) {
            const std::uint32_t specials = Step(p, o);
            if (specials == 0) {
                p += kWidth;
                o += kWidth;
                continue;
            }
            const auto k = static_cast<unsigned>(__builtin_ctz(specials));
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

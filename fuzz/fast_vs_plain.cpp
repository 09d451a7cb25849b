// The fast path, with each set of line kernels this processor runs, against the plain one: for
// any input, both write the same bytes, raise the same events and reports in the same order,
// with the streams at the same positions at each, and leave both streams at the same positions.
// The first input byte picks the run: bit 0 the method (MIME, UU), bit 1 encode, bits 2-7 the
// longest read the input stream delivers when decoding (0: no limit); the second byte picks
// where the input stream stands when decoding begins, and when odd, that the output stream
// lends write room as a file stream does (of 256 + 8 x its value), to the fast
// runs. The rest is the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Harness.h"

namespace {

constexpr const char* kName = "fuzz_fast_vs_plain";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvimo;
    if (size < 2)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    fuzz::RunOptions setup;
    setup.method = (data[0] & 1) != 0 ? uuCode : uuBase64;
    const bool encode = (data[0] & 2) != 0;
    if (!encode) {
        setup.inputStart = static_cast<std::int64_t>(data[1] % (input.size() + 1));
        setup.chunk = data[0] >> 2;
    }

    setup.fast = false;
    const fuzz::RunRecord plain = fuzz::Run(input, setup, encode);
    static const std::vector<const codec::LineKernels*> kernels = fuzz::SupportedKernels();
    setup.lendRoom = (data[1] & 1) != 0 ? 256 + 16 * std::size_t{data[1]} / 2 : 0;
    for (const codec::LineKernels* k : kernels) {
        setup.fast = true;
        setup.kernels = k;
        const fuzz::RunRecord fast = fuzz::Run(input, setup, encode);
        const std::string who = std::string(kName) + " with the " + k->name + " kernels";
        if (plain.output != fast.output)
            fuzz::Fail(who.c_str(), "the paths wrote different bytes");
        if (plain.events != fast.events)
            fuzz::Fail(who.c_str(),
                       "the paths raised different events or reports, or with the streams elsewhere");
        if (plain.inputPosition != fast.inputPosition || plain.outputPosition != fast.outputPosition)
            fuzz::Fail(who.c_str(), "the paths left the streams at different positions");
        if (plain.error != fast.error)
            fuzz::Fail(who.c_str(), "the paths failed differently");
    }

    // How the input's reads are cut up changes nothing when decoding.
    if (!encode && setup.chunk != 0) {
        setup.chunk = 0;
        setup.fast = false;
        setup.lendRoom = 0;
        if (!(fuzz::Run(input, setup, encode) == plain))
            fuzz::Fail(kName, "short reads changed what the plain path decoded");
    }
    return 0;
}

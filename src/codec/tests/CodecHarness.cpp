/*
 * Turns the codec's kernel list into named test paths, keeping unusable kernels with their reason
 * so their tests show as skipped, and copies a path's settings onto a codec.
 */
#include "CodecHarness.h"

namespace tarvimo::test {

std::vector<CodecPath> FastPaths() {
    std::vector<CodecPath> paths;
    for (const codec::KernelChoice& k : codec::AllKernels())
        paths.push_back({std::string(k.name), true, k.kernels, std::string(k.missing)});
    return paths;
}

std::vector<CodecPath> AllPaths() {
    std::vector<CodecPath> paths = {{"Plain", false, nullptr, ""}};
    for (CodecPath& p : FastPaths())
        paths.push_back(std::move(p));
    return paths;
}

void UsePath(TTextCodec& codec, const CodecPath& path) {
    codec.FastPath = path.fast;
    codec.Kernels = path.kernels;
}

} // namespace tarvimo::test

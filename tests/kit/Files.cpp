/*
 * Reads, writes and finds files by Windows-1251 names, converting each name to a native path
 * first, and makes test bytes and texts.
 */
#include "Files.h"

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "Names.h"
#include "support/Cp1251.h"

namespace tarvimo::kit {
namespace fs = std::filesystem;

std::string Name1251(const fs::path& p) {
#ifdef _WIN32
    return Cp1251FromUtf16(p.u16string());
#else
    return Cp1251FromUtf8(p.native());
#endif
}

fs::path PathOf1251(const std::string& name) {
    return NativePath(name);
}

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream f(PathOf1251(name), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> ReadFile(const std::string& name) {
    std::ifstream f(PathOf1251(name), std::ios::binary);
    if (!f)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(f), {});
}

bool Exists(const std::string& name) {
    std::error_code ec;
    // symlink_status looks at a link itself rather than its target, so a dangling link exists; a
    // missing name gives false without throwing.
    return fs::exists(fs::symlink_status(PathOf1251(name), ec));
}

std::string Bytes(std::size_t count, unsigned seed) {
    // The C++ standard fixes this generator's sequence, so a given seed yields the same bytes on
    // every platform.
    std::mt19937 gen(seed);
    std::string out(count, '\0');
    for (char& c : out)
        c = static_cast<char>(gen() & 0xFF);
    return out;
}

std::string Cp(const char* utf8) {
    return Cp1251FromUtf8(utf8);
}

} // namespace tarvimo::kit

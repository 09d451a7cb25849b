#pragma once
// A fresh directory per test, removed with everything in it afterwards, and the conversions
// between std::filesystem paths and the program's 1251 names.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/Cp1251.h"
#include "support/Files.h"

namespace tarvimo::testing {

namespace fs = std::filesystem;

// The program's name for a filesystem path: UTF-16 on Windows, UTF-8 elsewhere, to 1251.
[[nodiscard]] inline std::string Name1251(const fs::path& p) {
#ifdef _WIN32
    return Cp1251FromUtf16(p.u16string());
#else
    const auto u8 = p.u8string();
    return Cp1251FromUtf8(std::string(u8.begin(), u8.end()));
#endif
}

[[nodiscard]] inline fs::path PathOf1251(const std::string& name) {
    return fs::path(Utf16From1251(name));
}

class TempDir {
public:
    TempDir() {
        std::mt19937_64 rng(
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (;;) {
            path_ = fs::temp_directory_path() / ("tarvimo-test-" + std::to_string(rng() % 1000000000));
            if (fs::create_directory(path_))
                break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const fs::path& Path() const { return path_; }
    // The 1251 name of an entry of this directory (name given in 1251), in the native form.
    [[nodiscard]] std::string Name(const std::string& leaf = {}) const {
        std::string dir = Name1251(path_);
        return leaf.empty() ? dir : dir + PathDelim + leaf;
    }
    // Writes a file with the given bytes; returns its 1251 name.
    std::string Write(const std::string& leaf, const std::string& bytes) const {
        std::ofstream(PathOf1251(Name(leaf)), std::ios::binary) << bytes;
        return Name(leaf);
    }

private:
    fs::path path_;
};

[[nodiscard]] inline std::string ReadAll(const std::string& name1251) {
    std::ifstream in(PathOf1251(name1251), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace tarvimo::testing

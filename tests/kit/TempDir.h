#pragma once
// A fresh directory per test under the system's temporary directory, removed with all it holds,
// and the program's Windows-1251 names for what is in it.
#include <filesystem>
#include <string>

namespace tarvimo::kit {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's 1251 name with a trailing separator, as the program's own paths carry it.
    [[nodiscard]] const std::string& Path() const { return path_; }
    // The 1251 name of an entry (given in 1251), or of the directory itself without the
    // trailing separator.
    [[nodiscard]] std::string Name(const std::string& leaf = {}) const;
    [[nodiscard]] std::string operator/(const std::string& leaf) const { return path_ + leaf; }
    [[nodiscard]] const std::filesystem::path& FsPath() const { return fsPath_; }
    // Writes a file of the given bytes; gives its 1251 name.
    std::string Write(const std::string& leaf, const std::string& bytes) const;

private:
    std::filesystem::path fsPath_;
    std::string path_;
};

} // namespace tarvimo::kit

#include "TempDir.h"

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>

#include "Files.h"
#include "support/Files.h"

namespace tarvimo::kit {
namespace fs = std::filesystem;

TempDir::TempDir() {
    // Tests of several processes (ctest -j, wine's) share the temporary directory: a name
    // taken by another is passed over.
    static std::atomic<unsigned> counter{0};
    std::mt19937_64 rng(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) + counter++);
    for (;;) {
        fsPath_ = fs::temp_directory_path() / ("tarvimo-test-" + std::to_string(rng() % 1000000000));
        if (fs::create_directory(fsPath_))
            break;
    }
    path_ = Name1251(fsPath_) + PathDelim;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken permissions away; give them back so that everything can go.
    for (auto it =
             fs::recursive_directory_iterator(fsPath_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(fsPath_, ec);
}

std::string TempDir::Name(const std::string& leaf) const {
    return leaf.empty() ? path_.substr(0, path_.size() - 1) : path_ + leaf;
}

std::string TempDir::Write(const std::string& leaf, const std::string& bytes) const {
    WriteFile(Name(leaf), bytes);
    return Name(leaf);
}

} // namespace tarvimo::kit

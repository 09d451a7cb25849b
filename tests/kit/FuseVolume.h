#pragma once
// A real exFAT volume mounted through FUSE (mkfs.exfat on a file, mount.exfat-fuse), as a USB
// stick is on Linux: names compared without regard to case, and neither RENAME_NOREPLACE nor hard
// links. Needs root, /dev/fuse, a free loop device and the exfatprogs and exfat-fuse packages; where the
// machine lacks any of them, Mounted() is false and Why() says which. Unmounted when destroyed.
#ifdef __linux__
#include <string>

namespace tarvimo::kit {

class ExfatVolume {
public:
    // dir: an empty scratch folder (POSIX path) to hold the image and the mount point.
    explicit ExfatVolume(const std::string& dir);
    ~ExfatVolume();
    ExfatVolume(const ExfatVolume&) = delete;
    ExfatVolume& operator=(const ExfatVolume&) = delete;

    [[nodiscard]] bool Mounted() const { return mounted_; }
    [[nodiscard]] const std::string& Why() const { return why_; }
    // The mount point, with no trailing separator.
    [[nodiscard]] const std::string& Root() const { return root_; }

private:
    std::string image_;
    std::string loop_;
    std::string root_;
    std::string why_;
    bool mounted_ = false;
};

} // namespace tarvimo::kit
#endif

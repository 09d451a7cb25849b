/*
 * Makes a 16 MB exFAT image in the given folder, attaches it to a loop device and mounts that
 * through FUSE, all by shell commands. The constructor stops at the first step that fails, with
 * the reason in why_ and mounted_ still false. The destructor reads mounted_ and loop_ to see what
 * there is to undo.
 */
#include "FuseVolume.h"

#ifdef __linux__
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvimo::kit {
namespace {

constexpr long kFuseMagic = 0x65735546;

[[nodiscard]] bool Run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    // A shell ended by a signal has no exit status and counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first line a command prints, "" when it fails.
[[nodiscard]] std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p) != nullptr)
            out += buf;
        if (::pclose(p) != 0)
            out.clear();
    }
    // losetup ends its line with a newline, which must not get into the device name used in later
    // commands.
    const auto nl = out.find('\n');
    return nl == std::string::npos ? out : out.substr(0, nl);
}

// An unmounted folder reports the file system it lies on, so a mount command that merely returned
// 0 is not enough.
[[nodiscard]] bool OnFuse(const std::string& dir) {
    struct statfs fs {};
    return ::statfs(dir.c_str(), &fs) == 0 && fs.f_type == kFuseMagic;
}

} // namespace

ExfatVolume::ExfatVolume(const std::string& dir) : image_(dir + "/exfat.img"), root_(dir + "/volume") {
    if (::geteuid() != 0) {
        why_ = "mounting needs root";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "no /dev/fuse on this machine";
        return;
    }
    if (!Run("command -v mkfs.exfat") || !Run("command -v mount.exfat-fuse")) {
        why_ = "mkfs.exfat or mount.exfat-fuse missing (packages exfatprogs, exfat-fuse)";
        return;
    }
    std::filesystem::create_directories(root_);
    if (!Run("truncate -s 16M '" + image_ + "' && mkfs.exfat '" + image_ + "'")) {
        why_ = "mkfs.exfat failed";
        return;
    }
    // As root the driver takes a block device only: the image goes through a loop device.
    loop_ = Output("losetup -f --show '" + image_ + "'");
    if (loop_.empty()) {
        why_ = "no free loop device for the image";
        return;
    }
    if (!Run("mount.exfat-fuse '" + loop_ + "' '" + root_ + "'") || !OnFuse(root_)) {
        why_ = "mount.exfat-fuse failed (no FUSE mounts allowed here)";
        return;
    }
    mounted_ = true;
}

ExfatVolume::~ExfatVolume() {
    if (mounted_ && !Run("fusermount -u '" + root_ + "'") && !Run("fusermount3 -u '" + root_ + "'"))
        (void)Run("umount '" + root_ + "'");
    // Detached after the unmount, since a mounted device is in use; loop_ can be set with mounted_
    // false, when the mount itself failed.
    if (!loop_.empty())
        (void)Run("losetup -d '" + loop_ + "'");
}

} // namespace tarvimo::kit
#endif

// The safe output on a real exFAT volume through FUSE, as a USB stick is on Linux: the file
// system compares names without regard to case and refuses both RENAME_NOREPLACE and hard links,
// so a new file goes in through a claim of its name. Skipped, with the reason, where the machine
// cannot mount one.
#include <gtest/gtest.h>

#ifdef __linux__
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/Files.h"
#include "kit/FuseVolume.h"
#include "kit/TempDir.h"
#include "platform/SafeOutput.h"
#include "support/Exceptions.h"

namespace tarvimo::platform {
namespace {

namespace fs = std::filesystem;

class OnExfat : public ::testing::Test {
protected:
    void SetUp() override {
        if (!volume_.Mounted())
            GTEST_SKIP() << "no exFAT volume: " << volume_.Why();
    }
    [[nodiscard]] std::string At(const std::string& name) const { return volume_.Root() + "/" + name; }
    [[nodiscard]] std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(volume_.Root()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string CommitFailure(PendingFile& f) {
        try {
            f.Commit();
        } catch (const Exception& e) {
            return e.what();
        }
        return "";
    }

    kit::TempDir tmp_;
    kit::ExfatVolume volume_{tmp_.FsPath().string()};
};

TEST_F(OnExfat, ANewFileIsPutInPlaceAndAFileThatAppearsMeanwhileIsKept) {
    const struct {
        const char* label;
        const char* appears; // written at the volume while the run goes on; nullptr: nothing
        std::string expect;  // Commit's failure
    } cases[] = {
        {"nothing in the way", nullptr, ""},
        {"the same name appears", "new.bin", "File exists"},
        {"the name appears in another case", "NEW.BIN", "File exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& name : Entries())
            fs::remove(At(name));
        auto f = CreatePendingFile(At("new.bin"), OutputRules::Replacing(false));
        f->Stream().Write("fresh", 5);
        if (c.appears)
            kit::WriteFile(At(c.appears), "theirs");
        EXPECT_EQ(CommitFailure(*f), c.expect);
        f.reset();
        if (c.appears) {
            EXPECT_EQ(Entries(), std::vector<std::string>{c.appears}) << "no temporary, no claim left";
            EXPECT_EQ(kit::ReadFile(At(c.appears)), "theirs");
        } else {
            EXPECT_EQ(Entries(), std::vector<std::string>{"new.bin"});
            EXPECT_EQ(kit::ReadFile(At("new.bin")), "fresh");
        }
    }
}

TEST_F(OnExfat, AnExistingFileIsFoundInAnyCaseAndReplacedOnlyWhenAllowed) {
    kit::WriteFile(At("Data.Bin"), "old");
    EXPECT_THROW((void)CreatePendingFile(At("data.bin"), OutputRules::Replacing(false)), EInOutError);
    auto f = CreatePendingFile(At("data.bin"), OutputRules::Replacing(true));
    f->Stream().Write("new", 3);
    EXPECT_EQ(CommitFailure(*f), "");
    f.reset();
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_EQ(kit::ReadFile(At("data.bin")), "new");
}

} // namespace
} // namespace tarvimo::platform
#endif

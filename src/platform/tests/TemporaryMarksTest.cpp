// What an interrupt removes: the temporaries of the outputs under way, and nothing else: not a
// file already put in place, not the old file an output was to replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/Files.h"
#include "kit/TempDir.h"
#include "platform/SafeOutput.h"
#include "platform/TemporaryMarks.h"

namespace tarvimo::platform {
namespace {

namespace fs = std::filesystem;

[[nodiscard]] std::vector<std::string> Names(const kit::TempDir& tmp) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.FsPath()))
        names.push_back(kit::Name1251(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TemporaryMarks, AnInterruptRemovesTheTemporariesUnderWayAndNothingElse) {
    kit::TempDir tmp;
    kit::WriteFile(tmp / "old.bin", "old");
    auto done = CreatePendingFile(tmp / "done.bin", OutputRules::Replacing(false));
    done->Stream().Write("done", 4);
    done->Commit();
    auto replacing = CreatePendingFile(tmp / "old.bin", OutputRules::Replacing(true));
    auto fresh = CreatePendingFile(tmp / "new.bin", OutputRules::Replacing(false));
    replacing->Stream().Write("partial", 7);
    fresh->Stream().Write("partial", 7);
    replacing->Stream().Flush();
    fresh->Stream().Flush();
    ASSERT_EQ(Names(tmp).size(), 4u) << "two temporaries under way";

    detail::RemoveMarkedFiles();
    replacing.reset(); // on Windows a removed file open elsewhere goes with its last handle
    fresh.reset();
    done.reset();
    EXPECT_EQ(Names(tmp), (std::vector<std::string>{"done.bin", "old.bin"}));
    EXPECT_EQ(kit::ReadFile(tmp / "old.bin"), "old");
    EXPECT_EQ(kit::ReadFile(tmp / "done.bin"), "done");
}

TEST(TemporaryMarks, AFullTableLeavesFurtherFilesToTheirOwners) {
    kit::TempDir tmp;
    std::vector<std::unique_ptr<PendingFile>> files;
    for (int i = 0; i < 40; ++i) {
        std::string name(1, 'f'); // not "f" + ...: GCC 12 warns falsely of an overlap there
        name += std::to_string(i);
        files.push_back(CreatePendingFile(tmp / name, OutputRules::Replacing(false)));
    }
    detail::RemoveMarkedFiles();
    files.clear();
    EXPECT_EQ(Names(tmp), std::vector<std::string>{}) << "each owner still removes its own";
}

} // namespace
} // namespace tarvimo::platform

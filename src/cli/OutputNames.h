#pragma once
// Where a file named by a text goes: the name made safe, in the program's 1251 path form, in the
// chosen folder, and a numbered name instead whenever the name is taken. A name is taken when the
// file system finds something under it (as that file system compares names) or when this run has
// written a file under it or under the same name in another case.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/StdHandles.h"

namespace tarvimo::cli {

struct OutputTarget {
    std::string path;               // 1251, the folder joined with the name
    bool replace = false;           // an existing regular file is to be replaced (--force)
    std::vector<std::string> notes; // what had to be changed, for the user (1251, not yet Shown)
};

class OutputNames {
public:
    // folder: 1251, "" for the current folder. Files of `inputs` are never replaced.
    OutputNames(std::string folder, bool force, std::vector<platform::FileId> inputs);

    // textName: UTF-8 as the text gives it, "" when it gives none; ordinal: the part's number in
    // the run, for a name the text did not give.
    [[nodiscard]] OutputTarget Choose(const std::string& textName, unsigned ordinal);
    // A file this run put at the path (or, listing only, would have): never replaced by a later
    // part of the run, whatever the case of the later part's name.
    void Written(const std::string& path);

private:
    [[nodiscard]] std::string Join(const std::string& name) const;
    // Why the name cannot be taken as it is ("" when it can), and whether it may be replaced.
    [[nodiscard]] std::string Taken(const std::string& utf8Name, bool& replace) const;
    [[nodiscard]] OutputTarget Numbered(OutputTarget t, const std::string& utf8Name, const std::string& why);

    std::string folder_;
    bool force_;
    std::vector<platform::FileId> inputs_;
    std::set<std::string> writtenKeys_; // NameKey of each name written
    std::set<platform::FileId> writtenIds_;
    // The number each name's numbered names go on from, so that the numbers already passed are
    // not tried again: many files of one name take linear time.
    std::map<std::string, unsigned> nextNumber_;
};

// The numbered form of a UTF-8 name, within `limit` bytes: "name.ext" -> "name.N.ext"; "name"
// and ".name" -> "name.N", ".name.N". The stem is shortened on a character boundary to make
// room for the number, then the extension if the stem alone is not enough.
[[nodiscard]] std::string NumberedName(const std::string& utf8Name, unsigned long long n,
                                       std::size_t limit = 255);

} // namespace tarvimo::cli

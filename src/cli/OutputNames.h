#pragma once
// Where a file named by a text goes: the name made safe, in the program's 1251 path form, in the
// chosen folder, and a numbered name instead whenever the name is taken.
#include <set>
#include <string>
#include <vector>

#include "platform/StdHandles.h"

namespace tarvimo::cli {

struct OutputTarget {
    std::string path;               // 1251, the folder joined with the name
    bool replace = false;           // an existing regular file is to be replaced (--force)
    std::vector<std::string> notes; // what had to be changed, for the user
};

class OutputNames {
public:
    // folder: 1251, "" for the current folder. Files of `inputs` are never replaced.
    OutputNames(std::string folder, bool force, std::vector<platform::FileId> inputs);

    // textName: UTF-8 as the text gives it, "" when it gives none; ordinal: the part's number in
    // the run, for a name the text did not give.
    [[nodiscard]] OutputTarget Choose(const std::string& textName, unsigned ordinal) const;
    // A file this run put at the path: never replaced by a later part of the run.
    void Written(const std::string& path) { written_.insert(path); }

private:
    [[nodiscard]] std::string Join(const std::string& name) const;
    // Why the path cannot be taken as it is ("" when it can), and whether it may be replaced.
    [[nodiscard]] std::string Taken(const std::string& path, bool& replace) const;

    std::string folder_;
    bool force_;
    std::vector<platform::FileId> inputs_;
    std::set<std::string> written_;
};

// "name.ext" -> "name.N.ext"; "name" and ".name" -> "name.N", ".name.N".
[[nodiscard]] std::string NumberedName(const std::string& name, unsigned n);

} // namespace tarvimo::cli

#include "OutputNames.h"

#include <algorithm>
#include <utility>

#include "mail/SafeName.h"
#include "platform/SafeOutput.h"
#include "support/Cp1251.h"
#include "support/Files.h"

namespace tarvimo::cli {
namespace {

// Far more numbered names than any run makes; a bound keeps a hostile folder from making one
// run try names for ever.
constexpr unsigned kMaxNumber = 10'000;

} // namespace

std::string NumberedName(const std::string& name, unsigned n) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name + "." + std::to_string(n);
    return name.substr(0, dot) + "." + std::to_string(n) + name.substr(dot);
}

OutputNames::OutputNames(std::string folder, bool force, std::vector<platform::FileId> inputs)
    : folder_(std::move(folder)), force_(force), inputs_(std::move(inputs)) {}

std::string OutputNames::Join(const std::string& name) const {
    if (folder_.empty())
        return name;
    const char last = folder_.back();
    const bool separated = last == PathDelim || last == '/';
    return separated ? folder_ + name : folder_ + PathDelim + name;
}

std::string OutputNames::Taken(const std::string& path, bool& replace) const {
    replace = false;
    if (written_.contains(path))
        return "was written by this run";
    switch (platform::KindOfPath(path)) {
    case platform::PathKind::Missing:
        return "";
    case platform::PathKind::Link:
        return "is a symbolic link";
    case platform::PathKind::Directory:
        return "is a folder";
    case platform::PathKind::Other:
        return "is not a regular file";
    case platform::PathKind::Regular:
        break;
    }
    const auto id = platform::IdOfPath(path);
    if (id && std::find(inputs_.begin(), inputs_.end(), *id) != inputs_.end())
        return "is an input of this run";
    if (!force_)
        return "exists";
    replace = true;
    return "";
}

OutputTarget OutputNames::Choose(const std::string& textName, unsigned ordinal) const {
    OutputTarget t;
    const mail::SafeName safe = mail::MakeSafeName(textName);
    std::string name = Cp1251FromUtf8(safe.name);
    if (safe.name.empty()) {
        name = "unnamed-" + std::to_string(ordinal);
        t.notes.push_back(textName.empty() ? "the text gives no name; written as " + name
                                           : "name \"" + Cp1251FromUtf8(textName) + "\" refused (" +
                                                 safe.why + "); written as " + name);
    } else if (safe.changed) {
        t.notes.push_back("name \"" + Cp1251FromUtf8(textName) + "\" written as \"" + name + "\" (" +
                          safe.why + ")");
    }
    t.path = Join(name);
    const std::string why = Taken(t.path, t.replace);
    if (why.empty())
        return t;
    for (unsigned n = 1; n <= kMaxNumber; ++n) {
        const std::string numbered = NumberedName(name, n);
        bool replace = false;
        if (!Taken(Join(numbered), replace).empty() || replace)
            continue;
        t.notes.push_back(name + " " + why + "; written as " + numbered);
        t.path = Join(numbered);
        return t;
    }
    t.notes.push_back(name + " " + why + "; no free numbered name");
    t.path.clear();
    return t;
}

} // namespace tarvimo::cli

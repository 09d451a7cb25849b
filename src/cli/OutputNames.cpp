/*
 * Turns a name found in a text into a path that is free to write. Choose makes the name safe and
 * asks Taken whether it can be used; if not, Numbered tries numbered forms. A choice reserves
 * nothing: the caller reports the path through Written, and only then do later choices avoid it on
 * the run's own account.
 */
#include "OutputNames.h"

#include <algorithm>
#include <utility>

#include "NameKey.h"
#include "mail/SafeName.h"
#include "mail/Utf8.h"
#include "platform/SafeOutput.h"
#include "support/Cp1251.h"
#include "support/Files.h"

namespace tarvimo::cli {

std::string NumberedName(const std::string& utf8Name, unsigned long long n, std::size_t limit) {
    const auto dot = utf8Name.rfind('.');
    // The last dot splits, unless it is the first character: "a.tar.gz" with 2 gives "a.tar.2.gz",
    // and ".profile" gives ".profile.2".
    const bool split = dot != std::string::npos && dot != 0;
    std::string stem = split ? utf8Name.substr(0, dot) : utf8Name;
    std::string ext = split ? utf8Name.substr(dot) : std::string();
    std::string number(1, '.'); // appended, not "." + ...: GCC 12 warns falsely of an overlap there
    number += std::to_string(n);
    if (stem.size() + number.size() + ext.size() > limit) {
        // `limit` must be larger than the number with its dot, as the subtraction is unsigned.
        // With limit 10, "abcdefgh.txt" and 1 leave room for 8 bytes; the extension takes 4, so
        // the result is "abcd.1.txt".
        const std::size_t room = limit - number.size();
        if (ext.size() < room) {
            stem = std::string(mail::Utf8Prefix(stem, room - ext.size()));
        } else {
            stem = std::string(mail::Utf8Prefix(stem + ext, room));
            ext.clear();
        }
    }
    return stem + number + ext;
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

void OutputNames::Written(const std::string& path) {
    const std::string name = ExtractFileName(path);
    writtenKeys_.insert(NameKey(Utf8From1251(name)));
    if (const auto id = platform::IdOfPath(path))
        writtenIds_.insert(*id);
}

std::string OutputNames::Taken(const std::string& utf8Name, bool& replace) const {
    replace = false;
    // Asked before the disk, because in a listing the earlier files are not there to be found.
    if (writtenKeys_.contains(NameKey(utf8Name)))
        return "was written by this run";
    const std::string path = Join(Cp1251FromUtf8(utf8Name));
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
    // Found as the file system finds names: on a volume that folds case, under another spelling.
    const auto id = platform::IdOfPath(path);
    // This test and the next come before force_, so that --force replaces neither the run's own
    // output nor its inputs.
    if (id && writtenIds_.contains(*id))
        return "was written by this run";
    if (id && std::find(inputs_.begin(), inputs_.end(), *id) != inputs_.end())
        return "is an input of this run";
    if (!force_)
        return "exists";
    replace = true;
    return "";
}

OutputTarget OutputNames::Numbered(OutputTarget t, const std::string& utf8Name, const std::string& why) {
    unsigned& next = nextNumber_[NameKey(utf8Name)];
    for (unsigned long long n = std::max(next, 1u);; ++n) {
        const std::string numbered = NumberedName(utf8Name, n);
        bool replace = false;
        // A numbered name has to be wholly free: a file that --force would let the run replace is
        // skipped too.
        if (!Taken(numbered, replace).empty() || replace)
            continue;
        next = static_cast<unsigned>(n + 1);
        const std::string shown = Cp1251FromUtf8(numbered);
        t.notes.push_back(Cp1251FromUtf8(utf8Name) + " " + why + "; written as " + shown);
        t.path = Join(shown);
        return t;
    }
}

OutputTarget OutputNames::Choose(const std::string& textName, unsigned ordinal) {
    OutputTarget t;
    const mail::SafeName safe = mail::MakeSafeName(textName);
    std::string name = safe.name;
    if (safe.name.empty()) {
        name = "unnamed-" + std::to_string(ordinal);
        t.notes.push_back(textName.empty() ? "the text gives no name; written as " + name
                                           : "name \"" + Cp1251FromUtf8(textName) + "\" refused (" +
                                                 safe.why + "); written as " + name);
    } else if (safe.changed) {
        t.notes.push_back("name \"" + Cp1251FromUtf8(textName) + "\" written as \"" + Cp1251FromUtf8(name) +
                          "\" (" + safe.why + ")");
    }
    t.path = Join(Cp1251FromUtf8(name));
    // When a reason comes back, t.replace is false, and Numbered hands it on unchanged.
    const std::string why = Taken(name, t.replace);
    if (why.empty())
        return t;
    return Numbered(std::move(t), name, why);
}

} // namespace tarvimo::cli

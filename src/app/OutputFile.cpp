#include "OutputFile.h"

#include <utility>

#include "../support/Exceptions.h"

namespace tarvimo {
namespace {

// A device takes the bytes as they come: its Commit only sends the last of them.
class DeviceOutput final : public platform::PendingFile {
public:
    explicit DeviceOutput(std::unique_ptr<TStream> stream) : stream_(std::move(stream)) {}
    TStream& Stream() override { return *stream_; }
    void Commit() override { stream_->Flush(); }

private:
    std::unique_ptr<TStream> stream_;
};

class PendingTextFile final : public platform::TextFile {
public:
    explicit PendingTextFile(std::unique_ptr<platform::PendingFile> file) : file_(std::move(file)) {}
    void WriteLine(const std::string& line) override {
        if (!file_)
            throw EInOutError("File access denied");
        const std::string bytes = line + "\r\n";
        (void)file_->Stream().Write(bytes.data(), bytes.size());
    }
    void Commit() override {
        if (!file_)
            throw EInOutError("File access denied");
        file_->Commit();
    }
    // Without a commit the temporary goes and the old file stays.
    void Close() override { file_.reset(); }

private:
    std::unique_ptr<platform::PendingFile> file_;
};

} // namespace

std::unique_ptr<platform::PendingFile> CreateOutputFile(const std::string& path, bool replace) {
    const std::string target = platform::FinalPath(path);
    try {
        if (platform::KindOfPath(target) == platform::PathKind::Other)
            return std::make_unique<DeviceOutput>(platform::CreateFileWrite(target));
        return platform::CreatePendingFile(target, platform::OutputRules::Replacing(replace));
    } catch (const Exception&) {
        // The user learns which file could not be made, as before the output went aside; a
        // file that may not be written counts the same.
        throw EFCreateError("Cannot create file " + path);
    }
}

std::unique_ptr<platform::TextFile> CreateTextFileSafely(const std::string& path) {
    return TextFileOver(platform::CreatePendingFile(path, platform::OutputRules::Replacing(true)));
}

std::unique_ptr<platform::TextFile> TextFileOver(std::unique_ptr<platform::PendingFile> file) {
    return std::make_unique<PendingTextFile>(std::move(file));
}

} // namespace tarvimo

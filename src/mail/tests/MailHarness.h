#pragma once
// A sink that keeps every part the reader reports with its bytes, and a run of the reader over
// a text held in memory.
#include <memory>
#include <string>
#include <vector>

#include "kit/FaultyStream.h"
#include "mail/MailReader.h"

namespace tarvimo::mail::test {

struct Found {
    PartInfo info;
    PartResult result;
    std::string bytes;
    bool ended = false;
};

class RecordingSink final : public PartSink {
public:
    bool listOnly = false; // give no stream, as a listing does
    std::vector<Found> found;

    TStream* Begin(const PartInfo& info) override {
        found.push_back({info, {}, {}, false});
        streams_.push_back(std::make_unique<TMemoryStream>());
        return listOnly ? nullptr : streams_.back().get();
    }
    void End(const PartInfo& info, const PartResult& result) override {
        Found& last = found.back();
        last.info = info;
        last.result = result;
        last.bytes = streams_.back()->Bytes();
        last.ended = true;
    }

private:
    std::vector<std::unique_ptr<TMemoryStream>> streams_;
};

// Reads `text` delivered `chunk` bytes at a time (0: all at once).
inline std::vector<Found> ReadAll(const std::string& text, ReadOptions options = {}, std::size_t chunk = 0) {
    kit::FaultyStream in(text);
    in.chunk = chunk;
    RecordingSink sink;
    ReadFiles(in, sink, options);
    return sink.found;
}

} // namespace tarvimo::mail::test

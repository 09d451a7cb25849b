/*
 * Wraps a TStream, owned or borrowed, and forwards calls through Guard, which attaches the file
 * name to an Exception. Whoever uses the stream must catch FileFailure, as the original exception
 * goes no further than Guard.
 */
#pragma once
// Passes every operation on to a stream and turns its failures into FileFailure, so the
// error names the file that failed, not merely the cause.
#include <memory>
#include <span>
#include <string>
#include <type_traits>

#include "support/Exceptions.h"
#include "support/Stream.h"

namespace tarvimo::cli {

// Has no base class, so a handler for std::exception or Exception does not catch it. An outer
// TaggedStream therefore lets it through, and the innermost file name is kept.
struct FileFailure {
    std::string file;
    std::string reason;
};

class TaggedStream final : public TStream {
public:
    // inner_ is taken from owned_, not from the moved-from parameter; this relies on owned_ being
    // declared before inner_.
    TaggedStream(std::unique_ptr<TStream> inner, std::string file)
        : owned_(std::move(inner)), inner_(owned_.get()), file_(std::move(file)) {}
    // Over a stream that someone else owns and outlives this one.
    TaggedStream(TStream& inner, std::string file) : inner_(&inner), file_(std::move(file)) {}

    [[nodiscard]] std::int64_t Position() override {
        return Guard([&] { return inner_->Position(); });
    }
    void SetPosition(std::int64_t pos) override {
        Guard([&] {
            inner_->SetPosition(pos);
            return 0;
        });
    }
    [[nodiscard]] std::int64_t Size() override {
        return Guard([&] { return inner_->Size(); });
    }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override {
        return Guard([&] { return inner_->Read(buffer, count); });
    }
    std::size_t Write(const void* buffer, std::size_t count) override {
        return Guard([&] { return inner_->Write(buffer, count); });
    }
    void Flush() override {
        Guard([&] {
            inner_->Flush();
            return 0;
        });
    }
    // The span is the inner stream's own, so CommitSpace has to reach that same stream.
    [[nodiscard]] std::span<std::uint8_t> WriteSpace(std::size_t atLeast) override {
        return Guard([&] { return inner_->WriteSpace(atLeast); });
    }
    void CommitSpace(std::size_t count) override {
        Guard([&] {
            inner_->CommitSpace(count);
            return 0;
        });
    }

private:
    // Exceptions of other types pass through unchanged, without the file name.
    template <class Op> std::invoke_result_t<Op> Guard(Op op) {
        try {
            return op();
        } catch (const Exception& e) {
            throw FileFailure{file_, e.what()};
        }
    }

    // Empty when the stream is borrowed; calls go through inner_ in both cases.
    std::unique_ptr<TStream> owned_;
    TStream* inner_;
    std::string file_;
};

} // namespace tarvimo::cli

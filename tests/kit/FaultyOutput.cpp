/*
 * Puts a FaultyStream between a run and its output, which is either memory or a real pending file
 * reached through a non-owning wrapper.
 */
#include "FaultyOutput.h"

#include <utility>

namespace tarvimo::kit {
namespace {

// Lends the real output's stream to the faulty one, which would otherwise own it.
class Borrowed final : public TStream {
public:
    explicit Borrowed(TStream& s) : s_(s) {}
    [[nodiscard]] std::int64_t Position() override { return s_.Position(); }
    void SetPosition(std::int64_t pos) override { s_.SetPosition(pos); }
    [[nodiscard]] std::int64_t Size() override { return s_.Size(); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override {
        return s_.Read(buffer, count);
    }
    std::size_t Write(const void* buffer, std::size_t count) override { return s_.Write(buffer, count); }
    void Flush() override { s_.Flush(); }

private:
    TStream& s_;
};

} // namespace

FaultyOutput::FaultyOutput() : stream_(std::make_unique<FaultyStream>()) {}

// real_ is declared before stream_ and so is initialised first, which makes real_->Stream() usable
// here.
FaultyOutput::FaultyOutput(std::unique_ptr<platform::PendingFile> real)
    : real_(std::move(real)),
      stream_(std::make_unique<FaultyStream>(std::make_unique<Borrowed>(real_->Stream()))) {}

void FaultyOutput::Commit() {
    // A flush fault raises here, before the real output is committed, so the target is not put in
    // place.
    stream_->Flush();
    if (real_)
        real_->Commit();
}

} // namespace tarvimo::kit

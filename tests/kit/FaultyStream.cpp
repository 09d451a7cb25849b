#include "FaultyStream.h"

#include <algorithm>

#include "support/Exceptions.h"

namespace tarvimo::kit {

FaultyStream::FaultyStream(std::string_view bytes) {
    auto memory = std::make_unique<TMemoryStream>(bytes);
    memory_ = memory.get();
    inner_ = std::move(memory);
}

FaultyStream::FaultyStream(std::unique_ptr<TStream> inner) : inner_(std::move(inner)) {}

std::size_t FaultyStream::Read(void* buffer, std::size_t count) {
    if (readsBeforeStall == 0)
        return 0;
    if (readsBeforeStall > 0)
        --readsBeforeStall;
    if (readFailAt >= 0) {
        if (Position() >= readFailAt && Position() < Size())
            throw EInOutError(readError.empty() ? "Read fault at " + std::to_string(Position()) : readError);
        count = std::min<std::size_t>(
            count, static_cast<std::size_t>(std::max<std::int64_t>(readFailAt - Position(), 0)));
        if (count == 0)
            return inner_->Read(buffer, 0);
    }
    if (chunk != 0)
        count = std::min(count, chunk);
    return inner_->Read(buffer, count);
}

std::size_t FaultyStream::Write(const void* buffer, std::size_t count) {
    if (writeFailAt >= 0 && Position() + static_cast<std::int64_t>(count) > writeFailAt) {
        const auto fits = static_cast<std::size_t>(std::max<std::int64_t>(writeFailAt - Position(), 0));
        if (fits > 0)
            (void)inner_->Write(buffer, fits);
        throw EInOutError(writeError);
    }
    if (writeShortBy > 0)
        return inner_->Write(buffer, count - std::min(count, writeShortBy));
    return inner_->Write(buffer, count);
}

void FaultyStream::Flush() {
    ++flushes;
    if (flushFails)
        throw EInOutError(writeError);
    inner_->Flush();
}

const std::string& FaultyStream::Bytes() const {
    static const std::string none;
    return memory_ != nullptr ? memory_->Bytes() : none;
}

} // namespace tarvimo::kit

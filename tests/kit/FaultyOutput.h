#pragma once
// A run's output whose writes meet the faults of a FaultyStream: over memory, or over a real
// output (the temporary beside its target), which its Commit then puts in place.
#include <memory>

#include "FaultyStream.h"
#include "platform/SafeOutput.h"

namespace tarvimo::kit {

class FaultyOutput final : public platform::PendingFile {
public:
    FaultyOutput(); // over memory
    explicit FaultyOutput(std::unique_ptr<platform::PendingFile> real);

    // The faults to order.
    [[nodiscard]] FaultyStream& Faults() { return *stream_; }

    TStream& Stream() override { return *stream_; }
    void Commit() override;

private:
    std::unique_ptr<platform::PendingFile> real_; // outlives the stream over it
    std::unique_ptr<FaultyStream> stream_;
};

} // namespace tarvimo::kit

#pragma once
// An input that gives its bytes in small pieces, and before each piece calls the test: the test
// moves a fake clock there, sends the window messages, or holds the read until something has
// happened, as a slow device holds a run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/Stream.h"

namespace tarvimo::kit {

class SlowStream final : public TStream {
public:
    SlowStream(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece == 0 ? 1 : piece) {}

    // Called before every read that has bytes to give, with the position it reads from.
    std::function<void(std::int64_t position)> beforeRead;
    // Reads made so far, those at the end included.
    int reads = 0;

    [[nodiscard]] std::int64_t Position() override { return pos_; }
    void SetPosition(std::int64_t pos) override { pos_ = pos; }
    [[nodiscard]] std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
    [[nodiscard]] std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;

private:
    std::string bytes_;
    std::size_t piece_;
    std::int64_t pos_ = 0;
};

} // namespace tarvimo::kit

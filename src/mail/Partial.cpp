#include "mail/Partial.h"

#include <string>

namespace tarvimo::mail {
namespace {

// More blank lines at a fragment's end than this are written rather than held.
constexpr std::size_t kMaxHeldEnds = 4096;

[[nodiscard]] unsigned Number(const FieldValue& type, const char* name) {
    const auto it = type.param.find(name);
    if (it == type.param.end() || it->second.empty() || it->second.size() > 7)
        return 0;
    unsigned v = 0;
    for (char c : it->second) {
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

// A fragment's lines as they stand, each with its own line end. Blank lines at the fragment's
// end belong to the mailbox's separator or the mail's trailer, not to the message: they are
// held and written only when a line with text follows.
class PartialBody final : public Body {
public:
    [[nodiscard]] bool HasEndLine() const override { return false; }
    [[nodiscard]] bool IsEndLine(const Line&) const override { return false; }

    void Take(const Line& line, PartControl& part) override {
        Output& out = part.Out();
        if (line.head && line.whole && line.text.empty() && held_.size() + 2 <= kMaxHeldEnds) {
            held_ += line.crlf ? "\r\n" : "\n";
            return;
        }
        Put(held_, out);
        held_.clear();
        Put(line.text, out);
        if (line.whole)
            Put(line.crlf ? "\r\n" : "\n", out);
    }

    void Finish(Ending, PartControl&) override {}

private:
    static void Put(std::string_view bytes, Output& out) {
        for (char c : bytes)
            out.Put(static_cast<std::uint8_t>(c));
    }

    std::string held_;
};

} // namespace

std::unique_ptr<Body> OpenPartial(const FieldValue& type, PartInfo& info) {
    if (type.token != "message/partial")
        return nullptr;
    const auto id = type.param.find("id");
    const unsigned number = Number(type, "number");
    if (id == type.param.end() || id->second.empty() || number == 0)
        return nullptr;
    info.encoding = Encoding::Raw;
    info.join =
        JoinInfo{"partial:" + id->second, number, Number(type, "total"), std::nullopt, std::nullopt, true};
    return std::make_unique<PartialBody>();
}

} // namespace tarvimo::mail

// "begin MODE NAME" ... "end" (UU) and "begin-base64 MODE NAME" ... "====" blocks in plain text.
#include "mail/BeginLine.h"
#include "mail/FileBodies.h"
#include "mail/TextFormat.h"
#include "mail/Utf8.h"

namespace tarvimo::mail {
namespace {

class BeginBlocks final : public TextFormat {
public:
    [[nodiscard]] std::unique_ptr<Body> Open(const Line& line, PartInfo& info) override {
        if (!line.text.starts_with("begin")) {
            return nullptr;
        }
        const std::optional<BeginLine> begin = ParseBeginLine(line.text);
        if (!begin || !begin->mode) {
            return nullptr; // "begin" in running text: a block needs its mode
        }
        info.name = Utf8Or1251(begin->name);
        info.encoding = begin->encoding;
        info.mode = begin->mode;
        return begin->encoding == Encoding::UU ? MakeUUBlock() : MakeBase64Block();
    }
};

} // namespace

std::unique_ptr<TextFormat> MakeBeginBlocks() {
    return std::make_unique<BeginBlocks>();
}

} // namespace tarvimo::mail

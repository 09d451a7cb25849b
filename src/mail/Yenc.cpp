// yEnc posts in plain text: "=ybegin" opens one, "=yend" closes it; the post's own checks (size,
// CRCs) decide whether the part is complete.
#include "codec/Yenc.h"
#include "mail/TextFormat.h"
#include "mail/Utf8.h"
#include "mail/YencPost.h"

namespace tarvimo::mail {
namespace {

class YencPostBody final : public Body {
public:
    explicit YencPostBody(YencBegin begin) : post_(std::move(begin)), kernels_(codec::BestYencKernels()) {}

    void Take(const Line& line, PartControl& part) override {
        lastLine_ = line.number;
        switch (post_.Take(line, part.Out(), false)) {
        case YencStep::Data:
            return;
        case YencStep::Damaged:
            part.Damaged(line.number, post_.Damage());
            return;
        case YencStep::End:
            part.EndLine();
            return;
        case YencStep::Begin:
            part.EndBefore(line); // this body is done: nothing of it is touched after
            return;
        }
    }

    [[nodiscard]] bool TakeLines(LineSource& lines, Output& out) override {
        return post_.TakeLines(kernels_, lines, out);
    }

    [[nodiscard]] bool IsEndLine(const Line& line) const override {
        return line.head && line.text.starts_with("=yend");
    }
    [[nodiscard]] bool HasEndLine() const override { return true; }

    // A post without its =yend is named by its =ybegin line; the checks by the =yend line.
    void Finish(Ending ending, PartControl& part) override {
        const std::uint64_t line = ending == Ending::EndLine ? lastLine_ : part.Info().firstLine;
        std::string problem = post_.Problem();
        if (problem.empty() && post_.MultiPart()) {
            problem = "part " + std::to_string(*post_.Header().part) +
                      " of a post in several: parts are not joined";
        }
        if (!problem.empty()) {
            part.Damaged(line, problem.c_str());
        }
    }

private:
    YencPost post_;
    const codec::YencKernels& kernels_;
    std::uint64_t lastLine_ = 0;
};

class YencPosts final : public TextFormat {
public:
    [[nodiscard]] std::unique_ptr<Body> Open(const Line& line, PartInfo& info) override {
        if (!line.text.starts_with("=ybegin")) {
            return nullptr;
        }
        std::optional<YencBegin> begin = ParseYbegin(line.text);
        if (!begin) {
            return nullptr;
        }
        info.name = Utf8Or1251(begin->name);
        info.encoding = Encoding::Yenc;
        return std::make_unique<YencPostBody>(std::move(*begin));
    }
};

} // namespace

std::unique_ptr<TextFormat> MakeYencPosts() {
    return std::make_unique<YencPosts>();
}

} // namespace tarvimo::mail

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

    // A part of a post in several is handed to the sink at its =ypart line, which places it.
    [[nodiscard]] bool DefersBegin() const override { return post_.MultiPart(); }

    void Take(const Line& line, PartControl& part) override {
        lastLine_ = line.number;
        if (post_.MultiPart() && !begun_) {
            begun_ = true;
            if (line.head && IsYencKeyword(line.text, "=ypart")) {
                if (const auto place = ParseYpart(line.text))
                    part.Info().join->offset = static_cast<std::int64_t>(place->begin - 1);
            }
            part.Begin();
        }
        switch (post_.Take(line, part.Out())) {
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
        const std::string problem = post_.Problem();
        if (!problem.empty()) {
            part.Damaged(line, problem.c_str());
        }
    }

    void Checks(PartResult& result) const override {
        if (!post_.MultiPart())
            return;
        result.crc32 = post_.Crc();
        result.fileCrc32 = post_.FileCrc();
        result.fileSize = static_cast<std::int64_t>(post_.Header().size);
    }

    // Parts of one file share its name and size; =ypart's begin= places the part.
    [[nodiscard]] static JoinInfo JoinOf(const YencBegin& begin) {
        JoinInfo join;
        join.key = "yenc:" + begin.name + ":" + std::to_string(begin.size);
        join.number = static_cast<unsigned>(*begin.part);
        join.total = static_cast<unsigned>(begin.total.value_or(0));
        join.size = static_cast<std::int64_t>(begin.size);
        return join;
    }

private:
    YencPost post_;
    const codec::YencKernels& kernels_;
    std::uint64_t lastLine_ = 0;
    bool begun_ = false;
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
        info.encoding = Encoding::YEnc;
        if (begin->part)
            info.join = YencPostBody::JoinOf(*begin);
        return std::make_unique<YencPostBody>(std::move(*begin));
    }
};

} // namespace

std::unique_ptr<TextFormat> MakeYencPosts() {
    return std::make_unique<YencPosts>();
}

} // namespace tarvimo::mail

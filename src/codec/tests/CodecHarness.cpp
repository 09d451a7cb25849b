#include "CodecHarness.h"

#include <algorithm>
#include <exception>

#include "codec/CodecText.h"
#include "support/Exceptions.h"

namespace tarvimo::test {

std::size_t FaultyStream::Read(void* buffer, std::size_t count) {
    if (readsBeforeStall == 0)
        return 0;
    if (readsBeforeStall > 0)
        --readsBeforeStall;
    if (readFailAt >= 0) {
        if (Position() >= readFailAt && Position() < Size())
            throw EInOutError("Read fault at " + std::to_string(Position()));
        count = std::min<std::size_t>(
            count, static_cast<std::size_t>(std::max<std::int64_t>(readFailAt - Position(), 0)));
        if (count == 0)
            return inner_.Read(buffer, 0);
    }
    if (chunk != 0)
        count = std::min(count, chunk);
    return inner_.Read(buffer, count);
}

std::size_t FaultyStream::Write(const void* buffer, std::size_t count) {
    if (writeFailAt >= 0 && Position() + static_cast<std::int64_t>(count) > writeFailAt) {
        const auto fits = static_cast<std::size_t>(std::max<std::int64_t>(writeFailAt - Position(), 0));
        (void)inner_.Write(buffer, fits);
        throw EInOutError("Disk full");
    }
    return inner_.Write(buffer, count);
}

std::vector<CodecPath> FastPaths() {
    std::vector<CodecPath> paths;
    for (const codec::KernelChoice& k : codec::AllKernels())
        paths.push_back({std::string(k.name), true, k.kernels, std::string(k.missing)});
    return paths;
}

std::vector<CodecPath> AllPaths() {
    std::vector<CodecPath> paths = {{"Plain", false, nullptr, ""}};
    for (CodecPath& p : FastPaths())
        paths.push_back(std::move(p));
    return paths;
}

void UsePath(TTextCodec& codec, const CodecPath& path) {
    codec.FastPath = path.fast;
    codec.Kernels = path.kernels;
}

namespace {

RunRecord Execute(std::string_view input, const RunOptions& o, bool encode) {
    FaultyStream in(input);
    in.chunk = o.chunk;
    in.readFailAt = o.readFailAt;
    in.readsBeforeStall = o.readsBeforeStall;
    FaultyStream out;
    out.writeFailAt = o.writeFailAt;
    if (o.outputStart > 0) {
        (void)out.Write(std::string(static_cast<std::size_t>(o.outputStart), '.').data(),
                        static_cast<std::size_t>(o.outputStart));
    }
    in.SetPosition(o.inputStart);

    RunRecord run;
    TTextCodec codec;
    codec.FastPath = o.fast;
    codec.Kernels = o.kernels;
    codec.Method = o.method;
    codec.InputStream = &in;
    codec.OutputStream = &out;
    const auto note = [&](const std::string& what) {
        run.events.push_back(what + " in@" + std::to_string(in.Position()) + " out@" +
                             std::to_string(out.Position()));
    };
    codec.OnBeginEncode = [&](TTextCodec&) { note("BeginEncode"); };
    codec.OnEndEncode = [&](TTextCodec&) { note("EndEncode"); };
    codec.OnBeginDecode = [&](TTextCodec&) { note("BeginDecode"); };
    codec.OnEndDecode = [&](TTextCodec&) { note("EndDecode"); };
    codec.OnMessage = [&](const std::string& text) { note("Report[" + text + "]"); };
    try {
        if (encode)
            codec.Encode();
        else
            codec.Decode();
    } catch (const std::exception& e) {
        run.error = e.what();
    }
    run.output = out.Bytes().substr(static_cast<std::size_t>(o.outputStart));
    run.inputPosition = in.Position();
    run.outputPosition = out.Position();
    return run;
}

} // namespace

RunRecord RunEncode(std::string_view input, const RunOptions& options) {
    return Execute(input, options, true);
}
RunRecord RunDecode(std::string_view text, const RunOptions& options) {
    return Execute(text, options, false);
}

int ReportCount(const RunRecord& run) {
    const std::string tag = std::string("Report[") + CodecText::NoEndLine + "]";
    return static_cast<int>(std::count_if(run.events.begin(), run.events.end(),
                                          [&](const std::string& e) { return e.starts_with(tag); }));
}

std::string Printable(std::string_view bytes) {
    std::string s;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else if (u < 32 || u > 126) {
            static const char* hex = "0123456789ABCDEF";
            s += "\\x";
            s += hex[u >> 4];
            s += hex[u & 15];
        } else
            s += c;
    }
    return s;
}

std::ostream& operator<<(std::ostream& os, const RunRecord& run) {
    os << "{output=\"" << Printable(run.output.substr(0, 400)) << (run.output.size() > 400 ? "...\"" : "\"")
       << " (" << run.output.size() << " bytes), events=[";
    for (const auto& e : run.events)
        os << e << "; ";
    return os << "], in@" << run.inputPosition << ", out@" << run.outputPosition << ", error=\"" << run.error
              << "\"}";
}

} // namespace tarvimo::test

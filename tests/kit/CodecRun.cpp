/*
 * Runs the codec once between two FaultyStreams and records what can be seen from outside: events,
 * output, final positions and an escaping exception's text. RunEncode and RunDecode differ only in
 * the flag they pass to Execute, which orders the faults, places both streams and hooks the
 * codec's callbacks before starting. The remaining functions take such a record apart or print it.
 */
#include "CodecRun.h"

#include <algorithm>
#include <exception>

#include "FaultyStream.h"
#include "codec/CodecText.h"

namespace tarvimo::kit {
namespace {

// Separates an event's text from its positions; note writes it and EventNames cuts at it.
constexpr std::string_view kPositions = " in@";

RunRecord Execute(std::string_view input, const RunOptions& o, bool encode) {
    FaultyStream in(input);
    in.chunk = o.chunk;
    in.readFailAt = o.readFailAt;
    in.readsBeforeStall = o.readsBeforeStall;
    FaultyStream out;
    out.writeFailAt = o.writeFailAt;
    out.lendRoom = o.lendRoom;
    // The filler passes through the same faults as the codec's output, and writeFailAt counts from
    // the stream's start, so it must not lie below outputStart.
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
    // Positions are read at the moment of the callback, so an event shows how far both streams had
    // moved by then.
    const auto note = [&](const std::string& what) {
        run.events.push_back(what + std::string(kPositions) + std::to_string(in.Position()) + " out@" +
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
    // The filler is cut off here but still counts in outputPosition: with outputStart 3 and 5
    // bytes from the codec, output has 5 bytes and the position is 8.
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

std::vector<std::string> EventNames(const RunRecord& run) {
    std::vector<std::string> names;
    // The last marker is the one note added, so a report text containing the same characters stays
    // whole.
    for (const std::string& e : run.events)
        names.push_back(e.substr(0, e.rfind(kPositions)));
    return names;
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
            // The high four bits give the first digit and the low four the second: byte 0xE9
            // becomes \xE9.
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
    // The cut at 400 counts raw bytes before escaping, and the full size follows it.
    os << "{output=\"" << Printable(run.output.substr(0, 400)) << (run.output.size() > 400 ? "...\"" : "\"")
       << " (" << run.output.size() << " bytes), events=[";
    for (const auto& e : run.events)
        os << e << "; ";
    return os << "], in@" << run.inputPosition << ", out@" << run.outputPosition << ", error=\"" << run.error
              << "\"}";
}

} // namespace tarvimo::kit

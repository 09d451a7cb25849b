// What the command line does with outside text before a user sees it: any bytes, taken as a name,
// come out of Shown with no control character a terminal would act on; and the sniffer that
// decides whether decode refuses a text gives the same answer however the text arrives in pieces.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../src/cli/TerminalText.h"
#include "../src/cli/TextSniffer.h"
#include "../src/mail/Utf8.h"
#include "../src/support/Cp1251.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_cli_text: %s\n", what);
    std::abort();
}

// No C0 control, DEL or C1 control, neither as a character nor as a lone byte.
void CheckTerminalSafe(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t len = tarvimo::mail::Utf8SequenceAt(utf8, i);
        if (c < 0x20 || c == 0x7F)
            Fail("a C0 control or DEL reaches the terminal");
        if (len == 0 && c >= 0x80 && c <= 0x9F)
            Fail("a lone 8-bit control byte reaches the terminal");
        if (len == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
            Fail("a C1 control reaches the terminal");
        i += len == 0 ? 1 : len;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvimo;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckTerminalSafe(Utf8From1251(cli::Shown(Cp1251FromUtf8(bytes))));
    CheckTerminalSafe(Utf8From1251(cli::Shown(bytes))); // 1251 text as the program holds it

    cli::TextSniffer whole, pieces;
    whole.Feed(bytes.data(), bytes.size());
    const std::size_t cut = size == 0 ? 0 : data[0] % size;
    pieces.Feed(bytes.data(), cut);
    pieces.Feed(bytes.data() + cut, size - cut);
    for (const UUMethods m : {uuCode, uuBase64}) {
        if (whole.Holds(m) != pieces.Holds(m) || whole.Refusal(m) != pieces.Refusal(m))
            Fail("the answer depends on how the text arrived");
    }
    return 0;
}

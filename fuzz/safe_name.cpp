// MakeSafeName on any bytes: the name it gives is valid UTF-8, one component of at most 255
// bytes with nothing Windows or Linux refuses in a name (no separator, ':', control character,
// < > " | ? *, no trailing dot or blank, no leading blank, not "." or ".."), a refusal says why,
// an unchanged name is the input itself, and the routine leaves its own output as it is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "../src/mail/SafeName.h"
#include "../src/mail/Utf8.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_safe_name: %s\n", what);
    std::abort();
}

bool HasForbidden(std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || std::string_view("/\\:<>\"|?*").find(name[i]) != std::string_view::npos)
            return true;
        if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return true; // a C1 control character
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvimo::mail;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const SafeName safe = MakeSafeName(in);
    const std::string_view name = safe.name;
    if (!IsUtf8(name))
        Fail("not UTF-8");
    if (name.size() > kMaxNameBytes)
        Fail("longer than 255 bytes");
    if (HasForbidden(name))
        Fail("a character a name cannot hold");
    if (name == "." || name == ".." || (!name.empty() && (name.back() == '.' || name.back() == ' ' || name[0] == ' ')))
        Fail("a dot name or trailing dot or blank");
    if (name.empty() && (!safe.changed || safe.why.empty()))
        Fail("refused without saying why");
    if (safe.changed == safe.why.empty())
        Fail("changed and why disagree");
    if (!safe.changed && name != in)
        Fail("unchanged but different");
    if (!name.empty()) {
        const SafeName again = MakeSafeName(name);
        if (again.changed || again.name != name)
            Fail("not idempotent");
    }
    return 0;
}

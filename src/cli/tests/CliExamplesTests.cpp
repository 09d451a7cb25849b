// The manual page's EXAMPLES, run as a new user would type them, one after another, in a folder
// that holds only the files they start from. POSIX only: they are shell lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace tarvimo::cli::test {
namespace {

#ifndef _WIN32

namespace fs = std::filesystem;

// The lines between ".SH EXAMPLES" / ".nf" and ".fi", with the roff escapes undone.
std::vector<std::string> ExampleLines(const std::string& page) {
    // The page comes back empty-handed as an empty list when the heading is not found, and the
    // caller's count check turns that into a failure.
    std::vector<std::string> lines;
    const auto start = page.find(".SH EXAMPLES\n.nf\n");
    if (start == std::string::npos)
        return lines;
    const auto end = page.find("\n.fi", start);
    // The 17 is the length of the searched marker: 12 characters of heading, its newline, three of
    // .nf and one more newline. The newline before .fi stays out of the block.
    std::string block = page.substr(start + 17, end - start - 17);
    for (std::size_t at = 0; (at = block.find("\\-", at)) != std::string::npos;)
        block.replace(at, 2, "-");
    // The last line has no newline after it, so the end of the block stands in for one; at then
    // moves past the size and the loop ends.
    for (std::size_t at = 0, next = 0; at < block.size(); at = next + 1) {
        next = block.find('\n', at);
        if (next == std::string::npos)
            next = block.size();
        lines.push_back(block.substr(at, next - at));
    }
    return lines;
}

// The attachment must come back as the six bytes 0 to 5 that the test compares at its end.
const std::string kMessage = "From: a@example.org\r\nTo: b@example.org\r\nSubject: the plan\r\n"
                             "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"xx\"\r\n\r\n"
                             "--xx\r\nContent-Type: text/plain\r\n\r\nThe plan is attached.\r\n"
                             "--xx\r\nContent-Type: application/octet-stream; name=\"plan.bin\"\r\n"
                             "Content-Disposition: attachment; filename=\"plan.bin\"\r\n"
                             "Content-Transfer-Encoding: base64\r\n\r\nAAECAwQF\r\n--xx--\r\n";
const std::string kMailbox =
    "From a@example.org Thu Dec 17 10:00:00 2026\nFrom: a@example.org\nSubject: notes\n\n"
    "begin 644 notes.txt\n#86)C\n`\nend\n\n";

// A file uuencoded over three news posts, as a newsreader saves them.
const std::string kPosts[3] = {
    "From: c@example.org\nNewsgroups: alt.binaries.test\nSubject: holiday.bin (1/3)\n\nbegin 644 holiday.bin\nM``T:)S1!3EMH=8*/G*FVP]#=ZO<$$1XK.$527VQYAI.@K;K'U.'N^P@5(B\\\\\n",
    "From: c@example.org\nNewsgroups: alt.binaries.test\nSubject: holiday.bin (2/3)\n\nM259C<'V*EZ2QOLO8Y?+_#!DF,T!-6F=T@8Z;J+7\"S]SI]@,0'2HW1%%>:WB%\n",
    "From: c@example.org\nNewsgroups: alt.binaries.test\nSubject: holiday.bin (3/3)\n\nMDI^LN<;3X.WZ!Q0A+CM(56)O?(F6H[\"]RM?D\\?X+&\"4R/TQ99G.`C9JGM,'.\n`\nend\n",
};

class ManualExamples : public ScratchDir {};

// All lines share one folder, so files written by one line are still there for the next. The
// results are checked once, after the last line.
TEST_F(ManualExamples, RunAsWrittenInAFreshFolder) {
    const std::string page =
        ReadFile(std::string(TARVIMO_CLI_TESTS) + "/../../../packaging/tarvimo-cli.1.in");
    const std::vector<std::string> lines = ExampleLines(page);
    ASSERT_GE(lines.size(), 5u) << "no EXAMPLES section found";

    // What the examples start from: a photo, a folder, a saved message, a mailbox and three posts.
    std::string photo(70'000, '\0');
    // The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, while byte 256 is
    // 1792 + 1, which is 1 modulo 256. A block lost or swapped therefore shows in the comparison.
    for (std::size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>(i * 7 + i / 251);
    WriteFile(P("photo.jpg"), photo);
    fs::create_directories(tmp_.FsPath() / "dir");
    WriteFile(P("dir/readme.txt"), "inside the folder\n");
    WriteFile(P("saved.eml"), kMessage);
    fs::create_directories(tmp_.FsPath() / "home" / "mail");
    WriteFile(P("home/mail/inbox"), kMailbox);
    for (int i = 0; i < 3; ++i)
        WriteFile(P("post" + std::to_string(i + 1) + ".eml"), kPosts[i]);

    const std::string bin = fs::path(TARVIMO_CLI_PATH).parent_path().string();
    std::string listed;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // The line sits between single quotes, so an example must not hold one itself. HOME points
        // to the folder with the mailbox, and the built program's folder comes first in PATH, so
        // its bare name finds it.
        const std::string cmd = "cd '" + tmp_.FsPath().string() + "' && HOME='" + tmp_.FsPath().string() +
                                "/home' PATH='" + bin + "':\"$PATH\" sh -c '" + line +
                                "' >stdout.txt 2>stderr.txt";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(P("stderr.txt"));
        // Each line overwrites stdout.txt, so what it printed is collected here before the next
        // one runs.
        listed += ReadFile(P("stdout.txt"));
    }
    EXPECT_EQ(ReadFile(P("copy.jpg")), photo);
    EXPECT_NE(ReadFile(P("dir.tar")).find("inside the folder"), std::string::npos);
    EXPECT_EQ(ReadFile(P("attachments/plan.bin")), std::string("\0\1\2\3\4\5", 6));
    EXPECT_NE(listed.find("notes.txt\t3\tuuencode"), std::string::npos) << listed;
    EXPECT_FALSE(Exists(P("notes.txt"))) << "--list writes nothing";
    // Three posts with one full uuencoded line of 45 bytes each give 135 bytes. Byte 20, for
    // instance, is 260 modulo 256, or 4.
    std::string holiday;
    for (int i = 0; i < 135; ++i)
        holiday += static_cast<char>(i * 13 % 256);
    EXPECT_EQ(ReadFile(P("pictures/holiday.bin")), holiday);
}

#endif

} // namespace
} // namespace tarvimo::cli::test

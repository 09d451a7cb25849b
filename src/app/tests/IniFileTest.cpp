/*
 * Pins down how TIniFile reads, edits and saves settings text, down to the byte. The reading tests
 * put a small text on disk, construct a TIniFile over it and compare the answers with a default
 * chosen to stand out. The writing tests change values, call UpdateFile and only then look at the
 * disk. Line ends are spelled out in every expected text, because keeping those of untouched lines
 * is part of what is checked. The last tests make the save fail and expect EIniFileError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/Exceptions.h"
#include "IniFile.h"
#include "TestSupport.h"

namespace tarvimo::test {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's settings.ini. tmp must
// stay declared before path, which is initialised from it.
struct IniFileTest : ::testing::Test {
    TempDir tmp;
    std::string path = tmp / "settings.ini";
};

struct ReadCase {
    const char* name;
    std::string text;
    std::string section;
    std::string key;
    std::string expected;
};

TEST_F(IniFileTest, ReadsValuesByTheClassicRules) {
    // Every lookup passes "def" as the default, so an expected "def" means the key was not found,
    // while "" means it was found with nothing after the equals sign. In the case with [A] twice,
    // the search ends with the first block: K=second in the repeated one is not taken.
    const ReadCase cases[] = {
        {"plain", "[FILES]\r\nNameFileIn=C:\\a b\\c.txt\r\n", "FILES", "NameFileIn", "C:\\a b\\c.txt"},
        {"names in any letter case", "[files]\r\nnamefilein=x\r\n", "FILES", "NameFileIn", "x"},
        {"blanks around key and value dropped", "[DIR]\r\n  NameDirIn \t=  d:\\in\\  \r\n", "DIR",
         "NameDirIn", "d:\\in\\"},
        {"quotes kept", "[A]\r\nK=\"q\"\r\n", "A", "K", "\"q\""},
        {"empty value is empty, not the default", "[A]\r\nK=\r\n", "A", "K", ""},
        {"key of another section not taken", "[A]\r\nX=1\r\n[B]\r\nK=b\r\n[A]\r\nK=second\r\n", "A", "K",
         "def"},
        {"first of two keys wins", "[A]\r\nK=1\r\nK=2\r\n", "A", "K", "1"},
        {"missing section", "[B]\r\nK=1\r\n", "A", "K", "def"},
        {"comment is no key", "[A]\r\n;K=1\r\n", "A", "K", "def"},
        {"LF line ends", "[A]\nK=lf\n", "A", "K", "lf"},
        {"no final line end", "[A]\r\nK=last", "A", "K", "last"},
        {"1251 bytes kept", "[A]\r\nK=\xC4\xE8\xF0\x98\xFF\r\n", "A", "K", "\xC4\xE8\xF0\x98\xFF"},
        {"backslashes are no escapes", "[A]\r\nK=\\\\srv\\n\\t\r\n", "A", "K", "\\\\srv\\n\\t"},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.text);
        const TIniFile ini(path);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.expected) << c.name;
    }
}

TEST_F(IniFileTest, ReadsIntegersAndBooleansAsWholeNumbers) {
    struct Case {
        std::string value;
        int integer;
        bool boolean;
    };
    // The whole value must be a decimal number that fits an int, with a sign and outer blanks
    // allowed; otherwise the default comes back, here 77 or true. So " 12 " gives 12, but "1x"
    // gives 77 and not 1. As a boolean, 0 is false and other numbers, such as 2 and -1, are true.
    const Case cases[] = {
        {"0", 0, false},    {"1", 1, true},    {"2", 2, true},    {"-1", -1, true},
        {" 12 ", 12, true}, {"+5", 5, true},   {"", 77, true},    {"word", 77, true},
        {"1x", 77, true},   {"-", 77, true},   {"+-5", 77, true}, {"99999999999", 77, true},
        {"0x10", 77, true}, {"1.5", 77, true},
    };
    for (const auto& c : cases) {
        WriteFile(path, "[ANY]\r\nN=" + c.value + "\r\n");
        const TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("ANY", "N", 77), c.integer) << "'" << c.value << "'";
        EXPECT_EQ(ini.ReadBool("ANY", "N", true), c.boolean) << "'" << c.value << "'";
    }
    // A file that does not exist is no error when reading: construction succeeds and the defaults
    // are returned.
    const TIniFile missing(tmp / "none.ini");
    EXPECT_EQ(missing.ReadInteger("ANY", "N", 5), 5);
    EXPECT_FALSE(missing.ReadBool("ANY", "N", false));
}

TEST_F(IniFileTest, FileFromScratchHoldsSectionsAndKeysInWriteOrder) {
    TIniFile ini(path);
    ini.WriteString("FILES", "NameFileIn", "a");
    ini.WriteString("DIR", "NameDirIn", "d");
    // This comes after the DIR section was begun, yet must land under FILES: a key joins its
    // existing section, and sections keep the order in which they were first written.
    ini.WriteString("FILES", "NameFileOut", "b");
    ini.WriteInteger("ANY", "Action", -1);
    ini.WriteBool("ANY", "History", true);
    ini.WriteBool("ANY", "Info", false);
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[FILES]\r\nNameFileIn=a\r\nNameFileOut=b\r\n[DIR]\r\nNameDirIn=d\r\n"
                              "[ANY]\r\nAction=-1\r\nHistory=1\r\nInfo=0\r\n");
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLineAsItIs) {
    WriteFile(path, "; remembered by hand\r\n[Files]\r\n  namefilein = old \r\nOther=\xE0\xE1\r\n\r\n"
                    "[EXTRA]\r\nX=\"1\"\r\n");
    TIniFile ini(path);
    // The names match [Files] and namefilein despite the letter case. The section line stays as it
    // was, but the key's line is rewritten whole, with the caller's spelling and without the old
    // blanks.
    ini.WriteString("FILES", "NameFileIn", "new");
    // A new key goes after the last filled line of its section, before the blank line that
    // separates it from [EXTRA].
    ini.WriteString("FILES", "NameFileOut", "added");
    ini.WriteString("ANY", "Method", "1");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "; remembered by hand\r\n[Files]\r\nNameFileIn=new\r\nOther=\xE0\xE1\r\n"
                              "NameFileOut=added\r\n\r\n[EXTRA]\r\nX=\"1\"\r\n[ANY]\r\nMethod=1\r\n");
}

// A file kept by hand, or by another editor, comes back with the bytes of every line the program
// does not write, line ends included; the lines it writes end in CR LF. A file that ends without
// a line end still does.
TEST_F(IniFileTest, WriteKeepsTheLineEndsOfTheLinesItDoesNotWrite) {
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* name;
        std::string before;
        std::vector<Write> writes;
        std::string after;
    };
    // In the case that adds to "[A]\nX=1", X=1 is no longer the last line and so gains CR LF,
    // while L=w, now last, gets no end.
    const Case cases[] = {
        {"LF lines stay LF, the changed one gets CR LF",
         "; mine\n[FILES]\nNameFileIn=old\nOther=x\n",
         {{"FILES", "NameFileIn", "new"}},
         "; mine\n[FILES]\nNameFileIn=new\r\nOther=x\n"},
        {"a new key among LF lines",
         "[FILES]\nOther=x\n\n[DIR]\nA=1\n",
         {{"FILES", "NameFileOut", "b"}},
         "[FILES]\nOther=x\nNameFileOut=b\r\n\n[DIR]\nA=1\n"},
        {"mixed ends and a CR inside a line",
         "[A]\r\nC=a\rb\nK=1\nL=2\r\n",
         {{"A", "K", "5"}},
         "[A]\r\nC=a\rb\nK=5\r\nL=2\r\n"},
        {"the last line without an end stays so",
         "[A]\nK=1\n[B]\nX=2",
         {{"A", "K", "3"}},
         "[A]\nK=3\r\n[B]\nX=2"},
        {"a changed last line gains no end", "[A]\r\nK=1", {{"A", "K", "2"}}, "[A]\r\nK=2"},
        {"lines added after a last line without an end: the file still ends without one",
         "[A]\nX=1",
         {{"A", "K", "v"}, {"B", "L", "w"}},
         "[A]\nX=1\r\nK=v\r\n[B]\r\nL=w"},
        {"a key added before blank lines at the end",
         "[A]\nK=1\n\n",
         {{"A", "L", "2"}},
         "[A]\nK=1\nL=2\r\n\n"},
        {"an empty file is written from scratch", "", {{"A", "K", "1"}}, "[A]\r\nK=1\r\n"},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.before);
        TIniFile ini(path);
        // Saving before any change must give back the same bytes. The same object then takes the
        // writes, so it must also stay usable after a save.
        ini.UpdateFile();
        EXPECT_EQ(ReadFile(path), c.before) << c.name << ": saved unchanged";
        for (const auto& w : c.writes) {
            ini.WriteString(w.section, w.key, w.value);
        }
        ini.UpdateFile();
        EXPECT_EQ(ReadFile(path), c.after) << c.name;
    }
}

TEST_F(IniFileTest, ValueWithLineBreaksStaysOnOneLine) {
    TIniFile ini(path);
    // CR and LF are dropped from the value. If they were kept, the text after them would be read
    // back as a section [B] of its own.
    ini.WriteString("A", "K", "one\r\n[B]\ntwo");
    ini.UpdateFile();
    const TIniFile back(path);
    EXPECT_EQ(back.ReadString("A", "K", "def"), "one[B]two");
    EXPECT_EQ(back.ReadString("B", "two", "def"), "def");
}

TEST_F(IniFileTest, FailedWriteRaisesUnableToWriteWithTheFullPath) {
    WriteFile(path, "[A]\r\nK=old\r\n");
    // The second argument stands in for the function that writes the file. It throws EInOutError,
    // which UpdateFile must turn into EIniFileError.
    TIniFile ini(path, [](const std::string&, const std::string&) { throw EInOutError("Disk full"); });
    ini.WriteString("A", "K", "new");
    try {
        ini.UpdateFile();
        FAIL() << "no error raised";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(ReadFile(path), "[A]\r\nK=old\r\n");
}

TEST_F(IniFileTest, WriteIntoADirectoryThatIsNotThereFails) {
    // Construction and WriteString stand outside EXPECT_THROW, so the missing directory may come
    // to light only in UpdateFile.
    TIniFile ini(tmp / Join({"no", "such", "dir", "x.ini"}));
    ini.WriteString("A", "K", "v");
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
}

} // namespace
} // namespace tarvimo::test

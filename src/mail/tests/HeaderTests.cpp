#include <gtest/gtest.h>

#include "mail/Headers.h"

namespace tarvimo::mail {
namespace {

struct NameCase {
    const char* value; // a Content-Disposition value
    const char* name;  // its filename as UTF-8
};

TEST(FieldValue, FileNamesInEveryFormTheHeadersUse) {
    const NameCase cases[] = {
        {"attachment; filename=plain.txt", "plain.txt"},
        {"attachment; filename=\"a \\\"quoted\\\" ; name.txt\"", "a \"quoted\" ; name.txt"},
        {"attachment;\tFILENAME = \"upper.txt\" ", "upper.txt"},
        // RFC 2231: charset and language, continuations in any order, plain and encoded sections
        {"attachment; filename*=iso-8859-1'fr'caf%E9.txt", "caf\xC3\xA9.txt"},
        {"attachment; filename*=windows-1251''%CF%F0%E8.txt", "\xD0\x9F\xD1\x80\xD0\xB8.txt"},
        {"attachment; filename*1*=%D1%82.txt; filename*0*=utf-8''%D0%9E", "\xD0\x9E\xD1\x82.txt"},
        {"attachment; filename*0=\"two \"; filename*1=\"parts\"", "two parts"},
        {"attachment; filename=\"old.txt\"; filename*=utf-8''new.txt", "new.txt"},
        {"attachment; filename*0*=utf-8''a; filename*2*=c", "a"}, // a gap ends the name
        // RFC 2047: B and Q, charsets, blanks between adjacent words dropped, others kept
        {"attachment; filename=\"=?utf-8?B?0J/RgNC4?= =?utf-8?Q?_x.txt?=\"",
         "\xD0\x9F\xD1\x80\xD0\xB8 x.txt"},
        {"attachment; filename=\"=?ISO-8859-1?q?caf=E9?=.txt\"", "caf\xC3\xA9.txt"},
        {"attachment; filename=\"a =?utf-8?B?0JE=?= b\"", "a \xD0\x91 b"},
        {"attachment; filename=\"=?utf-8*ru?B?0JE=?=\"", "\xD0\x91"}, // RFC 2231 language in a word
        {"attachment; filename=\"=?bogus?X?abc?=\"", "=?bogus?X?abc?="},
        // words that never close stay as they are, before and after good ones
        {"attachment; filename=\"=?utf-8?Q?a?= =?utf-8?Q?b =?x\"", "a =?utf-8?Q?b =?x"},
        {"attachment; filename=\"=?x =?utf-8?Q?a?=\"", "=?x a"},
        // raw 8-bit names: UTF-8 kept, anything else read as Windows-1251
        {"attachment; filename=\"\xD0\x9E.txt\"", "\xD0\x9E.txt"},
        {"attachment; filename=\"\xCE.txt\"", "\xD0\x9E.txt"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.value);
        const FieldValue v = ParseFieldValue(c.value);
        EXPECT_EQ(v.token, "attachment");
        ASSERT_EQ(v.param.count("filename"), 1u);
        EXPECT_EQ(v.param.at("filename"), c.name);
    }
}

TEST(HeaderBlock, KeepsTheFieldsThatDecideTheBodyAcrossFoldedLines) {
    HeaderBlock h;
    for (const char* line : {"Subject: x", "content-type: multipart/mixed;", "\tboundary=\"b c\"",
                             "Content-Transfer-Encoding: Base64", "X-Other: y", " folded other"}) {
        EXPECT_TRUE(h.Take(line)) << line;
    }
    EXPECT_FALSE(h.Take("not a header line"));
    EXPECT_FALSE(h.Take(": no name"));
    EXPECT_EQ(h.ContentType().token, "multipart/mixed");
    EXPECT_EQ(h.ContentType().param.at("boundary"), "b c");
    EXPECT_EQ(h.TransferEncoding(), "base64");
    EXPECT_TRUE(h.Disposition().token.empty());
    EXPECT_FALSE(HeaderBlock{}.Take(" a continuation with nothing before it"));
}

} // namespace
} // namespace tarvimo::mail

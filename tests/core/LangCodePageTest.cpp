#include <gtest/gtest.h>

#include <string>

#include "platform/Exceptions.h"
#include "platform/lang/CodePage.h"
#include "tests/core/LangTestSupport.h"

namespace {

struct WesternCase {
    unsigned char Byte;
    char16_t Unit;
};

// Where 1252 departs from Latin-1 (0x80..0x9F), its undefined bytes, and
// plain Latin-1 letters of the Spanish texts.
const WesternCase kWesternCases[] = {
    {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
    {0x93, 0x201C}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE1, u'á'},   {0xF1, u'ñ'},   {0xFF, 0x00FF},
};

TEST(LangCodePage, WesternBytesMapToTheirCharactersAndBack) {
    for (const WesternCase& c : kWesternCases) {
        const std::string byte(1, char(c.Byte));
        EXPECT_EQ(AnsiToUnicode(byte, 1252), std::u16string(1, c.Unit)) << int(c.Byte);
        EXPECT_EQ(UnicodeToAnsi(std::u16string(1, c.Unit), 1252), byte) << int(c.Byte);
    }
}

TEST(LangCodePage, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    const std::u16string wide = AnsiToUnicode(all, 1252);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(UnicodeToAnsi(wide, 1252), all);
}

TEST(LangCodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(UnicodeToAnsi(u"a\u0100b", 1252), "a?b");
    EXPECT_EQ(UnicodeToAnsi(u"\u0080", 1252), "?");          // 0x80 holds the euro sign, not U+0080
    EXPECT_EQ(UnicodeToAnsi(u"x\U0001F600y", 1252), "x?y");  // one character, two code units
    EXPECT_EQ(UnicodeToAnsi(u"\xD800z", 1252), "?z");        // a lone surrogate
}

TEST(LangCodePage, CodePagesWeDoNotCarryFail) {
    for (const unsigned codePage : {1250u, 1251u, 932u, 0u}) {
        SCOPED_TRACE(codePage);
        const std::string message = "Code page " + std::to_string(codePage) + " is not supported";
        EXPECT_EQ(MessageOf<EConvertError>([&] { AnsiToUnicode("a", codePage); }), message);
        EXPECT_EQ(MessageOf<EConvertError>([&] { UnicodeToAnsi(u"a", codePage); }), message);
    }
}

TEST(LangCodePage, LanguagesTakeTheCodePageOfTheirPrimaryLanguage) {
    const struct {
        int LangId;
        unsigned CodePage;
    } cases[] = {{1033, 1252}, {1034, 1252}, {2058, 1252}, {3082, 1252}, {1036, 1252},
                 {1045, 1250}, {1049, 1251}, {1032, 1253}, {1041, 932}};
    for (const auto& c : cases) EXPECT_EQ(LanguageCodePage(c.LangId), c.CodePage) << c.LangId;
}

TEST(LangCodePage, UnknownLanguagesFail) {
    for (const int langId : {0, -1, 0x3FF, 0x10009}) EXPECT_THROW(LanguageCodePage(langId), EConvertError) << langId;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/lang/Translations.h"
#include "tests/core/LangTestSupport.h"

using namespace std::string_literals;

namespace {

// Everything a translation holds, one item a line: "H:" header parameter,
// "C:" constant, "S:" section followed by its "id=text" lines.
std::u16string Dump(const TLangTranslation& t) {
    std::u16string out;
    for (const auto& [key, value] : t.Params) out += u"H:" + key + u"=" + value + u"\n";
    for (const auto& [name, text] : t.Constants) out += u"C:" + Widen(name) + u"=" + text + u"\n";
    for (const auto& [name, texts] : t.Sections) {
        out += u"S:" + name + u"\n";
        for (const auto& [id, text] : texts) out += Widen(std::to_string(id)) + u"=" + text + u"\n";
    }
    return out;
}

std::u16string ReadDump(const std::vector<std::uint8_t>& bytes) {
    return Dump(ReadTranslation(bytes.data(), bytes.size()));
}

struct GrammarCase {
    const char* What;
    std::u16string Text;
    std::u16string Expected;
};

const GrammarCase kGrammarCases[] = {
    // Lines
    {"UTF-16 after the mark", u"[S]\r\n1=Año"s, u"S:S\n1=Año\n"s},
    {"LF ends a line", u"[S]\n1=a\n2=b"s, u"S:S\n1=a\n2=b\n"s},
    {"CR alone ends a line", u"[S]\r1=a\r2=b"s, u"S:S\n1=a\n2=b\n"s},
    {"codes below 33 are trimmed from both ends", u"\t\x01 [S] \x1F\n \t1=a\x02"s, u"S:S\n1=a\n"s},
    {"empty lines are skipped", u"\n\r\n[S]\n\n1=a\n\n"s, u"S:S\n1=a\n"s},
    {"comment lines, also after blanks", u";H=1\n[$CONSTANTS]\n;c=a\n  ;d=b\nc=x;y"s, u"C:c=x;y\n"s},
    // Sections
    {"section names are trimmed", u"[ \tS ]\n1=a"s, u"S:S\n1=a\n"s},
    {"bracket lines that open no section keep the current one", u"[S]\n[T\n[]\n[U]x\n1=a"s, u"S:S\n1=a\n"s},
    {"section names ignore case; a section named again continues", u"[frmConfig]\n1=a\n[Other]\n1=b\n[FRMCONFIG]\n2=c"s,
     u"S:frmConfig\n1=a\n2=c\nS:Other\n1=b\n"s},
    // Pairs
    {"blanks around = and after the text are dropped", u"[S]\n 2 =   Imágenes  "s, u"S:S\n2=Imágenes\n"s},
    {"the key ends at the first =", u"[S]\n1=a=b"s, u"S:S\n1=a=b\n"s},
    {"lines without = or with an empty key are ignored", u"A\n=x\n[S]\n1\n = y"s, u"S:S\n"s},
    {"an empty text is a text", u"[S]\n1="s, u"S:S\n1=\n"s},
    // Header
    {"header values are kept as written", u"Author=a\\nb\\32\nLANGID = 1034 "s,
     u"H:Author=a\\nb\\32\nH:LANGID=1034\n"s},
    {"pairs after the first section are no header", u"Author=x\n[S]\nLastModified=y\n1=z"s, u"H:Author=x\nS:S\n1=z\n"s},
    // Constants
    {"$CONSTANTS in any case; names of letters, digits and _", u"[ $constants ]\ncInfoWait=x\n_c9=y"s,
     u"C:cInfoWait=x\nC:_c9=y\n"s},
    {"constant texts are unescaped", u"[$CONSTANTS]\nc=a\\tb"s, u"C:c=a\tb\n"s},
    // Property ids
    {"ids with or without leading zeros", u"[S]\n00000002=a\n7=b"s, u"S:S\n2=a\n7=b\n"s},
    {"keys that are no number above 0 are ignored", u"[S]\nCaption=a\n0=b\n-3=c\n1x=d\n99999999999=e"s, u"S:S\n"s},
    // Unescaping
    {"\\\\ is one backslash", u"[S]\n1=a\\\\b\\\\n"s, u"S:S\n1=a\\b\\n\n"s},
    {"\\n is CR LF", u"[S]\n1=a\\nb"s, u"S:S\n1=a\r\nb\n"s},
    {"\\t is a tab", u"[S]\n1=a\\tb"s, u"S:S\n1=a\tb\n"s},
    {"\\32 keeps blanks at the ends", u"[S]\n1=\\32Language\\32"s, u"S:S\n1= Language \n"s},
    {"a code takes two digits exactly", u"[S]\n1=\\320\\99\\00"s, u"S:S\n1= 0c\0\n"s},
    {"any other backslash stays", u"[S]\n1=\\q\\5x\\N\\"s, u"S:S\n1=\\q\\5x\\N\\\n"s},
};

TEST(LangTranslations, GrammarOfTheTranslationText) {
    for (const GrammarCase& c : kGrammarCases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ReadDump(StoredUnicode(c.Text)), c.Expected);
        EXPECT_EQ(Dump(ParseTranslation(c.Text)), c.Expected);
    }
}

struct AnsiCase {
    const char* What;
    std::string Bytes;
    std::u16string Expected;
};

// Text without the mark is 8-bit in the code page of its LANGID.
const AnsiCase kAnsiCases[] = {
    {"no LANGID: the code page of 1033", "[S]\n1=Im\xE1genes", u"S:S\n1=Imágenes\n"s},
    {"LANGID 1034", "LANGID=1034\r\n[S]\r\n1=\x80", u"H:LANGID=1034\nS:S\n1=€\n"s},
    {"a LANGID that is no number: 1033", "LANGID=Spanish\n[S]\n1=\xF1", u"H:LANGID=Spanish\nS:S\n1=ñ\n"s},
    {"FE FF is no mark: its first line opens no section", "\xFE\xFF[S]\n1=a", u"H:1=a\n"s},
};

TEST(LangTranslations, EightBitTextInTheCodePageOfItsLanguage) {
    for (const AnsiCase& c : kAnsiCases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ReadDump(BytesOf(c.Bytes)), c.Expected);
    }
}

TEST(LangTranslations, EightBitTextOfACodePageWeDoNotCarryFails) {
    const auto bytes = BytesOf("LANGID=1045\n[S]\n1=a");
    EXPECT_EQ(MessageOf<EConvertError>([&] { ReadTranslation(bytes.data(), bytes.size()); }),
              "Code page 1250 is not supported");
}

struct ErrorCase {
    const char* What;
    std::vector<std::uint8_t> Bytes;
    std::string Line;  // what follows "Loading translations failed." CR LF
};

const ErrorCase kErrorCases[] = {
    {"a constant name that starts with a digit", StoredUnicode(u"[$CONSTANTS]\r\n9abc=x"),
     "Line 1: Invalid constant name (\"9abc\")"},
    {"a constant name with a blank, after skipped lines", StoredUnicode(u"Author=x\r\n\r\n[$CONSTANTS]\r\nc Info=x"),
     "Line 3: Invalid constant name (\"c Info\")"},
    {"a constant name with a letter beyond ASCII", StoredUnicode(u"[$CONSTANTS]\nnombreñ=x"),
     "Line 1: Invalid constant name (\"nombre\xF1\")"},
    {"an 8-bit constant name", BytesOf("[$CONSTANTS]\n\x80x=1"), "Line 1: Invalid constant name (\"\x80x\")"},
    {"a constant defined twice, in another case",
     StoredUnicode(u"; note\r\n\r\n[$CONSTANTS]\r\ncInfoWait=a\r\n[]\r\nCINFOWAIT=b"),
     "Line 5: Duplicate constant name (\"CINFOWAIT\")"},
    {"an id given twice, once with leading zeros", StoredUnicode(u"[frmConfig]\n00000002=a\n2=b"),
     "Line 2: Duplicate property value translation ID (2)"},
    {"an id given twice in a section named again",
     StoredUnicode(u"[frmConfig]\r2=a\r[other]\r2=b\r[FRMCONFIG]\r00000002=c"),
     "Line 5: Duplicate property value translation ID (2)"},
};

TEST(LangTranslations, FailingLinesNameTheirZeroBasedNumber) {
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(MessageOf<EDKLangError>([&] { ReadTranslation(c.Bytes.data(), c.Bytes.size()); }),
                  "Loading translations failed.\r\n" + c.Line);
    }
}

}  // namespace

// The stored language data as the build generates it for the executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/lang/Translations.h"
#include "tests/core/LangTestSupport.h"

namespace {

std::u16string IdKey(int id) {
    char key[16];
    std::snprintf(key, sizeof key, "%08d", id);
    return Widen(key);
}

// The text after the mark, cut into lines at CR LF; a lone CR or LF stays in its line.
std::vector<std::u16string> CrLfLines(const std::u16string& text, bool& endsWithCrLf) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    endsWithCrLf = start == text.size();
    return lines;
}

TEST(LangResources, SpanishTranslationHasItsSizeAndThirtyThreeLines) {
    const auto stored = ReadGenerated("LNG_SPANISH.bin");
    ASSERT_EQ(stored.size(), 1680u);
    ASSERT_EQ(stored[0], 0xFF);
    ASSERT_EQ(stored[1], 0xFE);
    std::u16string text;
    for (std::size_t i = 2; i < stored.size(); i += 2) text.push_back(char16_t(stored[i] | stored[i + 1] << 8));
    EXPECT_EQ(text.size(), 839u);
    EXPECT_EQ(text.find_first_of(u"\r\n"), text.find(u"\r\n")) << "every line break is CR LF";

    bool endsWithCrLf = false;
    const std::vector<std::u16string> lines = CrLfLines(text, endsWithCrLf);
    EXPECT_TRUE(endsWithCrLf);
    ASSERT_EQ(lines.size(), 33u);

    EXPECT_EQ(lines[0].substr(0, 7), u"Author=");
    EXPECT_EQ(lines[0].size(), 7u + 12u) << "the translator's name has 12 characters";
    std::vector<std::u16string> expected = {u"SourceLANGID=1033",
                                            u"LANGID=1034",
                                            u"Generator=DKLang Translation Editor v3.0",
                                            u"LastModified=2006-11-25 14:15:00",
                                            u"",
                                            u"[frmConfig]"};
    for (const DialogCaption& caption : DialogCaptions())
        if (caption.Spanish) expected.push_back(IdKey(caption.Id) + u"=" + *caption.Spanish);
    for (const char16_t* line :
         {u"", u"[$CONSTANTS]", u"cInfoEnded=Listo.", u"cInfoSelect=Clic en la imagen para seleccionar.",
          u"cInfoWait=Espere mientras se coloca el papel tapiz."})
        expected.push_back(line);
    EXPECT_EQ(std::vector<std::u16string>(lines.begin() + 1, lines.end()), expected);
}

TEST(LangResources, SpanishTranslationReadsToTheSpanishTexts) {
    const auto stored = ReadGenerated("LNG_SPANISH.bin");
    const TLangTranslation translation = ReadTranslation(stored.data(), stored.size());
    EXPECT_EQ(translation.Params.at(u"LANGID"), u"1034");
    TLangPropertyTexts spanish;
    for (const DialogCaption& caption : DialogCaptions())
        if (caption.Spanish) spanish[caption.Id] = *caption.Spanish;
    ASSERT_EQ(translation.Sections.size(), 1u);
    EXPECT_EQ(translation.Sections.at(u"frmConfig"), spanish);
    EXPECT_EQ(translation.Constants,
              (decltype(translation.Constants){{"cInfoEnded", u"Listo."},
                                               {"cInfoSelect", u"Clic en la imagen para seleccionar."},
                                               {"cInfoWait", u"Espere mientras se coloca el papel tapiz."}}));
}

TEST(LangResources, ConstantsTableLayout) {
    const auto stored = ReadGenerated("DKLANG_CONSTS.bin");
    ASSERT_EQ(stored.size(), 196u);
    EXPECT_EQ(stored[0], 2) << "stream version";
    EXPECT_EQ(stored[1], 1) << "flag";
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin() + 2, stored.begin() + 6),
              (std::vector<std::uint8_t>{3, 0, 0, 0}));
    const struct {
        std::size_t Offset;
        std::string Name;
        std::u16string Text;
    } records[] = {{6, "cInfoEnded", u"Ready."},
                   {32, "cInfoSelect", u"Click on one image to select it."},
                   {111, "cInfoWait", u"Wait until the wallpaper is placed."}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.Name);
        std::size_t at = r.Offset;
        const auto word = [&] {
            const std::size_t w = stored[at] | stored[at + 1] << 8;
            at += 2;
            return w;
        };
        ASSERT_EQ(word(), r.Name.size());
        EXPECT_EQ(std::string(stored.begin() + std::ptrdiff_t(at), stored.begin() + std::ptrdiff_t(at + r.Name.size())),
                  r.Name);
        at += r.Name.size();
        ASSERT_EQ(word(), r.Text.size());
        for (const char16_t c : r.Text) EXPECT_EQ(word(), std::size_t(c));
    }
    EXPECT_EQ(stored[194], 0);
    EXPECT_EQ(stored[195], 0);
}

}  // namespace

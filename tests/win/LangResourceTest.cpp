// The language data inside the real Veridane01.scr: its language tags and
// sizes, and the language manager reading it through the Win32 resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "platform/lang/LangManager.h"
#include "platform/win32/ResourceStream.h"

namespace {

// The saver loaded as data only.
win32::Library LoadScr() { return win32::Library(ScrPath().c_str(), LOAD_LIBRARY_AS_DATAFILE); }

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR languages) {
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

TEST(LangScrResources, EachLanguageResourceExistsOnceWithItsTagAndSize) {
    const win32::Library scr = LoadScr();
    ASSERT_NE(scr.Handle(), nullptr) << "cannot load " << ScrPath();
    const struct {
        const char* Name;
        WORD Language;
        DWORD Size;
    } cases[] = {{"LNG_SPANISH", 2058, 1680}, {"DKLANG_CONSTS", 0, 196}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<WORD> languages;
        EnumResourceLanguagesA(scr.Handle(), RT_RCDATA, c.Name, CollectLanguage, LONG_PTR(&languages));
        EXPECT_EQ(languages, std::vector<WORD>{c.Language});
        const HRSRC info = FindResourceExA(scr.Handle(), RT_RCDATA, c.Name, c.Language);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(SizeofResource(scr.Handle(), info), c.Size);
    }
}

TEST(LangScrResources, TheManagerReadsTheConstantsAndTheSpanishTranslation) {
    const win32::Library scr = LoadScr();
    ASSERT_NE(scr.Handle(), nullptr) << "cannot load " << ScrPath();
    const Win32ResourceModule module(scr.Handle());
    TDKLanguageManager manager(module);
    EXPECT_EQ(manager.ConstantText("cInfoSelect"), u"Click on one image to select it.");
    manager.AddLanguageResource(module, u"LNG_SPANISH", 1034);
    manager.SelectLanguageIndex(1);
    EXPECT_EQ(manager.LanguageID(), 1034);
    EXPECT_EQ(manager.ConstantText("cInfoSelect"), u"Clic en la imagen para seleccionar.");
    EXPECT_EQ(manager.ConstantText("cInfoWait"), u"Espere mientras se coloca el papel tapiz.");
    manager.SelectLanguageIndex(0);
    EXPECT_EQ(manager.ConstantText("cInfoEnded"), u"Ready.");
}

}  // namespace

// The language manager and the dialog's controller, over the generated
// language data and a stand-in dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Exceptions.h"
#include "platform/lang/LangManager.h"
#include "platform/lang/LanguageController.h"
#include "platform/memory/ResourceStream.h"
#include "tests/core/LangTestSupport.h"

namespace {

const std::u16string kSpanishResource = u"LNG_SPANISH";

struct ConstantCase {
    const char* Name;
    std::u16string English;
    std::u16string Spanish;
};
const ConstantCase kConstants[] = {
    {"cInfoEnded", u"Ready.", u"Listo."},
    {"cInfoSelect", u"Click on one image to select it.", u"Clic en la imagen para seleccionar."},
    {"cInfoWait", u"Wait until the wallpaper is placed.", u"Espere mientras se coloca el papel tapiz."},
};

MemoryResourceModule ProgramModule() {
    MemoryResourceModule module;
    module.Add("DKLANG_CONSTS", RT_RCDATA_ID, ReadGenerated("DKLANG_CONSTS.bin"));
    module.Add("LNG_SPANISH", RT_RCDATA_ID, ReadGenerated("LNG_SPANISH.bin"));
    return module;
}

// The dialog's start: a controller over the form, then Spanish registered as
// the dialog's creation handler registers it.
class LangSwitching : public testing::Test {
protected:
    LangSwitching() {
        Bind(controller);
        manager.AddLanguageResource(module, kSpanishResource, 1034);
    }

    static void Bind(TDKLanguageController& c) {
        const auto langData = ReadGenerated("LANGDATA.bin");
        c.SetLangData(ReadLangData(langData.data(), langData.size()));
        c.Loaded();
    }

    void AddResource(const std::string& name, const std::string& bytes) {
        module.Add(name, RT_RCDATA_ID, BytesOf(bytes));
    }

    void ExpectCaptions(bool spanish, FakeDialog& form) {
        for (const DialogCaption& caption : DialogCaptions())
            EXPECT_EQ(form.Caption(caption.Component),
                      Ansi(spanish && caption.Spanish ? *caption.Spanish : caption.English))
                << "id " << caption.Id;
    }
    void ExpectCaptions(bool spanish) { ExpectCaptions(spanish, dialog); }

    void ExpectConstants(bool spanish) {
        for (const ConstantCase& c : kConstants)
            EXPECT_EQ(manager.ConstantText(c.Name), spanish ? c.Spanish : c.English) << c.Name;
    }

    MemoryResourceModule module = ProgramModule();
    TDKLanguageManager manager{module};
    FakeDialog dialog;
    TDKLanguageController controller{dialog, manager};
};

TEST_F(LangSwitching, StartsInEnglishWithTheDesignedCaptions) {
    EXPECT_EQ(manager.LanguageID(), 1033);
    EXPECT_EQ(manager.CodePage(), 1252u);
    ExpectCaptions(false);
    ExpectConstants(false);
}

TEST_F(LangSwitching, SpanishTranslatesAllButTheCreditsAndTheWebAddress) {
    manager.SelectLanguageIndex(1);
    EXPECT_EQ(manager.LanguageID(), 1034);
    ExpectCaptions(true);
    ExpectConstants(true);
    // ids 14 to 17 have no Spanish entry; 20 and 21 read alike in both languages
    EXPECT_EQ(dialog.Caption("Label4"), Ansi(u"Lucía Ferrán"));
    EXPECT_EQ(dialog.Caption("lblWebLink"), "www.zentrova.com");
    EXPECT_EQ(dialog.Caption("radEnlish"), "English");
}

TEST_F(LangSwitching, CaptionsAreEightBitTextInCodePage1252) {
    manager.SelectLanguageIndex(1);
    EXPECT_EQ(dialog.Caption("tabImg"), "Im\xE1genes");
    EXPECT_EQ(dialog.Caption("radSpanish"), "Espa\xF1ol");
    EXPECT_EQ(dialog.Caption("gbxOp"), "Opciones de visualizaci\xF3n");
}

TEST_F(LangSwitching, BackToEnglishRestoresEveryCaptionAndConstant) {
    manager.SelectLanguageIndex(1);
    manager.SelectLanguageIndex(0);
    EXPECT_EQ(manager.LanguageID(), 1033);
    ExpectCaptions(false);
    ExpectConstants(false);
    EXPECT_EQ(dialog.Caption("gbxTimeOption"), " Time Options (in seconds) ");
}

TEST_F(LangSwitching, PropertiesWithoutAnIdAreNeverTouched) {
    dialog.SetCaption("lblInfo", "");
    manager.SelectLanguageIndex(1);
    manager.SelectLanguageIndex(0);
    EXPECT_EQ(dialog.Caption("lblInfo"), "");
}

TEST_F(LangSwitching, SelectingTheCurrentLanguageAgainChangesNoText) {
    for (const int index : {1, 0}) {
        SCOPED_TRACE(index);
        manager.SelectLanguageIndex(index);
        dialog.SetCaption("tabImg", "edited");
        manager.SelectLanguageIndex(index);
        EXPECT_EQ(dialog.Caption("tabImg"), "edited");
    }
}

TEST_F(LangSwitching, SpanishIsReadAfreshAtEverySelectionAndEnglishReadsNothing) {
    manager.SelectLanguageIndex(1);
    AddResource("LNG_SPANISH", "[$CONSTANTS]\n1st=x");
    EXPECT_THROW(manager.SelectLanguageIndex(1), EDKLangError);
    manager.SelectLanguageIndex(0);
    manager.SelectLanguageIndex(0);
    ExpectCaptions(false);
}

TEST_F(LangSwitching, RegisteringSpanishAgainReplacesItsResource) {
    // The section name in another case still names the dialog.
    AddResource("LNG_OTHER", "LANGID=1034\n[FRMCONFIG]\n2=Otras\n");
    manager.AddLanguageResource(module, u"LNG_OTHER", 1034);
    manager.SelectLanguageIndex(1);
    EXPECT_EQ(dialog.Caption("tabImg"), "Otras");
    EXPECT_EQ(dialog.Caption("tabAbout"), "About...");
    EXPECT_EQ(MessageOf<EListError>([&] { manager.SelectLanguageIndex(2); }), "List index out of bounds (1)");
}

TEST_F(LangSwitching, RegisteringTheDefaultLanguageIsIgnored) {
    manager.AddLanguageResource(module, u"LNG_MISSING", 1033);
    manager.SelectLanguageIndex(0);
    manager.SelectLanguageIndex(1);
    ExpectCaptions(true);
    EXPECT_EQ(MessageOf<EListError>([&] { manager.SelectLanguageIndex(2); }), "List index out of bounds (1)");
}

TEST_F(LangSwitching, IndexesBeyondTheRegisteredLanguagesFailAndKeepTheLanguage) {
    manager.SelectLanguageIndex(1);
    for (const auto& [index, shown] : {std::pair{2, 1}, {5, 4}, {-1, -2}}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(MessageOf<EListError>([&] { manager.SelectLanguageIndex(index); }),
                  "List index out of bounds (" + std::to_string(shown) + ")");
        EXPECT_EQ(manager.LanguageID(), 1034);
        ExpectCaptions(true);
    }
}

TEST_F(LangSwitching, FailuresWhileReadingALanguageKeepTheLanguage) {
    AddResource("LNG_BROKEN", "[frmConfig]\n2=a\n00000002=b");
    // Readable as UTF-16, refused only for the 8-bit captions of its language.
    module.Add("LNG_POLISH", RT_RCDATA_ID, StoredUnicode(u"LANGID=1045\n[frmConfig]\n2=Obrazy"));
    // 1036 takes index 2 and keeps it when registered again; 1045 takes index 3.
    const struct {
        const char* Resource;
        int LangId;
        int Index;
        std::string Message;
    } cases[] = {
        {"LNG_FRENCH", 1036, 2, "Resource LNG_FRENCH not found"},
        {"LNG_BROKEN", 1036, 2, "Loading translations failed.\r\nLine 2: Duplicate property value translation ID (2)"},
        {"LNG_POLISH", 1045, 3, "Code page 1250 is not supported"},
    };
    manager.SelectLanguageIndex(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Resource);
        manager.AddLanguageResource(module, Widen(c.Resource), c.LangId);
        EXPECT_EQ(MessageOf<Exception>([&] { manager.SelectLanguageIndex(c.Index); }), c.Message);
        EXPECT_EQ(manager.LanguageID(), 1034);
        ExpectCaptions(true);
        ExpectConstants(true);
    }
}

TEST_F(LangSwitching, ATranslationChangesOnlyTheConstantsThatItDefines) {
    AddResource("LNG_FRENCH", "LANGID=1036\n[$CONSTANTS]\ncInfoWait=Attendez.\n");
    manager.AddLanguageResource(module, u"LNG_FRENCH", 1036);
    manager.SelectLanguageIndex(1);
    manager.SelectLanguageIndex(2);
    EXPECT_EQ(manager.ConstantText("cInfoWait"), u"Attendez.");
    EXPECT_EQ(manager.ConstantText("cInfoSelect"), u"Clic en la imagen para seleccionar.");
    ExpectCaptions(false);  // no section for the dialog: every caption as designed
    manager.SelectLanguageIndex(0);
    ExpectConstants(false);
}

TEST_F(LangSwitching, ConstantsAreFoundWithoutRegardToCase) {
    for (const char* name : {"cInfoSelect", "cinfoselect", "CINFOSELECT"})
        EXPECT_EQ(manager.ConstantText(name), u"Click on one image to select it.") << name;
    EXPECT_EQ(MessageOf<EDKLangError>([&] { manager.ConstantText("cInfoNone"); }), "Constant \"cInfoNone\" not found");
}

TEST_F(LangSwitching, AFormCreatedInSpanishCatchesUpAndKeepsItsDesignedTexts) {
    manager.SelectLanguageIndex(1);
    FakeDialog later;
    TDKLanguageController laterController(later, manager);
    Bind(laterController);
    ExpectCaptions(true, later);
    manager.SelectLanguageIndex(0);
    ExpectCaptions(false, later);
}

TEST_F(LangSwitching, ADestroyedControllerIsNoLongerTranslated) {
    {
        FakeDialog gone;
        TDKLanguageController goneController(gone, manager);
        Bind(goneController);
    }
    manager.SelectLanguageIndex(1);  // would write into the destroyed form if still registered
    ExpectCaptions(true);
}

// A second form with one label: its own section of the translation.
class OtherForm : public FakeTexts<TLangForm> {
public:
    OtherForm() {
        Texts["Caption"] = "Other";
        Label.Texts["Caption"] = "Label";
    }
    std::string Name() const override { return "frmOther"; }
    TLangComponent* FindComponent(const std::string& name) override { return name == "lbl" ? &Label : nullptr; }

    FakeComponent Label;
};

TEST_F(LangSwitching, EachFormReadsTheSectionNamedAfterIt) {
    AddResource("LNG_TWO_FORMS", "[frmConfig]\n1=Uno\n[FRMOTHER]\n1=Otro\n2=Etiqueta\n");
    manager.AddLanguageResource(module, u"LNG_TWO_FORMS", 1034);
    OtherForm other;
    TDKLanguageController otherController(other, manager);
    otherController.SetLangData({"frmOther", {{1, "Caption"}}, {{"lbl", {{2, "Caption"}}, {}}}});
    otherController.Loaded();
    manager.SelectLanguageIndex(1);
    EXPECT_EQ(dialog.Caption("frmConfig"), "Uno");
    EXPECT_EQ(dialog.Caption("tabImg"), "Images");
    EXPECT_EQ(other.Texts.at("Caption"), "Otro");
    EXPECT_EQ(other.Label.Texts.at("Caption"), "Etiqueta");
}

TEST_F(LangSwitching, ComponentsThatTheFormLacksAreLeftOut) {
    FakeDialog partial;
    partial.Remove("Label7");
    TDKLanguageController partialController(partial, manager);
    Bind(partialController);
    manager.SelectLanguageIndex(1);
    EXPECT_EQ(partial.Caption("tabImg"), "Im\xE1genes");
}

TEST(LangManagerConstants, WithoutTheTableTheManagerStartsAndEveryConstantFails) {
    MemoryResourceModule module;
    module.Add("LNG_SPANISH", RT_RCDATA_ID, ReadGenerated("LNG_SPANISH.bin"));
    TDKLanguageManager manager(module);
    manager.AddLanguageResource(module, kSpanishResource, 1034);
    for (const int index : {0, 1}) {
        manager.SelectLanguageIndex(index);
        EXPECT_EQ(MessageOf<EDKLangError>([&] { manager.ConstantText("cInfoSelect"); }),
                  "Constant \"cInfoSelect\" not found");
    }
}

// LangManager() keeps its one manager for the whole process; the check runs
// in a fresh process so that the first call is its own.
TEST(LangManagerDeathTest, TheProcessManagerIsMadeOnTheFirstCallFromTheProgramsModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static const MemoryResourceModule module = ProgramModule();
            SetMainResourceModule(&module);
            TDKLanguageManager& first = LangManager();
            SetMainResourceModule(nullptr);
            const bool same = &LangManager() == &first;
            const bool english = first.LanguageID() == 1033 && first.ConstantText("cInfoWait") == kConstants[2].English;
            std::exit(same && english ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

#pragma once
// The language manager: the registered languages, the named constants, and
// the controllers whose forms it translates when a language is selected.
#include <optional>
#include <string>
#include <vector>

#include "platform/ResourceStream.h"
#include "platform/lang/LangConstants.h"
#include "platform/lang/Translations.h"

class TDKLanguageController;

class TDKLanguageManager {
public:
    static constexpr int kDefaultLanguageID = 1033;

    // Starts in the default language with the constants of the module's
    // "DKLANG_CONSTS", or with none when the module lacks it.
    explicit TDKLanguageManager(const ResourceModule& module);
    TDKLanguageManager(const TDKLanguageManager&) = delete;
    TDKLanguageManager& operator=(const TDKLanguageManager&) = delete;

    // Registers the translation resource of a language; its position in the
    // list (from 1) is its language index. A language registered again keeps
    // its index and takes the new resource; the default language is never
    // registered. The module must outlive the manager.
    void AddLanguageResource(const ResourceModule& module, const std::u16string& resourceName, int langId);

    // 0 selects the default language, n the n-th registered one. The
    // translation is read afresh from its resource each time; a failure
    // leaves the language as it was.
    void SelectLanguageIndex(int index);

    // The constant's text in the current language; the name is compared
    // without regard to case.
    std::u16string ConstantText(const std::string& name) const;

    int DefaultLanguageID() const { return kDefaultLanguageID; }
    int LanguageID() const { return FLanguageID; }
    unsigned CodePage() const { return FCodePage; }

    // Controllers are translated by every later selection from registration
    // until removal.
    void AddController(TDKLanguageController& controller);
    void RemoveController(TDKLanguageController& controller);
    // Gives a controller whose form has just been read the current language.
    void CatchUp(TDKLanguageController& controller) const;

private:
    struct TLanguageResource {
        const ResourceModule* Module;
        std::u16string Name;
        int LangId;
    };

    int LanguageIDOfIndex(int index) const;
    // The language's translation; none for the default language.
    std::optional<TLangTranslation> ReadLanguage(int langId) const;
    void SelectLanguageID(int langId);
    void ApplyConstants(const TLangTranslation* translation);

    int FLanguageID = kDefaultLanguageID;
    unsigned FCodePage;
    TLangConstants FConstants;
    std::vector<TLanguageResource> FLanguages;
    std::vector<TDKLanguageController*> FControllers;
};

// The process's language manager, created on the first call over the
// program's own module.
TDKLanguageManager& LangManager();

#include "platform/lang/LangManager.h"

#include <algorithm>
#include <string>

#include "platform/Exceptions.h"
#include "platform/lang/CodePage.h"
#include "platform/lang/LanguageController.h"

namespace {
constexpr char kConstantsResource[] = "DKLANG_CONSTS";
}

TDKLanguageManager::TDKLanguageManager(const ResourceModule& module) : FCodePage(LanguageCodePage(kDefaultLanguageID)) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (module.Find(kConstantsResource, RT_RCDATA_ID, data, size)) FConstants = ReadConstants(data, size, FCodePage);
}

void TDKLanguageManager::AddLanguageResource(const ResourceModule& module, const std::u16string& resourceName,
                                             int langId) {
    if (langId == kDefaultLanguageID) return;
    const TLanguageResource resource{&module, resourceName, langId};
    const auto same = std::find_if(FLanguages.begin(), FLanguages.end(),
                                   [langId](const TLanguageResource& r) { return r.LangId == langId; });
    if (same != FLanguages.end())
        *same = resource;
    else
        FLanguages.push_back(resource);
}

int TDKLanguageManager::LanguageIDOfIndex(int index) const {
    if (index == 0) return kDefaultLanguageID;
    if (index < 0 || std::size_t(index) > FLanguages.size())
        throw EListError("List index out of bounds (" + std::to_string(index - 1) + ")");
    return FLanguages[std::size_t(index) - 1].LangId;
}

void TDKLanguageManager::SelectLanguageIndex(int index) { SelectLanguageID(LanguageIDOfIndex(index)); }

std::optional<TLangTranslation> TDKLanguageManager::ReadLanguage(int langId) const {
    if (langId == kDefaultLanguageID) return std::nullopt;
    // Every language other than the default one gets its id from a
    // registration, and none is ever withdrawn; checked all the same.
    const auto resource = std::find_if(FLanguages.begin(), FLanguages.end(),
                                       [langId](const TLanguageResource& r) { return r.LangId == langId; });
    if (resource == FLanguages.end()) throw EDKLangError("Language " + std::to_string(langId) + " is not registered");
    // Resource names are ASCII, so the Western code page carries them unchanged.
    const TResourceStream stream(*resource->Module, UnicodeToAnsi(resource->Name, kCodePageWestern));
    return ReadTranslation(stream.Memory(), stream.Size());
}

void TDKLanguageManager::SelectLanguageID(int langId) {
    const std::optional<TLangTranslation> translation = ReadLanguage(langId);
    if (langId == FLanguageID) return;
    const unsigned codePage = LanguageCodePage(langId);
    // Refused here, before anything changes, rather than halfway through the forms.
    CheckCodePage(codePage);
    FLanguageID = langId;
    FCodePage = codePage;
    const TLangTranslation* applied = translation ? &*translation : nullptr;
    ApplyConstants(applied);
    for (TDKLanguageController* controller : FControllers) controller->Translate(applied, FCodePage);
}

// Without a translation every constant returns to its default; a translation
// changes only the constants that it defines.
void TDKLanguageManager::ApplyConstants(const TLangTranslation* translation) {
    for (auto& [name, constant] : FConstants) {
        if (!translation) {
            constant.Text = constant.DefaultText;
        } else if (const auto it = translation->Constants.find(name); it != translation->Constants.end()) {
            constant.Text = it->second;
        }
    }
}

std::u16string TDKLanguageManager::ConstantText(const std::string& name) const {
    const auto it = FConstants.find(name);
    if (it == FConstants.end()) throw EDKLangError("Constant \"" + name + "\" not found");
    return it->second.Text;
}

void TDKLanguageManager::AddController(TDKLanguageController& controller) { FControllers.push_back(&controller); }

void TDKLanguageManager::RemoveController(TDKLanguageController& controller) {
    FControllers.erase(std::remove(FControllers.begin(), FControllers.end(), &controller), FControllers.end());
}

void TDKLanguageManager::CatchUp(TDKLanguageController& controller) const {
    if (FLanguageID == kDefaultLanguageID) return;
    const std::optional<TLangTranslation> translation = ReadLanguage(FLanguageID);
    controller.Translate(&*translation, FCodePage);
}

TDKLanguageManager& LangManager() {
    static TDKLanguageManager manager(MainResourceModule());
    return manager;
}

#include "platform/lang/LanguageController.h"

#include "platform/lang/CodePage.h"

TDKLanguageController::TDKLanguageController(TLangForm& form, TDKLanguageManager& manager)
    : FForm(form), FManager(manager) {
    FManager.AddController(*this);
}

TDKLanguageController::~TDKLanguageController() { FManager.RemoveController(*this); }

bool TDKLanguageController::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name != "LangData") return TComponent::SetStoredProperty(name, value);
    FLangData = ReadLangData(value.Bytes.data(), value.Bytes.size());
    return true;
}

void TDKLanguageController::Loaded() {
    FProperties.clear();
    Bind(FLangData, FForm);
    FManager.CatchUp(*this);
}

// The form owns every component that LangData names, nested entries included,
// so all of them are found through the form. Names or properties that the
// form lacks are left out.
void TDKLanguageController::Bind(const TLangDataEntry& entry, TLangComponent& component) {
    for (const TLangDataProperty& property : entry.Properties) {
        std::string designed;
        if (component.ReadText(property.Name, designed))
            FProperties.push_back(
                {&component, property.Name, property.Id, AnsiToUnicode(designed, FManager.CodePage())});
    }
    for (const TLangDataEntry& child : entry.Children)
        if (TLangComponent* found = FForm.FindComponent(child.Name)) Bind(child, *found);
}

void TDKLanguageController::Translate(const TLangTranslation* translation, unsigned codePage) {
    const TLangPropertyTexts* texts = nullptr;
    if (translation) {
        const auto section = translation->Sections.find(AnsiToUnicode(FForm.Name(), codePage));
        if (section != translation->Sections.end()) texts = &section->second;
    }
    for (const TBoundProperty& property : FProperties) {
        const std::u16string* text = &property.DesignedText;
        if (texts)
            if (const auto it = texts->find(property.Id); it != texts->end()) text = &it->second;
        property.Component->WriteText(property.Name, UnicodeToAnsi(*text, codePage));
    }
}

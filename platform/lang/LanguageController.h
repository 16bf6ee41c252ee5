#pragma once
// The language controller of a form: binds the form's translatable properties
// by the ids of its LangData, keeps their designed texts, and rewrites them
// whenever the language manager applies a language.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/Component.h"
#include "platform/lang/LangData.h"
#include "platform/lang/LangManager.h"

// A component as the controller sees it: named text properties holding 8-bit
// text in the code page of the current language.
class TLangComponent {
public:
    virtual ~TLangComponent() = default;
    // False when the component has no text property of that name.
    virtual bool ReadText(const std::string& property, std::string& text) const = 0;
    virtual void WriteText(const std::string& property, const std::string& text) = 0;
};

// The form that a controller sits on; it owns the components that LangData names.
class TLangForm : public TLangComponent {
public:
    virtual std::string Name() const = 0;
    // The component of that name, or nullptr.
    virtual TLangComponent* FindComponent(const std::string& name) = 0;
};

class TDKLanguageController : public TComponent {
public:
    // Registers with the manager, which must outlive the controller.
    explicit TDKLanguageController(TLangForm& form, TDKLanguageManager& manager = LangManager());
    ~TDKLanguageController() override;
    TDKLanguageController(const TDKLanguageController&) = delete;
    TDKLanguageController& operator=(const TDKLanguageController&) = delete;

    // The stored entries, as the form's description carries them.
    void SetLangData(TLangDataEntry langData) { FLangData = std::move(langData); }
    const TLangDataEntry& LangData() const { return FLangData; }
    // "LangData" from the form's stream.
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;

    // Called once the form has been read: binds the entries, records each
    // property's designed text and catches up with the current language.
    void Loaded();

    // Each bound property takes the text of its id from the section named
    // after the form, else its designed text (also when translation is null).
    void Translate(const TLangTranslation* translation, unsigned codePage);

private:
    struct TBoundProperty {
        TLangComponent* Component;
        std::string Name;
        std::int32_t Id;
        std::u16string DesignedText;
    };

    void Bind(const TLangDataEntry& entry, TLangComponent& component);

    TLangForm& FForm;
    TDKLanguageManager& FManager;
    TLangDataEntry FLangData;
    std::vector<TBoundProperty> FProperties;
};

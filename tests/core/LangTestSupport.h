#pragma once
// Shared fixtures of the language tests: the generated language data, and a
// stand-in for the configuration dialog with its named components and their
// designed captions.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lang/CodePage.h"
#include "platform/lang/LanguageController.h"

inline std::vector<std::uint8_t> ReadGenerated(const std::string& name) {
    std::ifstream in(std::string(VD_GENERATED_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("generated file missing: " + name);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The message of the E that f raises; a test failure when it raises none.
template <class E, class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "nothing was raised";
    return {};
}

inline std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// UTF-16 text as a stored translation: the mark FF FE, then little-endian units.
inline std::vector<std::uint8_t> StoredUnicode(const std::u16string& text) {
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    for (const char16_t c : text) {
        bytes.push_back(std::uint8_t(c));
        bytes.push_back(std::uint8_t(c >> 8));
    }
    return bytes;
}

inline std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

inline std::string Ansi(const std::u16string& text) { return UnicodeToAnsi(text, kCodePageWestern); }

// One translatable caption of the dialog: its id, component, designed English
// text and Spanish text (none: the translation leaves it as designed).
struct DialogCaption {
    int Id;
    std::string Component;
    std::u16string English;
    std::optional<std::u16string> Spanish;
};

inline const std::vector<DialogCaption>& DialogCaptions() {
    static const std::vector<DialogCaption> captions = {
        {1, "frmConfig", u"Veridane 01", u"Pradelia 01"},
        {2, "tabImg", u"Images", u"Imágenes"},
        {4, "btnSetWallpaper", u"&Set the image as Wallpaper", u"&Colocar imagen como papel tapiz"},
        {5, "tabConfig", u"Configuration", u"Configuración"},
        {6, "tabAbout", u"About...", u"Acerca de..."},
        {7, "btnCancel", u"&Cancel", u"&Cancelar"},
        {8, "btnAcept", u"&Ok", u"&Aceptar"},
        {9, "gbxAbout", u" About ", u"Acerca"},
        {10, "Label3D1", u"Veridane 01", u"Pradelia 01"},
        {11, "Label1", u"Version 1.0", u"Versión 1.0"},
        {12, "Label2", u"Designed by:", u"Elaborado por:"},
        {13, "Label3", u"Photograph and Art:", u"Fotografía y arte:"},
        {14, "Label4", u"Lucía Ferrán", std::nullopt},
        {15, "Label5", u"Tomás Ibarrola", std::nullopt},
        {16, "Label6", u"Nadia Quintero", std::nullopt},
        {17, "lblWebLink", u"www.zentrova.com", std::nullopt},
        {18, "gbxLang", u" Language ", u"Idioma"},
        {19, "gbxOp", u" Display Options ", u"Opciones de visualización"},
        {20, "radEnlish", u"English", u"English"},
        {21, "radSpanish", u"Español", u"Español"},
        {22, "radOpOriginal", u"View image in original size", u"Ver en tamaño original"},
        {23, "radOpScale", u"Scale image proportionally", u"Ver en tamaño proporcional"},
        {24, "radOpFit", u"Fit image to screen size", u"Ajustar tamaño a pantalla"},
        {25, "gbxTimeOption", u" Time Options (in seconds) ", u"Opción de tiempo (en segundos)"},
        {26, "Label7", u"Image display time", u"Tiempo de espera de imagen"},
    };
    return captions;
}

// The dialog's components below the form, in the order of its LangData.
inline const std::vector<std::string>& DialogComponentNames() {
    static const std::vector<std::string> names = {
        "imgTop",     "pgcOp",         "tabImg",     "lblInfo",  "sclImgs",       "img01",      "img02",
        "img03",      "img04",         "img05",      "img06",    "img07",         "shpSel",     "btnSetWallpaper",
        "tabConfig",  "tabAbout",      "btnCancel",  "btnAcept", "gbxAbout",      "Image1",     "Shape1",
        "Shape2",     "Label3D1",      "Label1",     "Label2",   "Label3",        "Label4",     "Label5",
        "Label6",     "lblWebLink",    "gbxLang",    "gbxOp",    "Image2",        "Image3",     "radEnlish",
        "radSpanish", "radOpOriginal", "radOpScale", "radOpFit", "gbxTimeOption", "txtImgWait", "Label7",
        "img08",      "img09",         "img10",
    };
    return names;
}

// Text properties held as 8-bit text, the way the dialog's controls hold them.
template <class Base>
class FakeTexts : public Base {
public:
    std::map<std::string, std::string> Texts;

    bool ReadText(const std::string& property, std::string& text) const override {
        const auto it = Texts.find(property);
        if (it == Texts.end()) return false;
        text = it->second;
        return true;
    }
    void WriteText(const std::string& property, const std::string& text) override { Texts.at(property) = text; }
};

using FakeComponent = FakeTexts<TLangComponent>;

// The dialog as its description designs it: every component of the LangData
// order, captions where the dialog has them; lblInfo has a caption but no id.
class FakeDialog : public FakeTexts<TLangForm> {
public:
    FakeDialog() {
        for (const std::string& name : DialogComponentNames()) FComponents[name];
        FComponents["lblInfo"].Texts["Caption"] = "Click on one image to select it.";
        for (const DialogCaption& caption : DialogCaptions())
            TextsOf(caption.Component)["Caption"] = Ansi(caption.English);
    }

    std::string Name() const override { return "frmConfig"; }
    TLangComponent* FindComponent(const std::string& name) override {
        const auto it = FComponents.find(name);
        return it == FComponents.end() ? nullptr : &it->second;
    }

    void Remove(const std::string& name) { FComponents.erase(name); }

    // The 8-bit caption of a component (the form's own for "frmConfig").
    std::string Caption(const std::string& component) { return TextsOf(component).at("Caption"); }
    void SetCaption(const std::string& component, const std::string& text) { TextsOf(component).at("Caption") = text; }

private:
    std::map<std::string, std::string>& TextsOf(const std::string& component) {
        return component == Name() ? Texts : FComponents.at(component).Texts;
    }

    std::map<std::string, FakeComponent> FComponents;
};

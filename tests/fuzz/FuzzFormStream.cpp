// libFuzzer target: the form-stream reader over arbitrary bytes, and the
// loader behind it. A stream that reads must survive being written and read
// again unchanged; loading it into either form class either fills the form
// or raises EReadError, and nothing else: the full-screen window's real
// class, created from it as its stored form, and the dialog's published
// handlers on a component that takes every property.
// A language controller's LangData, read from the stream as the dialog reads
// it, either reads or raises EStreamError, and what reads survives being
// written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "forms/uPrin.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/FormStream.h"
#include "platform/lang/LangData.h"
#include "platform/memory/ResourceStream.h"

namespace {

void ReadLangDataBack(const std::vector<std::uint8_t>& bytes) {
    TLangDataEntry root;
    try {
        root = ReadLangData(bytes.data(), bytes.size());
    } catch (const EStreamError&) {
        return;
    }
    const std::vector<std::uint8_t> written = WriteLangData(root);
    if (!(ReadLangData(written.data(), written.size()) == root)) std::abort();
}

// Takes every property, reading it as its kind would be read.
class FuzzComponent : public TComponent {
public:
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override {
        if (value.IsText()) value.AsText();
        if (value.Type == TValueType::vaExtended) value.AsFloat();
        if (name == "LangData" && value.Type == TValueType::vaBinary) ReadLangDataBack(value.Bytes);
        return true;
    }
    bool SetStoredEvent(const std::string&, const TEventHandler&) override { return true; }
};

class FuzzForm : public FuzzComponent, public TComponentFactory {
public:
    void Notify(TComponent&) {}
    void Paint(TComponent&, bool&) {}

    TPublishedMethods ConfigMethods() {
        return TPublishedMethods(
            *this,
            std::vector<TPublishedMethod<FuzzForm>>{
                Published("FormCreate", &FuzzForm::Notify), Published("FormDestroy", &FuzzForm::Notify),
                Published("prSelectImage", &FuzzForm::Notify), Published("btnSetWallpaperClick", &FuzzForm::Notify),
                Published("radEnlishClick", &FuzzForm::Notify), Published("radSpanishClick", &FuzzForm::Notify),
                Published("btnAceptClick", &FuzzForm::Notify), Published("btnCancelClick", &FuzzForm::Notify),
                Published("lblWebLinkClick", &FuzzForm::Notify),
                PublishedAs<TAlPaintEvent>("btnSetWallpaperPaint", &FuzzForm::Paint),
                PublishedAs<TAlPaintEvent>("prButtonsPainting", &FuzzForm::Paint)});
    }

    TComponent* CreateComponent(const std::string&, const std::string&, TComponent&) override {
        FChildren.push_back(std::make_unique<FuzzComponent>());
        return FChildren.back().get();
    }

private:
    std::vector<std::unique_ptr<FuzzComponent>> FChildren;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TFormComponent form;
    try {
        form = ReadFormStream(data, size);
    } catch (const EReadError&) {
        return 0;
    }
    const std::vector<std::uint8_t> written = WriteFormStream(form);
    if (!(ReadFormStream(written.data(), written.size()) == form)) std::abort();

    // A fresh form for each class: the loader fills what it is given.
    {
        MemoryResourceModule module;
        module.Add("TFRM_SSVIEW", RT_RCDATA_ID, std::vector<std::uint8_t>(data, data + size));
        try {
            const Tfrm_ssView view(module);
        } catch (const EReadError&) {
        }
    }
    FuzzForm config;
    const TPublishedMethods methods = config.ConfigMethods();
    try {
        LoadForm(data, size, "TfrmConfig", config, config, methods);
    } catch (const EReadError&) {
    }
    return 0;
}

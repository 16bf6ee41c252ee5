// libFuzzer target: the form-stream reader over arbitrary bytes, and the
// loader behind it. A stream that reads must survive being written and read
// again unchanged; loading it into the full-screen window's form class either
// fills the form or raises EReadError, and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/forms/FormLoader.h"
#include "platform/forms/FormStream.h"

namespace {

// Takes every property, reading it as its kind would be read.
class FuzzComponent : public TComponent {
public:
    bool SetStoredProperty(const std::string&, const TFormValue& value) override {
        if (value.IsText()) value.AsText();
        if (value.Type == TValueType::vaExtended) value.AsFloat();
        return true;
    }
    bool SetStoredEvent(const std::string&, const TEventHandler&) override { return true; }
};

class FuzzForm : public FuzzComponent, public TComponentFactory {
public:
    void Notify(TComponent&) {}
    void CloseQuery(TComponent&, bool&) {}
    void KeyPress(TComponent&, char16_t&) {}
    void Mouse(TComponent&, TMouseButton, TShiftState, int, int) {}
    void MouseMove(TComponent&, TShiftState, int, int) {}

    TPublishedMethods Methods() {
        return TPublishedMethods(*this, std::vector<TPublishedMethod<FuzzForm>>{
            Published("FormActivate", &FuzzForm::Notify), Published("FormCloseQuery", &FuzzForm::CloseQuery),
            Published("FormCreate", &FuzzForm::Notify), Published("FormDestroy", &FuzzForm::Notify),
            Published("FormKeyPress", &FuzzForm::KeyPress), Published("FormMouseDown", &FuzzForm::Mouse),
            Published("FormMouseMove", &FuzzForm::MouseMove), Published("FormPaint", &FuzzForm::Notify),
            Published("tmrEsperaTimer", &FuzzForm::Notify)});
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

    FuzzForm target;
    const TPublishedMethods methods = target.Methods();
    try {
        LoadForm(data, size, "Tfrm_ssView", target, target, methods);
    } catch (const EReadError&) {
    }
    return 0;
}

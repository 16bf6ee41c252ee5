#include "forms/controls/ControlClasses.h"

#include <functional>
#include <map>

#include "forms/controls/Buttons.h"
#include "forms/controls/Containers.h"
#include "forms/controls/SpinEdit.h"
#include "forms/controls/StdControls.h"

namespace {

template <class Control>
std::unique_ptr<TControl> Make() {
    return std::make_unique<Control>();
}

}  // namespace

std::unique_ptr<TControl> CreateControl(const std::string& className) {
    static const std::map<std::string, std::unique_ptr<TControl> (*)()> classes = {
        {"TALButton", Make<TALButton>},
        {"TALRadioButton", Make<TALRadioButton>},
        {"TGroupBox", Make<TGroupBox>},
        {"TImage", Make<TImage>},
        {"TJvgPageControl", Make<TJvgPageControl>},
        {"TLabel", Make<TLabel>},
        {"TLabel3D", Make<TLabel3D>},
        {"TScrollBox", Make<TScrollBox>},
        {"TShape", Make<TShape>},
        {"TSpinEdit", Make<TSpinEdit>},
        {"TTabSheet", Make<TTabSheet>},
        {"TTransShape", Make<TTransShape>},
    };
    const auto found = classes.find(className);
    return found == classes.end() ? nullptr : found->second();
}

#include "platform/forms/Component.h"

bool TComponent::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name != "Tag") return false;
    FTag = std::int32_t(value.AsInteger());
    return true;
}

bool TComponent::SetStoredEvent(const std::string&, const TEventHandler&) { return false; }

#include "saver/Settings.h"

#include "platform/Registry.h"

namespace {

constexpr const char* kImageTimeValue = "Image time view";
constexpr const char* kViewTypeValue = "View Type";
constexpr const char* kLanguageValue = "Language";

}  // namespace

TSettings TSettings::Load() {
    TRegistry registry(TRegistryAccess::Read);
    if (!registry.OpenKey(kSettingsKey, false)) return TSettings{};
    // A value missing from an existing key stays 0, not its default.
    TSettings stored{0, 0, 0};
    auto read = [&registry](const char* name, std::int32_t& field) {
        if (registry.ValueExists(name)) field = registry.ReadInteger(name);
    };
    read(kImageTimeValue, stored.ImageTime);
    read(kViewTypeValue, stored.ViewType);
    read(kLanguageValue, stored.Language);
    return stored;
}

void TSettings::Save() const {
    TRegistry registry(TRegistryAccess::Write);
    if (!registry.OpenKey(kSettingsKey, true)) return;
    registry.WriteInteger(kImageTimeValue, ImageTime);
    registry.WriteInteger(kViewTypeValue, ViewType);
    registry.WriteInteger(kLanguageValue, Language);
}

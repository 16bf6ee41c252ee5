#pragma once
// The three user settings and their place under the user's registry key.
#include <cstdint>

struct TSettings {
    static constexpr const char* kSettingsKey = "Software\\Zentrova\\VQ_Veridane01";

    std::int32_t ImageTime = 10;  // "Image time view": seconds each photograph stays
    std::int32_t ViewType = 2;    // "View Type": 0 original size, 1 scaled proportionally, 2 fitted
    std::int32_t Language = 0;    // "Language": 0 English, 1 Spanish

    // The stored settings, any integers: the defaults when the key cannot be
    // opened for reading; a value missing from an existing key is 0. A value
    // that is not a REG_DWORD raises the registry's error.
    static TSettings Load();
    // Writes the three values as REG_DWORDs, creating the key; nothing and no
    // error when the key cannot be opened for writing. A value the system
    // refuses raises; the values before it stay written.
    void Save() const;
};

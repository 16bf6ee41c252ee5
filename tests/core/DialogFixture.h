#pragma once
// The configuration dialog in the native build: its stored form, thumbnails,
// language data and photograph 3 in an in-memory module, the in-memory registry and the
// recorded desktop services.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/uConfig.h"
#include "platform/Registry.h"
#include "platform/lang/LangManager.h"
#include "platform/memory/Desktop.h"
#include "platform/memory/Registry.h"
#include "platform/memory/ResourceStream.h"
#include "tests/core/LangTestSupport.h"

namespace dialog_test {

inline const MemoryResourceModule& DialogModule() {
    static const MemoryResourceModule module = [] {
        MemoryResourceModule m;
        for (const char* name : {"TFRMCONFIG", "LNG_SPANISH", "DKLANG_CONSTS"})
            m.Add(name, RT_RCDATA_ID, ReadGenerated(std::string(name) + ".bin"));
        // The one photograph that the export tests use.
        m.Add("IMG03", RT_RCDATA_ID, ReadGenerated("IMG03.jpg"));
        for (int n = 1; n <= 10; ++n) {
            const std::string name = std::string(n < 10 ? "CH0" : "CH") + std::to_string(n);
            m.Add(name, RT_RCDATA_ID, ReadGenerated(name + ".bmp"));
        }
        return m;
    }();
    return module;
}

inline std::vector<std::uint8_t> Dword(std::int32_t value) {
    const auto bits = std::uint32_t(value);
    return {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
}

class Dialog : public ::testing::Test {
protected:
    static constexpr const char* kKey = T_SSZovFree::kSettingsKey;

    void SetUp() override {
        memory_registry::Clear();
        memory_desktop::Reset();
        // The process's language manager reads its constants from here.
        SetMainResourceModule(&DialogModule());
    }
    void TearDown() override {
        dialog.reset();
        LangManager().SelectLanguageIndex(0);
        memory_registry::Clear();
    }

    static void Store(const char* name, std::int32_t value) {
        memory_registry::SetValue(kKey, name, kRegDword, Dword(value));
    }
    static std::int32_t Stored(const char* name) {
        TRegistry registry(TRegistryAccess::Read);
        EXPECT_TRUE(registry.OpenKey(kKey, false));
        return registry.ReadInteger(name);
    }

    TfrmConfig& Open() {
        dialog = std::make_unique<TfrmConfig>(DialogModule());
        return *dialog;
    }

    std::unique_ptr<TfrmConfig> dialog;
};

}  // namespace dialog_test

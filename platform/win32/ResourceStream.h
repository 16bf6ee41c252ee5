#pragma once
// The resources of a loaded module (the executable itself by default).
#include "platform/win32/Win32.h"

#include "platform/ResourceStream.h"

class Win32ResourceModule : public ResourceModule {
public:
    explicit Win32ResourceModule(HMODULE module) : FModule(module) {}
    bool Find(const std::string& name, std::uint16_t type, const std::uint8_t*& data, std::size_t& size) const override;
    HMODULE Handle() const { return FModule; }

private:
    HMODULE FModule;
};

#include "platform/win32/ResourceStream.h"

// FindResourceA compares names without regard to case (windres stores them
// upper-cased); the mapped bytes live as long as the module.
bool Win32ResourceModule::Find(const std::string& name, std::uint16_t type, const std::uint8_t*& data,
                               std::size_t& size) const {
    HRSRC info = FindResourceA(FModule, name.c_str(), MAKEINTRESOURCEA(type));
    if (!info) return false;
    HGLOBAL loaded = LoadResource(FModule, info);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return false;
    data = static_cast<const std::uint8_t*>(bytes);
    size = SizeofResource(FModule, info);
    return true;
}

const ResourceModule& MainResourceModule() {
    static const Win32ResourceModule module(GetModuleHandleA(nullptr));
    return module;
}

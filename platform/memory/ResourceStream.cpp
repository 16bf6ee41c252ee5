#include "platform/memory/ResourceStream.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

const MemoryResourceModule kEmptyModule;
const ResourceModule* gMainModule = &kEmptyModule;

}  // namespace

void MemoryResourceModule::Add(const std::string& name, std::uint16_t type, std::vector<std::uint8_t> bytes) {
    FResources[{Upper(name), type}] = std::move(bytes);
}

bool MemoryResourceModule::Find(const std::string& name, std::uint16_t type, const std::uint8_t*& data,
                                std::size_t& size) const {
    const auto it = FResources.find({Upper(name), type});
    if (it == FResources.end()) return false;
    data = it->second.data();
    size = it->second.size();
    return true;
}

const ResourceModule& MainResourceModule() { return *gMainModule; }

void SetMainResourceModule(const ResourceModule* module) { gMainModule = module ? module : &kEmptyModule; }

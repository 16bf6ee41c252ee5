#pragma once
// A module of named in-memory blobs, standing in for the executable's
// resources in the native build.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ResourceStream.h"

class MemoryResourceModule : public ResourceModule {
public:
    void Add(const std::string& name, std::uint16_t type, std::vector<std::uint8_t> bytes);
    bool Find(const std::string& name, std::uint16_t type, const std::uint8_t*& data, std::size_t& size) const override;

private:
    std::map<std::pair<std::string, std::uint16_t>, std::vector<std::uint8_t>> FResources;
};

// Makes `module` what MainResourceModule() gives (nullptr: an empty module).
void SetMainResourceModule(const ResourceModule* module);

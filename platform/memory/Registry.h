#pragma once
// The in-memory registry of the native build: a process-wide tree of keys
// that tests fill and inspect.
#include <cstdint>
#include <string>
#include <vector>

namespace memory_registry {

void Clear();
bool KeyExists(const std::string& path);
void SetValue(const std::string& path, const std::string& name, std::uint32_t type, std::vector<std::uint8_t> data);
// From now until Clear, the key at path (existing or not) is refused to
// every open that asks for write access, as a restrictive ACL does; it still
// opens for reading.
void RefuseWriteAccess(const std::string& path);

}  // namespace memory_registry

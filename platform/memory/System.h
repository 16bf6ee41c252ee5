#pragma once
// Settings of the native build's operating-system services, for tests.
#include <string>

namespace memory_system {

void SetCommandLine(const std::string& commandLine);
// What ApplicationExeName reports.
void SetExeName(const std::string& path);
// The text SystemDirectoryA reports; empty makes it fail.
void SetSystemDirectory(const std::string& directory);
// Forgets every instance marker created so far.
void ClearMarkers();

}  // namespace memory_system

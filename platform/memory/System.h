#pragma once
// Settings of the native build's operating-system services, for tests.
#include <cstdint>
#include <functional>
#include <string>

namespace memory_system {

void SetCommandLine(const std::string& commandLine);
// What ApplicationExeName reports; ApplicationExeNameW reads it as UTF-8.
void SetExeName(const std::string& path);
// What LocalAppDataFolder reports (UTF-8); empty, as at the start, stands for none.
void SetLocalAppDataFolder(const std::string& folder);
// The text SystemDirectoryA reports; empty makes it fail.
void SetSystemDirectory(const std::string& directory);
// Forgets every instance marker created so far.
void ClearMarkers();

// The tick count moves only when WaitForMessages sleeps, by the time asked;
// the hook (when set) runs after each such sleep, standing for the messages.
void SetTickCount(std::uint32_t ticks);
void SetWaitHook(std::function<void()> hook);

}  // namespace memory_system

#include "platform/System.h"

#include "platform/win32/Application.h"
#include "platform/win32/Handles.h"

#include <knownfolders.h>
#include <shlobj.h>

std::string ProcessCommandLine() { return GetCommandLineA(); }

namespace {

// The executable's path through GetModuleFileNameA or W (query). A result
// that fills the whole buffer may be cut short: grow and ask again.
template <class Text, class Query>
Text ExeName(Query query) {
    Text path(MAX_PATH, 0);
    for (;;) {
        const DWORD length = query(&path[0], DWORD(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::string ApplicationExeName() {
    return ExeName<std::string>([](char* buffer, DWORD size) { return GetModuleFileNameA(nullptr, buffer, size); });
}

std::u16string ApplicationExeNameW() {
    return ExeName<std::u16string>([](char16_t* buffer, DWORD size) {
        return GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer), size);
    });
}

std::u16string LocalAppDataFolder() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder);
    const win32::TaskMemory owner(folder);
    if (FAILED(result) || !folder) return {};
    return reinterpret_cast<const char16_t*>(folder);
}

unsigned SystemDirectoryA(char* buffer, unsigned size) { return GetSystemDirectoryA(buffer, size); }

MarkerResult CreateInstanceMarker(const std::string& name) {
    win32::KernelHandle marker(CreateSemaphoreA(nullptr, 0, 1, name.c_str()));
    if (!marker) return MarkerResult::Failed;
    if (GetLastError() == ERROR_ALREADY_EXISTS) return MarkerResult::AlreadyExists;
    // Deliberately left open: the system closes it when this process ends.
    marker.Detach();
    return MarkerResult::Created;
}

std::uint32_t TickCount() { return GetTickCount(); }

// Wakes for messages that came before the call as well (MWMO_INPUTAVAILABLE),
// so none waits a whole time-out; the application's loop handles them.
void WaitForMessages(std::uint32_t milliseconds) {
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (Application) Application->ProcessMessages();
}

#include "platform/win32/DesktopWallpaper.h"

#include <algorithm>

// shlobj.h declares IActiveDesktop only after wininet.h.
#include <wininet.h>

#include <shlobj.h>

#include "platform/DesktopWallpaper.h"
#include "platform/Exceptions.h"
#include "platform/lang/CodePage.h"
#include "platform/win32/ComObject.h"

const CLSID CLSID_VdActiveDesktop = {0x75048700, 0xEF1F, 0x11D0, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
const IID IID_VdActiveDesktop = {0xF490EB00, 0x1240, 0x11D1, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};

namespace {

constexpr DWORD kApplyAll = AD_APPLY_SAVE | AD_APPLY_HTMLGEN | AD_APPLY_REFRESH | AD_APPLY_FORCE;

}  // namespace

std::vector<wchar_t> ShellPathBuffer(const std::u16string& path) {
    if (path.size() >= kShellPathCapacity)
        throw Exception("The wallpaper path is longer than " + std::to_string(kShellPathCapacity - 1) +
                        " characters: \"" + UnicodeToAnsi(path, SystemCodePage()) + "\"");
    std::vector<wchar_t> buffer(kShellPathCapacity, L'\0');
    std::copy(path.begin(), path.end(), buffer.begin());
    return buffer;
}

std::optional<std::string> SetThroughActiveDesktop(const wchar_t* path) {
    try {
        const win32::ComPtr<IUnknown> object = CreateComObject(CLSID_VdActiveDesktop);
        const auto desktop = QueryComInterface<IActiveDesktop>(object.Handle(), IID_VdActiveDesktop);
        HRESULT result = desktop->SetWallpaper(path, 0);
        if (SUCCEEDED(result)) result = desktop->ApplyChanges(kApplyAll);
        if (SUCCEEDED(result)) return std::nullopt;
        return OleErrorText(result);
    } catch (const EOleSysError& error) {
        return std::string(error.what());
    } catch (const EIntfCastError& error) {
        return std::string(error.what());
    }
}

bool SetThroughSystemParameters(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(path),
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}

void SetDesktopWallpaper(const std::u16string& path) {
    const std::vector<wchar_t> buffer = ShellPathBuffer(path);
    const std::optional<std::string> refusal = SetThroughActiveDesktop(buffer.data());
    if (refusal && !SetThroughSystemParameters(buffer.data())) throw Exception(*refusal);
}

// Stand-ins for the system's screen-saver password components, installed as
// PASSWORD.CPL or MPR.DLL by the tests. VerifyScreenSavePwd answers the
// number in VD_FAKE_PASSWORD_ANSWER (decimal or 0x hex; 1 without it).
#include "platform/win32/Win32.h"

#include <cstdlib>
#include <string>

#include "CallRecord.h"

namespace {

BOOL ConfiguredAnswer() {
    char text[32] = {};
    const DWORD length = GetEnvironmentVariableA("VD_FAKE_PASSWORD_ANSWER", text, sizeof text);
    if (length == 0 || length >= sizeof text) return 1;
    return BOOL(std::strtoul(text, nullptr, 0));
}

std::string Number(UINT_PTR value) { return std::to_string(value); }

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
    RecordCall("VerifyScreenSavePwd " + Number(reinterpret_cast<UINT_PTR>(owner)));
    return ConfiguredAnswer();
}

extern "C" __declspec(dllexport) DWORD WINAPI
    PwdChangePasswordA(LPCSTR passwordName, HWND owner, DWORD reserved1, DWORD reserved2) {
    RecordCall(std::string("PwdChangePasswordA ") + (passwordName ? passwordName : "(null)") + " " +
               Number(reinterpret_cast<UINT_PTR>(owner)) + " " + Number(reserved1) + " " + Number(reserved2));
    return 0;
}

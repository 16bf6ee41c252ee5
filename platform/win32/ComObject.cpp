#include "platform/win32/ComObject.h"

#include <cstdio>

#include "platform/win32/SystemError.h"

std::string GuidToString(REFGUID guid) {
    char text[39];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

std::string OleErrorText(HRESULT code) {
    std::string text = SystemErrorMessage(DWORD(code));
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

win32::ComPtr<IUnknown> CreateComObject(REFCLSID classId) {
    IUnknown* object = nullptr;
    const HRESULT result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                            reinterpret_cast<void**>(&object));
    if (FAILED(result)) throw EOleSysError(OleErrorText(result) + ", ClassID: " + GuidToString(classId), result);
    return win32::ComPtr<IUnknown>(object);
}

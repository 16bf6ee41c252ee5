#pragma once
// COM objects by class id as the run-time library gives them: creation and
// interface queries that raise the library's errors, and the reference that
// releases itself.
#include <windows.h>

#include <string>

#include "platform/Exceptions.h"

class EOleSysError : public Exception {
public:
    EOleSysError(const std::string& message, HRESULT errorCode) : Exception(message), FErrorCode(errorCode) {}
    HRESULT ErrorCode() const { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

class EIntfCastError : public Exception { using Exception::Exception; };

namespace win32 {

// One reference to a COM object, released at the end; moved, never copied.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Release(); }
    ComPtr(ComPtr&& other) noexcept : FObject(other.FObject) { other.FObject = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Release();
            FObject = other.FObject;
            other.FObject = nullptr;
        }
        return *this;
    }

    T* Get() const { return FObject; }
    T* operator->() const { return FObject; }
    explicit operator bool() const { return FObject != nullptr; }
    // Where a call that hands out a new reference stores it; the old one is released first.
    void** Receive() {
        Release();
        return reinterpret_cast<void**>(&FObject);
    }
    void Release() {
        if (FObject) FObject->Release();
        FObject = nullptr;
    }

private:
    T* FObject = nullptr;
};

}  // namespace win32

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hexadecimal digits in upper case.
std::string GuidToString(REFGUID guid);

// The system's text for an error code, without the line break and the final
// period that the system ends it with.
std::string SysErrorMessage(DWORD code);

// The text of a failed COM call: the system's, or "OLE error XXXXXXXX" for a
// code that the system has no text for.
std::string OleErrorText(HRESULT code);

// CoCreateInstance as an in-process or local server, asking for IUnknown. A
// failure raises EOleSysError "<the system's text>, ClassID: <class id>".
win32::ComPtr<IUnknown> CreateComObject(REFCLSID classId);

// The object's interface `iid`; EIntfCastError "Interface not supported" when
// the object lacks it.
template <class Interface>
win32::ComPtr<Interface> QueryComInterface(IUnknown* object, REFIID iid) {
    win32::ComPtr<Interface> result;
    if (FAILED(object->QueryInterface(iid, result.Receive()))) throw EIntfCastError("Interface not supported");
    return result;
}

#pragma once
// COM objects by class id as the run-time library gives them: creation and
// interface queries that raise the library's errors.
#include <string>

#include "platform/Exceptions.h"
#include "platform/win32/Handles.h"

class EOleSysError : public Exception {
public:
    EOleSysError(const std::string& message, HRESULT errorCode) : Exception(message), FErrorCode(errorCode) {}
    HRESULT ErrorCode() const { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

class EIntfCastError : public Exception {
    using Exception::Exception;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hexadecimal digits in upper case.
std::string GuidToString(REFGUID guid);

// The system's text for a failed COM call without its final period, so that
// more can follow it.
std::string OleErrorText(HRESULT code);

// CoCreateInstance as an in-process or local server, asking for IUnknown. A
// failure raises EOleSysError "<the system's text>, ClassID: <class id>".
win32::ComPtr<IUnknown> CreateComObject(REFCLSID classId);

// The object's interface `iid`; EIntfCastError "Interface not supported" when
// the object lacks it.
template <class Interface>
win32::ComPtr<Interface> QueryComInterface(IUnknown* object, REFIID iid) {
    void* found = nullptr;
    if (FAILED(object->QueryInterface(iid, &found))) throw EIntfCastError("Interface not supported");
    return win32::ComPtr<Interface>(static_cast<Interface*>(found));
}

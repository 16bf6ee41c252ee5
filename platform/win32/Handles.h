#pragma once
// Owners of the system's handles: each releases its handle on every path and
// each method is the one call it names. A new kind of handle is a traits
// struct (its type and how it is released) and, where it has calls of its
// own, a class over Owned that adds them. Each kind of system handle is
// counted while we hold it (LiveHandles), since Wine answers 0 for the
// process's GDI and USER objects.
#include <atomic>

#include "platform/win32/Win32.h"

namespace win32 {

// The kinds of handle counted; None for what is no system handle.
enum class HandleKind { Gdi, DC, Icon, Window, Kernel, RegKey, Library, None };

// How many handles of each kind this process holds through our owners.
struct HandleCounts {
    long Gdi, DCs, Icons, Windows, Kernel, RegKeys, Libraries;
};

namespace detail {
// Written by every thread that takes or releases a handle.
inline std::atomic<long> gLiveHandles[int(HandleKind::None)];
}  // namespace detail

// One more (+1) or one fewer (-1) handle of the kind held.
inline void CountHandle(HandleKind kind, long change) {
    if (kind != HandleKind::None) detail::gLiveHandles[int(kind)].fetch_add(change, std::memory_order_relaxed);
}

inline HandleCounts LiveHandles() {
    const auto live = [](HandleKind kind) { return detail::gLiveHandles[int(kind)].load(std::memory_order_relaxed); };
    return {live(HandleKind::Gdi),    live(HandleKind::DC),     live(HandleKind::Icon),   live(HandleKind::Window),
            live(HandleKind::Kernel), live(HandleKind::RegKey), live(HandleKind::Library)};
}

// One handle of a kind, released by Traits::Close; moved, never copied.
template <class Traits>
class Owned {
public:
    using Type = typename Traits::Type;

    Owned() = default;
    explicit Owned(Type handle) : FHandle(handle) { Count(+1); }
    ~Owned() { Close(); }
    Owned(Owned&& other) noexcept : FHandle(other.FHandle) { other.FHandle = Type(); }
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Close();
            FHandle = other.FHandle;
            other.FHandle = Type();
        }
        return *this;
    }

    Type Handle() const { return FHandle; }
    explicit operator bool() const { return FHandle != Type(); }
    void Attach(Type handle) {
        Close();
        FHandle = handle;
        Count(+1);
    }
    // Gives the handle up without releasing it.
    Type Detach() {
        Count(-1);
        const Type handle = FHandle;
        FHandle = Type();
        return handle;
    }
    void Close() {
        if (FHandle == Type()) return;
        Count(-1);
        Traits::Close(FHandle);
        FHandle = Type();
    }

private:
    void Count(long change) const {
        if (FHandle != Type()) CountHandle(Traits::Kind, change);
    }

    Type FHandle = Type();
};

struct RegKeyTraits {
    using Type = HKEY;
    static constexpr HandleKind Kind = HandleKind::RegKey;
    static void Close(HKEY key) { RegCloseKey(key); }
};
struct KernelTraits {
    using Type = HANDLE;
    static constexpr HandleKind Kind = HandleKind::Kernel;
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
struct MemoryDCTraits {
    using Type = HDC;
    static constexpr HandleKind Kind = HandleKind::DC;
    static void Close(HDC dc) { DeleteDC(dc); }
};
template <class T>
struct GdiObjectTraits {
    using Type = T;
    static constexpr HandleKind Kind = HandleKind::Gdi;
    static void Close(T object) { DeleteObject(object); }
};
struct IconTraits {
    using Type = HICON;
    static constexpr HandleKind Kind = HandleKind::Icon;
    static void Close(HICON icon) { DestroyIcon(icon); }
};
struct LibraryTraits {
    using Type = HMODULE;
    static constexpr HandleKind Kind = HandleKind::Library;
    static void Close(HMODULE module) { FreeLibrary(module); }
};
struct TaskMemoryTraits {
    using Type = void*;
    static constexpr HandleKind Kind = HandleKind::None;
    static void Close(void* block) { CoTaskMemFree(block); }
};
template <class T>
struct ComTraits {
    using Type = T*;
    static constexpr HandleKind Kind = HandleKind::None;
    static void Close(T* object) { object->Release(); }
};

// A registry key. The key stays closed when opening fails; the status is the system's.
class RegKey : public Owned<RegKeyTraits> {
public:
    LONG Open(HKEY parent, const char* path, REGSAM access) {
        HKEY key = nullptr;
        const LONG status = RegOpenKeyExA(parent, path, 0, access, &key);
        Attach(status == ERROR_SUCCESS ? key : nullptr);
        return status;
    }
    LONG Create(HKEY parent, const char* path, REGSAM access) {
        HKEY key = nullptr;
        const LONG status =
            RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
        Attach(status == ERROR_SUCCESS ? key : nullptr);
        return status;
    }
    LONG QueryValue(const char* name, DWORD* type, void* data, DWORD* size) const {
        return RegQueryValueExA(Handle(), name, nullptr, type, static_cast<BYTE*>(data), size);
    }
    LONG SetValue(const char* name, DWORD type, const void* data, DWORD size) const {
        return RegSetValueExA(Handle(), name, 0, type, static_cast<const BYTE*>(data), size);
    }
};

// A kernel object: process, thread, semaphore, event. Null is "none".
class KernelHandle : public Owned<KernelTraits> {
public:
    using Owned::Owned;
    DWORD Wait(DWORD milliseconds) const { return WaitForSingleObject(Handle(), milliseconds); }
};

// A thread: closing the handle leaves the thread running.
class ThreadHandle : public Owned<KernelTraits> {
public:
    using Owned::Owned;
    void Resume() const { ResumeThread(Handle()); }
    void SetPriority(int priority) const { SetThreadPriority(Handle(), priority); }
};

// A memory DC compatible with `dc` (the screen when null).
class MemoryDC : public Owned<MemoryDCTraits> {
public:
    explicit MemoryDC(HDC dc = nullptr) : Owned(CreateCompatibleDC(dc)) {}
};

// A pen, brush, font or bitmap, deleted at the end. It must no longer be
// selected into a DC by then: a Selection made after it ends before it.
template <class T>
class GdiObject : public Owned<GdiObjectTraits<T>> {
public:
    using Owned<GdiObjectTraits<T>>::Owned;
};

// An icon made at run time (CreateIconFromResourceEx), destroyed at the end.
using Icon = Owned<IconTraits>;
// A block that the system allocated for us with the COM task allocator.
using TaskMemory = Owned<TaskMemoryTraits>;

// A module loaded with LoadLibraryExA; Export gives an exported function typed.
class Library : public Owned<LibraryTraits> {
public:
    Library() = default;
    Library(const char* path, DWORD flags) : Owned(LoadLibraryExA(path, nullptr, flags)) {}
    template <class Function>
    Function Export(const char* name) const {
        // Through void*: FARPROC and Function are unrelated function types.
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(Handle(), name)));
    }
};

// The drawing context of a window's client area (GetDC), released to it.
class WindowDC {
public:
    explicit WindowDC(HWND window) : FWindow(window), FDC(GetDC(window)) {
        if (FDC) CountHandle(HandleKind::DC, +1);
    }
    ~WindowDC() {
        if (!FDC) return;
        CountHandle(HandleKind::DC, -1);
        ReleaseDC(FWindow, FDC);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Handle() const { return FDC; }
    explicit operator bool() const { return FDC != nullptr; }

private:
    HWND FWindow;
    HDC FDC;
};

// The drawing context of a WM_PAINT (BeginPaint), ended with EndPaint, which
// validates the update region whatever the painting did.
class PaintDC {
public:
    explicit PaintDC(HWND window) : FWindow(window), FDC(BeginPaint(window, &FPaint)) {
        if (FDC) CountHandle(HandleKind::DC, +1);
    }
    ~PaintDC() {
        if (FDC) CountHandle(HandleKind::DC, -1);
        EndPaint(FWindow, &FPaint);
    }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC Handle() const { return FDC; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

// A window's procedure replaced by ours, with data for it (subclassing); the
// window's own procedure and data are back at the end, so that no message the
// window gets afterwards (its WM_DESTROY among them) reaches ours.
class Subclass {
public:
    Subclass(HWND window, WNDPROC procedure, void* data)
        : FWindow(window),
          FData(SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(data))),
          FProcedure(WNDPROC(SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(procedure)))) {}
    ~Subclass() {
        SetWindowLongPtrA(FWindow, GWLP_WNDPROC, LONG_PTR(FProcedure));
        SetWindowLongPtrA(FWindow, GWLP_USERDATA, FData);
    }
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;
    // The window's own handling of a message.
    LRESULT CallOwn(UINT message, WPARAM wParam, LPARAM lParam) const {
        return CallWindowProcA(FProcedure, FWindow, message, wParam, lParam);
    }

private:
    HWND FWindow;
    LONG_PTR FData;
    WNDPROC FProcedure;
};

// An object selected into a DC; the previous one is selected back at the end.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : FDC(dc), FPrevious(SelectObject(dc, object)) {}
    ~Selection() {
        if (Selected()) SelectObject(FDC, FPrevious);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    // False when the DC refused the object.
    bool Selected() const { return FPrevious != nullptr && FPrevious != HGDI_ERROR; }

private:
    HDC FDC;
    HGDIOBJ FPrevious;
};

// COM entered on this thread; left at the end when entering succeeded.
class ComApartment {
public:
    ComApartment() = default;
    ~ComApartment() {
        if (Entered()) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    // Once per object; S_FALSE (already entered on this thread) counts, as it must be left too.
    HRESULT Enter(DWORD model) { return FResult = CoInitializeEx(nullptr, model); }
    bool Entered() const { return SUCCEEDED(FResult); }

private:
    HRESULT FResult = E_FAIL;
};

// One reference to a COM object, released at the end.
template <class T>
class ComPtr : public Owned<ComTraits<T>> {
public:
    using Owned<ComTraits<T>>::Owned;
    T* operator->() const { return this->Handle(); }
};

}  // namespace win32

#include "platform/Display.h"

#include "platform/win32/Handles.h"

int DisplayBitsPerPixel() {
    const win32::WindowDC screen(nullptr);
    if (!screen) return 32;
    return GetDeviceCaps(screen.Handle(), BITSPIXEL) * GetDeviceCaps(screen.Handle(), PLANES);
}

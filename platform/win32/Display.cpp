#include "platform/win32/Win32.h"

#include "platform/Display.h"

int DisplayBitsPerPixel() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 32;
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits;
}

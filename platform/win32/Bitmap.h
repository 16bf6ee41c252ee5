#pragma once
// Bitmaps on Windows keep their pixels in a DIB section: GDI draws into the
// same memory that the portable loops walk.
#include "platform/win32/Win32.h"

#include "platform/Bitmap.h"

// The DIB section behind the bitmap; null while it is empty.
HBITMAP DibHandle(const TBitmap& bitmap);

// Describes rows of that size and format as they lie in memory (bottom-up,
// uncompressed, no colour table).
BITMAPINFO DibInfo(int width, int height, TPixelFormat format);

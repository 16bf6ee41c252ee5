#pragma once
// The one door to the Windows headers. The switches come first so that every
// file sees the same declarations, and the macros that would rename our own
// identifiers (TCanvas::TextOut) are undone here, once, whatever the order
// of the includes.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef STRICT
#define STRICT
#endif

#include <objbase.h>
#include <windows.h>

#undef TextOut

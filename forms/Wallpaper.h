#pragma once
// The configuration dialog's wallpaper export: the photograph of a thumbnail,
// watermarked, written as a BMP file and made the desktop wallpaper.
#include <string>

class ResourceModule;
class T_SSZovFree;

// "Vd1" + the photograph's resource name + ".bmp" inside `folder`, which ends
// in its separator: thumbnail 3 gives <folder>Vd1img03.bmp.
std::string WallpaperFilePath(const std::string& folder, int thumbnail);

// Decodes photograph `thumbnail` of `module` at full size, draws the engine's
// watermark on it, writes it as a 24-bit BMP into `folder` (overwriting an
// earlier export) and makes that file the desktop wallpaper. Raises on any
// failure: a file that cannot be created leaves no file; a wallpaper that is
// not taken leaves the file.
void ExportWallpaper(const ResourceModule& module, T_SSZovFree& engine, int thumbnail,
                     const std::string& folder);

// The dialog's export: the program's own photograph, beside the executable.
void ExportWallpaper(T_SSZovFree& engine, int thumbnail);

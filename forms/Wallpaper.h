#pragma once
// The configuration dialog's wallpaper export: the photograph of a thumbnail,
// watermarked, written as a BMP file and made the desktop wallpaper.
#include <string>

class ResourceModule;
class T_SSZovFree;

// "Vd1" + the photograph's resource name + ".bmp" inside `folder`, which ends
// in its separator: thumbnail 3 gives <folder>Vd1img03.bmp.
std::u16string WallpaperFilePath(const std::u16string& folder, int thumbnail);

// Where an export goes, each folder ending in its separator: the program's
// folder, and the user's own for when no file can be created there (empty:
// no second choice).
struct WallpaperFolders {
    std::u16string Program;
    std::u16string User;
};

// The running program's: beside the executable, else the maker's and the
// program's folder in the user's local application data.
WallpaperFolders ProgramWallpaperFolders();

// Decodes photograph `thumbnail` of `module` at full size, draws the engine's
// watermark on it, writes it as a 24-bit BMP (overwriting an earlier export)
// into the program's folder, or, when the file cannot be created there, into
// the user's folder (created when missing), and makes that file the desktop
// wallpaper; gives its path. Raises on any failure: a file that cannot be
// created in either folder (the error names the last one tried) leaves no
// file; a wallpaper that is not taken leaves the file.
std::u16string ExportWallpaper(const ResourceModule& module, T_SSZovFree& engine, int thumbnail,
                               const WallpaperFolders& folders);

// The dialog's export: the program's own photograph, into ProgramWallpaperFolders.
void ExportWallpaper(T_SSZovFree& engine, int thumbnail);

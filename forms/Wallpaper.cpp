#include "forms/Wallpaper.h"

#include <string_view>

#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Files.h"
#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "platform/StrUtils.h"
#include "platform/System.h"
#include "resources/Version.h"
#include "saver/PhotographName.h"
#include "saver/uSSZovFree.h"

namespace {

void DecodeWatermarked(const ResourceModule& module, T_SSZovFree& engine, int thumbnail, TBitmap& bitmap) {
    TJPEGImage jpeg;
    {
        TResourceStream stream(module, PhotographResourceName(thumbnail));
        jpeg.LoadFromStream(stream);
    }
    bitmap.Assign(jpeg);
    engine.DrawWatermark(bitmap);
}

// The names are ASCII: each byte is its character.
std::u16string Ascii(std::string_view text) { return {text.begin(), text.end()}; }

// Writes the file into the program's folder, else into the user's; gives the path written.
std::u16string SaveIntoFolders(const TBitmap& bitmap, const WallpaperFolders& folders, int thumbnail) {
    const std::u16string preferred = WallpaperFilePath(folders.Program, thumbnail);
    try {
        SaveBmpFile(bitmap, preferred);
        return preferred;
    } catch (const EFCreateError&) {
        if (folders.User.empty()) throw;
    }
    // A folder that cannot be made shows as the file's creation error.
    ForceDirectories(folders.User);
    const std::u16string path = WallpaperFilePath(folders.User, thumbnail);
    SaveBmpFile(bitmap, path);
    return path;
}

}  // namespace

std::u16string WallpaperFilePath(const std::u16string& folder, int thumbnail) {
    return folder + u"Vd1" + Ascii(PhotographResourceName(thumbnail)) + u".bmp";
}

WallpaperFolders ProgramWallpaperFolders() {
    WallpaperFolders folders{ExtractFilePath(ApplicationExeNameW()), LocalAppDataFolder()};
    if (!folders.User.empty()) folders.User += u"\\" + Ascii(VD_MAKER_NAME) + u"\\" + Ascii(VD_PROGRAM_TITLE) + u"\\";
    return folders;
}

std::u16string ExportWallpaper(const ResourceModule& module, T_SSZovFree& engine, int thumbnail,
                               const WallpaperFolders& folders) {
    TBitmap bitmap;
    DecodeWatermarked(module, engine, thumbnail, bitmap);
    const std::u16string path = SaveIntoFolders(bitmap, folders, thumbnail);
    SetDesktopWallpaper(path);
    return path;
}

void ExportWallpaper(T_SSZovFree& engine, int thumbnail) {
    ExportWallpaper(MainResourceModule(), engine, thumbnail, ProgramWallpaperFolders());
}

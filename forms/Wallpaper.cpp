#include "forms/Wallpaper.h"

#include "platform/Bitmap.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "platform/StrUtils.h"
#include "platform/System.h"
#include "saver/PhotographName.h"
#include "saver/uSSZovFree.h"

namespace {

void WriteWallpaperFile(const ResourceModule& module, T_SSZovFree& engine, int thumbnail,
                        const std::string& path) {
    TJPEGImage jpeg;
    {
        TResourceStream stream(module, PhotographResourceName(thumbnail));
        jpeg.LoadFromStream(stream);
    }
    TBitmap bitmap;
    bitmap.Assign(jpeg);
    engine.DrawWatermark(bitmap);
    bitmap.SaveToFile(path);
}

}  // namespace

std::string WallpaperFilePath(const std::string& folder, int thumbnail) {
    return folder + "Vd1" + PhotographResourceName(thumbnail) + ".bmp";
}

void ExportWallpaper(const ResourceModule& module, T_SSZovFree& engine, int thumbnail,
                     const std::string& folder) {
    const std::string path = WallpaperFilePath(folder, thumbnail);
    WriteWallpaperFile(module, engine, thumbnail, path);
    SetDesktopWallpaper(path);
}

void ExportWallpaper(T_SSZovFree& engine, int thumbnail) {
    ExportWallpaper(MainResourceModule(), engine, thumbnail, ExtractFilePath(ApplicationExeName()));
}

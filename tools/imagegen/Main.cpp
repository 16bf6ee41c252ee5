// vd_imagegen RENDERS_DIR OUTPUT_DIR: writes every picture the program carries
// in its shipped format: the photographs from their committed renders
// (RENDERS_DIR/IMGnn.png), the artwork, banner and icons drawn here. Each file
// comes from one job of its own, so the jobs run in parallel and the bytes do
// not depend on their order.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/imagegen/Artwork.h"
#include "tools/imagegen/Dither.h"
#include "tools/imagegen/Flags.h"
#include "tools/imagegen/IccProfile.h"
#include "tools/imagegen/Icon.h"
#include "tools/imagegen/ImageResources.h"
#include "tools/imagegen/Jpeg.h"
#include "tools/imagegen/Logo.h"
#include "tools/imagegen/Png.h"
#include "tools/imagegen/Resample.h"
#include "tools/imagegen/Thumbnail.h"

namespace imagegen {
namespace {

namespace fs = std::filesystem;

struct Photograph {
    const char* name;
    int width, height;
};

const Photograph kPhotographs[] = {
    {"01", 1200, 900}, {"02", 1200, 900}, {"03", 1200, 900}, {"04", 1200, 877}, {"05", 1200, 900},
    {"06", 1200, 754}, {"07", 1200, 900}, {"08", 1200, 710}, {"09", 1200, 825}, {"10", 1200, 900},
};

constexpr int kPhotoQuality = 92;
constexpr int kArtworkWidth = 1200, kArtworkHeight = 800;
constexpr int kArtworkQuality = 95;
constexpr int kArtworkDotsPerInch = 7;
constexpr unsigned kArtworkRestartInterval = 150;
constexpr std::size_t kImageResourceSegmentLength = 5606;  // by the length field, which counts itself
constexpr std::size_t kIccSegmentLength = 632;
constexpr std::size_t kIccSegmentHeader = 14;  // "ICC_PROFILE", 0, chunk number, chunk count
constexpr int kPreviewWidth = 160;
constexpr int kBannerWidth = 450, kBannerHeight = 150;
constexpr int kBannerQuality = 92;
constexpr int kIconSizes[] = {48, 32, 24, 16};

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// APP12 "Ducky": one quality record, then the end tag.
JpegSegment DuckySegment(int quality) {
    ByteWriter w;
    w.Text("Ducky");
    w.Be16(1);  // record: quality
    w.Be16(4);
    w.Be32(std::uint32_t(quality));
    w.Be16(0);
    return {0xEC, w.Take()};
}

JpegSettings PhotographSettings() {
    JpegSettings s;
    s.quality = kPhotoQuality;
    s.chromaHalved = true;
    s.densityUnit = 0;
    s.xDensity = s.yDensity = 100;
    s.adobeSegment = true;
    s.segments.push_back(DuckySegment(kPhotoQuality));
    return s;
}

JpegSettings ArtworkSettings(const Rgb8Image& artwork) {
    const int previewHeight = int(std::lround(double(artwork.height) * kPreviewWidth / artwork.width));
    const Rgb8Image preview = Dither(ResizeArea(ToFloat(artwork), kPreviewWidth, previewHeight));
    JpegSettings s;
    s.quality = kArtworkQuality;
    s.chromaHalved = false;
    s.densityUnit = 1;
    s.xDensity = s.yDensity = kArtworkDotsPerInch;
    s.adobeSegment = true;
    s.restartInterval = kArtworkRestartInterval;
    s.segments.push_back(
        {0xED, BuildImageResourceBlock(preview, kArtworkDotsPerInch, kImageResourceSegmentLength - 2)});
    s.segments.push_back({0xE2, IccSegmentPayload(BuildDisplayProfile(kIccSegmentLength - 2 - kIccSegmentHeader))});
    return s;
}

JpegSettings BannerSettings() {
    JpegSettings s;
    s.quality = kBannerQuality;
    s.chromaHalved = false;  // coloured lettering stays crisp
    return s;
}

// The render must have the catalogued size: a preview or a stale render
// written into the folder by mistake stops the build here.
Rgb8Image ReadRender(const fs::path& renders, const Photograph& photo) {
    const fs::path path = renders / (std::string("IMG") + photo.name + ".png");
    Rgb8Image picture = ReadPng(path);
    if (picture.width != photo.width || picture.height != photo.height)
        throw std::runtime_error(path.string() + " is " + std::to_string(picture.width) + " x " +
                                 std::to_string(picture.height) + ", the photograph " + std::to_string(photo.width) +
                                 " x " + std::to_string(photo.height));
    return picture;
}

// The thumbnail shows what ships: it is made from the decoded JPEG file.
void WritePhotograph(const fs::path& renders, const fs::path& dir, const Photograph& photo) {
    const Bytes jpeg = EncodeJpeg(ReadRender(renders, photo), PhotographSettings());
    WriteFile(dir / (std::string("IMG") + photo.name + ".jpg"), jpeg);
    WriteFile(dir / (std::string("CH") + photo.name + ".bmp"), EncodeBmp(MakeThumbnail(DecodeJpeg(jpeg))));
}

void WriteArtwork(const fs::path& dir) {
    const Rgb8Image artwork = Dither(RenderCompositeArtwork(kArtworkWidth, kArtworkHeight));
    WriteFile(dir / "IMG11.jpg", EncodeJpeg(artwork, ArtworkSettings(artwork)));
}

void WriteBanner(const fs::path& dir) {
    WriteFile(dir / "BANNER.jpg", EncodeJpeg(Dither(RenderBanner(kBannerWidth, kBannerHeight)), BannerSettings()));
}

void WriteIcons(const fs::path& dir) {
    std::vector<RgbaImage> marks;
    for (int size : kIconSizes) marks.push_back(RenderLogoMark(size));
    WriteFile(dir / "MAINICON.ico", EncodeIcon32(marks));
    WriteFile(dir / "FLAG_US.ico", EncodeIcon4(RenderUnitedStatesFlag(), StandardPalette()));
    WriteFile(dir / "FLAG_ES.ico", EncodeIcon4(RenderSpainFlag(), StandardPalette()));
}

void GenerateAll(const fs::path& renders, const fs::path& dir) {
    std::vector<std::function<void()>> jobs = {[&] { WriteArtwork(dir); }, [&] { WriteBanner(dir); },
                                               [&] { WriteIcons(dir); }};
    for (const Photograph& photo : kPhotographs)
        jobs.push_back([&renders, &dir, &photo] { WritePhotograph(renders, dir, photo); });
    std::vector<std::future<void>> running;
    for (auto& job : jobs) running.push_back(std::async(std::launch::async, job));
    for (auto& r : running) r.get();  // rethrows the first failure
}

}  // namespace
}  // namespace imagegen

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RENDERS_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        std::filesystem::create_directories(argv[2]);
        imagegen::GenerateAll(argv[1], argv[2]);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("vd_imagegen: pictures written to %s in %.1f s\n", argv[2], took.count());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vd_imagegen: %s\n", e.what());
        return 1;
    }
}

// Costs of the drawing-surface steps of one slideshow advance: decoding a
// 1200 x 900 photograph, composing it into a frame, and the frame copy that
// each cross-fade frame starts with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Jpeg.h"
#include "tests/support/SurfaceJpegEncoder.h"

namespace {

// Quality 90 with grain, so the decoder does the work of a photograph rather
// than of flat colour.
const std::vector<std::uint8_t>& Photograph() {
    static const std::vector<std::uint8_t> bytes = [] {
        unsigned seed = 1;
        return surface_test::EncodeJpeg(
            1200, 900,
            [&seed](int x, int y) {
                seed = seed * 1103515245u + 12345u;
                const int grain = int(seed >> 27);
                return RgbColor(std::uint8_t(128 + 100 * std::sin(x * 0.01) + grain),
                                std::uint8_t(120 + 90 * std::cos(y * 0.013) + grain),
                                std::uint8_t((x + y) / 9 + grain));
            },
            90, false);
    }();
    return bytes;
}

void Decode(TBitmap& photo) { DecodeJpeg(Photograph().data(), Photograph().size(), photo); }

void BM_DecodePhotograph(benchmark::State& state) {
    TBitmap photo;
    for (auto _ : state) {
        Decode(photo);
        benchmark::DoNotOptimize(photo.Storage()->Bits());
    }
}
BENCHMARK(BM_DecodePhotograph)->Unit(benchmark::kMillisecond);

// The decoded photograph into a 32-bit frame, one way of the display options.
struct Composition {
    const char* name;
    int frameWidth, frameHeight;
    enum { Stretch, Draw, Fill } how;
    TRect rect;  // Draw: its top-left only
};

const Composition kCompositions[] = {
    {"StretchCoverFullHd", 1920, 1080, Composition::Stretch, {0, -174, 1920, 1255}},
    {"StretchFitXga", 1024, 768, Composition::Stretch, {0, 0, 1024, 769}},
    {"DrawCentredXga", 1024, 768, Composition::Draw, {-88, -66, 0, 0}},
    {"FillBlackFullHd", 1920, 1080, Composition::Fill, {0, 0, 1920, 1080}},
};

void Compose(benchmark::State& state, const Composition& c) {
    TBitmap photo;
    Decode(photo);
    TBitmap frame;
    frame.SetSize(c.frameWidth, c.frameHeight);
    frame.Canvas().Brush.SetColor(clBlack);
    for (auto _ : state) {
        switch (c.how) {
            case Composition::Stretch: frame.Canvas().StretchDraw(c.rect, photo); break;
            case Composition::Draw: frame.Canvas().Draw(c.rect.Left, c.rect.Top, photo); break;
            case Composition::Fill: frame.Canvas().FillRect(c.rect); break;
        }
        benchmark::DoNotOptimize(frame.Storage()->Bits());
    }
}

const bool kRegistered = [] {
    for (const Composition& c : kCompositions)
        benchmark::RegisterBenchmark(c.name, Compose, c)->Unit(benchmark::kMillisecond);
    return true;
}();

// The work frame's fresh copy of the current frame, with memcpy as its floor.
void BM_AssignFrameFullHd(benchmark::State& state) {
    TBitmap current;
    current.SetSize(1920, 1080);
    TBitmap work;
    for (auto _ : state) {
        work.Assign(current);
        benchmark::DoNotOptimize(work.Storage()->Bits());
    }
}
BENCHMARK(BM_AssignFrameFullHd)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrameFullHd(benchmark::State& state) {
    std::vector<std::uint8_t> from(1920 * 1080 * 4, 1), to(1920 * 1080 * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MemcpyFrameFullHd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

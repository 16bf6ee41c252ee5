// A whole LoadImagePair (two resource lookups, two decodes, two frames
// composed at full HD) against decoding the same two photographs alone.
// Prints the medians and LoadImagePair's ratio to its two decodes; then the
// same ratios from rounds that time the decodes and each view in turn, whose
// median holds still while the machine's speed drifts between benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Jpeg.h"
#include "platform/memory/ResourceStream.h"
#include "platform/memory/Window.h"
#include "saver/uSSZovFree.h"

namespace {

std::vector<std::uint8_t> Photograph(const char* file) {
    std::ifstream in(std::string(VD_GENERATED_DIR) + "/" + file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::vector<std::uint8_t> kFirst = Photograph("IMG01.jpg");
const std::vector<std::uint8_t> kSecond = Photograph("IMG02.jpg");

void DecodeBoth(TBitmap& photo) {
    DecodeJpeg(kFirst.data(), kFirst.size(), photo);
    DecodeJpeg(kSecond.data(), kSecond.size(), photo);
    benchmark::DoNotOptimize(photo.Storage()->Bits());
}

void TwoDecodes(benchmark::State& state) {
    TBitmap photo;
    for (auto _ : state) DecodeBoth(photo);
}

// The two photographs as the program's resources while it lives.
class PhotoResources {
public:
    PhotoResources() {
        FModule.Add("IMG01", RT_RCDATA_ID, kFirst);
        FModule.Add("IMG02", RT_RCDATA_ID, kSecond);
        SetMainResourceModule(&FModule);
    }
    ~PhotoResources() { SetMainResourceModule(nullptr); }

private:
    MemoryResourceModule FModule;
};

// A saver object of one view type over a full-HD window.
class PairLoader {
public:
    explicit PairLoader(std::int32_t viewType) : FWindow(Rect(0, 0, 1920, 1080)) {
        FSaver.SetSettings({10, viewType, 0});
        FSaver.SetWindow(FWindow.Handle());
    }
    void Load() {
        FSaver.LoadImagePair(1, 2);
        benchmark::DoNotOptimize(FSaver.NextBitmap().Storage()->Bits());
    }

private:
    MemoryWindow FWindow;
    T_SSZovFree FSaver;
};

void LoadImagePair(benchmark::State& state, std::int32_t viewType) {
    PhotoResources photos;
    PairLoader loader(viewType);
    for (auto _ : state) loader.Load();
}

double Milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each round: the two decodes, then one LoadImagePair of each view type
// (each over frames of its own, as in the benchmarks), every ratio against
// that round's decodes.
void PrintInterleavedRatios(int rounds) {
    PhotoResources photos;
    const std::pair<const char*, std::int32_t> views[] = {{"LoadImagePairStretchedFullHd", 2},
                                                          {"LoadImagePairProportionalFullHd", 1},
                                                          {"LoadImagePairOriginalSizeFullHd", 0}};
    std::vector<std::unique_ptr<PairLoader>> loaders;
    for (const auto& view : views) loaders.push_back(std::make_unique<PairLoader>(view.second));
    TBitmap photo;
    std::vector<double> ratios[3];
    for (int round = 0; round < rounds; ++round) {
        const double decodes = Milliseconds([&] { DecodeBoth(photo); });
        for (int v = 0; v < 3; ++v) ratios[v].push_back(Milliseconds([&] { loaders[v]->Load(); }) / decodes);
    }
    std::printf("\nmedian of %d interleaved rounds, ratio to that round's two decodes:\n", rounds);
    for (int v = 0; v < 3; ++v) std::printf("  %-34s %.2fx\n", views[v].first, Median(ratios[v]));
}

// Keeps the median of each benchmark for the ratio printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Medians[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Medians;
};

}  // namespace

int main(int argc, char** argv) {
    if (kFirst.empty() || kSecond.empty()) {
        std::fprintf(stderr, "photographs missing in %s\n", VD_GENERATED_DIR);
        return 1;
    }
    benchmark::RegisterBenchmark("TwoDecodes", TwoDecodes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadImagePairStretchedFullHd", LoadImagePair, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadImagePairProportionalFullHd", LoadImagePair, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadImagePairOriginalSizeFullHd", LoadImagePair, 0)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double decodes = reporter.Medians["TwoDecodes"];
    std::printf("\nmedians (ms) and ratio to the two decodes (target <= 1.30):\n");
    std::printf("  %-34s %7.2f\n", "TwoDecodes", decodes);
    for (const auto& [name, median] : reporter.Medians)
        if (name != "TwoDecodes") std::printf("  %-34s %7.2f  %.2fx\n", name.c_str(), median, median / decodes);
    PrintInterleavedRatios(200);
    return 0;
}

// A whole LoadImagePair (two resource lookups, two decodes, two frames
// composed at full HD) against decoding the same two photographs alone.
// Prints the medians and LoadImagePair's ratio to its two decodes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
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

void TwoDecodes(benchmark::State& state) {
    TBitmap photo;
    for (auto _ : state) {
        DecodeJpeg(kFirst.data(), kFirst.size(), photo);
        DecodeJpeg(kSecond.data(), kSecond.size(), photo);
        benchmark::DoNotOptimize(photo.Storage()->Bits());
    }
}

void LoadImagePair(benchmark::State& state, std::int32_t viewType) {
    MemoryResourceModule module;
    module.Add("IMG01", RT_RCDATA_ID, kFirst);
    module.Add("IMG02", RT_RCDATA_ID, kSecond);
    SetMainResourceModule(&module);
    MemoryWindow window(Rect(0, 0, 1920, 1080));
    T_SSZovFree saver;
    saver.FViewType = viewType;
    saver.SetWindow(window.Handle());
    for (auto _ : state) {
        saver.LoadImagePair(1, 2);
        benchmark::DoNotOptimize(saver.FNextBitmap->Storage()->Bits());
    }
    SetMainResourceModule(nullptr);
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
        if (name != "TwoDecodes")
            std::printf("  %-34s %7.2f  %.2fx\n", name.c_str(), median, median / decodes);
    return 0;
}

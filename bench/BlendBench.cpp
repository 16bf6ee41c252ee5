// The cross-fade's frame blend at full HD and 4K on frames too large for the
// caches: every kernel this CPU runs, memcpy as the floor and libyuv's
// InterpolatePlane as a speed peer (it rounds to nearest, so its bytes
// differ). After Google Benchmark's own output it prints the medians as
// multiples of memcpy's and the fused frame against libyuv.
#include <benchmark/benchmark.h>
#include <libyuv/planar_functions.h>

#include <cstdio>
#include <map>
#include <memory>

#include "bench/BlendFrames.h"

namespace {

using namespace blend_bench;

// One ring at a time: the benchmarks of one size run one after another.
FrameRing& RingFor(const FrameSize& size) {
    static std::unique_ptr<FrameRing> ring;
    if (!ring || ring->Pixels() != size.Pixels()) {
        ring.reset();
        ring = std::make_unique<FrameRing>(size.Pixels());
    }
    return *ring;
}

void TimeKernel(benchmark::State& state, FrameSize size, Kernel kernel) {
    FrameRing& ring = RingFor(size);
    for (auto _ : state) {
        const Frames f = ring.Step();
        kernel.Run(f, ring.Pixels());
        benchmark::DoNotOptimize(f.Work);
        benchmark::ClobberMemory();
    }
}

void TimeLibyuv(benchmark::State& state, FrameSize size) {
    FrameRing& ring = RingFor(size);
    const int rowBytes = size.Width * 4;
    for (auto _ : state) {
        const Frames f = ring.Step();
        libyuv::InterpolatePlane(f.Current, rowBytes, f.Next, rowBytes, f.Work, rowBytes, rowBytes,
                                 size.Height, kFactor);
        benchmark::DoNotOptimize(f.Work);
        benchmark::ClobberMemory();
    }
}

const char* const kLibyuv = "libyuv InterpolatePlane";

// Fixed work per repetition, each iteration on the next frames of the ring.
void Configure(benchmark::internal::Benchmark* b) {
    b->Iterations(8)->Repetitions(11)->ReportAggregatesOnly(true)->UseRealTime()->Unit(
        benchmark::kMillisecond);
}

// Google Benchmark's console output, and the medians kept by size for the tables.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const std::string& name = run.run_name.function_name;  // "size/kernel"
            const std::size_t slash = name.find('/');
            FMedians[name.substr(0, slash)].push_back(
                {name.substr(slash + 1), run.GetAdjustedRealTime()});
        }
    }
    const std::map<std::string, std::vector<Median>>& Medians() const { return FMedians; }

private:
    std::map<std::string, std::vector<Median>> FMedians;
};

double MillisecondsOf(const std::vector<Median>& medians, const std::string& kernel) {
    for (const Median& m : medians)
        if (m.Kernel == kernel) return m.Milliseconds;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Kernel> kernels = Kernels();
    const std::string inexact = FirstInexactKernel(kernels);
    if (!inexact.empty()) {
        std::fprintf(stderr, "%s differs from the plain blend\n", inexact.c_str());
        return 1;
    }
    for (const FrameSize& size : kSizes) {
        for (const Kernel& k : kernels)
            Configure(benchmark::RegisterBenchmark((std::string(size.Name) + "/" + k.Name).c_str(),
                                                   TimeKernel, size, k));
        Configure(benchmark::RegisterBenchmark((std::string(size.Name) + "/" + kLibyuv).c_str(),
                                               TimeLibyuv, size));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nEvery kernel is exact (equal to the plain blend's bytes).\n");
    for (const auto& [size, medians] : reporter.Medians()) {
        PrintTable(size.c_str(), medians);
        const double libyuv = MillisecondsOf(medians, kLibyuv);
        const double fused = MillisecondsOf(medians, "BlendPixelsInto");
        if (libyuv > 0 && fused > 0)
            std::printf("  BlendPixelsInto / libyuv: %.2f\n", fused / libyuv);
    }
    return 0;
}

// The cross-fade's frame blend at full HD and 4K on frames too large for the
// caches: every kernel this CPU runs, memcpy as the floor and libyuv's
// InterpolatePlane as a speed peer (it rounds to nearest, so its bytes
// differ); and one step of the cross-fade on three 4K monitors against memcpy
// of the same bytes. After Google Benchmark's own output it prints the
// medians as multiples of memcpy's and the fused frame against libyuv.
#include <benchmark/benchmark.h>
#include <libyuv/planar_functions.h>

#include <cstdio>
#include <map>
#include <memory>

#include "bench/BlendFrames.h"

namespace {

using namespace blend_bench;

// One ring at a time: the benchmarks of one size (or step) run one after another.
FrameRing& RingFor(std::size_t pixels, std::size_t leastBytes = std::size_t(160) << 20) {
    static std::unique_ptr<FrameRing> ring;
    static std::size_t ringBytes = 0;
    if (!ring || ring->Pixels() != pixels || ringBytes != leastBytes) {
        ring.reset();
        ring = std::make_unique<FrameRing>(pixels, leastBytes);
        ringBytes = leastBytes;
    }
    return *ring;
}

void TimeKernel(benchmark::State& state, FrameSize size, Kernel kernel) {
    FrameRing& ring = RingFor(size.Pixels());
    for (auto _ : state) {
        const Frames f = ring.Step();
        kernel.Run(f, ring.Pixels());
        benchmark::DoNotOptimize(f.Work);
        benchmark::ClobberMemory();
    }
}

void TimeStep(benchmark::State& state, FadeStep step, Kernel kernel) {
    FrameRing& ring = RingFor(step.Monitor.Pixels(), step.RingBytes());
    for (auto _ : state) {
        step.Run(kernel, ring);
        benchmark::ClobberMemory();
    }
}

void TimeProgramStep(benchmark::State& state, FadeStep step) {
    static std::unique_ptr<ProgramStep> program;
    RingFor(1, 0);  // the kernels' ring goes first
    program.reset();
    program = std::make_unique<ProgramStep>(step);
    for (auto _ : state) {
        program->Run();
        benchmark::ClobberMemory();
    }
    program.reset();
}

void TimeLibyuv(benchmark::State& state, FrameSize size) {
    FrameRing& ring = RingFor(size.Pixels());
    const int rowBytes = size.Width * 4;
    for (auto _ : state) {
        const Frames f = ring.Step();
        libyuv::InterpolatePlane(f.Current, rowBytes, f.Next, rowBytes, f.Work, rowBytes, rowBytes, size.Height,
                                 kFactor);
        benchmark::DoNotOptimize(f.Work);
        benchmark::ClobberMemory();
    }
}

const char* const kLibyuv = "libyuv InterpolatePlane";

// Fixed work per repetition, each iteration on the next frames of the ring.
void Configure(benchmark::internal::Benchmark* b) {
    b->Iterations(8)->Repetitions(11)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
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
            FMedians[name.substr(0, slash)].push_back({name.substr(slash + 1), run.GetAdjustedRealTime()});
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
            Configure(
                benchmark::RegisterBenchmark((std::string(size.Name) + "/" + k.Name).c_str(), TimeKernel, size, k));
        Configure(benchmark::RegisterBenchmark((std::string(size.Name) + "/" + kLibyuv).c_str(), TimeLibyuv, size));
    }
    for (const FadeStep& step : kFadeSteps) {
        for (const Kernel& k : StepKernels(kernels))
            Configure(benchmark::RegisterBenchmark((std::string(step.Name) + "/" + k.Name).c_str(), TimeStep, step, k));
        Configure(
            benchmark::RegisterBenchmark((std::string(step.Name) + "/" + kProgramStep).c_str(), TimeProgramStep, step));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nEvery kernel is exact (equal to the plain blend's bytes).\n");
    for (const FrameSize& size : kSizes) {
        const auto found = reporter.Medians().find(size.Name);
        if (found == reporter.Medians().end()) continue;
        const std::vector<Median>& medians = found->second;
        PrintTable(size.Name, medians);
        const double libyuv = MillisecondsOf(medians, kLibyuv);
        const double fused = MillisecondsOf(medians, kWorkerKernel);
        if (libyuv > 0 && fused > 0) std::printf("  %s / libyuv: %.2f\n", kWorkerKernel, fused / libyuv);
    }
    for (const FadeStep& step : kFadeSteps) {
        const auto found = reporter.Medians().find(step.Name);
        if (found != reporter.Medians().end()) PrintStepTable(step, found->second);
    }
    return 0;
}

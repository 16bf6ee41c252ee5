// The blend kernels of the 32-bit Windows build, timed under Wine (or on
// Windows) without Google Benchmark: the medians of each kernel at full HD
// and 4K on frames too large for the caches, and of one cross-fade step on
// three 4K monitors, as multiples of memcpy measured in the same run.
// "--smoke" times small frames once, to check that the tool still runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BlendFrames.h"

namespace {

using namespace blend_bench;

// One pass over the ring, per step (one frame on each of the step's monitors).
double PassMilliseconds(const Kernel& kernel, const FadeStep& step, FrameRing& ring) {
    const std::size_t steps = std::max<std::size_t>(1, ring.Triples() / std::size_t(step.Monitors));
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < steps; ++i) step.Run(kernel, ring);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / double(steps);
}

// Each kernel's median; the kernels take turns, so that a change in the
// machine's load falls on all of them alike.
std::vector<Median> Medians(const std::vector<Kernel>& kernels, const FadeStep& step, FrameRing& ring, int samples) {
    std::vector<std::vector<double>> times(kernels.size());
    for (const Kernel& k : kernels) step.Run(k, ring);  // warm-up
    for (int s = 0; s < samples; ++s)
        for (std::size_t k = 0; k < kernels.size(); ++k) times[k].push_back(PassMilliseconds(kernels[k], step, ring));
    std::vector<Median> medians;
    for (std::size_t k = 0; k < kernels.size(); ++k) {
        std::sort(times[k].begin(), times[k].end());
        medians.push_back({kernels[k].Name, times[k][times[k].size() / 2]});
    }
    return medians;
}

// The median of the worker's own step, once the kernels' ring is gone.
double ProgramStepMilliseconds(const FadeStep& step, int samples) {
    ProgramStep program(step);
    program.Run();  // warm-up
    std::vector<double> times;
    for (int s = 0; s < samples; ++s) {
        const auto start = std::chrono::steady_clock::now();
        program.Run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bool smoke = argc == 2 && std::strcmp(argv[1], "--smoke") == 0;
    const std::vector<Kernel> kernels = Kernels();
    const std::string inexact = FirstInexactKernel(kernels);
    if (!inexact.empty()) {
        std::fprintf(stderr, "%s differs from the plain blend\n", inexact.c_str());
        return 1;
    }
    std::printf("Every kernel is exact (equal to the plain blend's bytes).\n");
    const std::vector<FrameSize> sizes = smoke ? std::vector<FrameSize>{{"64x36 (smoke)", 64, 36}}
                                               : std::vector<FrameSize>(std::begin(kSizes), std::end(kSizes));
    const int samples = smoke ? 1 : 15;
    for (const FrameSize& size : sizes) {
        FrameRing ring(size.Pixels(), smoke ? 0 : std::size_t(160) << 20);
        PrintTable(size.Name, Medians(kernels, FadeStep{size.Name, size, 1}, ring, samples));
    }
    const std::vector<FadeStep> steps = smoke ? std::vector<FadeStep>{{"3 x 64x36 (smoke)", {"64x36", 64, 36}, 3}}
                                              : std::vector<FadeStep>(std::begin(kFadeSteps), std::end(kFadeSteps));
    for (const FadeStep& step : steps) {
        std::vector<Median> medians;
        {
            FrameRing ring(step.Monitor.Pixels(), step.RingBytes());
            medians = Medians(StepKernels(kernels), step, ring, samples);
        }
        medians.push_back({kProgramStep, ProgramStepMilliseconds(step, samples)});
        PrintStepTable(step, medians);
    }
    return 0;
}

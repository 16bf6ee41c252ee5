#pragma once
// What the blend benchmarks time, shared by the native benchmark and the
// Windows timing tool: frames too large for the caches, the kernels, a step
// of the cross-fade on several monitors, a check that every path is exact,
// the program's own step over the saver's frames, and the table of medians
// against memcpy.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/pixel/Blend.h"
#include "platform/pixel/Dispatch.h"
#include "saver/CrossFade.h"

namespace blend_bench {

// The factor of the seventh frame; 128 would be a special case for libyuv.
constexpr int kFactor = 90;

struct FrameSize {
    const char* Name;
    int Width, Height;
    std::size_t Pixels() const { return std::size_t(Width) * std::size_t(Height); }
};
constexpr FrameSize kSizes[] = {{"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};

// Current, next and work frames, 64-byte aligned like a DIB section's memory.
struct Frames {
    const std::uint8_t* Current;
    const std::uint8_t* Next;
    std::uint8_t* Work;
};

// Enough triples of frames that one pass over them all exceeds the last
// cache level by far, so each step finds its frames in memory.
class FrameRing {
public:
    FrameRing(std::size_t pixels, std::size_t leastBytes = std::size_t(160) << 20)
        : FPixels(pixels), FFrameBytes(pixels * 4) {
        const std::size_t triples = std::max<std::size_t>(2, leastBytes / (3 * FFrameBytes) + 1);
        FMemory.resize(triples * 3 * FFrameBytes + 64);
        std::uint32_t seed = 7;
        for (std::uint8_t& b : FMemory) {
            seed = seed * 1664525u + 1013904223u;
            b = std::uint8_t(seed >> 24);
        }
        FBase = FMemory.data() + (64 - reinterpret_cast<std::uintptr_t>(FMemory.data()) % 64);
        FTriples = triples;
    }

    std::size_t Pixels() const { return FPixels; }
    std::size_t Triples() const { return FTriples; }
    Frames Step() {
        std::uint8_t* at = FBase + FNext * 3 * FFrameBytes;
        FNext = (FNext + 1) % FTriples;
        return {at, at + FFrameBytes, at + 2 * FFrameBytes};
    }

private:
    std::size_t FPixels, FFrameBytes, FTriples = 0, FNext = 0;
    std::vector<std::uint8_t> FMemory;
    std::uint8_t* FBase = nullptr;
};

// The name of the dispatched fused frame, the worker's one call per frame.
constexpr const char* kWorkerKernel = "BlendPixelsInto";

// One frame operation of the cross-fade, with memcpy as its floor.
struct Kernel {
    enum Mode { Memcpy, InPlace, Fused, CopyThenInPlace };
    std::string Name;
    Mode How;
    pixel::BlendRow Row;

    void Run(const Frames& f, std::size_t pixels) const {
        switch (How) {
            case Memcpy: std::memcpy(f.Work, f.Current, pixels * 4); break;
            case InPlace: Row(f.Work, f.Work, f.Next, pixels, kFactor); break;
            case Fused: Row(f.Work, f.Current, f.Next, pixels, kFactor); break;
            case CopyThenInPlace:
                std::memcpy(f.Work, f.Current, pixels * 4);
                Row(f.Work, f.Work, f.Next, pixels, kFactor);
                break;
        }
    }
};

// memcpy first, then each path this CPU runs in place and fused, then the
// dispatched fused frame as the worker calls it and copy-then-blend.
inline std::vector<Kernel> Kernels() {
    std::vector<Kernel> kernels{{"memcpy", Kernel::Memcpy, nullptr}};
    const pixel::CpuFeatures cpu = pixel::DetectCpuFeatures();
    for (const pixel::BlendPath& path : pixel::kBlendPaths) {
        if (!path.Runs(cpu)) continue;
        kernels.push_back({std::string(path.Name) + " in place", Kernel::InPlace, path.Row});
        kernels.push_back({std::string(path.Name) + " fused", Kernel::Fused, path.Row});
    }
    const pixel::BlendRow picked = pixel::Rows().Blend;
    kernels.push_back({kWorkerKernel, Kernel::Fused, picked});
    kernels.push_back({"copy + BlendPixels", Kernel::CopyThenInPlace, picked});
    return kernels;
}

// One step of the cross-fade on several monitors of one size: every
// monitor's work frame from its own current and next frames, one after
// another, as the worker makes them before it shows them and pauses.
struct FadeStep {
    const char* Name;
    FrameSize Monitor;
    int Monitors;
    // A triple of frames per monitor (the ring adds one more).
    std::size_t RingBytes() const { return std::size_t(Monitors) * 3 * Monitor.Pixels() * 4; }
    void Run(const Kernel& kernel, FrameRing& ring) const {
        for (int m = 0; m < Monitors; ++m) kernel.Run(ring.Step(), ring.Pixels());
    }
};
constexpr FadeStep kFadeSteps[] = {{"3 x 3840x2160", {"3840x2160", 3840, 2160}, 3}};
// The pause between two frames of the cross-fade, which a step must fit in.
constexpr double kStepBudgetMs = 50;

// The cross-fade worker's own step (ShowFadeFrame): every monitor's work
// frame blended under the link's lock from that monitor's current and next
// frames, bitmaps of the program's pixel storage, then handed to a presenter
// that copies nothing, so that the figure is the step without the system's
// copy to the screen. The frames of the monitors (three each) together far
// exceed the caches.
class ProgramStep {
public:
    explicit ProgramStep(const FadeStep& step) {
        for (int m = 0; m < step.Monitors; ++m) {
            auto frames = std::make_unique<Triple>();
            std::uint32_t seed = std::uint32_t(m + 7);
            for (TBitmap* frame : {&frames->Current, &frames->Next, &frames->Work}) {
                frame->Allocate(step.Monitor.Width, step.Monitor.Height, pf32bit);
                std::uint8_t* bits = frame->ScanLine(frame->Height() - 1);
                for (std::size_t i = 0, n = frame->Stride() * std::size_t(frame->Height()); i < n; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    bits[i] = std::uint8_t(seed >> 24);
                }
            }
            FTriples.push_back(std::move(frames));
        }
        for (const auto& t : FTriples)
            FFrames.Monitors.push_back(
                {t->Current, t->Next, t->Work, Rect(0, 0, step.Monitor.Width, step.Monitor.Height)});
    }
    // One step at the kernels' factor (35 percent gives 90).
    void Run() { ShowFadeFrame(FFrames, FLink, 35); }
    std::size_t Presented() const { return FPresenter.Count; }

private:
    struct Triple {
        TBitmap Current, Next, Work;
    };
    struct NoCopy : FramePresenter {
        void Present(WindowHandle, const TRect&, const TBitmap&) override { ++Count; }
        std::size_t Count = 0;
    };
    std::vector<std::unique_ptr<Triple>> FTriples;
    NoCopy FPresenter;
    TFadeLink FLink;
    TFadeFrames FFrames{{}, FPresenter, 0};
};
constexpr const char* kProgramStep = "ShowFadeFrame (the worker's step)";

// A step's floor (memcpy of the same bytes) and the worker's fused frame.
inline std::vector<Kernel> StepKernels(const std::vector<Kernel>& kernels) {
    std::vector<Kernel> step;
    for (const Kernel& k : kernels)
        if (k.How == Kernel::Memcpy || k.Name == kWorkerKernel) step.push_back(k);
    return step;
}

// Every kernel's work frame against copy-then-blend through the plain row;
// names the first that differs, or returns an empty string.
inline std::string FirstInexactKernel(const std::vector<Kernel>& kernels) {
    FrameRing ring(1921 * 7, 0);
    const Frames f = ring.Step();
    const std::size_t bytes = ring.Pixels() * 4;
    std::vector<std::uint8_t> expected(f.Current, f.Current + bytes);
    pixel::BlendRowReference(expected.data(), expected.data(), f.Next, ring.Pixels(), kFactor);
    for (const Kernel& k : kernels) {
        if (k.How == Kernel::Memcpy) continue;
        std::memcpy(f.Work, f.Current, bytes);
        k.Run(f, ring.Pixels());
        if (std::memcmp(f.Work, expected.data(), bytes) != 0) return k.Name;
    }
    return {};
}

struct Median {
    std::string Kernel;
    double Milliseconds;
};

// The medians of one frame size (or of one fade step: `of`), each also as a
// multiple of memcpy's (the first).
inline void PrintTable(const char* size, const std::vector<Median>& medians, const char* of = "one frame") {
    std::printf("\n%s, median of %s, factor %d\n", size, of, kFactor);
    std::printf("  %-34s %9s %9s\n", "kernel", "ms", "x memcpy");
    for (const Median& m : medians)
        std::printf("  %-34s %9.3f %9.2f\n", m.Kernel.c_str(), m.Milliseconds,
                    m.Milliseconds / medians.front().Milliseconds);
    std::fflush(stdout);
}

// A fade step's table, and the worker's share of the pause between frames.
inline void PrintStepTable(const FadeStep& step, const std::vector<Median>& medians) {
    PrintTable(step.Name, medians, "one fade step on every monitor");
    for (const Median& m : medians)
        if (m.Kernel == kProgramStep)
            std::printf("  %s: %.1f ms, %.0f%% of the %.0f ms between frames\n", m.Kernel.c_str(), m.Milliseconds,
                        100 * m.Milliseconds / kStepBudgetMs, kStepBudgetMs);
    std::fflush(stdout);
}

}  // namespace blend_bench

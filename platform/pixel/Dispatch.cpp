#include "platform/pixel/Dispatch.h"

#include <iterator>

namespace pixel {

CpuFeatures DetectCpuFeatures() {
    // GCC's cpuid reading; its avx2 also requires the system to save the
    // YMM registers (OSXSAVE and XCR0).
    __builtin_cpu_init();
    CpuFeatures cpu;
    cpu.Sse2 = __builtin_cpu_supports("sse2");
    cpu.Avx2 = __builtin_cpu_supports("avx2");
    return cpu;
}

const BlendPath kBlendPaths[3] = {
    {"Reference", BlendRowReference, [](CpuFeatures) { return true; }},
    {"Sse2", BlendRowSse2, [](CpuFeatures cpu) { return cpu.Sse2; }},
    {"Avx2", BlendRowAvx2, [](CpuFeatures cpu) { return cpu.Sse2 && cpu.Avx2; }},
};

const BlendPath& PickBlendPath(CpuFeatures cpu) {
    const BlendPath* picked = &kBlendPaths[0];
    for (const BlendPath& path : kBlendPaths)
        if (path.Runs(cpu)) picked = &path;
    return *picked;
}

const RowSet& Rows() {
    static const RowSet rows = [] {
        RowSet set = kReferenceRows;
        set.Blend = PickBlendPath(DetectCpuFeatures()).Row;
        return set;
    }();
    return rows;
}

}  // namespace pixel

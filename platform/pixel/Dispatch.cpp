#include "platform/pixel/Dispatch.h"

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

namespace {

bool Always(CpuFeatures) { return true; }
bool HasSse2(CpuFeatures cpu) { return cpu.Sse2; }
bool HasAvx2(CpuFeatures cpu) { return cpu.Sse2 && cpu.Avx2; }

}  // namespace

const BlendPath kBlendPaths[3] = {
    {"Reference", BlendRowReference, Always},
    {"Sse2", BlendRowSse2, HasSse2},
    {"Avx2", BlendRowAvx2, HasAvx2},
};

const RowPath<CopyRow> kCopyPathsFor4To4[2] = {
    {"Reference", CopyRowReference4To4, Always},
    {"Sse2", CopyRowSse2, HasSse2},
};

const RowPath<GatherRow> kGatherPathsFor4To4[2] = {
    {"Reference", GatherRowReference4To4, Always},
    {"Sse2", GatherRowSse2, HasSse2},
};

const RowPath<FillRow> kFillPathsFor4[2] = {
    {"Reference", FillRowReference4, Always},
    {"Sse2", FillRowSse2, HasSse2},
};

const RowPath<StretchRow> kStretchPaths[3] = {
    {"Reference", StretchRowReference, Always},
    {"Sse2", StretchRowSse2, HasSse2},
    {"Avx2", StretchRowAvx2, HasAvx2},
};

const RowSet& Rows() {
    static const RowSet rows = [] {
        const CpuFeatures cpu = DetectCpuFeatures();
        RowSet set = kReferenceRows;
        set.Copy[1][1] = PickPath(kCopyPathsFor4To4, cpu).Row;
        set.Gather[1][1] = PickPath(kGatherPathsFor4To4, cpu).Row;
        set.Fill[1] = PickPath(kFillPathsFor4, cpu).Row;
        set.Stretch = PickPath(kStretchPaths, cpu).Row;
        set.Blend = PickBlendPath(cpu).Row;
        return set;
    }();
    return rows;
}

}  // namespace pixel

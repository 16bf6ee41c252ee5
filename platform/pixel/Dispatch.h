#pragma once
// Picks the row functions for the CPU the program runs on, once.
#include <cstddef>

#include "platform/pixel/Rows.h"

namespace pixel {

struct CpuFeatures {
    bool Sse2 = false;
    bool Avx2 = false;  // and the system saves the AVX registers
};

// From cpuid.
CpuFeatures DetectCpuFeatures();

// A row the dispatcher can pick, with the features it needs.
template <typename RowFunction>
struct RowPath {
    const char* Name;
    RowFunction Row;
    bool (*Runs)(CpuFeatures cpu);
};

// The last of paths that runs on cpu (paths go from the plain reference,
// which runs on any CPU, to the fastest).
template <typename RowFunction, std::size_t Count>
const RowPath<RowFunction>& PickPath(const RowPath<RowFunction> (&paths)[Count], CpuFeatures cpu) {
    const RowPath<RowFunction>* picked = &paths[0];
    for (const RowPath<RowFunction>& path : paths)
        if (path.Runs(cpu)) picked = &path;
    return *picked;
}

using BlendPath = RowPath<BlendRow>;

// Every path of the rows that have vector versions, the plain reference first
// and the fastest last. The other rows are the reference's everywhere.
extern const BlendPath kBlendPaths[3];
extern const RowPath<CopyRow> kCopyPathsFor4To4[2];
extern const RowPath<GatherRow> kGatherPathsFor4To4[2];
extern const RowPath<FillRow> kFillPathsFor4[2];
extern const RowPath<StretchRow> kStretchPaths[3];

inline const BlendPath& PickBlendPath(CpuFeatures cpu) { return PickPath(kBlendPaths, cpu); }

// The rows for this CPU, chosen on first use.
const RowSet& Rows();

}  // namespace pixel

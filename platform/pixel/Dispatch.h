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

// A blend row the dispatcher can pick, with the features it needs.
struct BlendPath {
    const char* Name;
    BlendRow Row;
    bool (*Runs)(CpuFeatures cpu);
};

// Every blend path, the plain reference first and the fastest last.
extern const BlendPath kBlendPaths[3];

// The last of kBlendPaths that runs on cpu.
const BlendPath& PickBlendPath(CpuFeatures cpu);

// The rows for this CPU, chosen on first use.
const RowSet& Rows();

}  // namespace pixel

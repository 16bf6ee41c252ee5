#pragma once
// Rows of a picture shared among threads. Each row is computed by a pure
// function of its position, so the result is the same for any thread count.
#include <algorithm>
#include <thread>
#include <vector>

namespace imagegen {

template <typename RowFunction>
void ForEachRow(int height, RowFunction row) {
    const int threads = std::max(1, std::min(int(std::thread::hardware_concurrency()), height));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([=] {
            for (int y = t; y < height; y += threads) row(y);
        });
    for (std::thread& w : workers) w.join();
}

}  // namespace imagegen

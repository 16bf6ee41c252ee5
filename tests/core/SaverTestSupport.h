#pragma once
// What the saver engine's tests share: photographs made to order, a resource
// module that carries them, and a presenter that records the frames shown.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/memory/Registry.h"
#include "platform/memory/ResourceStream.h"
#include "saver/FramePresenter.h"
#include "saver/uSSZovFree.h"
#include "tests/support/SurfaceJpegEncoder.h"

namespace saver_test {

// Photograph n (1..11) is one flat grey of its own: 20 * n, so that a frame
// tells which one it shows.
inline std::uint8_t PhotoGrey(int n) { return std::uint8_t(20 * n); }

inline std::vector<std::uint8_t> FlatJpeg(int width, int height, TColor color) {
    return surface_test::EncodeJpeg(
        width, height, [color](int, int) { return color; }, 95, true);
}

// Installs itself as the program's module for its lifetime.
class PhotoModule {
public:
    PhotoModule() { SetMainResourceModule(&FModule); }
    ~PhotoModule() { SetMainResourceModule(nullptr); }
    PhotoModule(const PhotoModule&) = delete;
    PhotoModule& operator=(const PhotoModule&) = delete;

    void Add(const std::string& name, std::vector<std::uint8_t> jpeg) {
        FModule.Add(name, RT_RCDATA_ID, std::move(jpeg));
    }
    // "IMG01" .. "IMG11", each in its own grey.
    void AddNumberedGreys(int width, int height) {
        for (int n = 1; n <= 11; ++n) {
            const std::uint8_t g = PhotoGrey(n);
            Add((n < 10 ? "IMG0" : "IMG") + std::to_string(n), FlatJpeg(width, height, RgbColor(g, g, g)));
        }
    }

private:
    MemoryResourceModule FModule;
};

// The number of the grey photograph that fills the frame's centre, 0 if none.
inline int PhotoNumberShown(const TBitmap& frame) {
    const std::uint8_t* p = frame.ScanLine(frame.Height() / 2) + frame.Width() / 2 * 4;
    for (int n = 1; n <= 11; ++n)
        if (std::abs(int(p[1]) - PhotoGrey(n)) <= 3) return n;
    return 0;
}

struct ShownFrame {
    WindowHandle Window;
    TRect Area;
    int Width;
    int Height;
    std::vector<std::uint8_t> Pixels;  // the frame's memory, bottom row first
    std::thread::id Thread;
};

// Records every frame shown. OnFrame (frame number from 1) runs on the
// showing thread after the frame is recorded; it may block to hold a worker
// inside that frame.
class RecordingPresenter : public FramePresenter {
public:
    void Present(WindowHandle window, const TRect& area, const TBitmap& frame) override {
        ShownFrame shown{window, area, frame.Width(), frame.Height(), {}, std::this_thread::get_id()};
        if (!frame.Empty()) {
            const std::uint8_t* bits = frame.ScanLine(frame.Height() - 1);
            shown.Pixels.assign(bits, bits + frame.Stride() * std::size_t(frame.Height()));
        }
        int number;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FFrames.push_back(std::move(shown));
            number = int(FFrames.size());
        }
        if (OnFrame) OnFrame(number);
    }
    std::vector<ShownFrame> Frames() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FFrames;
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FFrames.size();
    }

    std::function<void(int)> OnFrame;

private:
    mutable std::mutex FMutex;
    std::vector<ShownFrame> FFrames;
};

// A one-shot signal between two threads.
class Latch {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(FMutex);
        FOpen = true;
        FChanged.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return FOpen; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FOpen = false;
};

// A saver object without settings in the registry (view type 2) and with
// no command line (run mode 3).
class SaverTest : public ::testing::Test {
protected:
    void SetUp() override { memory_registry::Clear(); }
    void TearDown() override { memory_registry::Clear(); }
};

}  // namespace saver_test

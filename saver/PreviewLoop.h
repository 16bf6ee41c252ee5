#pragma once
// The preview's loop over the host's window: set up once it is shown, show
// photograph 1, then one advance and one cross-fade every display time until
// the window is hidden or gone.
//
// Saver: the saver object's operations (Settings, SetSettings, Transitioning,
// PrepareWindow, LoadImagePair, ShowCurrentBitmap, AdvanceImage,
// StartTransition, StopTransition).
// Host: the host's window and the clock (Exists, Visible, TickCount, and Wait,
// which sleeps in the message queue for at most the given milliseconds and
// handles what arrived).
#include <algorithm>
#include <cstdint>

#include "saver/DisplayTime.h"
#include "saver/Settings.h"

// The longest sleep between two looks at the host's window.
constexpr std::uint32_t kPreviewPollMs = 50;

template <class Saver, class Host>
void RunPreviewLoop(Saver& saver, Host& host) {
    // A handle that names no window can never become visible: nothing to wait for.
    while (!host.Visible()) {
        if (!host.Exists()) return;
        host.Wait(kPreviewPollMs);
    }
    saver.PrepareWindow();
    TSettings fitted = saver.Settings();
    fitted.ViewType = 2;  // always fitted, whatever the settings say; nothing is saved
    saver.SetSettings(fitted);
    saver.LoadImagePair(1, 2);
    const std::uint32_t wait = DisplayTimeMs(fitted.ImageTime);

    bool first = true;
    bool stop = false;
    while (host.Visible() && !stop) {
        if (first) {
            first = false;
            saver.ShowCurrentBitmap();
        }
        stop = !host.Visible();
        const std::uint32_t t0 = host.TickCount();
        // Unsigned difference: the wrap of the tick count does not disturb a wait.
        for (std::uint32_t elapsed = 0; !stop && elapsed < wait; elapsed = host.TickCount() - t0) {
            stop = !host.Visible();
            if (!stop) host.Wait(std::min(kPreviewPollMs, wait - elapsed));
        }
        // A display time that expires during a cross-fade is dropped.
        if (saver.Transitioning() || stop) continue;
        saver.AdvanceImage();
        if (host.Visible()) saver.StartTransition();
    }
    saver.StopTransition();
}

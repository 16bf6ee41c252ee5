// A stand-in for the screen-saver host's preview: shows a window of its own,
// starts "PROGRAM [ARGS...] /p <handle>", hides (or destroys) the window
// after a delay and reports when the program ended.
//
//   PreviewHost [--hide-after MS | --keep-visible] [--destroy] [--timeout MS] [--handle N]
//               -- PROGRAM [ARGS...]
//
// --timeout is the longest wait for the child's end after the hide (after
// the start with --keep-visible or --handle). --handle passes N instead of a
// window of ours (nothing is hidden then).
// Output, one key=value line each: handle, hidden_at_ms, then either
// child_exit with ended_at_ms and after_hide_ms (-1 when it ended before the
// hide), or timeout_ms when the child was still running and was ended.
// Exit code: 0 when the child ended by itself, 1 for a bad call, 3 on time-out.
#include "platform/win32/Win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../ChildProcess.h"
#include "HostWindow.h"

namespace {

struct Options {
    DWORD hideAfterMs = 1000;
    DWORD timeoutMs = 10000;
    bool destroy = false;
    bool hide = true;
    bool ownWindow = true;
    INT_PTR handle = 0;
    std::string childCommand;
};

std::string Quoted(const std::string& argument) {
    return argument.find_first_of(" \t") == std::string::npos ? argument : "\"" + argument + "\"";
}

bool ParseOptions(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--destroy")
            options.destroy = true;
        else if (option == "--keep-visible")
            options.hide = false;
        else if (option == "--hide-after" && hasValue)
            options.hideAfterMs = std::strtoul(argv[++i], nullptr, 10);
        else if (option == "--timeout" && hasValue)
            options.timeoutMs = std::strtoul(argv[++i], nullptr, 10);
        else if (option == "--handle" && hasValue) {
            options.handle = INT_PTR(std::strtoll(argv[++i], nullptr, 0));
            options.ownWindow = false;
        } else
            return false;
    }
    for (++i; i < argc; ++i) options.childCommand += (options.childCommand.empty() ? "" : " ") + Quoted(argv[i]);
    return !options.childCommand.empty();
}

void Report(const char* key, long long value) {
    std::printf("%s=%lld\n", key, value);
    std::fflush(stdout);
}

int Host(const Options& options) {
    HWND window = options.ownWindow ? CreatePreviewWindow() : nullptr;
    if (options.ownWindow && !window) return 1;
    HWND frame = window ? GetParent(window) : nullptr;
    const INT_PTR handle = options.ownWindow ? reinterpret_cast<INT_PTR>(window) : options.handle;
    Report("handle", handle);

    const std::string commandLine = options.childCommand + " /p " + std::to_string(handle);
    const win32::KernelHandle child = StartProcess(commandLine);
    if (!child) {
        std::fprintf(stderr, "cannot start %s\n", commandLine.c_str());
        return 1;
    }
    const DWORD start = GetTickCount();

    bool ended = false;
    long long hiddenAt = -1;
    if (options.ownWindow && options.hide) {
        ended = WaitPumping(child.Handle(), options.hideAfterMs);
        if (!ended) {
            // Timed from the request: the child may notice before the call returns.
            hiddenAt = GetTickCount() - start;
            if (options.destroy)
                DestroyWindow(window);
            else
                ShowWindow(window, SW_HIDE);
            Report("hidden_at_ms", hiddenAt);
        }
    }
    if (!ended) ended = WaitPumping(child.Handle(), options.timeoutMs);
    const long long endedAt = GetTickCount() - start;

    int status = 0;
    if (ended) {
        DWORD exitCode = 0;
        GetExitCodeProcess(child.Handle(), &exitCode);
        Report("child_exit", exitCode);
        Report("ended_at_ms", endedAt);
        Report("after_hide_ms", hiddenAt < 0 ? -1 : endedAt - hiddenAt);
    } else {
        TerminateProcess(child.Handle(), 259);
        WaitForSingleObject(child.Handle(), 5000);
        Report("timeout_ms", options.timeoutMs);
        status = 3;
    }
    if (frame) DestroyWindow(frame);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: PreviewHost [--hide-after MS | --keep-visible] [--destroy] [--timeout MS] "
                     "[--handle N] -- PROGRAM [ARGS...]\n");
        return 1;
    }
    return Host(options);
}

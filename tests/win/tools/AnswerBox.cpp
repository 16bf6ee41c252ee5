// Answers a message box for end-to-end scripts: waits for a visible box with
// the given caption, prints its text as "text=..." and presses OK.
//
//   AnswerBox CAPTION [TIMEOUT_MS]
//
// Exit code: 0 when a box was answered, 1 for a bad call, 3 on time-out.
#include "platform/win32/Win32.h"

#include <cstdio>
#include <cstdlib>

#include "../ChildProcess.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: AnswerBox CAPTION [TIMEOUT_MS]\n");
        return 1;
    }
    const DWORD timeoutMs = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 10000;
    const DWORD start = GetTickCount();
    for (;;) {
        HWND box = FindWindowA("#32770", argv[1]);
        if (box && IsWindowVisible(box)) {
            std::printf("text=%s\n", AnswerMessageBox(box).text.c_str());
            return 0;
        }
        if (GetTickCount() - start >= timeoutMs) return 3;
        Sleep(50);
    }
}

#pragma once
// Test double of the native build for text drawing: there is no font renderer
// here, so TCanvas::TextOut and TextRect record what they were asked to draw
// and change no pixel. Tests of the portable code read the record; the pixels
// of real text are tested on Windows. Text is measured with a fixed advance
// of half the character height per character, one character height plus 3
// a line.
#include <mutex>
#include <string>
#include <vector>

#include "platform/Canvas.h"

struct RecordedTextOut {
    const TBitmap* Target;
    int X;
    int Y;
    std::string Text;
    TFont Font;
    TBrushStyle BrushStyle;
    TColor BrushColor;
    // TextRect only: its rectangle and format (X, Y are the rectangle's corner).
    TRect Rect{};
    TTextFormat Format = tfLeft;
};

// While one exists, every TextOut of the process (any thread) is appended to
// it; the newest recording wins and the previous one resumes after it.
class TextOutRecording {
public:
    TextOutRecording();
    ~TextOutRecording();
    TextOutRecording(const TextOutRecording&) = delete;
    TextOutRecording& operator=(const TextOutRecording&) = delete;

    std::vector<RecordedTextOut> Calls() const;
    void Add(RecordedTextOut call);

private:
    TextOutRecording* FPrevious;
    mutable std::mutex FMutex;
    std::vector<RecordedTextOut> FCalls;
};

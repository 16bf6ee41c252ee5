#include "platform/memory/Canvas.h"

#include <utility>

namespace {

std::mutex activeMutex;
TextOutRecording* active = nullptr;

}  // namespace

TextOutRecording::TextOutRecording() {
    std::lock_guard<std::mutex> lock(activeMutex);
    FPrevious = active;
    active = this;
}

TextOutRecording::~TextOutRecording() {
    std::lock_guard<std::mutex> lock(activeMutex);
    active = FPrevious;
}

std::vector<RecordedTextOut> TextOutRecording::Calls() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FCalls;
}

void TextOutRecording::Add(RecordedTextOut call) {
    std::lock_guard<std::mutex> lock(FMutex);
    FCalls.push_back(std::move(call));
}

void RenderText(TBitmap& target, int x, int y, const std::string& text, const TFont& font,
                const TBrush& brush) {
    std::lock_guard<std::mutex> lock(activeMutex);
    if (active) active->Add({&target, x, y, text, font, brush.Style(), brush.Color()});
}

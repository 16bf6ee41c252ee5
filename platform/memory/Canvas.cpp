#include "platform/memory/Canvas.h"

#include <algorithm>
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

void RenderText(TBitmap& target, int x, int y, const std::string& text, const TFont& font, const TBrush& brush) {
    std::lock_guard<std::mutex> lock(activeMutex);
    if (active) active->Add({&target, x, y, text, font, brush.Style(), brush.Color()});
}

void RenderTextRect(TBitmap& target, const TRect& rect, const std::string& text, const TFont& font,
                    TTextFormat format) {
    std::lock_guard<std::mutex> lock(activeMutex);
    if (active) active->Add({&target, rect.Left, rect.Top, text, font, bsClear, clWhite, rect, format});
}

TSize MeasureText(const std::string& text, const TFont& font, TTextFormat format) {
    const int characterHeight = font.Height < 0   ? -font.Height
                                : font.Height > 0 ? font.Height * 4 / 5
                                                  : font.Size * 4 / 3;
    std::size_t characters = text.size();
    if (format & tfPrefix)
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '&' && i + 1 < text.size()) {
                --characters;
                ++i;
            }
    return {int(characters) * std::max(characterHeight / 2, 1), characterHeight + 3};
}

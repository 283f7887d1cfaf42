/*
 * Decides for each thread where the report text's drawing goes, with the toolkit as the default.
 * CurrentTextOutput hands out one shared toolkit output unless a ScopedTextOutput on the same
 * thread has put another in place. The base class's picture, line and paragraph defaults go
 * straight to the toolkit, so a replacement that does not override them still draws on the
 * thread's toolkit output.
 */
#include "render/text_output.h"

#include "toolkit/draw.h"

#include <QVarLengthArray>

namespace qm {

namespace {

// Stateless: every call goes to the calling thread's toolkit output.
class ToolkitTextOutput final : public TextOutput {
public:
    bool SelectFont(int slot, double size) override { return tk::SelectFont(slot, size); }
    double TextWidth(const QString& text) override { return tk::TextWidth(text); }
    double TextHeight() override { return tk::TextHeight(); }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        tk::DrawText(x, y, text, colour);
    }
    void FillBox(double x, double y, double width, double height, quint32 colour, int alpha) override {
        tk::FillBox(x, y, width, height, colour, alpha);
    }
    void FillBoxWithText(const BoxArea& box, quint32 background, std::span<const BoxLine> lines, quint32 colour,
                         const BoxArea& coveredNext) override {
        QVarLengthArray<tk::BoxTextLine, 4> toolkitLines;
        for (const BoxLine& line : lines) toolkitLines.append({line.x, line.y, line.text});
        tk::FillBoxWithText({box.x, box.y, box.width, box.height}, background, toolkitLines, colour,
                            {coveredNext.x, coveredNext.y, coveredNext.width, coveredNext.height});
    }
    bool CopyBand(const QByteArray& key, double top, double bottom) override { return tk::CopyBand(key, top, bottom); }
    void KeepBand() override { tk::KeepBand(); }
    void ForgetBands() override { tk::ForgetBands(); }
};

// Shared by all threads, which works because it holds no data of its own.
ToolkitTextOutput toolkitOutput;
// Null means the toolkit's output; the pointer owns nothing.
thread_local TextOutput* outputInPlace = nullptr;

}  // namespace

void TextOutput::DrawPicture(const QImage& picture, double x, double y, double width, double height) {
    tk::DrawImageObjectScaled(picture, x, y, width, height);
}

void TextOutput::StrokeBox(double x, double y, double width, double height, quint32 colour, double lineWidth) {
    // Drops any path left over from before, which would otherwise be outlined too.
    tk::ClearPath();
    tk::PathAddRect(x, y, width, height);
    tk::StrokePath(colour, lineWidth);
}

void TextOutput::FillBoxWithText(const BoxArea& box, quint32 background, std::span<const BoxLine> lines,
                                 quint32 colour, const BoxArea&) {
    // The fill goes first or it would hide the lines. Both steps go through virtual calls, so a
    // replacement output receives them as a plain fill and plain text.
    FillBox(box.x, box.y, box.width, box.height, background, 255);
    for (const BoxLine& line : lines) DrawText(line.x, line.y, line.text, colour);
}

void TextOutput::DrawLine(double x1, double y1, double x2, double y2, quint32 colour, double lineWidth) {
    tk::DrawLine(x1, y1, x2, y2, colour, lineWidth);
}

bool TextOutput::CopyBand(const QByteArray&, double, double) { return false; }

double TextOutput::ParagraphHeight(const QString& text, double width, double maxHeight) {
    return tk::ParagraphHeight(text, width, maxHeight);
}

void TextOutput::DrawParagraph(double x, double y, double width, double height, const QString& text, quint32 colour,
                               ParagraphAlign align) {
    const tk::TextAlign toolkitAlign = align == ParagraphAlign::Right    ? tk::TextAlign::Right
                                       : align == ParagraphAlign::Centre ? tk::TextAlign::Centre
                                                                         : tk::TextAlign::Left;
    tk::DrawParagraph(x, y, width, height, text, colour, toolkitAlign);
}

TextOutput& CurrentTextOutput() { return outputInPlace != nullptr ? *outputInPlace : toolkitOutput; }

// Only the address is kept, so `output` must outlive this object.
ScopedTextOutput::ScopedTextOutput(TextOutput& output) : previous_(outputInPlace) { outputInPlace = &output; }

// Scopes nest: with A and then B in place, ending B restores A and ending A restores null. They
// must end in reverse order and on the thread that made them, as the pointer written here is the
// ending thread's own.
ScopedTextOutput::~ScopedTextOutput() { outputInPlace = previous_; }

}  // namespace qm

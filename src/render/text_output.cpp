#include "render/text_output.h"

#include "toolkit/draw.h"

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
};

ToolkitTextOutput toolkitOutput;
thread_local TextOutput* outputInPlace = nullptr;

}  // namespace

TextOutput& CurrentTextOutput() { return outputInPlace != nullptr ? *outputInPlace : toolkitOutput; }

ScopedTextOutput::ScopedTextOutput(TextOutput& output) : previous_(outputInPlace) { outputInPlace = &output; }

ScopedTextOutput::~ScopedTextOutput() { outputInPlace = previous_; }

}  // namespace qm

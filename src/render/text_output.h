#pragma once

// The drawing operations the report text renderer uses, behind one small
// interface: on the thread's open toolkit output, or, in tests, on a fake
// with fixed character widths so that positions are exact. Each thread has
// its own current output; a drawing thread never sees another's.

#include <QString>
#include <QtGlobal>

namespace qm {

class TextOutput {
public:
    virtual ~TextOutput() = default;
    // Selects the slot's font at `size`; false, leaving the font as it was,
    // when the slot holds none.
    virtual bool SelectFont(int slot, double size) = 0;
    virtual double TextWidth(const QString& text) = 0;
    // Ascent plus descent of the selected font: the height of "|".
    virtual double TextHeight() = 0;
    // The text with the top-left corner of its line box at (x, y).
    virtual void DrawText(double x, double y, const QString& text, quint32 colour) = 0;
    virtual void FillBox(double x, double y, double width, double height, quint32 colour, int alpha) = 0;
};

// The calling thread's output: the toolkit's drawing output that is open on
// the thread, unless a ScopedTextOutput put another in place.
TextOutput& CurrentTextOutput();

// Puts `output` in place for the calling thread while it lives (tests).
class ScopedTextOutput {
public:
    explicit ScopedTextOutput(TextOutput& output);
    ~ScopedTextOutput();
    ScopedTextOutput(const ScopedTextOutput&) = delete;
    ScopedTextOutput& operator=(const ScopedTextOutput&) = delete;

private:
    TextOutput* previous_;
};

}  // namespace qm

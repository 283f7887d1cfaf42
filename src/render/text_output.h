#pragma once

// The drawing operations the report text renderer uses, behind one small
// interface: on the thread's open toolkit output, or, in tests, on a fake
// with fixed character widths so that positions are exact. Each thread has
// its own current output; a drawing thread never sees another's.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <span>

class QImage;

namespace qm {

enum class ParagraphAlign { Left, Right, Centre };

// A line drawn on a filled box: its line box's top-left corner and text.
struct BoxLine {
    double x = 0;
    double y = 0;
    QString text;
};
struct BoxArea {
    double x = 0;
    double y = 0;
    double width = 0;  // 0: none
    double height = 0;
};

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

    // Pictures, lines and raw paragraphs of markup tags: by default on the
    // thread's toolkit output. The picture scaled to the box, opaque.
    virtual void DrawPicture(const QImage& picture, double x, double y, double width, double height);
    // The box's outline, lineWidth wide, centred on its edges.
    virtual void StrokeBox(double x, double y, double width, double height, quint32 colour, double lineWidth);
    virtual void DrawLine(double x1, double y1, double x2, double y2, quint32 colour, double lineWidth);
    // Height of `text` wrapped to `width` in the selected font, counting the
    // lines that end within maxHeight.
    virtual double ParagraphHeight(const QString& text, double width, double maxHeight);
    // FillBox, opaque, then DrawText of each line on it. `coveredNext` is
    // what the next opaque fill will cover. The toolkit's output copies a
    // block met again instead of blending its glyphs anew.
    virtual void FillBoxWithText(const BoxArea& box, quint32 background, std::span<const BoxLine> lines,
                                 quint32 colour, const BoxArea& coveredNext);
    virtual void DrawParagraph(double x, double y, double width, double height, const QString& text,
                               quint32 colour, ParagraphAlign align);
    // Rows of the output drawn again with the same content (tk::CopyBand):
    // true when they were copied and the caller draws nothing. Only the
    // toolkit's image outputs copy; by default the caller always draws.
    virtual bool CopyBand(const QByteArray& key, double top, double bottom);
    virtual void KeepBand() {}
    virtual void ForgetBands() {}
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

#pragma once

// The marks the editor adds to a page item drawn on its canvas, which never
// reach paper: the overflow tint, the rulers, the bars of inserted items, the
// status box, the word-limit bar and the word count (the first group, before
// the content), the item's buttons or the assessment marker and the page
// outline (the second group, after it). The editor hands them to
// RenderSection with each drawing on its canvases (kEditorMarks); they draw
// in the item's page units.

#include <QString>
#include <QtGlobal>

#include <span>

namespace qm {

struct PageItem;
struct ScreenMarks;

// Colours (0xBBGGRR), all opaque.
inline constexpr quint32 kOverflowTint = 0xDCDCFF;
inline constexpr quint32 kInsertedBarColour = 0x8020A0;
inline constexpr quint32 kEmptyStateColour = 0x8080FF;     // also: too many words
inline constexpr quint32 kStartedStateColour = 0x70D0FF;   // also: too few words
inline constexpr quint32 kFinishedStateColour = 0x40A040;  // also: within the limits
inline constexpr quint32 kDimmedRulerColour = 0x404040;
inline constexpr quint32 kTrackerBelowColour = 0x2121F2;  // assessment style 1
inline constexpr quint32 kTrackerAtColour = 0x00AAFE;
inline constexpr quint32 kTrackerAboveColour = 0x01AA74;
inline constexpr quint32 kNoAssessmentColour = 0xFFFFFF;

// The drawing operations the marks use: the thread's toolkit output, or a
// recording fake in tests.
struct MarkStop {
    double at;  // 0..1 along the gradient's line
    quint32 colour;
};
class MarkOutput {
public:
    virtual ~MarkOutput() = default;
    // False, leaving the font as it was, when the slot holds none.
    virtual bool SelectFont(int slot, double size) = 0;
    virtual double TextWidth(const QString& text) = 0;
    virtual double TextHeight() = 0;  // of "|"
    virtual double TextAscent() = 0;  // of "|", above its baseline
    virtual void FillBox(double x, double y, double width, double height, quint32 colour) = 0;
    // The box filled with a linear gradient along (x1, y1) to (x2, y2).
    virtual void FillGradientBox(double x, double y, double width, double height, double x1, double y1, double x2,
                                 double y2, std::span<const MarkStop> stops) = 0;
    // The box's outline, lineWidth wide, centred on its edges.
    virtual void OutlineBox(double x, double y, double width, double height, quint32 colour, double lineWidth) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2, quint32 colour, double lineWidth) = 0;
    // The text with the top-left corner of its line box at (x, y).
    virtual void DrawText(double x, double y, const QString& text, quint32 colour) = 0;
    // A numbered image scaled into the box, opaque.
    virtual void DrawImage(int number, double x, double y, double width, double height) = 0;
};
MarkOutput& ToolkitMarkOutput();

// The paragraph state a Report Text or Grid item shows: Finished (3) stays;
// any other becomes Empty (1) for a text that is empty or the default put in
// for an empty paragraph, else Started (2).
qint32 ShownParagraphState(const PageItem& item);
// Brings the item's `state` up to date with ShownParagraphState. The marks do
// it on the user-interface thread as they draw; before an item is handed to a
// drawing thread, the user-interface thread calls it, so that no drawing
// thread writes `state` (the status grid reads it meanwhile).
void UpdateParagraphState(PageItem& item);

// The status column at the page's left edge, in page units from it: the
// state box, then, when the subject sets word limits, the bar that shows
// whether the word count keeps them. Half the left margin wide, at least 25;
// a click anywhere in it toggles the state.
struct StatusColumn {
    double boxWidth;
    double barX, barWidth;
    double right;
};
StatusColumn PageStatusColumn();

// Both groups on the thread's toolkit output, for RenderSection.
void DrawEditorMarksBeforeContent(PageItem& item);
void DrawEditorMarksAfterContent(PageItem& item);
extern const ScreenMarks kEditorMarks;

// The first group, after the output is cleared: on the user-interface thread
// it also brings `state` up to date. `pageWidth` is the report page's width.
void DrawMarksBeforeContent(PageItem& item, int pageWidth, MarkOutput& out);
// The second group, after the content.
void DrawMarksAfterContent(const PageItem& item, int pageWidth, MarkOutput& out);

}  // namespace qm

#pragma once

// Windows Metafiles as the content stream of a form: lines, rectangles,
// polygons, ellipses and arcs with the pens and brushes selected for them, in
// the metafile's own coordinates, drawn as a device context draws them (a
// current point, a white brush and black pen until others are selected, pen
// widths in logical units, both fill modes, hatched brushes). Text, bitmaps,
// regions and clipping are not drawn. The bytes come from outside: a damaged
// record refuses the whole metafile rather than drawing part of it.

#include "pdf/pdf_state.h"

#include <QByteArray>

#include <set>
#include <vector>

namespace qm {

struct WmfObject {
    quint32 free = 0;  // 1: deleted, the slot may be reused
    quint32 kind = 0;  // 66 brush, 80 pen, 68 any other object
    qint32 style = 0;
    float width = 0;  // pen width in logical units; 0 is one device pixel
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 reserved = 0;
    qint16 hatch = 0;  // a hatched brush's pattern, 0-5
};

// The object table; the free slots are kept aside so that finding the lowest
// one does not walk the table.
struct WmfObjectTable {
    std::vector<WmfObject> wmfObjects;
    std::set<qint64> freeSlots;
};

struct WmfConversion {
    QByteArray content;
    QByteArray dashPattern;
    bool nullPen = false;
    bool nullBrush = false;
    qint16 brushHatch = -1;  // the selected brush's hatch pattern, -1 when it fills solid
    QByteArray brushColour;  // "r g b" of the selected brush
    qint16 polyFillMode = 1;  // a device context starts in alternate (even-odd) mode
    qint16 currentX = 0;      // the current point, which LineTo draws from
    qint16 currentY = 0;
    qint16 windowOrgX = 0;
    qint16 windowOrgY = 0;
    qint16 windowExtX = 0;
    qint16 windowExtY = 0;
    bool ended = false;
};

// The slot for a new object: the lowest free one, else a new one at the end.
qint64 PdfWmfObjectSlot(WmfObjectTable& table);

// Converts the metafile (records from byte 40 behind the placeable key, else
// from 18) into `image.data`, the window origin and extent, and the placeable
// header's units per inch (96, a screen's pixels, without that header). 1 when there is
// content; 0 when there is none, when the window has no extent, or when a
// record is damaged (shorter than 3 words, past the end of the bytes, or with
// parameters outside itself). Reads only `bytes.length` bytes; linear in them
// and in the area hatched.
int PdfConvertWmf(PdfImage& image, const PdfByteBuffer& bytes);

double PdfDistance(double x1, double y1, double x2, double y2);
// The unsigned angle in degrees between the vectors (x1, y1) and (x2, y2);
// 0 when either has no length.
double PdfVectorAngle(double x1, double y1, double x2, double y2);

}  // namespace qm

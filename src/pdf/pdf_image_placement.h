#pragma once

// Drawing images on the open page, each distinct image stored once under its
// name (`images` is the document's image cache).

#include <QString>
#include <QtGlobal>

namespace qm {

struct PdfDocument;

// Draws the image `name` with its top left corner at (x, y), user units with
// y from the top of the page, w by h in size; 0 for either follows from the
// image (both 0: one sample a point, or a metafile's size at its units per inch).
// A name met before draws the stored image again and reads nothing; a new
// name loads `source` (sourceSize bytes; the caller keeps them) or, with
// source null, the file of that name. A failed load draws nothing and leaves
// its status (PdfLoadImage). With `link` > 0 that annotation gets the placed
// rectangle. Does nothing while no page is open. Returns 0. Cost: a linear
// walk of the names placed so far, and a load for a new name.
int PdfPlaceImage(PdfDocument& doc, const QString& name, const unsigned char* source, qint64 sourceSize, int link, float x,
                  float y, float w, float h);

// Gives annotation `link` (1-based) the rectangle in points, y from the
// bottom of the page, and the current page. Below 1, or no such annotation:
// nothing.
void PdfSetLinkArea(PdfDocument& doc, int link, float x, float y, float w, float h);

}  // namespace qm

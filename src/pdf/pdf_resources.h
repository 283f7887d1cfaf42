#pragma once

namespace qm {

struct PdfDocument;

// Writes the font objects (through the font seam), the image and form
// objects, object 2 (the shared resource dictionary) and then the object hooks.
void PdfPutResources(PdfDocument& doc);
// One external object per record of `images`; releases their memory.
void PdfPutXObjects(PdfDocument& doc);

}  // namespace qm

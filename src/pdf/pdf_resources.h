#pragma once

namespace qm {

// Writes the font objects (through the font seam), the image and form
// objects, object 2 (the shared resource dictionary) and then the object hooks.
void PdfPutResources();
// One external object per record of pdfImageList; releases their memory.
void PdfPutXObjects();

}  // namespace qm

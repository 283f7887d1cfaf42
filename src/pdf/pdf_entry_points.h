#pragma once

#include <QString>
#include <QtGlobal>

namespace qm {

struct PdfDocument;

// The writer as the report output reaches it between creating and saving a
// document; each passes its arguments on unchanged.
int PdfAddPageWrapper(PdfDocument& doc, const QString& orientation, const QString& format);
int PdfAddOutlineWrapper(PdfDocument& doc, const QString& title, int level, float y);
float PdfPageWidthWrapper(PdfDocument& doc);
float PdfPageHeightWrapper(PdfDocument& doc);
int PdfPlaceImageWrapper(PdfDocument& doc, const QString& name, const unsigned char* memory, qint64 size, int link, float x,
                         float y, float w, float h);

}  // namespace qm

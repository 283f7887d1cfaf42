#pragma once

#include <QString>
#include <QtGlobal>

namespace qm {

// The writer as the report output reaches it between creating and saving a
// document; each passes its arguments on unchanged.
int PdfAddPageWrapper(const QString& orientation, const QString& format);
int PdfAddOutlineWrapper(const QString& title, int level, float y);
float PdfPageWidthWrapper();
float PdfPageHeightWrapper();
int PdfPlaceImageWrapper(const QString& name, const unsigned char* memory, qint64 size, int link, float x,
                         float y, float w, float h);

}  // namespace qm

#pragma once

#include <QString>

namespace qm {

// The writer as the report output reaches it between creating and saving a
// document; each passes its arguments on unchanged.
int PdfAddPageWrapper(const QString& orientation, const QString& format);
int PdfAddOutlineWrapper(const QString& title, int level, float y);
float PdfPageWidthWrapper();
float PdfPageHeightWrapper();

}  // namespace qm

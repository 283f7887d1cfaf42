#pragma once

#include <QString>

class QDateTime;

namespace qm {

struct PdfDocument;

// The producer banner written into every document.
inline constexpr char kPdfProducer[] = "Quillmark PDF writer";

// Entries of the information dictionary, the catalog and the trailer; the
// caller writes the "<<" and ">>" around them.
void PdfPutInfo(PdfDocument& doc);
void PdfPutCatalog(PdfDocument& doc);
void PdfPutTrailer(PdfDocument& doc);
// "D:" and the local time as yyyymmddhhmmss.
QString PdfCreationDateText(const QDateTime& time);

}  // namespace qm

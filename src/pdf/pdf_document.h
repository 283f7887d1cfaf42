#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Starts a document: unit "pt", "mm" (also any unknown text), "cm" or "in";
// format "width,height" in points; orientation "P" or "L". Empty texts mean
// "P", "mm" and A4. Returns 1, or 0 when the document buffer cannot be had
// (status 18). Whatever an earlier, unfinished document left is dropped.
int PdfCreateDocument(PdfDocument& doc, const QString& orientation, const QString& unit, const QString& format);
void PdfBeginDocument(PdfDocument& doc);
void PdfSetMargins(PdfDocument& doc, float left, float top, float right);
// zoom: -1 whole page, -2 page width, -3 actual size, -4 full screen, else percent.
void PdfSetDisplayMode(PdfDocument& doc, int zoom, const QString& layout);
// Ends the open page and begins the next, carrying line width, font and colours
// across. Empty orientation = the default one, empty format = the current one.
int PdfAddPage(PdfDocument& doc, const QString& orientation, const QString& format);
int PdfBeginPage(PdfDocument& doc, const QString& orientation, const QString& format);
void PdfEndPage(PdfDocument& doc);

void PdfSetHeaderProcedure(PdfDocument& doc, PdfPageProcedure procedure, qint64 argument);
void PdfSetFooterProcedure(PdfDocument& doc, PdfPageProcedure procedure, qint64 argument);
// Calls the footer procedure with inFooter set.
void PdfRunFooter(PdfDocument& doc);

float PdfGetPageWidth(PdfDocument& doc);
float PdfGetPageHeight(PdfDocument& doc);
float PdfGetY(PdfDocument& doc);
int PdfGetPage(PdfDocument& doc);

}  // namespace qm

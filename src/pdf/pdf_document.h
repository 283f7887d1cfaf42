#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Starts a document: unit "pt", "mm" (also any unknown text), "cm" or "in";
// format "width,height" in points; orientation "P" or "L". Empty texts mean
// "P", "mm" and A4. Returns 1, or 0 when the document buffer cannot be had
// (status 18). Whatever an earlier, unfinished document left is dropped.
int PdfCreateDocument(const QString& orientation, const QString& unit, const QString& format);
void PdfBeginDocument();
void PdfSetMargins(float left, float top, float right);
// zoom: -1 whole page, -2 page width, -3 actual size, -4 full screen, else percent.
void PdfSetDisplayMode(int zoom, const QString& layout);
// Ends the open page and begins the next, carrying line width, font and colours
// across. Empty orientation = the default one, empty format = the current one.
int PdfAddPage(const QString& orientation, const QString& format);
int PdfBeginPage(const QString& orientation, const QString& format);
void PdfEndPage();

void PdfSetHeaderProcedure(PdfPageProcedure procedure, qint64 argument);
void PdfSetFooterProcedure(PdfPageProcedure procedure, qint64 argument);
// Calls the footer procedure with inFooter set.
void PdfRunFooter();

float PdfGetPageWidth();
float PdfGetPageHeight();
float PdfGetY();
int PdfGetPage();

}  // namespace qm

#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "core/file_writer.h"

namespace qm {

struct PdfDocument;

// Closes the document and writes it to `path` through the file writer. The outcome is in
// status: 15 for a file name that is not valid, 16 when the file cannot be
// written; nothing is written while status is 18 or when an object the
// document refers to could not be written. An empty path writes nothing.
int PdfSave(PdfDocument& doc, const QString& path);
// The document's bytes in file order: pieces of its buffer and the streams
// kept beside it, pointing into the document (valid until it changes).
std::vector<FilePiece> PdfFilePieces(const PdfDocument& doc);
// Ends the last page (adding one to an empty document) and finishes the document.
void PdfClose(PdfDocument& doc);
// Appends every object, the cross-reference table and the trailer, then
// empties the per-document lists.
void PdfFinishDocument(PdfDocument& doc);
// Writes the embedded files and their name tree.
void PdfEmbeddedFileObjects(PdfDocument& doc);
// Adds a file to embed; returns its 1-based number (an attachment's fileIndex).
int PdfAddEmbeddedFile(PdfDocument& doc, const QString& fileName, const QString& description, const QByteArray& bytes,
                       const QString& creationDate, const QString& modDate);

}  // namespace qm

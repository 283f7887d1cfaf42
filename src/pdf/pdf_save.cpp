/*
 * Closes a document, appends its remaining objects and cross-reference table, and writes the
 * result to disk. PdfSave calls PdfClose, which ends the last page and calls PdfFinishDocument;
 * PdfFilePieces then lays out the finished bytes for the file writer. Order matters: embedded
 * files go first, so their object numbers are known to all that follows, and the cross-reference
 * table goes last, when the offsets are settled. The outcome of a save is kept in status and
 * objectsMissing, not in the return value.
 */
#include "pdf/pdf_save.h"

#include "core/file_writer.h"

#include "pdf/pdf_ascii85.h"
#include "pdf/pdf_buffer.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_info.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_resources.h"
#include "pdf/pdf_state.h"


#include <algorithm>
#include <cstdio>

namespace qm {

namespace {

QString PdfSaveRef(qint64 object) {
    return QString::number(object) + QLatin1String(" 0 R");
}

bool ValidFileName(const QString& path) {
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole path. A path such as "out/"
    // leaves an empty name and is refused, as is a name holding a control character such as a tab.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32; });
}

// Through the program's file writer, which renames a temporary file over the
// target, so that a failed write leaves no half document and keeps any older
// file of that name. The image streams are written from their own buffers.
bool WriteWholeFile(const QString& path, const PdfDocument& doc) {
    return WritePiecesAtomically(path, PdfFilePieces(doc), FileAccess::Shared);
}

void WriteCrossReference(PdfDocument& w) {
    // Taken before the word "xref" is written, because startxref has to give the position of that
    // word.
    const qint64 xref = PdfDocumentLength(w);
    PdfOut(w, QStringLiteral("xref"));
    // The count includes entry 0, the head of the free list, so 7 objects give "0 8".
    PdfOut(w, QLatin1String("0 ") + QString::number(w.objectCount + 1));
    PdfOut(w, QStringLiteral("0000000000 65535 f "));
    char entry[32];
    for (int k = 1; k <= w.objectCount; ++k) {
        // Element k - 1 belongs to object k. The bounds check keeps the read inside the list, and
        // a number without an element gets offset 0.
        const qint64 offset = size_t(k - 1) < w.objectOffsets.size() ? w.objectOffsets[size_t(k - 1)] : 0;
        // Entries have a fixed width of 20 bytes so that a reader can jump to any of them. This
        // text is 19 characters, such as "0000001234 00000 n ", and the line end is the last one,
        // so the trailing space must stay.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n ", static_cast<long long>(offset));
        PdfOut(w, QLatin1String(entry));
    }
    PdfOut(w, QStringLiteral("trailer"));
    PdfOut(w, QStringLiteral("<<"));
    PdfPutTrailer(w);
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("startxref"));
    PdfOut(w, QString::number(xref));
    PdfOut(w, QStringLiteral("%%EOF"));
}

void WriteEmbeddedFile(PdfDocument& w, PdfEmbeddedFile& file) {
    PdfNewObject(w);
    file.objectNumber = w.objectCount;
    // The specification points ahead to the stream as objectCount + 1, so the stream must be the
    // very next object begun.
    PdfOut(w, QLatin1String("<</F") + PdfTextString(file.fileName) + QLatin1String("/EF<</F ") +
           PdfSaveRef(w.objectCount + 1) + QLatin1String(">>/Desc ") + PdfTextString(file.description) +
           QLatin1String("/Type/Filespec>>"));
    PdfOut(w, QStringLiteral("endobj"));

    PdfNewObject(w);
    PdfOut(w, QStringLiteral("<</Type/EmbeddedFile/Params<<"));
    PdfOut(w, QLatin1String("/Size ") + QString::number(file.size));
    PdfOut(w, QLatin1String("/CreationDate ") + PdfTextString(file.creationDate));
    PdfOut(w, QLatin1String("/ModDate ") + PdfTextString(file.modDate));
    PdfOut(w, QStringLiteral(">>"));
    // The encoders work in place, so /Length can only be written after them, while /Size above
    // keeps the original size. Compression is tried first and ASCII85 is the fallback; a file
    // without bytes skips compression.
    if (w.compressProcedure && file.data.data && w.compressProcedure(file.data)) {
        PdfOut(w, QLatin1String("/Length ") + QString::number(file.data.length));
        PdfOut(w, QStringLiteral("/Filter/FlateDecode"));
    } else if (PdfAscii85Encode(file.data, 73)) {
        PdfOut(w, QLatin1String("/Length ") + QString::number(file.data.length));
        PdfOut(w, QStringLiteral("/Filter/ASCII85Decode"));
    } else {
        // Nothing to encode (or no memory for it): the bytes go in as they are.
        PdfOut(w, QLatin1String("/Length ") + QString::number(file.data.data ? file.data.length : 0));
    }
    PdfOut(w, QStringLiteral(">>"));
    PdfStream(w, file.data);
    PdfOut(w, QStringLiteral("endobj"));
    file.data.reset();
}

// Name-tree keys must be in byte order for a reader to find them.
QByteArray KeyBytes(const QString& name) {
    return name.toLatin1();
}

}  // namespace

int PdfAddEmbeddedFile(PdfDocument& doc, const QString& fileName, const QString& description, const QByteArray& bytes,
                       const QString& creationDate, const QString& modDate) {
    PdfEmbeddedFile file;
    file.fileName = fileName;
    file.description = description;
    file.creationDate = creationDate;
    file.modDate = modDate;
    file.size = bytes.size();
    // An empty file is accepted and keeps a null buffer. A failed append returns 0 before the
    // record joins the list, so numbers given earlier still hold.
    if (!bytes.isEmpty() &&
        !PdfBufferAppendBytes(doc, file.data, reinterpret_cast<const unsigned char*>(bytes.constData()),
                              bytes.size()))
        return 0;
    doc.embeddedFiles.push_back(std::move(file));
    return int(doc.embeddedFiles.size());
}

void PdfEmbeddedFileObjects(PdfDocument& w) {
    if (w.embeddedFiles.empty())
        return;
    for (PdfEmbeddedFile& file : w.embeddedFiles)
        WriteEmbeddedFile(w, file);

    // Pointers are sorted instead of the records, because the numbers handed out by
    // PdfAddEmbeddedFile are positions in the list. They stay valid since the list does not change
    // in this function.
    std::vector<const PdfEmbeddedFile*> sorted;
    for (const PdfEmbeddedFile& file : w.embeddedFiles)
        sorted.push_back(&file);
    // Bytes are compared, so "B.txt" comes before "a.txt" (66 against 97). Files of the same name
    // keep the order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PdfEmbeddedFile* a, const PdfEmbeddedFile* b) {
        return KeyBytes(a->fileName) < KeyBytes(b->fileName);
    });

    PdfNewObject(w);
    const int tree = w.objectCount;
    // The tree has a root with a single child, and that child, the next object, holds all the
    // names.
    PdfOut(w, QLatin1String("<</Kids [") + PdfSaveRef(tree + 1) + QLatin1String("]>>"));
    PdfOut(w, QStringLiteral("endobj"));
    PdfNewObject(w);
    PdfOut(w, QStringLiteral("<<"));
    PdfOut(w, QStringLiteral("/Names ["));
    for (const PdfEmbeddedFile* file : sorted)
        PdfOut(w, PdfTextString(file->fileName) + QLatin1Char(' ') + PdfSaveRef(file->objectNumber));
    PdfOut(w, QStringLiteral("]"));
    PdfOut(w, QStringLiteral("/Limits ["));
    // The limits are the smallest and largest key, hence the two ends of the sorted list, which
    // cannot be empty after the early return.
    PdfOut(w, PdfTextString(sorted.front()->fileName));
    PdfOut(w, PdfTextString(sorted.back()->fileName));
    PdfOut(w, QStringLiteral("]"));
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));
    PdfNewObject(w);
    w.namesObject = w.objectCount;
    w.embeddedFilesObject = tree;
    PdfOut(w, QLatin1String("<</EmbeddedFiles ") + PdfSaveRef(tree) + QLatin1String(">>"));
    PdfOut(w, QStringLiteral("endobj"));
}

void PdfFinishDocument(PdfDocument& w) {
    PdfEmbeddedFileObjects(w);
    PdfPutPages(w);
    PdfPutResources(w);

    PdfNewObject(w);
    PdfOut(w, QStringLiteral("<<"));
    PdfPutInfo(w);
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));

    // The catalog is the last object begun here, so objectCount is final when the cross-reference
    // table is written.
    PdfNewObject(w);
    PdfOut(w, QStringLiteral("<<"));
    PdfPutCatalog(w);
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));

    WriteCrossReference(w);
    // Set before the hooks run, so that they see a finished document.
    w.state = 3;
    for (size_t i = 0; i < w.documentEndHooks.size(); ++i)
        w.documentEndHooks[i](w);
    // Only per-document values are cleared. The buffer and its pieces stay, because PdfSave has
    // yet to write them.
    w.namesObject = 0;
    w.embeddedFilesObject = 0;
    w.javaScript.clear();
    w.currentFont = 0;
    ResetPdfDocumentLists(w);
}

void PdfClose(PdfDocument& w) {
    if (w.state == 3)
        return;
    // A document without pages gets one blank page here. The footer must run before PdfEndPage,
    // while the page can still take content.
    if (w.currentPage == 0)
        PdfAddPage(w, QString(), QString());
    PdfRunFooter(w);
    PdfEndPage(w);
    PdfFinishDocument(w);
}

int PdfSave(PdfDocument& w, const QString& path) {
    // A second save of the same document has nothing left to write.
    const bool hasDocument = w.state != 3 || w.buffer.data != nullptr;
    if (hasDocument) {
        // Does nothing if the caller has already closed the document; its bytes are then still in
        // the buffer and are written below.
        PdfClose(w);
        // A document whose pages name objects that were never written is not
        // saved; the failure that caused it stays in status.
        if (w.objectsMissing && w.status == 0)
            w.status = 16;
        // Of the status codes only 18 blocks the file. Another code left by an earlier step, such
        // as an image that failed to load, does not.
        if (!path.isEmpty() && w.status != 18 && !w.objectsMissing) {
            if (!ValidFileName(path))
                w.status = 15;
            else if (!WriteWholeFile(path, w))
                w.status = 16;
        }
    }
    PdfReleaseDocumentBytes(w);
    return 0;
}

std::vector<FilePiece> PdfFilePieces(const PdfDocument& doc) {
    std::vector<FilePiece> pieces;
    const char* bytes = reinterpret_cast<const char*>(doc.buffer.data);
    const qint64 length = bytes ? doc.buffer.length : 0;
    // Cuts the buffer at each stream's position. With 100 buffer bytes and one 500-byte stream at
    // 60, the pieces are bytes 0 to 59, the stream, then bytes 60 to 99. The positions must not
    // decrease, or a length would turn negative.
    qint64 from = 0;
    for (const PdfStreamPiece& piece : doc.pieces) {
        pieces.push_back(FilePiece{bytes + from, piece.at - from});
        pieces.push_back(FilePiece{reinterpret_cast<const char*>(piece.bytes.data), piece.bytes.length});
        from = piece.at;
    }
    pieces.push_back(FilePiece{bytes + from, length - from});
    return pieces;
}

}  // namespace qm

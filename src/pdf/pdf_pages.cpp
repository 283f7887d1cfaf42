/*
 * Turns the finished pages into PDF objects and writes the page tree that lists them. PdfPutPages
 * first puts the page total in place of its alias, while the contents are still uncompressed, then
 * writes a page object and a content stream for each page, and last the tree as object 1, once the
 * page numbers are known. It has to run outside state 2, or the objects would land in a page's
 * content. The object number stored in each page is what outline destinations refer to, so
 * outlines are written after the pages.
 */
#include "pdf/pdf_pages.h"

#include "pdf/pdf_annotations.h"
#include "pdf/pdf_buffer.h"
#include "pdf/pdf_output.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>

#include <zlib.h>

namespace qm {

namespace {

QByteArray Latin1Bytes(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return bytes;
}

// Start positions of the matches, found from the end so that matches never overlap.
std::vector<qint64> FindMatchesFromEnd(const PdfByteBuffer& content, const QByteArray& alias) {
    // The positions come out in descending order. The alias must not be empty, since `end` would
    // then never move. In "aaa" the alias "aa" matches once, at 1 and not at 0.
    std::vector<qint64> starts;
    const qint64 a = alias.size();
    const unsigned char* bytes = content.data;
    qint64 end = content.length;  // a match ends at `end` (exclusive)
    while (end >= a) {
        if (std::memcmp(bytes + end - a, alias.constData(), size_t(a)) == 0) {
            starts.push_back(end - a);
            end -= a;
        } else {
            --end;
        }
    }
    return starts;
}

void WritePageObject(PdfDocument& w, PdfPage& page, int pageNumber, int firstPageObject, QString& kids) {
    PdfNewObject(w);
    const int n = w.objectCount;
    page.objectNumber = n;
    kids += QString::number(n) + QLatin1String(" 0 R ");

    PdfOut(w, QStringLiteral("<</Type /Page"));
    PdfOut(w, QStringLiteral("/Parent 1 0 R"));
    PdfOut(w, QLatin1String("/MediaBox [0 0 ") + PdfNumber(2, page.widthPt) + QLatin1Char(' ') +
           PdfNumber(2, page.heightPt) + QLatin1Char(']'));
    PdfOut(w, QStringLiteral("/Resources 2 0 R"));
    const QString annotations = PdfAnnotationEntries(w, pageNumber, firstPageObject);
    if (!annotations.isEmpty())
        PdfOut(w, QLatin1String("/Annots [\n") + annotations + QLatin1Char(']'));
    // The content stream is the next object, so nothing between the two PdfNewObject calls may
    // take a number.
    PdfOut(w, QLatin1String("/Contents ") + QString::number(n + 1) + QLatin1String(" 0 R>>"));
    PdfOut(w, QStringLiteral("endobj"));

    QString filter;
    // Compression changes the content in place and has to come before /Length is written. When the
    // procedure returns 0, the page goes out without a filter entry.
    if (w.compressProcedure && w.compressProcedure(page.content))
        filter = QStringLiteral("/Filter /FlateDecode ");
    PdfNewObject(w);
    PdfOut(w, QLatin1String("<<") + filter + QLatin1String("/Length ") +
           QString::number(page.content.data ? page.content.length : 0) + QLatin1String(">>"));
    // /Length leaves out the line feed that PdfStream adds before "endstream".
    PdfStream(w, page.content);
    PdfOut(w, QStringLiteral("endobj"));
    page.content.reset();
}

}  // namespace

// Returns 1 also when there is nothing to replace, and 0 only when memory runs out; the content's
// bytes and length are then as before.
int PdfReplaceAlias(PdfDocument& doc, PdfByteBuffer& content, const QString& alias, const QString& replacement) {
    if (alias.isEmpty() || !content.data)
        return 1;
    const QByteArray aliasBytes = Latin1Bytes(alias);
    const QByteArray replacementBytes = Latin1Bytes(replacement);
    const std::vector<qint64> starts = FindMatchesFromEnd(content, aliasBytes);
    if (starts.empty())
        return 1;
    const qint64 a = aliasBytes.size();
    const qint64 r = replacementBytes.size();
    const qint64 d = r - a;
    const qint64 count = qint64(starts.size());
    if (d > 0 && !PdfBufferReserve(doc, content, content.capacity + count * d))
        return 0;
    const qint64 newLength = content.length + count * d;
    // At least one byte is requested, because the new length is 0 when the content consists of
    // aliases alone and the replacement is empty.
    unsigned char* scratch = PdfAllocate(newLength > 0 ? newLength : 1);
    if (!scratch)
        return 0;

    // Rebuild front to back: `starts` runs from the end, so walk it backwards.
    qint64 from = 0;
    // `from` reads the old content and `to` writes the scratch. For "p {n} of {n}" with "12" for
    // "{n}", the matches start at 2 and 9; `to` goes 2, 4, 8, 10, and 10 is also the new length,
    // 12 + 2 * (2 - 3).
    qint64 to = 0;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const qint64 gap = *it - from;
        std::memcpy(scratch + to, content.data + from, size_t(gap));
        to += gap;
        std::memcpy(scratch + to, replacementBytes.constData(), size_t(r));
        to += r;
        from = *it + a;
    }
    std::memcpy(scratch + to, content.data + from, size_t(content.length - from));
    std::memcpy(content.data, scratch, size_t(newLength));
    content.length = newLength;
    std::free(scratch);
    return 1;
}

void PdfSetPageCountAlias(PdfDocument& doc, const QString& alias) {
    doc.pageCountAlias = alias;
}

void PdfSetCompressProcedure(PdfDocument& doc, PdfCompressProcedure procedure) {
    doc.compressProcedure = procedure;
}

// Replaces the buffer's bytes with their zlib form. On any failure it returns 0 and leaves the
// buffer untouched, so the caller can still write it uncompressed.
int PdfDeflate(PdfByteBuffer& buffer) {
    if (!buffer.data || buffer.length <= 0)
        return 0;
    uLongf size = compressBound(uLong(buffer.length));
    unsigned char* out = PdfAllocate(qint64(size));
    if (!out)
        return 0;
    if (compress2(out, &size, buffer.data, uLong(buffer.length), Z_DEFAULT_COMPRESSION) != Z_OK) {
        std::free(out);
        return 0;
    }
    std::free(buffer.data);
    buffer.data = out;
    // The capacity is worked out from the old length, the size that was allocated, so this has to
    // stay ahead of the next line.
    buffer.capacity = qint64(compressBound(uLong(buffer.length)));
    buffer.length = qint64(size);
    return 1;
}

void PdfPutPages(PdfDocument& w) {
    const int pageCount = int(w.pages.size());
    if (!w.pageCountAlias.isEmpty()) {
        const QString total = QString::number(pageCount);
        for (PdfPage& page : w.pages)
            PdfReplaceAlias(w, page.content, w.pageCountAlias, total);
    }
    // Any orientation other than "P" swaps the sides: 595 x 842 becomes 842 x 595. The /MediaBox
    // entries do not depend on this; they use each page's own size.
    if (w.defaultOrientation == QLatin1String("P")) {
        w.pageWidthPt = w.formatWidthPt;
        w.pageHeightPt = w.formatHeightPt;
    } else {
        w.pageWidthPt = w.formatHeightPt;
        w.pageHeightPt = w.formatWidthPt;
    }

    // Has to come before firstPageObject is computed, as any object added later would shift the
    // page numbers. With firstPageObject 3, the pages are objects 3, 5, 7 and so on.
    PdfPutPopupNotes(w);

    // Each page writes exactly two objects, so every page's number is known
    // before the first is written; links to later pages rely on that.
    const int firstPageObject = w.objectCount + 1;
    QString kids;
    for (int i = 0; i < pageCount; ++i)
        WritePageObject(w, w.pages[size_t(i)], i + 1, firstPageObject, kids);

    if (w.objectOffsets.size() < 2)
        w.objectOffsets.resize(2, 0);  // objects 1 and 2 are always reserved
    // Object 1 is written by hand because PdfNewObject would give out a new number, while the
    // pages already name "1 0 R" as their parent. Slot 0 holds its offset.
    w.objectOffsets[0] = PdfDocumentLength(w);
    PdfOut(w, QStringLiteral("1 0 obj"));
    PdfOut(w, QStringLiteral("<</Type /Pages"));
    // Drops the blank behind the last reference; with no pages the list is empty and stays so.
    kids.chop(1);
    PdfOut(w, QLatin1String("/Kids [") + kids + QLatin1Char(']'));
    PdfOut(w, QLatin1String("/Count ") + QString::number(pageCount));
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));
}

}  // namespace qm

#include "pdf/pdf_outlines.h"

#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"

#include <algorithm>

namespace qm {

namespace {

// Links parent, first/last child and siblings through pdfOutlineLevelLast.
// Returns the number of entries linked: linking stops (status 19) at an entry
// more than one level deeper than any before it.
int LinkOutlines(PdfDocument& doc) {
    const int count = int(doc.outlines.size());
    std::vector<int>& levelLast = doc.outlineLevelLast;
    levelLast.clear();
    int lastLevel = 0;
    for (int i = 0; i < count; ++i) {
        PdfOutline& entry = doc.outlines[size_t(i)];
        const int level = entry.level < 0 ? 0 : entry.level;
        if (level > 0) {
            if (int(levelLast.size()) < level) {
                doc.status = 19;
                return i;
            }
            const int parent = levelLast[size_t(level - 1)];
            entry.parent = parent;
            doc.outlines[size_t(parent)].last = i;
            if (level > lastLevel)
                doc.outlines[size_t(parent)].first = i;
        } else {
            entry.parent = count;
        }
        if (level <= lastLevel && i > 0) {
            const int prev = levelLast[size_t(level)];
            doc.outlines[size_t(prev)].next = i;
            entry.prev = prev;
        }
        lastLevel = level;
        if (int(levelLast.size()) <= level)
            levelLast.resize(size_t(level) + 1, -1);
        levelLast[size_t(level)] = i;
    }
    return count;
}

QString PdfOutlinesRef(int object) {
    return QString::number(object) + QLatin1String(" 0 R");
}

// A title that 8 bits can hold is written as it is; any other (a pupil named
// Łukasz) as UTF-16BE after the byte order mark, each byte one character of
// the escaped literal, so that the viewer shows every letter.
QString OutlineTitle(const QString& title) {
    const bool eightBit = std::all_of(title.begin(), title.end(), [](QChar c) { return c.unicode() < 256; });
    if (eightBit)
        return PdfTextString(title);
    QString bytes;
    bytes.reserve(2 * title.size() + 2);
    bytes += QChar(0xFE);
    bytes += QChar(0xFF);
    for (const QChar c : title) {
        bytes += QChar(c.unicode() >> 8);
        bytes += QChar(c.unicode() & 0xFF);
    }
    return PdfTextString(bytes);
}

// The top of the target measured on the target page itself, whatever size the
// last page of the document has.
QString Destination(PdfDocument& w, const PdfOutline& entry) {
    int page = entry.page;
    if (page < 1)
        page = 1;
    if (size_t(page) > w.pages.size())
        page = int(w.pages.size());
    if (page < 1)
        return QString();
    const PdfPage& target = w.pages[size_t(page - 1)];
    const float pageHeight = float(double(target.heightPt) / double(w.scale));
    const float top = float((double(pageHeight) - double(entry.y)) * double(w.scale));
    return QLatin1String("/Dest [") + PdfOutlinesRef(target.objectNumber) + QLatin1String(" /XYZ 0 ") +
           PdfNumber(2, top) + QLatin1String(" null]");
}

}  // namespace

int PdfAddOutline(PdfDocument& doc, const QString& title, int level, float y) {
    PdfOutline entry;
    entry.title = title;
    entry.level = level;
    entry.y = y == -1 ? doc.y : y;
    entry.page = doc.currentPage;
    doc.outlines.push_back(entry);
    return 0;
}

void PdfOutlines(PdfDocument& w) {
    if (w.outlines.empty())
        return;
    // Entries after a level jump were never linked; they are left out rather
    // than written with links into unrelated objects.
    const int linked = LinkOutlines(w);
    if (linked == 0)
        return;
    const int n = w.objectCount + 1;
    for (int i = 0; i < linked; ++i) {
        const PdfOutline& entry = w.outlines[size_t(i)];
        PdfNewObject(w);
        PdfOut(w, QLatin1String("<</Title ") + OutlineTitle(entry.title));
        const int parent = entry.parent >= linked ? linked : entry.parent;
        PdfOut(w, QLatin1String("/Parent ") + PdfOutlinesRef(n + parent));
        if (entry.prev != -1)
            PdfOut(w, QLatin1String("/Prev ") + PdfOutlinesRef(n + entry.prev));
        if (entry.next != -1)
            PdfOut(w, QLatin1String("/Next ") + PdfOutlinesRef(n + entry.next));
        if (entry.first != -1)
            PdfOut(w, QLatin1String("/First ") + PdfOutlinesRef(n + entry.first));
        if (entry.last != -1)
            PdfOut(w, QLatin1String("/Last ") + PdfOutlinesRef(n + entry.last));
        PdfOut(w, Destination(w, entry));
        PdfOut(w, QStringLiteral("/Count 0>>"));
        PdfOut(w, QStringLiteral("endobj"));
    }
    PdfNewObject(w);
    w.outlineRoot = w.objectCount;
    PdfOut(w, QLatin1String("<</Type /Outlines /First ") + PdfOutlinesRef(n));
    PdfOut(w, QLatin1String("/Last ") + PdfOutlinesRef(n + w.outlineLevelLast[0]) + QLatin1String(">>"));
    PdfOut(w, QStringLiteral("endobj"));
}

void PdfCatalogOutlines(PdfDocument& w) {
    if (w.outlines.empty() || w.outlineRoot == 0)
        return;
    PdfOut(w, QLatin1String("/Outlines ") + PdfOutlinesRef(w.outlineRoot));
    if (!w.pageModeWritten) {
        PdfOut(w, QStringLiteral("/PageMode /UseOutlines"));
        w.pageModeWritten = 1;
    }
}

void PdfClearOutlines(PdfDocument& doc) {
    doc.outlines.clear();
    doc.outlineLevelLast.clear();
}

}  // namespace qm

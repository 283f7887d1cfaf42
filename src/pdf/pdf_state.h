#pragma once

// A PDF document being built: everything the writer knows of it. Each
// document is its own value, so several may be built at once, each on one
// thread at a time; nothing here is locked.

#include <QString>

#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qm {

// A growable byte area that owns its memory. Capacities set by
// PdfBufferReserve are whole multiples of 2,048 bytes; data null = no memory.
struct PdfByteBuffer {
    unsigned char* data = nullptr;
    qint64 capacity = 0;
    qint64 length = 0;

    PdfByteBuffer() = default;
    ~PdfByteBuffer() { std::free(data); }
    PdfByteBuffer(const PdfByteBuffer&) = delete;
    PdfByteBuffer& operator=(const PdfByteBuffer&) = delete;
    PdfByteBuffer(PdfByteBuffer&& other) noexcept
        : data(std::exchange(other.data, nullptr)),
          capacity(std::exchange(other.capacity, 0)),
          length(std::exchange(other.length, 0)) {}
    PdfByteBuffer& operator=(PdfByteBuffer&& other) noexcept {
        if (this != &other) {
            std::free(data);
            data = std::exchange(other.data, nullptr);
            capacity = std::exchange(other.capacity, 0);
            length = std::exchange(other.length, 0);
        }
        return *this;
    }
    // Releases the memory; the buffer then owns none.
    void reset() {
        std::free(data);
        data = nullptr;
        capacity = 0;
        length = 0;
    }
};

struct PdfPage {
    PdfByteBuffer content;  // the page's content stream while the page is open
    int sizeChanged = 0;    // 1 = own format, or an orientation other than the default
    int objectNumber = 0;   // number of the page object, given when the document is finished
    float widthPt = 0;
    float heightPt = 0;
};

struct PdfImage {
    const unsigned char* source = nullptr;  // caller's bytes of the first placement; null = read `name`
    qint64 sourceSize = 0;
    PdfByteBuffer palette;  // RGB triples of an indexed-colour image
    PdfByteBuffer data;     // the bytes of the image's stream
    int objectNumber = 0;
    int index = 0;  // n of "/I" n or "/FO" n: position in the list, from 1
    int bitsPerComponent = 0;
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    int unitsPerInch = 1440;  // a metafile's logical units per inch, which give its natural size
    QString name;
    QString colourSpace;  // "DeviceGray", "DeviceRGB", "DeviceCMYK" or "Indexed"
    QString decodeParms;  // a complete dictionary line, or empty
    QString filter;       // "DCTDecode", "FlateDecode", "JPXDecode", or "WMF" for a form
};

struct PdfGlyph {
    std::vector<qint64> codes;  // character codes that use the glyph
    qint64 width = 0;           // thousandths of the font size
};

struct PdfFont {
    int objectNumber = 0;
    int index = 0;  // n of "/F" n: position in the list, from 1
    int type = 0;   // 0 = standard font, else embedded
    int unicode = 0;
    int glyphCount = 0;
    int ascent = 0;
    int descent = 0;
    int capHeight = 0;
    int italicAngle = 0;
    int stemV = 0;
    std::array<int, 4> fontBBox{};
    PdfByteBuffer charToGlyph;  // 65,536 big-endian u16 glyph numbers; data null = none
    std::vector<PdfGlyph> glyphs;
    QString name;
    QString style;
    QString key;
    std::array<qint16, 256> widths{};
};

struct PdfFontFile {
    PdfByteBuffer data;  // the font program
    qint64 size = 0;
    qint64 objectNumber = 0;
    QString name;
};

struct PdfEmbeddedFile {
    PdfByteBuffer data;  // the file's bytes
    qint64 size = 0;
    qint64 objectNumber = 0;  // the file-specification object, set when written
    QString fileName;
    QString description;
    QString creationDate;  // PDF date texts
    QString modDate;
};

// Rectangle in points, y from the bottom of the page; see PdfAnnotationEntries.
struct PdfAnnotation {
    int type = 0;  // 1 link, 2 launch, 3 note, 4 note with popup, 5 file attachment
    int objectNumber = 0;
    int page = 0;
    int destPage = 0;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    float boxX = -1;
    float destY = 0;
    float boxWidth = 0;
    float boxHeight = 0;
    int flags = 0;
    int fileIndex = 0;
    int fileObject = 0;
    QString name;
    QString contents;
    QString title;
    QString date;
};

struct PdfOutline {
    int level = 0;
    float y = 0;  // user units from the top of the page
    int page = 0;
    int parent = -1;  // index in `outlines`; the entry count stands for the root
    int last = -1;
    int first = -1;
    int prev = -1;
    int next = -1;
    QString title;
};

struct PdfDocument;

using PdfHook = void (*)(PdfDocument& doc);
// Header and footer: called with their argument, 0 when none was given.
using PdfPageProcedure = void (*)(PdfDocument& doc, qint64 argument);
// Compresses a buffer in place into zlib data and returns non-zero, or returns
// 0 and leaves it as it was.
using PdfCompressProcedure = int (*)(PdfByteBuffer& buffer);
// Seams for the font support: selects a font (family, style, size in points)
// on the open page, and writes the font objects of a finished document.
using PdfSelectFontProcedure = void (*)(PdfDocument& doc, const QString& family, const QString& style, int size);
using PdfPutFontsProcedure = void (*)(PdfDocument& doc);

// A stream kept in its own buffer rather than copied into the document
// buffer: its bytes follow the document buffer's first `at` bytes.
struct PdfStreamPiece {
    qint64 at = 0;
    PdfByteBuffer bytes;
};

struct PdfDocument {
    int status = 0;  // 0 = no failure, else the code of the last failure
    int state = 0;   // 0 none, 1 document begun, 2 page open, 3 finished
    int currentPage = 0;
    int objectCount = 0;
    PdfByteBuffer buffer;  // the document buffer
    std::vector<PdfStreamPiece> pieces;  // image streams between its bytes, in file order
    qint64 pieceBytes = 0;               // their bytes together
    float scale = 0;       // points per user unit

    float formatWidthPt = 0;
    float formatHeightPt = 0;
    float formatWidth = 0;
    float formatHeight = 0;
    float pageWidthPt = 0;
    float pageHeightPt = 0;
    float pageWidth = 0;
    float pageHeight = 0;
    QString defaultOrientation;
    QString currentOrientation;
    float leftMargin = 0;
    float topMargin = 0;
    float rightMargin = 0;
    float x = 0;
    float y = 0;
    float lineWidth = 0;
    QString drawColor;
    QString fillColor;
    QString textColor;
    int colorFlag = 0;
    QString fontFamily;
    QString fontStyle;
    int underline = 0;
    int fontSizePt = 12;
    float fontSize = 0;
    float wordSpacing = 0;
    int currentFont = 0;  // 1-based record of `fonts` selected last, 0 = none
    int zoomMode = -2;
    QString layoutMode;
    PdfPageProcedure headerProcedure = nullptr;
    qint64 headerArgument = 0;
    PdfPageProcedure footerProcedure = nullptr;
    qint64 footerArgument = 0;
    int inFooter = 0;

    QString pageCountAlias;
    PdfCompressProcedure compressProcedure = nullptr;

    int outlineRoot = 0;
    QString viewerPreferences;
    QString javaScript;
    int javaScriptObject = 0;
    float restorePending = 0;

    QString title;
    QString subject;
    QString author;
    QString keywords;
    QString creator;
    int namesObject = 0;          // the document's name dictionary, 0 = none
    int embeddedFilesObject = 0;  // root of the embedded-file name tree, 0 = none
    int pageModeWritten = 0;      // 1 once the catalog being written has a /PageMode
    int objectsMissing = 0;       // 1 when a referenced object could not be written

    PdfSelectFontProcedure selectFontProcedure = nullptr;
    PdfPutFontsProcedure putFontsProcedure = nullptr;

    // Per-document lists, emptied when a document is finished.
    std::vector<PdfPage> pages;
    std::vector<PdfImage> images;
    std::vector<PdfFont> fonts;
    std::vector<PdfFontFile> fontFiles;
    std::vector<PdfEmbeddedFile> embeddedFiles;
    std::vector<qint64> objectOffsets;  // element k-1: offset of "k 0 obj"
    std::vector<PdfAnnotation> annotations;
    std::vector<PdfOutline> outlines;
    std::vector<int> outlineLevelLast;
    // Hook lists, filled by InitPdfWriter and kept from one document to the next.
    std::vector<PdfHook> endPageHooks;
    std::vector<PdfHook> catalogHooks;
    std::vector<PdfHook> objectHooks;
    std::vector<PdfHook> documentEndHooks;

    PdfDocument() = default;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;
    PdfDocument(PdfDocument&&) = default;
    PdfDocument& operator=(PdfDocument&&) = default;
};

// Empties the per-document lists, releasing their memory.
void ResetPdfDocumentLists(PdfDocument& doc);

// Test seam: lets a test make the writer's allocations fail, in whichever
// document makes them. Only tests write it, before the documents are begun.
struct PdfMemoryLimit {
    qint64 allocationsLeft = -1;  // allocations that still succeed; -1 = no limit
    qint64 largestBlock = -1;     // bytes above which an allocation fails; -1 = no limit
    void reset() { *this = PdfMemoryLimit(); }
};
inline PdfMemoryLimit pdfMemoryLimit;

// The folder's one global back to its start value: a test starts from here.
void ResetPdfState();

}  // namespace qm

/*
 * Turns a line of text into the bytes of a PDF literal string, coded to suit the document's
 * current font, which must therefore be set first. Unless forced, the text has its surrogates
 * folded to "?"; each code unit is then encoded, escaped and written to one block sized
 * beforehand. The Put helpers return the next free byte and never check for room, so the size
 * worked out at the start is what keeps them inside the block.
 */
#include "pdf/pdf_text_encoding.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_fonts.h"

namespace qm {

namespace {

// Code page 1252's characters at 128-159; 0 where it has none.
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool CurrentFontIsUnicode(PdfDocument& doc) {
    const PdfFont* font = PdfCurrentFont(doc);
    return font && font->unicode != 0;
}

unsigned char* PutEscaped(unsigned char* out, unsigned char byte) {
    char escape = 0;
    switch (byte) {
    case 0x08: escape = 'b'; break;
    case 0x09: escape = 't'; break;
    case 0x0A: escape = 'n'; break;
    case 0x0C: escape = 'f'; break;
    case 0x0D: escape = 'r'; break;
    // Brackets and the backslash stand for themselves after a backslash: 0x28 goes out as 0x5C
    // 0x28.
    case 0x28:
    case 0x29:
    case 0x5C: escape = char(byte); break;
    default: *out++ = byte; return out;
    }
    *out++ = 0x5C;
    *out++ = static_cast<unsigned char>(escape);
    return out;
}

// Nothing is escaped here, so brackets in a prefix or suffix keep their PDF meaning; above 0xFF
// only the low byte survives.
unsigned char* PutLatin1(unsigned char* out, const QString& text) {
    for (const QChar ch : text)
        *out++ = static_cast<unsigned char>(ch.unicode() & 0xFF);
    return out;
}

}  // namespace

unsigned char PdfWinAnsiCode(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    // The table's 0 entries cannot match, as 0 has already returned above. U+2019 sits at index 18
    // and gives 0x92.
    for (int i = 0; i < 32; ++i)
        if (kWinAnsiHigh[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

QString PdfOneCodePerCharacter(const QString& text) {
    QString out;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = text[i];
        if (!ch.isSurrogate()) {
            if (!out.isNull()) out.append(ch);
            continue;
        }
        // A null result means no surrogate so far, so ordinary text is returned without being
        // rebuilt. The first surrogate copies everything before it.
        if (out.isNull()) {
            out.reserve(size);
            out.append(QStringView(text).left(i));
        }
        // Skipping the low half makes a pair one "?": "A", a pair and "B" are four units and
        // become "A?B".
        if (ch.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) ++i;
        out.append(u'?');
    }
    return out.isNull() ? text : out;
}

bool PdfCurrentFontIsWinAnsi(PdfDocument& doc) {
    const PdfFont* font = PdfCurrentFont(doc);
    return font && font->unicode == 0 && font->name != QLatin1String("Symbol") &&
           font->name != QLatin1String("ZapfDingbats");
}

int PdfEncodeTextLine(PdfDocument& doc, const QString& prefix, const QString& suffix, const QString& text,
                      PdfByteBuffer& buffer, int force) {
    buffer.reset();
    // A forced string is a document text string: true UTF-16, pairs and all.
    const QString codes = force == 1 ? text : PdfOneCodePerCharacter(text);
    const bool twoBytes = force == 1 || CurrentFontIsUnicode(doc);
    const bool winAnsi = !twoBytes && PdfCurrentFontIsWinAnsi(doc);
    // A code unit needs at most 4 bytes, two bytes each escaped to two, so 8 leaves ample room.
    const qint64 capacity = qint64(prefix.size()) + 8 * qint64(codes.size()) + suffix.size() + 2 +
                            (force != 0 ? 2 : 0);
    unsigned char* start = PdfAllocate(capacity);
    if (!start)
        return 0;
    unsigned char* out = PutLatin1(start, prefix);
    // The byte order mark depends on force alone; a Unicode font with force 0 gets two-byte codes
    // without it.
    if (force != 0) {
        *out++ = 0xFE;
        *out++ = 0xFF;
    }
    for (const QChar ch : codes) {
        const char16_t c = ch.unicode();
        if (winAnsi) {
            out = PutEscaped(out, PdfWinAnsiCode(c));
            continue;
        }
        // Each half is escaped separately, since either may equal a delimiter: U+2028 becomes 0x20
        // 0x5C 0x28.
        if (twoBytes)
            out = PutEscaped(out, static_cast<unsigned char>(c >> 8));
        out = PutEscaped(out, static_cast<unsigned char>(c & 0xFF));
    }
    out = PutLatin1(out, suffix);
    buffer.data = start;
    buffer.capacity = capacity;
    // No terminator is written, so the length alone marks the end.
    buffer.length = out - start;
    return 1;
}

}  // namespace qm
